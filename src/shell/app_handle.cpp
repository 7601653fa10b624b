#include "shell/app_handle.hpp"

#include "context/app_context.hpp"

namespace orv::shell {

AppHandle::AppHandle() : core_(std::make_shared<Core>()) {}

void AppHandle::emit(std::string_view event, const Json& payload) const {
    std::vector<EventListener> targets;
    {
        std::lock_guard lock(core_->mu);
        targets.reserve(core_->listeners.size());
        for (const auto& [id, l] : core_->listeners)
            targets.push_back(l);
    }
    if (targets.empty()) return;
    auto text = json::to_text(payload);
    for (const auto& l : targets)
        l(event, text);
}

std::size_t AppHandle::listen(EventListener l) const {
    std::lock_guard lock(core_->mu);
    auto id = core_->next_listener++;
    core_->listeners.emplace(id, std::move(l));
    return id;
}

void AppHandle::unlisten(std::size_t id) const {
    std::lock_guard lock(core_->mu);
    core_->listeners.erase(id);
}

const context::AppContext& AppHandle::context() const { return context::app_context(); }

void AppHandle::set_host(Host* host) const {
    std::lock_guard lock(core_->mu);
    core_->host = host;
}

Host* AppHandle::host() const {
    std::lock_guard lock(core_->mu);
    return core_->host;
}

void AppHandle::set_args(std::vector<std::string> args) const {
    std::lock_guard lock(core_->mu);
    core_->args = std::move(args);
}

std::vector<std::string> AppHandle::args() const {
    std::lock_guard lock(core_->mu);
    return core_->args;
}

} // namespace orv::shell
