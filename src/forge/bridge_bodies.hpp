#pragma once
// Request bodies of the bridge's forge-host, forge-detection and credential tools. Keys are
// matched exactly; unknown keys are skipped; each body also decodes from an array of its values
// in declaration order.

#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "forge/accounts.hpp"

namespace orv::forge {

struct ForgeHostAddBody {
    std::string host;
    ForgeHostKind kind = ForgeHostKind::GitLab;
    std::optional<std::string> token;
};
ORV_RECORD(ForgeHostAddBody, field("host", &ForgeHostAddBody::host), field("kind", &ForgeHostAddBody::kind),
           field("token", &ForgeHostAddBody::token))

struct ForgeHostRemoveBody {
    std::string host;
};
ORV_RECORD(ForgeHostRemoveBody, field("host", &ForgeHostRemoveBody::host))

// The server probed for a Forgejo or Gitea installation.
struct ForgejoDetectBody {
    std::string host;
};
ORV_RECORD(ForgejoDetectBody, field("host", &ForgejoDetectBody::host))

struct ForgeKindDetectBody {
    std::string host;
};
ORV_RECORD(ForgeKindDetectBody, field("host", &ForgeKindDetectBody::host))

// Older agents send the URL under its camelCase name; both fill the one member.
struct RemoteSchemeBody {
    std::string remote_url;
};
ORV_RECORD(RemoteSchemeBody, field("remote_url", &RemoteSchemeBody::remote_url).alias("remoteUrl"))

// Without `password` only the user name is recorded.
struct GitCredAddBody {
    std::string url;
    std::string username;
    std::string password;
};
ORV_RECORD(GitCredAddBody, field("url", &GitCredAddBody::url), field("username", &GitCredAddBody::username),
           field("password", &GitCredAddBody::password).defaulted())

struct GitCredRemoveBody {
    std::string url;
    std::string username;
};
ORV_RECORD(GitCredRemoveBody, field("url", &GitCredRemoveBody::url),
           field("username", &GitCredRemoveBody::username).defaulted())

inline constexpr auto forge_host_add_body_from_json = &codec::decode_text<ForgeHostAddBody>;
inline constexpr auto git_cred_add_body_from_json = &codec::decode_text<GitCredAddBody>;
inline constexpr auto git_cred_remove_body_from_json = &codec::decode_text<GitCredRemoveBody>;

} // namespace orv::forge
