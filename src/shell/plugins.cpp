#include "shell/plugins.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "context/app_context.hpp"
#include "core/folders.hpp"
#include "core/log.hpp"
#include "core/process.hpp"
#include "core/regex.hpp"
#include "platform/notify.hpp"
#include "shell/plugins_internal.hpp"

ORV_LOG_TARGET("orvane_lib::shell::plugins")

namespace orv::shell {
namespace plugins {

struct Responder::State {
    std::function<void(dispatch::Reply)> reply;
    std::atomic<bool> answered{false};
    ~State() {
        if (!answered.exchange(true) && reply) reply({false, Json("the window closed before the command answered")});
    }
};

Responder::Responder(std::function<void(dispatch::Reply)> reply) : state_(std::make_shared<State>()) {
    state_->reply = std::move(reply);
}

void Responder::operator()(Result<Json> result) const {
    if (state_->answered.exchange(true)) return;
    if (result)
        state_->reply({true, std::move(*result)});
    else
        state_->reply({false, Json(result.error().display())});
}

std::string headless_text(std::string_view what) { return std::string(what) + " is not available in headless mode"; }

namespace {

// What the plugins remember between calls; one per application.
struct PluginState {
    std::mutex mu;
    std::optional<std::vector<std::string>> deep_links;
    SchemeRegistrar registrar;
    std::map<std::uint32_t, std::string> listeners; // event id -> event name
    std::uint32_t next_id = 1;
    std::atomic<bool> restart{false};
};

PluginState& state(const AppHandle& app) {
    static std::mutex create;
    std::lock_guard lock(create);
    auto s = app.state<PluginState>();
    if (!s) {
        s = std::make_shared<PluginState>();
        app.manage(s);
    }
    return *s; // managed state lives as long as the application
}

Result<Json> ok() { return Json(nullptr); }

const context::AppContext& ctx() { return context::app_context(); }

// --- app ---------------------------------------------------------------------------------

Result<Json> app_version(Call&) { return Json(std::string(ctx().config.version)); }
Result<Json> app_name(Call&) { return Json(std::string(ctx().config.product_name)); }
Result<Json> app_identifier(Call&) { return Json(std::string(ctx().config.identifier)); }
// The program is built from source, not unpacked from a bundle the shell knows of.
Result<Json> app_bundle_type(Call&) { return Json(nullptr); }
Result<Json> app_multiple_windows(Call&) { return Json(true); }
// No application-level events (a mobile back button, a dock click) exist on this platform:
// a listener is accepted and never called.
Result<Json> app_register_listener(Call& c) {
    ORV_TRY(c.args.get<std::string>("event"));
    return ok();
}
Result<Json> app_remove_listener(Call& c) {
    ORV_TRY(c.args.get<std::string>("event"));
    return ok();
}

// --- event -------------------------------------------------------------------------------

Result<std::string> event_name(Call& c) {
    auto name = ORV_TRY(c.args.get<std::string>("event"));
    bool valid = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char ch) {
        return std::isalnum(ch) || ch == '-' || ch == '/' || ch == ':' || ch == '_';
    });
    if (!valid) return fail(AppError::other("only alphanumeric, '-', '/', ':', '_' permitted for event names"));
    return name;
}

// Every event reaches the page over the bridge's event stream; the page's client hands each to
// the handlers registered for it. The ids here let it unlisten by id as it listened.
Result<Json> event_listen(Call& c) {
    auto name = ORV_TRY(event_name(c));
    auto& s = state(c.app);
    std::lock_guard lock(s.mu);
    auto id = s.next_id++;
    s.listeners[id] = std::move(name);
    return Json(id);
}

Result<Json> event_unlisten(Call& c) {
    ORV_TRY(event_name(c));
    auto id = ORV_TRY(c.args.get<std::uint32_t>("eventId"));
    auto& s = state(c.app);
    std::lock_guard lock(s.mu);
    s.listeners.erase(id);
    return ok();
}

Result<Json> event_emit(Call& c) {
    auto name = ORV_TRY(event_name(c));
    auto payload = ORV_TRY(c.args.get<std::optional<Json>>("payload"));
    c.app.emit(name, payload.value_or(Json(nullptr)));
    return ok();
}

// The target is a label or {kind, label}; every page of the bridge belongs to the window "main".
Result<Json> event_emit_to(Call& c) {
    auto name = ORV_TRY(event_name(c));
    auto target = ORV_TRY(c.args.get<Json>("target"));
    auto payload = ORV_TRY(c.args.get<std::optional<Json>>("payload"));
    std::string label;
    if (target.is_string())
        label = target.get<std::string>();
    else if (target.is_object() && target.contains("label") && target["label"].is_string())
        label = target["label"].get<std::string>();
    bool any = target.is_object() && target.value("kind", "") == "Any";
    if (any || label == ctx().config.main_window.label) c.app.emit(name, payload.value_or(Json(nullptr)));
    return ok();
}

// --- os ----------------------------------------------------------------------------------

std::string machine() {
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : std::string("x86_64");
}

Result<Json> os_platform(Call&) { return Json("linux"); }
Result<Json> os_type(Call&) { return Json("linux"); }
Result<Json> os_family(Call&) { return Json("unix"); }
Result<Json> os_arch(Call&) { return Json(machine()); }
Result<Json> os_exe_extension(Call&) { return Json(""); }

// The distribution's version ("12"), else the kernel's release.
Result<Json> os_version(Call&) {
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("VERSION_ID=")) continue;
        std::string v = line.substr(11);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (!v.empty()) return Json(v);
    }
    utsname u{};
    return Json(uname(&u) == 0 ? std::string(u.release) : std::string());
}

