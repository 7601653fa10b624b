#pragma once
// The loopback bridge: the one way the interface (in the GTK window or a browser) reaches the
// back end. HTTP on 127.0.0.1 only (server/http_server.hpp); requests with a foreign Host or
// Origin, or that another site (another port of 127.0.0.1 included) makes, are refused.
//   GET  /<path>      the interface's embedded files, Brotli-compressed when the request accepts
//                     it; paths it lacks get the entry page, which carries the script hashes
//                     in its Content-Security-Policy. No token needed: they hold no secret.
//   POST /invoke      {"cmd": name, "args": {...}} -> {"ok": true, "value": ...} or {"ok": false, "error": ...}
//                     token in the x-orv-token header, body as application/json (else 415).
//                     "plugin:<plugin>|<command>" names pass the permission tables and are
//                     answered by the shell's plugins (shell/plugins.hpp); all others go to
//                     the command dispatcher
//   GET  /events      server-sent events: `event: <name>` / `data: <payload JSON>`; the token
//                     in the header or, since a page's event source cannot send one, as ?token=
// The page learns the token from the URL it was opened with (page_url()) and keeps it to
// itself; no cookie carries it, since cookies ignore the port and would reach every other
// server on 127.0.0.1 that the browser visits.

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

    // Binds a free port on 127.0.0.1 and serves on I/O threads of its own.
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
