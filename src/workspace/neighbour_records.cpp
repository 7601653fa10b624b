#include "workspace/neighbour_records.hpp"

#include "core/text.hpp"

namespace orv::workspace {
namespace {

constexpr RegistryProviderInfo kRegistryProviders[] = {
    {"docker_hub", "docker", "Docker Hub"},
    {"ghcr", "ghcr", "GitHub Container Registry"},
    {"npm", "npm", "npm"},
    {"pypi", "pypi", "PyPI"},
    {"crates_io", "cargo", "crates.io"},
    {"maven_central", "maven", "Maven Central"},
    {"homebrew_tap", "brew", "Homebrew tap"},
};

} // namespace

std::span<const RegistryProviderInfo> registry_providers() { return kRegistryProviders; }

std::optional<RegistryProviderInfo> registry_provider_for_ecosystem(std::string_view ecosystem) {
    for (const auto& p : kRegistryProviders)
        if (p.ecosystem == ecosystem) return p;
    return std::nullopt;
}

std::string remote_path_trim(std::string_view path) {
    while (text::ends_with(path, ".git"))
        path.remove_suffix(4);
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return std::string(path);
}

} // namespace orv::workspace
