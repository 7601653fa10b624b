#pragma once
// The stash operations the git layer does not already offer: popping and dropping one entry.
// Saving, listing, showing and applying are git/stash.hpp's; a stash entry becomes a branch
// through stash_branch_run (repo/git_cli_helpers.hpp). Blocking.

#include <cstdint>
#include <string_view>

#include "core/error.hpp"

namespace orv::repo {

// Applies the entry with libgit2's defaults (the index is not restored) and removes it only
// when applying succeeded; a conflicting apply leaves the entry in the list.
Result<void> stash_pop_entry(std::string_view path, std::uint32_t index);

Result<void> stash_drop_entry(std::string_view path, std::uint32_t index);

} // namespace orv::repo
