#include "context/assets.hpp"

#include <algorithm>

#include <brotli/decode.h>

namespace orv::context {

const AssetEntry* asset_find(const AssetTable& table, std::string_view path) {
    auto it = std::lower_bound(table.entries.begin(), table.entries.end(), path,
                               [](const AssetEntry& e, std::string_view p) { return e.path < p; });
    return it != table.entries.end() && it->path == path ? &*it : nullptr;
}

std::string_view asset_compressed(const AssetTable& table, const AssetEntry& entry) {
    return {reinterpret_cast<const char*>(table.blob + entry.offset), static_cast<std::size_t>(entry.size)};
}

Result<std::string> asset_decompress(const AssetTable& table, const AssetEntry& entry) {
    std::string out(static_cast<std::size_t>(entry.plain_size), '\0');
    std::size_t decoded = out.size();
    const auto packed = asset_compressed(table, entry);
    auto rc = BrotliDecoderDecompress(packed.size(), reinterpret_cast<const uint8_t*>(packed.data()), &decoded,
                                      reinterpret_cast<uint8_t*>(out.data()));
    // The table is built from these very bytes; a mismatch means the program file is damaged.
    if (rc != BROTLI_DECODER_RESULT_SUCCESS || decoded != out.size())
        return fail(AppError::other("embedded asset " + std::string(entry.path) + " does not decompress"));
    return out;
}

Result<std::optional<std::string>> asset_get(const AssetTable& table, std::string_view path) {
    const AssetEntry* e = asset_find(table, path);
    if (!e) return std::optional<std::string>{};
    auto bytes = ORV_TRY(asset_decompress(table, *e));
    return std::optional<std::string>(std::move(bytes));
}

std::span<const std::string_view> asset_script_hashes(const AssetTable& table) { return table.script_hashes; }

const PageHashes* asset_page_hashes(const AssetTable& table, std::string_view path) {
    auto it = std::lower_bound(table.pages.begin(), table.pages.end(), path,
                               [](const PageHashes& p, std::string_view q) { return p.path < q; });
    return it != table.pages.end() && it->path == path ? &*it : nullptr;
}

} // namespace orv::context
