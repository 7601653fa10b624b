#pragma once
// The storage-policy store of the sync feature, sync_w9d.toml in the sync data folder. Read
// afresh on every use: there is no in-memory copy to go stale. Only the branch policies are
// modelled so far; the other sections of the file are passed over when reading.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::sync {

enum class W9dBranchScope : std::uint8_t { All, DefaultOnly, ActiveOnly, TaggedOnly };
ORV_ENUM(W9dBranchScope, {W9dBranchScope::All, "all"}, {W9dBranchScope::DefaultOnly, "default_only"},
         {W9dBranchScope::ActiveOnly, "active_only"}, {W9dBranchScope::TaggedOnly, "tagged_only"})

// Which local branches of one repository count for sync.
struct W9dBranchPolicy {
    std::string repo_path; // compared byte for byte
    W9dBranchScope scope = W9dBranchScope::All;
    std::uint32_t active_days = 30;
    std::vector<std::string> include_globs;
    std::vector<std::string> exclude_globs;
};
ORV_RECORD(W9dBranchPolicy, field("repo_path", &W9dBranchPolicy::repo_path), field("scope", &W9dBranchPolicy::scope),
           field("active_days", &W9dBranchPolicy::active_days).defaulted(),
           field("include_globs", &W9dBranchPolicy::include_globs).defaulted(),
           field("exclude_globs", &W9dBranchPolicy::exclude_globs).defaulted())

struct W9dStore {
    std::vector<W9dBranchPolicy> branch_policies;
};
ORV_RECORD(W9dStore, field("branch_policies", &W9dStore::branch_policies).defaulted())

// sync data folder / sync_w9d.toml; the folder is created when missing.
Result<std::filesystem::path> w9d_store_path();

// The store as the file holds it; the default (empty) store when there is no file. An
// unreadable file is Io, TOML that does not parse or has the wrong shape is TomlDe.
Result<W9dStore> w9d_store_load();

} // namespace orv::sync
