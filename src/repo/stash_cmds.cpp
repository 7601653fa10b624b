#include "repo/stash_cmds.hpp"

#include "git/git.hpp"

namespace orv::repo {

Result<void> stash_pop_entry(std::string_view path, std::uint32_t index) {
    auto repo = ORV_TRY(git::git_open_repo(path));
    return git::check(git_stash_pop(repo.get(), index, nullptr));
}

Result<void> stash_drop_entry(std::string_view path, std::uint32_t index) {
    auto repo = ORV_TRY(git::git_open_repo(path));
    return git::check(git_stash_drop(repo.get(), index));
}

} // namespace orv::repo
