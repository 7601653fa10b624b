#include "workspace/configured_repos.hpp"

#include "config/app_config.hpp"
#include "config/discovery.hpp"

namespace orv::workspace {

Result<std::vector<ConfiguredRepo>> configured_repos() {
    auto config = ORV_TRY(config::app_config_load());
    std::vector<ConfiguredRepo> out;
    for (auto& r : config::repo_discovery(config.roots, config.extra_paths, config.max_depth))
        out.push_back({std::move(r.path), std::move(r.name)});
    return out;
}

} // namespace orv::workspace
