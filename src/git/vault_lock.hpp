#pragma once
// The application vault's idle lock: a process-wide flag and the time of the last vault
// activity. Reads of application secrets refuse to run while the flag is set; after
// `idle_lock_minutes` of the security policy without activity the next check sets it.

#include <chrono>
#include <optional>

namespace orv::git {

struct VaultLockState {
    bool locked = false; // false at program start
    std::optional<std::chrono::system_clock::time_point> last_activity;
};

VaultLockState vault_lock_state();
// The lock-now command.
void vault_lock_now();
// The unlock-now command and every successful secret read: clears the flag, records `now`.
void vault_record_activity(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Whether the vault may be used: false when locked, or when the idle time has run out (which
// locks it).
bool vault_idle_lock_check();

} // namespace orv::git
