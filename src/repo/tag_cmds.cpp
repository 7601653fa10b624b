#include "repo/tag_cmds.hpp"

#include "core/text.hpp"
#include "git/ref_name.hpp"

namespace orv::repo {
namespace {

bool blank(std::string_view s) { return text::trim_unicode_ws(s).empty(); }

// The remote goes to git as an argument of its own; one that begins with "-" would be taken
// as an option (--receive-pack runs a program of the caller's choosing).
Result<std::string> remote_word(std::string_view remote) {
    if (blank(remote)) return std::string("origin");
    if (remote.front() == '-') return fail(AppError::invalid("remote name must not begin with '-'"));
    return std::string(remote);
}

} // namespace

Result<std::vector<std::string>> tag_push_args(std::string_view remote, std::string_view name) {
    auto word = ORV_TRY(remote_word(remote));
    if (blank(name)) return std::vector<std::string>{"push", word, "--tags"};
    // "x:refs/heads/main" would make the refspec push the tag over a branch.
    ORV_TRY(git::git_ref_name_check(git::RefKind::Tag, name));
    return std::vector<std::string>{"push", word, "refs/tags/" + std::string(name)};
}

Result<std::vector<std::string>> tag_delete_remote_args(std::string_view remote, std::string_view name) {
    if (blank(name)) return fail(AppError::invalid("tag name is empty"));
    ORV_TRY(git::git_ref_name_check(git::RefKind::Tag, name));
    auto word = ORV_TRY(remote_word(remote));
    return std::vector<std::string>{"push", word, ":refs/tags/" + std::string(name)};
}

Result<git::GitCliOutput> repo_tag_push_run(std::string_view path, std::string_view remote, std::string_view name) {
    auto args = ORV_TRY(tag_push_args(remote, name));
    return git::git_run_cli(path, args);
}

Result<git::GitCliOutput> repo_tag_delete_remote_run(std::string_view path, std::string_view remote,
                                                     std::string_view name) {
    auto args = ORV_TRY(tag_delete_remote_args(remote, name));
    return git::git_run_cli(path, args);
}

} // namespace orv::repo
