#include "repo/helpers.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "core/process.hpp"
#include "core/text.hpp"
#include "git/runner.hpp"

ORV_LOG_TARGET("orvane_lib::repo::helpers")

namespace orv::repo {
namespace {

process::Options git_config_in(std::string_view path, std::vector<std::string> args) {
    process::Options opts;
    opts.argv = {"config"};
    for (auto& a : args)
        opts.argv.push_back(std::move(a));
    opts.cwd = std::string(path);
    return opts;
}

template <class Set>
std::vector<std::string> strings_in(const std::vector<Json>& values, const Set& names) {
    std::vector<std::string> out;
    for (const auto& v : values) {
        if (!v.is_string()) continue;
        const auto& s = v.get_ref<const std::string&>();
        if (names.count(s)) out.push_back(s);
    }
    return out;
}

} // namespace

Result<void> git_signing_config_write(std::string_view path, std::string_view key, bool enable) {
    auto first = git::git_run_plain(git_config_in(path, {"user.signingkey", std::string(key)}));
    if (!first) return fail(AppError::other("git config failed: " + first.error().payload()));
    if (!first->success())
        return fail(AppError::other("git config user.signingkey failed: " + text::from_utf8_lossy(first->err)));
    // The switch follows the key; a failure to set it leaves the key in place and is not reported.
    auto second = git::git_run_plain(git_config_in(path, {"commit.gpgsign", enable ? "true" : "false"}));
    if (!second || !second->success()) lg().debug("setting commit.gpgsign in {} failed; the key is set", path);
    return {};
}

std::vector<NamedTriple> retain_by_key_set(std::vector<NamedTriple> records,
                                           const std::unordered_set<std::string_view>& names) {
    std::erase_if(records, [&](const NamedTriple& r) { return !names.count(std::get<0>(r)); });
    return records;
}

std::vector<std::string> json_values_to_strings(const std::vector<Json>& values,
                                                const std::unordered_set<std::string_view>& names) {
    return strings_in(values, names);
}

std::vector<std::string> json_values_to_string_vec(const std::vector<Json>& values,
                                                   const std::unordered_set<std::string>& names) {
    return strings_in(values, names);
}

} // namespace orv::repo
