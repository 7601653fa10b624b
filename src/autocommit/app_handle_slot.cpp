#include "autocommit/app_handle_slot.hpp"

#include <mutex>

namespace orv::autocommit {
namespace {
std::mutex g_mu;
std::optional<shell::AppHandle>& slot() {
    static std::optional<shell::AppHandle> s;
    return s;
}
} // namespace

void autocommit_app_handle_install(shell::AppHandle handle) {
    std::lock_guard lock(g_mu);
    if (!slot()) slot() = std::move(handle);
}

std::optional<shell::AppHandle> autocommit_app_handle() {
    std::lock_guard lock(g_mu);
    return slot();
}

} // namespace orv::autocommit
