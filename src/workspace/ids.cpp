#include "workspace/ids.hpp"

#include <uuid/uuid.h>

#include "core/hex.hpp"

namespace orv::workspace {

std::string new_record_id(std::string_view prefix) {
    uuid_t u;
    uuid_generate_random(u);
    return std::string(prefix) + "-" + hex::encode(u, sizeof u);
}

} // namespace orv::workspace