// The user's locale as a language tag ("en-US"); none for the C locale.
Result<Json> os_locale(Call&) {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find_first_of(".@"));
        if (s == "C" || s == "POSIX" || s.empty()) return Json(nullptr);
        std::replace(s.begin(), s.end(), '_', '-');
        return Json(s);
    }
    return Json(nullptr);
}

// --- process -----------------------------------------------------------------------------

Result<Json> process_restart(Call& c) {
    lg().info("restart requested by the interface");
    state(c.app).restart = true;
    if (Host* host = c.app.host()) host->exit(0);
    return ok();
}

// --- shell -------------------------------------------------------------------------------

Result<Json> shell_open(Call& c) {
    auto target = ORV_TRY(c.args.get<std::string>("path"));
    auto with = ORV_TRY(c.args.get<std::optional<std::string>>("with"));
    if (with) return fail(AppError::other("opening with a chosen program is not allowed"));
    auto pattern = ORV_TRY(Regex::compile(ctx().shell.open));
    // The whole target must match: "$" alone would also stop before a final line feed.
    Regex::Match m;
    if (!pattern.find(target, 0, m) || m.begin != 0 || m.end != target.size())
        return fail(AppError::other("Not allowed to open `" + target + "`: only https addresses without white space"));
    process::Options opts;
    opts.argv = {"xdg-open", target};
    auto out = ORV_TRY(process::run(opts));
    if (!out.success()) {
        std::string err = out.err;
        while (!err.empty() && std::isspace(static_cast<unsigned char>(err.back())))
            err.pop_back();
        return fail(AppError::other("xdg-open could not open " + target + (err.empty() ? "" : ": " + err)));
    }
    return ok();
}

// --- notification ------------------------------------------------------------------------

struct NotificationOptions {
    std::string title;
    std::optional<std::string> body;
};
ORV_RECORD(NotificationOptions, field("title", &NotificationOptions::title),
           field("body", &NotificationOptions::body).skip_if_none());

Result<Json> notification_notify(Call& c) {
    auto o = ORV_TRY(c.args.get<NotificationOptions>("options"));
    platform::desktop_notify_spawn(c.app, std::move(o.title), o.body.value_or(""));
    return ok();
}

Result<Json> notification_batch(Call& c) {
    auto list = ORV_TRY(c.args.get<std::vector<NotificationOptions>>("notifications"));
    for (auto& o : list)
        platform::desktop_notify_spawn(c.app, std::move(o.title), o.body.value_or(""));
    return ok();
}

// The desktop shows notifications without asking; nothing waits, is scheduled or grouped in
// channels here, so the lists are empty and removing is done.
Result<Json> notification_granted(Call&) { return Json(true); }
Result<Json> notification_permission(Call&) { return Json("granted"); }
Result<Json> notification_empty_list(Call&) { return Json::array(); }
Result<Json> notification_nothing(Call&) { return ok(); }

// --- deep-link ---------------------------------------------------------------------------

Result<Json> deep_link_current(Call& c) {
    auto links = current_deep_links(c.app);
    return links ? Json(*links) : Json(nullptr);
}

Result<Json> deep_link_register(Call& c) {
    auto scheme = ORV_TRY(c.args.get<std::string>("protocol"));
    SchemeRegistrar registrar;
    {
        auto& s = state(c.app);
        std::lock_guard lock(s.mu);
        registrar = s.registrar;
    }
    if (!registrar) return fail(AppError::other("no URL scheme registration is set up in this run"));
    ORV_TRY(registrar(scheme));
    return ok();
}

