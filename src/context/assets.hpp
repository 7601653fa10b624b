#pragma once
// Lookups in the embedded web interface (context/asset_table.hpp): whole paths compared byte
// for byte, case-sensitively; bytes decompressed only when asked for.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "context/asset_table.hpp"
#include "core/error.hpp"

namespace orv::context {

// The table built from the interface, linked into the program.
const AssetTable& embedded_assets();

// The entry for exactly `path` (no query, case-sensitive); null when there is none.
const AssetEntry* asset_find(const AssetTable& table, std::string_view path);

// The stored, compressed bytes of an entry: referred to in place.
std::string_view asset_compressed(const AssetTable& table, const AssetEntry& entry);

// The plain bytes of an entry.
Result<std::string> asset_decompress(const AssetTable& table, const AssetEntry& entry);

// The plain bytes at `path`; none when the table has no such path.
Result<std::optional<std::string>> asset_get(const AssetTable& table, std::string_view path);

// The hash sources of every script file, in table order.
std::span<const std::string_view> asset_script_hashes(const AssetTable& table);

// The hash sources of an HTML file's inline scripts and styles; null for any other path.
const PageHashes* asset_page_hashes(const AssetTable& table, std::string_view path);

} // namespace orv::context
