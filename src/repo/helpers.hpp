#pragma once
// Small services of the command layer that other areas call: writing a repository's commit-signing settings, and filters of name lists.
// (Discovered repositories encode through their record, config/discovery.hpp.)

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "runtime/runtime.hpp"

namespace orv::repo {

// Sets `user.signingkey` to `key` in the repository at `path`, then `commit.gpgsign` to "true"
// or "false"; only the first setting's failure is reported. Runs git directly: blocking.
Result<void> git_signing_config_write(std::string_view path, std::string_view key, bool enable);

// A record whose first member is its name.
using NamedTriple = std::tuple<std::string, std::string, std::string>;

// The records whose name is in `names`, in their order.
std::vector<NamedTriple> retain_by_key_set(std::vector<NamedTriple> records,
                                           const std::unordered_set<std::string_view>& names);

// The values that are JSON strings and members of `names`, in their order; the two differ
// only in whether the set borrows or owns its names.
std::vector<std::string> json_values_to_strings(const std::vector<Json>& values,
                                                const std::unordered_set<std::string_view>& names);
std::vector<std::string> json_values_to_string_vec(const std::vector<Json>& values,
                                                   const std::unordered_set<std::string>& names);

// Adds a copy of each record's name to `set`.
template <class Record>
void name_set_extend(std::unordered_set<std::string>& set, const std::vector<Record>& records) {
    for (const auto& r : records)
        set.insert(std::string(std::get<0>(r)));
}

} // namespace orv::repo