constexpr Entry kEntries[] = {
    {"plugin:app|bundle_type", now<app_bundle_type>},
    {"plugin:app|identifier", now<app_identifier>},
    {"plugin:app|name", now<app_name>},
    {"plugin:app|register_listener", now<app_register_listener>},
    {"plugin:app|remove_listener", now<app_remove_listener>},
    {"plugin:app|shell_version", now<app_version>},
    {"plugin:app|supports_multiple_windows", now<app_multiple_windows>},
    {"plugin:app|version", now<app_version>},
    {"plugin:deep-link|get_current", now<deep_link_current>},
    {"plugin:deep-link|register", blocking<deep_link_register>},
    {"plugin:event|emit", now<event_emit>},
    {"plugin:event|emit_to", now<event_emit_to>},
    {"plugin:event|listen", now<event_listen>},
    {"plugin:event|unlisten", now<event_unlisten>},
    {"plugin:notification|batch", now<notification_batch>},
    {"plugin:notification|cancel", now<notification_nothing>},
    {"plugin:notification|check_permissions", now<notification_permission>},
    {"plugin:notification|create_channel", now<notification_nothing>},
    {"plugin:notification|delete_channel", now<notification_nothing>},
    {"plugin:notification|get_active", now<notification_empty_list>},
    {"plugin:notification|get_pending", now<notification_empty_list>},
    {"plugin:notification|is_permission_granted", now<notification_granted>},
    {"plugin:notification|list_channels", now<notification_empty_list>},
    {"plugin:notification|notify", now<notification_notify>},
    {"plugin:notification|permission_state", now<notification_permission>},
    {"plugin:notification|register_action_types", now<notification_nothing>},
    {"plugin:notification|register_listener", now<notification_nothing>},
    {"plugin:notification|remove_active", now<notification_nothing>},
    {"plugin:notification|request_permission", now<notification_permission>},
    {"plugin:notification|show", now<notification_notify>},
    {"plugin:os|arch", now<os_arch>},
    {"plugin:os|exe_extension", now<os_exe_extension>},
    {"plugin:os|family", now<os_family>},
    {"plugin:os|locale", now<os_locale>},
    {"plugin:os|os_type", now<os_type>},
    {"plugin:os|platform", now<os_platform>},
    {"plugin:os|version", now<os_version>},
    {"plugin:process|restart", now<process_restart>},
    {"plugin:shell|open", blocking<shell_open>},
};

const std::map<std::string_view, Handler>& table() {
    static const std::map<std::string_view, Handler> t = [] {
        std::map<std::string_view, Handler> m;
        for (auto part : {std::span<const Entry>(kEntries), window_entries(), updater_entries()})
            for (const auto& e : part)
                m.emplace(e.key, e.handler);
        return m;
    }();
    return t;
}

} // namespace
} // namespace plugins

bool invoke_plugin(dispatch::Invocation inv, const AppHandle& app) {
    const auto& t = plugins::table();
    auto it = t.find(inv.command);
    if (it == t.end()) return false;
    dispatch::Args args(it->first, inv.payload, inv.raw_body);
    plugins::Call call{app, args, it->first};
    it->second(call, plugins::Responder(std::move(inv.reply)));
    return true;
}

std::vector<std::string_view> plugin_command_names() {
    std::vector<std::string_view> out;
    for (const auto& [k, h] : plugins::table())
        out.push_back(k);
    return out;
}

void set_current_deep_links(const AppHandle& app, std::vector<std::string> urls) {
    auto& s = plugins::state(app);
    std::lock_guard lock(s.mu);
    s.deep_links = std::move(urls);
}

std::optional<std::vector<std::string>> current_deep_links(const AppHandle& app) {
    auto& s = plugins::state(app);
    std::lock_guard lock(s.mu);
    return s.deep_links;
}

void set_scheme_registrar(const AppHandle& app, SchemeRegistrar registrar) {
    auto& s = plugins::state(app);
    std::lock_guard lock(s.mu);
    s.registrar = std::move(registrar);
}

bool restart_requested(const AppHandle& app) { return plugins::state(app).restart; }

void relaunch(const std::vector<std::string>& argv) {
    // After an update the program file may have been replaced: start the file now at that path.
    auto program = folders::program_path();
    std::string exe = program ? program->string() : std::string();
    if (exe.empty() && !argv.empty()) exe = argv[0];
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    lg().info("restarting {}", exe);
    lg().flush();
    execv(exe.c_str(), args.data());
    lg().error("could not restart {}: {}", exe, std::strerror(errno));
}

} // namespace orv::shell
