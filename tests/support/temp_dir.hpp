#pragma once
// Temporary folders for tests, removed afterwards, and a temporary home that every per-user
// folder of the program resolves into.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

namespace fs = std::filesystem;

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "orv-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& rel) const { return path_ / rel; }

private:
    fs::path path_;
};

// Points ORV_HOME, HOME and the XDG folders at a fresh temporary folder for its lifetime (and
// empties the updater's endpoints) and restores them afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    const fs::path& path() const { return dir_.path(); }
    fs::path config() const { return dir_.path() / "config"; }
    fs::path data() const { return dir_.path() / "data"; }

private:
    TempDir dir_;
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

std::string read_file(const fs::path& p);
void write_file(const fs::path& p, const std::string& content);

// Sets (or, given null, removes) one environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name), value.c_str()) {}
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace orv::test
