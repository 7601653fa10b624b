// Commands of fetching, pulling, pushing, the raw git console, stashes and batch runs.
#include "dispatch/command.hpp"
#include "dispatch/blocking.hpp"

#include <span>

#include "git/stash.hpp"
#include "repo/batch.hpp"
#include "repo/fetch_pull.hpp"
#include "repo/git_cli_helpers.hpp"
#include "repo/helpers.hpp"
#include "repo/push.hpp"

namespace orv::dispatch {
namespace {

using namespace orv::repo;

Result<Json> repo_fetch(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_blocking([&] { return repo_fetch_run(path); });
}

Result<Json> repo_pull(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto opts = ORV_TRY(args.get<PullOptions>("opts"));
    return encode_blocking([&] { return repo_pull_run(path, opts); });
}

Result<Json> repo_run_raw(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto words = ORV_TRY(args.get<std::vector<std::string>>("args"));
    return encode_blocking([&] { return repo_run_raw_run(path, words); });
}

Result<Json> repo_push(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto force = ORV_TRY(args.get<bool>("force"));
    return encode_blocking([&] { return repo_push_run(path, force); });
}

Result<Json> push_branch(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto branch = ORV_TRY(args.get<std::string>("branch"));
    auto set_upstream = ORV_TRY(args.get<bool>("setUpstream"));
    return encode_blocking([&] { return push_branch_run(path, branch, set_upstream); });
}

Result<Json> smart_push(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_blocking([&] { return smart_push_run(path); });
}

Result<Json> repo_stash_push(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto message = ORV_TRY(args.get<std::optional<std::string>>("message"));
    auto untracked = ORV_TRY(args.get<bool>("includeUntracked"));
    return encode_blocking([&] { return git::git_stash_push(path, message, untracked); });
}

Result<Json> repo_stash_list(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    return encode_blocking([&] { return git::git_stash_list(path); });
}

Result<Json> repo_stash_show(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto index = ORV_TRY(args.get<std::uint32_t>("index"));
    return encode_blocking([&] { return git::git_stash_show(path, index); });
}

Result<Json> repo_stash_apply(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto index = ORV_TRY(args.get<std::uint32_t>("index"));
    auto restore = ORV_TRY(args.get<bool>("restoreIndex"));
    return encode_blocking([&] { return git::git_stash_apply(path, index, restore); });
}

Result<Json> repo_stash_pop(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto index = ORV_TRY(args.get<std::uint32_t>("index"));
    return encode_blocking([&] { return git::git_stash_pop_entry(path, index); });
}

Result<Json> repo_stash_drop(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto index = ORV_TRY(args.get<std::uint32_t>("index"));
    return encode_blocking([&] { return git::git_stash_drop_entry(path, index); });
}

Result<Json> repo_stash_to_branch(Ctx&, const Args& args) {
    auto path = ORV_TRY(args.get<std::string>("path"));
    auto index = ORV_TRY(args.get<std::uint32_t>("index"));
    auto branch = ORV_TRY(args.get<std::string>("branch"));
    return encode_blocking([&] { return stash_branch_run(path, index, branch); });
}

Result<Json> batch_run_cmd(Ctx& ctx, const Args& args) {
    auto op = ORV_TRY(args.get<BatchOp>("op"));
    auto paths = ORV_TRY(args.get<std::vector<std::string>>("paths"));
    batch_run(op, paths, [&](std::string_view event, const Json& payload) { ctx.app.emit(event, payload); });
    return Json(nullptr);
}

constexpr auto T = RunMode::Task;
constexpr auto R = ErrorText::Redacted;

const CommandEntry kCommands[] = {
    {"repo_fetch", 5, T, R, repo_fetch},
    {"repo_pull", 5, T, R, repo_pull},
    {"repo_run_raw", 5, T, R, repo_run_raw},
    {"repo_push", 5, T, R, repo_push},
    {"push_branch", 5, T, R, push_branch},
    {"smart_push", 5, T, R, smart_push},
    {"repo_stash_push", 5, T, R, repo_stash_push},
    {"repo_stash_list", 5, T, R, repo_stash_list},
    {"repo_stash_show", 5, T, R, repo_stash_show},
    {"repo_stash_apply", 5, T, R, repo_stash_apply},
    {"repo_stash_pop", 5, T, R, repo_stash_pop},
    {"repo_stash_drop", 5, T, R, repo_stash_drop},
    {"repo_stash_to_branch", 5, T, R, repo_stash_to_branch},
    {"batch_run", 5, T, R, batch_run_cmd},
};

} // namespace

std::span<const CommandEntry> repo_remote_commands() { return kCommands; }

} // namespace orv::dispatch
