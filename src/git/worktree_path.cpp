#include "git/worktree_path.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/text.hpp"

namespace orv::git {

Result<void> git_worktree_path_check(std::string_view root, std::string_view rel) {
    const std::string shown(rel);
    auto outside = [&] { return fail(AppError::invalid("path '" + shown + "' is outside the working tree")); };
    if (!rel.empty() && rel.front() == '/') return outside();
    // Every component but the last is a folder on the way; "inlink/" and "inlink/." go through
    // the link as much as "inlink/f.txt" does.
    std::vector<std::string_view> parts = text::split(rel, '/');
    for (auto part : parts)
        if (part == "..") return outside();
    if (!parts.empty()) parts.pop_back();

    std::string cur(root);
    for (auto part : parts) {
        if (part.empty() || part == ".") continue;
        if (cur.empty() || cur.back() != '/') cur += '/';
        cur += part;
        struct stat st {};
        if (::lstat(cur.c_str(), &st) != 0) return {};
        if (S_ISLNK(st.st_mode)) return fail(AppError::invalid("path '" + shown + "' is beyond a symbolic link"));
        if (!S_ISDIR(st.st_mode)) return {};
    }
    return {};
}

} // namespace orv::git
