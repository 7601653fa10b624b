#pragma once
// The loopback bridge: the one way the interface (in the GTK window or a browser) reaches the
// back end. HTTP on 127.0.0.1 only; every request carries the per-launch token; requests with
// a foreign Host or Origin are refused.
//   GET  /            the interface's entry page (token as ?token=, then kept in a same-site cookie)
//   GET  /<path>      the interface's embedded files, Brotli-compressed when the request accepts
//                     it; paths it lacks get the entry page, which carries the script hashes
//                     in its Content-Security-Policy
//   POST /invoke      {"cmd": name, "args": {...}} -> {"ok": true, "value": ...} or {"ok": false, "error": ...}
//                     "plugin:<plugin>|<command>" names pass the permission tables and are
//                     answered by the shell's plugins (shell/plugins.hpp); all others go to
//                     the command dispatcher
//   GET  /events      server-sent events: `event: <name>` / `data: <payload JSON>`

#include <cstdint>
#include <memory>
#include <string>

#include "core/error.hpp"
#include "shell/app_handle.hpp"

namespace orv::shell {

class Bridge {
public:
    explicit Bridge(AppHandle app);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Binds a free port on 127.0.0.1 and serves on a thread of its own.
    Result<void> start();
    void stop();

    std::uint16_t port() const;
    const std::string& token() const;
    // What the window or a browser opens: http://127.0.0.1:<port>/?token=<token>
    std::string page_url() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orv::shell
