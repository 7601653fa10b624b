#pragma once
// The credential vault in tests. The vault runs the real git-credential-libsecret that the build
// places beside the test binaries, against the Secret Service that scripts/test starts for the
// run (scripts/keyring-session). That keyring is shared by every test running at the same time:
// each test stores under keys of its own (its own names, hosts and ports).
//
// FailingHelper stands in only for what a working keyring cannot do: a helper that refuses.

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace orv::test {

// The helper the vault finds beside the running test binary.
fs::path shipped_credential_helper();

// A git-credential-libsecret that reads its request and exits with status 1 for every action,
// named by absolute path as credential.helper in the temporary home's global git configuration
// for its lifetime (set a TempHome up first).
class FailingHelper {
public:
    FailingHelper();
    ~FailingHelper();
    FailingHelper(const FailingHelper&) = delete;
    FailingHelper& operator=(const FailingHelper&) = delete;

    fs::path path() const { return dir_ / "git-credential-libsecret"; }

private:
    TempDir dir_{"orv-failing-helper"};
    fs::path gitconfig_;
    std::string saved_;
};

// Whether a git-credential-libsecret is installed where git finds one by name (git's executable
// folder or PATH); tests of a machine without one skip then.
bool system_has_libsecret();

} // namespace orv::test
