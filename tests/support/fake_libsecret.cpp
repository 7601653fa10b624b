#include "support/fake_libsecret.hpp"

#include <cstdlib>

#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::test {
namespace {

// A secret's key is protocol://host/path, as git's own helpers file them.
constexpr const char* kScript = R"SH(#!/bin/sh
d="$(dirname "$0")"
action="$1"
req="$(cat)"
printf '%s\n%s\n--\n' "$action" "$req" >> "$d/log"
[ -e "$d/fail-$action" ] && exit 1
field() { printf '%s\n' "$req" | sed -n "s/^$1=//p" | head -n 1; }
key="$(field protocol)://$(field host)/$(field path)"
user="$(field username)"
store="$d/secrets"
touch "$store"
case "$action" in
get)
  awk -F '\t' -v k="$key" -v u="$user" '$1 == k && (u == "" || $2 == u) { print "username=" $2; print "password=" $3; exit }' "$store" ;;
store)
  awk -F '\t' -v k="$key" -v u="$user" '!($1 == k && $2 == u)' "$store" > "$store.tmp"
  printf '%s\t%s\t%s\n' "$key" "$user" "$(field password)" >> "$store.tmp"
  mv "$store.tmp" "$store" ;;
erase)
  awk -F '\t' -v k="$key" -v u="$user" '!($1 == k && (u == "" || $2 == u))' "$store" > "$store.tmp"
  mv "$store.tmp" "$store" ;;
esac
exit 0
)SH";

} // namespace

FakeLibsecret::FakeLibsecret() : dir_("orv-libsecret") {
    auto script = dir_ / "git-credential-libsecret";
    write_file(script, kScript);
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    write_file(dir_ / "log", "");
    const char* old = std::getenv("PATH");
    had_path_ = old != nullptr;
    saved_path_ = old ? old : "";
    std::string path = dir_.path().string() + (had_path_ ? ":" + saved_path_ : std::string());
    setenv("PATH", path.c_str(), 1);
}

FakeLibsecret::~FakeLibsecret() {
    if (had_path_)
        setenv("PATH", saved_path_.c_str(), 1);
    else
        unsetenv("PATH");
}

std::vector<HelperCall> FakeLibsecret::calls() const {
    std::vector<HelperCall> out;
    std::string log = read_file(dir_ / "log");
    std::size_t pos = 0;
    while (pos < log.size()) {
        auto end = log.find("\n--\n", pos);
        if (end == std::string::npos) break;
        std::string entry = log.substr(pos, end - pos);
        auto nl = entry.find('\n');
        out.push_back({entry.substr(0, nl), nl == std::string::npos ? std::string() : entry.substr(nl + 1)});
        pos = end + 4;
    }
    return out;
}

void FakeLibsecret::fail(const std::string& action) const { write_file(dir_ / ("fail-" + action), ""); }

void FakeLibsecret::seed(const std::string& key, const std::string& user, const std::string& password) const {
    write_file(dir_ / "secrets", secrets() + key + "\t" + user + "\t" + password + "\n");
}

bool system_has_libsecret() {
    std::vector<fs::path> dirs = {"/usr/bin"};
    auto exec = git_in(fs::current_path(), {"--exec-path"});
    while (!exec.out.empty() && (exec.out.back() == '\n' || exec.out.back() == '\r'))
        exec.out.pop_back();
    dirs.emplace_back(exec.out);
    if (const char* path = std::getenv("PATH"))
        for (auto d : text::split(path, ':'))
            if (!d.empty()) dirs.emplace_back(std::string(d));
    for (const auto& d : dirs)
        if (fs::exists(d / "git-credential-libsecret")) return true;
    return false;
}

std::string FakeLibsecret::secrets() const { return read_file(dir_ / "secrets"); }

} // namespace orv::test
