#pragma once
// Appending to the security audit log: one compact JSON line per event in the file of the
// current UTC day, the folder held under its size cap by deleting the oldest days.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace orv::security {

struct SecurityAuditEntry {
    std::int64_t ts = 0; // milliseconds since the Unix epoch
    std::string day;     // UTC, %Y-%m-%d
    std::string kind;
    std::optional<std::string> repo;
    std::string actor;
    std::string action;
    std::string outcome;
    std::optional<Json> detail;
};
ORV_RECORD(SecurityAuditEntry, field("ts", &SecurityAuditEntry::ts), field("day", &SecurityAuditEntry::day),
           field("kind", &SecurityAuditEntry::kind), field("repo", &SecurityAuditEntry::repo),
           field("actor", &SecurityAuditEntry::actor), field("action", &SecurityAuditEntry::action),
           field("outcome", &SecurityAuditEntry::outcome), field("detail", &SecurityAuditEntry::detail))

inline constexpr std::uint64_t kAuditFolderCap = 104'857'600;

// Appends one record now; a detail object is written with its keys in ascending order.
Result<void> sec_audit_append(std::string_view kind, std::optional<std::string> repo, std::string_view action,
                              std::string_view outcome, std::optional<Json> detail);

} // namespace orv::security
