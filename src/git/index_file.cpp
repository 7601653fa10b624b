#include "git/index_file.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace orv::git {
namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kHashSize = 20;
// ctime, mtime, dev, ino, mode, uid, gid and size (four bytes each), the object name, the flags.
constexpr std::size_t kEntryFixedSize = 40 + kHashSize + 2;
constexpr std::uint16_t kExtendedFlag = 0x4000;

std::uint32_t be32(std::string_view b, std::size_t at) {
    const auto byte = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(b[at + k])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// The offset just past one entry starting at `at`; none when the entry runs past `end`.
std::optional<std::size_t> skip_entry(std::string_view b, std::size_t at, std::size_t end, std::uint32_t version) {
    std::size_t pos = at + kEntryFixedSize;
    if (pos > end) return std::nullopt;
    const auto flags = static_cast<std::uint16_t>(static_cast<unsigned char>(b[pos - 2]) << 8 |
                                                  static_cast<unsigned char>(b[pos - 1]));
    if (version >= 3 && (flags & kExtendedFlag)) pos += 2;
    if (version == 4) {
        // The path is the previous one's, less a number of trailing bytes (a varint), plus a
        // suffix ending in NUL; no padding.
        while (pos < end && (static_cast<unsigned char>(b[pos]) & 0x80))
            ++pos;
        ++pos;
    }
    const auto nul = pos < end ? b.substr(0, end).find('\0', pos) : std::string_view::npos;
    if (nul == std::string_view::npos) return std::nullopt;
    if (version == 4) return nul + 1;
    // Versions 2 and 3 pad the entry with one to eight NUL bytes to a multiple of eight.
    const std::size_t padded = (nul - at + 8) & ~std::size_t(7);
    if (at + padded > end) return std::nullopt;
    return at + padded;
}

} // namespace

std::optional<std::vector<std::string>> index_extensions(std::string_view b) {
    if (b.size() < kHeaderSize + kHashSize || b.substr(0, 4) != "DIRC") return std::nullopt;
    const std::uint32_t version = be32(b, 4);
    if (version < 2 || version > 4) return std::nullopt;
    const std::size_t end = b.size() - kHashSize; // the trailing checksum
    std::size_t pos = kHeaderSize;
    for (std::uint32_t n = be32(b, 8); n > 0; --n) {
        auto next = skip_entry(b, pos, end, version);
        if (!next) return std::nullopt;
        pos = *next;
    }
    std::vector<std::string> out;
    while (pos < end) {
        if (end - pos < 8) return std::nullopt;
        const std::uint32_t size = be32(b, pos + 4);
        if (size > end - pos - 8) return std::nullopt;
        out.emplace_back(b.substr(pos, 4));
        pos += 8 + size;
    }
    return out;
}

std::optional<std::vector<std::string>> index_file_extensions(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return index_extensions(bytes);
}

} // namespace orv::git
