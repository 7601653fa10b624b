#include "security/audit.hpp"

#include "core/folders.hpp"
#include "security/policy.hpp"
#include "startup/init.hpp"

namespace orv::security {

Result<std::filesystem::path> security_audit_dir() {
    return folders::data_subdir("audit", "could not resolve OS data dir");
}

Result<void> security_init() {
    ORV_TRY(security_audit_dir());
    (void)policy_set_load();
    return {};
}

} // namespace orv::security
