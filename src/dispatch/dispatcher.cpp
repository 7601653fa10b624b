#include "dispatch/dispatcher.hpp"

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/user_error.hpp"
#include "runtime/runtime.hpp"

namespace orv::dispatch {

// The entries of every area; one line per area that owns commands.
std::span<const CommandEntry> startup_commands();
std::span<const CommandEntry> startup_guidance_commands();
std::span<const CommandEntry> workspace_commands();
std::span<const CommandEntry> config_commands();
std::span<const CommandEntry> repo_history_commands();
std::span<const CommandEntry> repo_status_commands();
std::span<const CommandEntry> repo_remote_commands();
std::span<const CommandEntry> repo_merge_commands();

namespace {

struct Table {
    std::vector<CommandEntry> entries;
    std::unordered_map<std::string_view, const CommandEntry*> by_name;

    Table() {
        for (auto part : {startup_commands(), startup_guidance_commands(), workspace_commands(), config_commands(), repo_history_commands(), repo_status_commands(), repo_remote_commands(),
                          repo_merge_commands()})
            entries.insert(entries.end(), part.begin(), part.end());
        by_name.reserve(entries.size());
        for (const auto& e : entries)
            by_name.emplace(e.name, &e);
    }
};

const Table& table() {
    static const Table t;
    return t;
}

} // namespace

const Json* Args::find(std::string_view key) const {
    if (!payload_.is_object()) return nullptr;
    auto it = payload_.find(std::string(key));
    return it == payload_.end() ? nullptr : &*it;
}

std::string Args::no_name_text() const {
    return "command " + std::string(command_) + " has an argument with no name with a non-optional value";
}

tl::unexpected<AppError> Args::failed(std::string_view key, const std::string& reason) const {
    failure_ = "invalid args `" + std::string(key) + "` for command `" + std::string(command_) + "`: " + reason;
    return tl::unexpected(AppError::other(*failure_));
}

std::span<const CommandEntry> command_table() { return table().entries; }

const CommandEntry* find_command(std::string_view name) {
    const auto& t = table();
    auto it = t.by_name.find(name);
    return it == t.by_name.end() ? nullptr : it->second;
}

std::string not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

Reply run_command(const CommandEntry& entry, const Json& payload, bool raw_body, const shell::AppHandle& app) {
    Args args(entry.name, payload, raw_body);
    Ctx ctx{app, entry.name};
    auto result = entry.handler(ctx, args);
    if (result) return {true, std::move(*result)};
    if (args.failure()) return {false, Json(*args.failure())};
    if (entry.errors == ErrorText::Redacted) return {false, Json(user_error_string(result.error()))};
    return {false, Json(result.error().display())};
}

void start_command(const CommandEntry& entry, Invocation inv, const shell::AppHandle& app) {
    if (entry.mode == RunMode::Inline) {
        inv.reply(run_command(entry, inv.payload, inv.raw_body, app));
        return;
    }
    auto owned = std::make_shared<Invocation>(std::move(inv));
    runtime::spawn([&entry, owned, app] { owned->reply(run_command(entry, owned->payload, owned->raw_body, app)); });
}

bool dispatch_command(Invocation inv, const shell::AppHandle& app) {
    const CommandEntry* entry = find_command(inv.command);
    if (!entry) return false;
    start_command(*entry, std::move(inv), app);
    return true;
}

} // namespace orv::dispatch
