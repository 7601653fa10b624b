#pragma once
// The updater's check: asks the update endpoints in order for the latest release of this
// platform and compares it with the running version. Downloading and installing are not here.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace orv::shell {

// What the page's updater client receives when a release is newer.
struct UpdateInfo {
    std::string current_version;
    std::string version;
    std::optional<std::string> date;
    std::optional<std::string> body;
    Json raw_json;
};
ORV_RECORD(UpdateInfo, field("currentVersion", &UpdateInfo::current_version), field("version", &UpdateInfo::version),
           field("date", &UpdateInfo::date), field("body", &UpdateInfo::body), field("rawJson", &UpdateInfo::raw_json));

struct UpdateCheckOptions {
    std::string target = "linux";
    std::string arch; // empty: the running machine's
    std::chrono::milliseconds timeout{30000};
    bool allow_downgrades = false; // any other version counts, not only a newer one
};

// "{{target}}", "{{arch}}" and "{{current_version}}" in an endpoint template, filled in.
std::string update_endpoint_url(std::string_view endpoint, std::string_view target, std::string_view arch,
                                std::string_view current_version);

// The configured endpoints, or those of ORV_UPDATER_ENDPOINTS when it is set.
std::vector<std::string> update_endpoints();

// The release to update to; none when no endpoint offers a newer one, also when none answers
// (the failures are logged). Blocking: runs network requests.
Result<std::optional<UpdateInfo>> check_for_update(const std::vector<std::string>& endpoints,
                                                   std::string_view current_version, const UpdateCheckOptions& options);

} // namespace orv::shell
