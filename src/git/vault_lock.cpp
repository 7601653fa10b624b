#include "git/vault_lock.hpp"

#include "core/locked.hpp"
#include "core/log.hpp"
#include "security/policy.hpp"

ORV_LOG_TARGET("orvane_lib::git::vault_lock")

namespace orv::git {
namespace {

RwLocked<VaultLockState>& state() {
    static RwLocked<VaultLockState> s;
    return s;
}

} // namespace

VaultLockState vault_lock_state() {
    return state().read([](const VaultLockState& s) { return s; });
}

void vault_lock_now() {
    state().write([](VaultLockState& s) { s.locked = true; });
}

void vault_record_activity(std::chrono::system_clock::time_point now) {
    state().write([&](VaultLockState& s) {
        s.locked = false;
        s.last_activity = now;
    });
}

bool vault_idle_lock_check() {
    // Read before taking the lock: the first load reads the policy file.
    const std::uint32_t idle_minutes = security::policy_set_load().idle_lock_minutes;
    const auto now = std::chrono::system_clock::now();
    return state().write([&](VaultLockState& s) {
        if (s.locked) return false;
        if (idle_minutes == 0 || !s.last_activity) return true;
        auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *s.last_activity).count();
        if (elapsed < 0 || elapsed / 60 < static_cast<long long>(idle_minutes)) return true;
        s.locked = true;
        lg().info("vault locked after {} idle minutes", elapsed / 60);
        return false;
    });
}

} // namespace orv::git
