// Commands of repository status, staging and commits, diffs, the file browser and viewer, and
// the hand-over of repository items to the desktop.
#include "dispatch/command.hpp"
#include "dispatch/blocking.hpp"

#include <span>
#include <string>
#include <vector>

#include "repo/diff_cmds.hpp"
#include "repo/files.hpp"
#include "repo/reveal.hpp"
#include "repo/staging.hpp"
#include "repo/status_cmds.hpp"
#include "runtime/runtime.hpp"

namespace orv::dispatch {
namespace {

Result<Json> repo_status(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_result(repo::repo_status_summary(path));
}

Result<Json> repo_files(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_result(repo::repo_files_list(path));
}

Result<Json> repo_stage(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto files = ORV_TRY(args.get<std::vector<std::string>>("files"));
    return encode_result(repo::repo_stage_paths(path, files));
}

Result<Json> repo_unstage(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto files = ORV_TRY(args.get<std::vector<std::string>>("files"));
    return encode_result(repo::repo_unstage_paths(path, files));
}

Result<Json> repo_discard(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto files = ORV_TRY(args.get<std::vector<std::string>>("files"));
    return encode_result(repo::repo_discard_paths(path, files));
}

Result<Json> repo_add_to_gitignore(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    return encode_result(repo::repo_add_to_gitignore(path, file));
}

Result<Json> repo_commit(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto message = ORV_TRY(args.get<std::string>("message"));
    return encode_result(repo::repo_commit_index(path, message));
}

Result<Json> commit_changes(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto commit = ORV_TRY(args.get<std::string>("commit"));
    return encode_result(repo::commit_changes_list(path, commit));
}

Result<Json> repo_diff_file(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    auto staged = ORV_TRY(args.get<bool>("staged"));
    return encode_result(repo::repo_diff_file_text(path, file, staged));
}

Result<Json> repo_diff_pair(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    auto staged = ORV_TRY(args.get<bool>("staged"));
    return encode_result(repo::repo_diff_pair_read(path, file, staged));
}

Result<Json> file_at_revision(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    auto revspec = ORV_TRY(args.get<std::string>("revspec"));
    return encode_result(repo::file_at_revision_text(path, file, revspec));
}

Result<Json> file_diff_at_commit(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    auto commit = ORV_TRY(args.get<std::string>("commit"));
    return encode_result(repo::file_diff_at_commit_text(path, file, commit));
}

Result<Json> repo_browse_dir(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto rel = ORV_TRY(args.get<std::string>("rel"));
    return encode_result(runtime::block_on([&] { return repo::browse_dir_list(path, rel); }));
}

Result<Json> repo_view_file(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto rel = ORV_TRY(args.get<std::string>("rel"));
    return encode_result(runtime::block_on([&] { return repo::view_file_read(path, rel); }));
}

Result<Json> reveal_repo_file(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    return encode_result(runtime::block_on([&] { return repo::reveal_repo_file(path, file); }));
}

Result<Json> open_in_shell(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_result(repo::open_in_shell(path));
}

const CommandEntry kCommands[] = {
    {"repo_status", 5, RunMode::Task, ErrorText::Redacted, repo_status},
    {"repo_files", 5, RunMode::Task, ErrorText::Redacted, repo_files},
    {"repo_stage", 5, RunMode::Task, ErrorText::Redacted, repo_stage},
    {"repo_unstage", 5, RunMode::Task, ErrorText::Redacted, repo_unstage},
    {"repo_discard", 5, RunMode::Task, ErrorText::Redacted, repo_discard},
    {"repo_add_to_gitignore", 5, RunMode::Task, ErrorText::Redacted, repo_add_to_gitignore},
    {"repo_commit", 5, RunMode::Task, ErrorText::Redacted, repo_commit},
    {"commit_changes", 5, RunMode::Task, ErrorText::Redacted, commit_changes},
    {"repo_diff_file", 5, RunMode::Task, ErrorText::Redacted, repo_diff_file},
    {"repo_diff_pair", 5, RunMode::Task, ErrorText::Redacted, repo_diff_pair},
    {"file_at_revision", 5, RunMode::Task, ErrorText::Redacted, file_at_revision},
    {"file_diff_at_commit", 5, RunMode::Task, ErrorText::Redacted, file_diff_at_commit},
    {"repo_browse_dir", 5, RunMode::Task, ErrorText::Redacted, repo_browse_dir},
    {"repo_view_file", 5, RunMode::Task, ErrorText::Redacted, repo_view_file},
    {"reveal_repo_file", 5, RunMode::Task, ErrorText::Redacted, reveal_repo_file},
    {"open_in_shell", 5, RunMode::Task, ErrorText::Redacted, open_in_shell},
};

} // namespace

std::span<const CommandEntry> repo_status_commands() { return kCommands; }

} // namespace orv::dispatch
