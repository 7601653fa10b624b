#pragma once
// The shape of the embedded web interface: every file of the front-end build, Brotli-compressed,
// in one constant table that the build generates (cmake/EmbedAssets.cmake). The table is sorted
// by path when it is generated, so nothing is indexed at start-up. Only standard headers here:
// the generated source includes this file and nothing else of the program.

#include <cstdint>
#include <span>
#include <string_view>

namespace orv::context {

struct AssetEntry {
    std::string_view path;         // "/index.html", "/assets/index-BIraWKtT.js"
    std::string_view content_type; // what the response says it is
    std::uint64_t offset;          // of the compressed bytes in the table's blob
    std::uint64_t size;            // compressed
    std::uint64_t plain_size;
};

// The hash sources of one HTML file's inline scripts and styles.
struct PageHashes {
    std::string_view path;
    std::span<const std::string_view> scripts; // "'sha256-...'"
    std::span<const std::string_view> styles;
};

struct AssetTable {
    const unsigned char* blob;
    std::span<const AssetEntry> entries;             // ascending byte order of path
    std::span<const std::string_view> script_hashes; // one per ".js" file, in path order
    std::span<const PageHashes> pages;               // one per HTML file, in path order
};

} // namespace orv::context
