// Commands of history, blame, branches, checkout and tags.
#include "dispatch/command.hpp"
#include "dispatch/blocking.hpp"

#include <span>

#include "git/blame.hpp"
#include "git/branches.hpp"
#include "git/head_log.hpp"
#include "git/history.hpp"
#include "git/runner.hpp"
#include "git/tags.hpp"
#include "repo/blame_cmds.hpp"
#include "repo/branch_cmds.hpp"
#include "repo/checkout.hpp"
#include "repo/helpers.hpp"
#include "repo/history_cmds.hpp"
#include "repo/tag_cmds.hpp"
#include "runtime/runtime.hpp"

namespace orv::dispatch {
namespace {


Result<Json> repo_log(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto limit = ORV_TRY(args.get<std::uint32_t>("limit"));
    return encode_blocking([&] { return git::git_head_log(path, limit); });
}

Result<Json> repo_log_search(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto query = ORV_TRY(args.get<std::string>("query"));
    auto mode = ORV_TRY(args.get<std::string>("mode"));
    auto limit = ORV_TRY(args.get<std::uint32_t>("limit"));
    return encode_blocking([&] { return repo::repo_log_search_run(path, query, mode, limit); });
}

Result<Json> file_history(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    auto limit = ORV_TRY(args.get<std::optional<std::uint32_t>>("limit"));
    return encode_blocking([&] { return git::git_log_entries(path, file, limit.value_or(0)); });
}

Result<Json> file_blame(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto file = ORV_TRY(args.get<std::string>("file"));
    auto revspec = ORV_TRY(args.get<std::optional<std::string>>("revspec"));
    return encode_blocking([&] { return repo::git_file_blame_lines(path, file, revspec); });
}

Result<Json> repo_branches(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_blocking([&] { return git::git_branch_lists(path); });
}

Result<Json> branches_for_all(Ctx&, const Args& args) {
    auto paths = ORV_TRY(args.get<std::vector<std::string>>("paths"));
    // Starts its own blocking task per path and waits for them here, on the worker.
    return codec::encode(repo::branches_for_all_paths(paths));
}

Result<Json> repo_refs(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_blocking([&] { return git::git_refs_by_commit(path); });
}

Result<Json> repo_checkout(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto branch = ORV_TRY(args.get<std::string>("branch"));
    auto create = ORV_TRY(args.get<bool>("createIfMissing"));
    return encode_blocking([&]() -> Result<void> {
        ORV_TRY(repo::repo_checkout_branch(path, branch, create));
        return {};
    });
}

Result<Json> create_branch_at_head(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto name = ORV_TRY(args.get<std::string>("name"));
    return encode_blocking([&] { return repo::repo_create_branch_at_head(path, name); });
}

Result<Json> reset_branch_to_upstream(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto branch = ORV_TRY(args.get<std::string>("branch"));
    return encode_blocking([&] { return repo::repo_reset_branch_to_upstream(path, branch); });
}

Result<Json> repo_tags_list(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_blocking([&] { return git::git_tags_list(path); });
}

Result<Json> repo_tag_create(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto name = ORV_TRY(args.get<std::string>("name"));
    auto target = ORV_TRY(args.get<std::optional<std::string>>("oidOrRevspec"));
    auto message = ORV_TRY(args.get<std::optional<std::string>>("message"));
    auto annotated = ORV_TRY(args.get<bool>("annotated"));
    auto force = ORV_TRY(args.get<bool>("force"));
    return encode_blocking([&] { return git::git_tag_create(path, name, target, message, annotated, force); });
}

Result<Json> repo_tag_delete(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto name = ORV_TRY(args.get<std::string>("name"));
    return encode_blocking([&] { return git::git_tag_delete(path, name); });
}

Result<Json> repo_tag_push(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto remote = ORV_TRY(args.get<std::string>("remote"));
    auto name = ORV_TRY(args.get<std::string>("name"));
    auto out = ORV_TRY(runtime::block_on([&] { return repo::repo_tag_push_run(path, remote, name); }));
    return git::git_cli_output_serialize(out);
}

Result<Json> repo_tag_delete_remote(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto remote = ORV_TRY(args.get<std::string>("remote"));
    auto name = ORV_TRY(args.get<std::string>("name"));
    auto out = ORV_TRY(runtime::block_on([&] { return repo::repo_tag_delete_remote_run(path, remote, name); }));
    return git::git_cli_output_serialize(out);
}

constexpr std::uint8_t kCore = 5;
constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    {"repo_log", kCore, T, R, repo_log},
    {"repo_log_search", kCore, T, R, repo_log_search},
    {"file_history", kCore, T, R, file_history},
    {"file_blame", kCore, T, R, file_blame},
    {"repo_branches", kCore, T, R, repo_branches},
    {"branches_for_all", kCore, T, ErrorText::Plain, branches_for_all},
    {"repo_refs", kCore, T, R, repo_refs},
    {"repo_checkout", kCore, T, R, repo_checkout},
    {"create_branch_at_head", kCore, T, R, create_branch_at_head},
    {"reset_branch_to_upstream", kCore, T, R, reset_branch_to_upstream},
    {"repo_tags_list", kCore, T, R, repo_tags_list},
    {"repo_tag_create", kCore, T, R, repo_tag_create},
    {"repo_tag_delete", kCore, T, R, repo_tag_delete},
    {"repo_tag_push", kCore, T, R, repo_tag_push},
    {"repo_tag_delete_remote", kCore, T, R, repo_tag_delete_remote},
};

} // namespace

std::span<const CommandEntry> repo_history_commands() { return kCommands; }

} // namespace orv::dispatch
