#include "repo/branch_cmds.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "core/log.hpp"
#include "core/text.hpp"
#include "runtime/runtime.hpp"

ORV_LOG_TARGET("orvane_lib::repo::branches")

namespace orv::repo {
namespace {

// The records in the order their tasks finish.
struct Collected {
    std::mutex mu;
    std::condition_variable done;
    std::size_t pending = 0;
    std::vector<git::RepoBranchesReply> replies;
};

} // namespace

std::vector<git::RepoBranchesReply> branches_for_all_paths(const std::vector<std::string>& paths) {
    auto shared = std::make_shared<Collected>();
    shared->pending = paths.size();
    for (const auto& path : paths) {
        runtime::spawn_blocking([shared, path] {
            std::optional<git::RepoBranchesReply> reply;
            try {
                reply = git::git_repo_branches_reply(path);
            } catch (const std::exception& e) {
                lg().warn("listing the branches of {} ended abnormally: {}", path, e.what());
            }
            std::lock_guard lock(shared->mu);
            if (reply) shared->replies.push_back(std::move(*reply));
            if (--shared->pending == 0) shared->done.notify_all();
        });
    }
    std::unique_lock lock(shared->mu);
    shared->done.wait(lock, [&] { return shared->pending == 0; });
    std::vector<git::RepoBranchesReply> out = std::move(shared->replies);
    lock.unlock();

    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        keys.emplace_back(text::to_lower_unicode(out[i].name), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<git::RepoBranchesReply> sorted;
    sorted.reserve(out.size());
    for (const auto& [key, i] : keys)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

} // namespace orv::repo
