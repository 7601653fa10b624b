#include "security/audit_append.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/dates.hpp"
#include "core/store.hpp"
#include "security/audit.hpp"

namespace orv::security {
namespace {

namespace fs = std::filesystem;

// Deletes the oldest day files, never today's, while the folder is above its cap.
void trim(const fs::path& dir, const std::string& today) {
    struct DayFile {
        std::string name;
        std::uint64_t size;
    };
    std::vector<DayFile> files;
    std::uint64_t total = 0;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return;
    for (; it != end; it.increment(ec)) {
        if (ec) return;
        const auto& p = it->path();
        if (p.extension() != ".jsonl") continue;
        auto size = it->file_size(ec);
        if (ec) size = 0;
        files.push_back({p.filename().string(), size});
        total += size;
    }
    if (total <= kAuditFolderCap) return;
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& f : files) {
        if (total <= kAuditFolderCap) break;
        if (f.name == today + ".jsonl") continue;
        if (fs::remove(dir / f.name, ec) && !ec) total -= std::min(total, f.size);
    }
}

} // namespace

Result<void> sec_audit_append(std::string_view kind, std::optional<std::string> repo, std::string_view action,
                              std::string_view outcome, std::optional<Json> detail) {
    SecurityAuditEntry e;
    e.ts = dates::unix_ms_now();
    e.day = dates::iso_day(dates::from_unix_ms(e.ts));
    e.kind = kind;
    e.repo = std::move(repo);
    e.actor = "orvane";
    e.action = action;
    e.outcome = outcome;
    if (detail) e.detail = json::sorted(std::move(*detail));

    auto dir = ORV_TRY(security_audit_dir());
    const std::string line = json::to_text(codec::encode(e)) + "\n";
    const fs::path file = dir / (e.day + ".jsonl");
    // One append a line: concurrent appends of several processes never interleave within a line.
    ORV_TRY(append_to_file(file, line, 0600));
    trim(dir, e.day);
    return {};
}

} // namespace orv::security
