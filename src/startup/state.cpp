#include "startup/state.hpp"

#include "addons/host.hpp"
#include "startup/init.hpp"

namespace orv::startup {

Result<StartupState> create_managed_state(const shell::AppHandle& app) {
    StartupState s;
    s.mcp_state = std::make_shared<mcp::McpState>();
    s.mcp_access = std::make_shared<mcp::McpAccess>();
    auto host = ORV_TRY(addons::ext_host_init());
    app.manage(s.mcp_state);
    app.manage(s.mcp_access);
    app.manage(host);
    return s;
}

} // namespace orv::startup
