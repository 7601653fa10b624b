#pragma once
// A credential store for tests: a script named like the system's encrypted helper, configured
// by absolute path in the temporary home's global git configuration, that keeps what it is given
// in a file (one line per stored credential: the request lines without the password, a tab, the
// password).

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace orv::config::test {

class FakeVault {
public:
    // A broken vault refuses to store anything.
    explicit FakeVault(bool broken = false) {
        helper_ = dir_.path() / "git-credential-libsecret";
        orv::test::write_file(helper_, std::string(broken ? "#!/bin/sh\ncat >/dev/null\nexit 1\n" : "") + R"(#!/bin/sh
store="$(dirname "$0")/vault.txt"
touch "$store"
req=$(cat)
key=$(printf '%s\n' "$req" | grep -v '^password=' | grep -v '^$' | tr '\n' '|')
pw=$(printf '%s\n' "$req" | sed -n 's/^password=//p')
case "$1" in
  store) awk -F'\t' -v k="$key" '$1 != k' "$store" > "$store.new"; printf '%s\t%s\n' "$key" "$pw" >> "$store.new"; mv "$store.new" "$store" ;;
  get) awk -F'\t' -v k="$key" '$1 == k { print "password=" $2; exit }' "$store" ;;
  erase) awk -F'\t' -v k="$key" '$1 != k' "$store" > "$store.new"; mv "$store.new" "$store" ;;
esac
)");
        std::filesystem::permissions(helper_, std::filesystem::perms::owner_all);
        // The temporary home's global configuration (set a TempHome up first).
        orv::test::write_file(std::filesystem::path(std::getenv("HOME")) / ".gitconfig",
                              "[credential]\n\thelper = " + helper_.string() + "\n");
    }

    // Everything the store holds, as its file has it.
    std::string contents() const { return orv::test::read_file(dir_.path() / "vault.txt"); }

private:
    orv::test::TempDir dir_{"orv-vault"};
    std::filesystem::path helper_;
};

} // namespace orv::config::test
