#include "sync/store.hpp"

#include "core/folders.hpp"
#include "core/store.hpp"
#include "core/toml.hpp"

namespace orv::sync {

Result<std::filesystem::path> w9d_store_path() {
    auto dir = ORV_TRY(folders::sync_data_dir());
    return dir / "sync_w9d.toml";
}

Result<W9dStore> w9d_store_load() {
    auto path = ORV_TRY(w9d_store_path());
    if (!path_exists(path)) return W9dStore{};
    auto text = ORV_TRY(read_text_file(path));
    return toml::decode<W9dStore>(text);
}

} // namespace orv::sync
