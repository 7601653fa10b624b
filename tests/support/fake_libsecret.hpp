#pragma once
// A stand-in for git-credential-libsecret: a helper script on PATH that speaks git's
// credential-helper protocol (get, store, erase), keeps its secrets in a temporary file and logs
// every call. PATH is restored when it goes away.

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace orv::test {

struct HelperCall {
    std::string action;
    std::string request; // the request lines as received, without the terminating empty line
};

class FakeLibsecret {
public:
    FakeLibsecret();
    ~FakeLibsecret();
    FakeLibsecret(const FakeLibsecret&) = delete;
    FakeLibsecret& operator=(const FakeLibsecret&) = delete;

    const fs::path& dir() const { return dir_.path(); }
    // Every call so far, oldest first.
    std::vector<HelperCall> calls() const;
    // Makes `action` exit with status 1 from now on.
    void fail(const std::string& action) const;
    // Stores a secret the way the helper's own "store" would.
    void seed(const std::string& key, const std::string& user, const std::string& password) const;
    // "key<TAB>user<TAB>password" lines.
    std::string secrets() const;

private:
    TempDir dir_;
    bool had_path_ = false;
    std::string saved_path_;
};

// Whether a real git-credential-libsecret is where the credential vault would find it (git's
// executable folder, /usr/bin or PATH); tests that need it to be missing skip then.
bool system_has_libsecret();

} // namespace orv::test
