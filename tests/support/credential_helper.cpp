#include "support/credential_helper.hpp"

#include <cstdlib>

#include "core/text.hpp"
#include "support/git_repo.hpp"

namespace orv::test {

fs::path shipped_credential_helper() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "git-credential-libsecret";
}

FailingHelper::FailingHelper() : gitconfig_(fs::path(std::getenv("HOME")) / ".gitconfig") {
    write_file(path(), "#!/bin/sh\ncat >/dev/null\nexit 1\n");
    fs::permissions(path(), fs::perms::owner_all);
    saved_ = read_file(gitconfig_);
    write_file(gitconfig_, saved_ + "[credential]\n\thelper = " + path().string() + "\n");
}

FailingHelper::~FailingHelper() { write_file(gitconfig_, saved_); }

bool system_has_libsecret() {
    auto exec = git_in(fs::current_path(), {"--exec-path"});
    std::vector<fs::path> dirs = {std::string(text::trim_unicode_ws(exec.out))};
    if (const char* path = std::getenv("PATH"))
        for (auto d : text::split(path, ':'))
            if (!d.empty()) dirs.emplace_back(std::string(d));
    for (const auto& d : dirs)
        if (fs::exists(d / "git-credential-libsecret")) return true;
    return false;
}

} // namespace orv::test
