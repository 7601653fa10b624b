#pragma once
// The repository file browser and viewer: one folder of the working tree listed, one file read
// as text, an image, or a notice that it is binary or too large. Every path is resolved inside
// the repository folder first, links included.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::repo {

struct DirEntry {
    std::string name;
    std::string rel_path; // from the repository root, "/" separated
    bool is_dir = false;
    std::uint64_t size = 0;    // 0 for a folder
    std::int64_t modified = 0; // seconds since 1970, 0 before that
};
ORV_RECORD(DirEntry, field("name", &DirEntry::name), field("rel_path", &DirEntry::rel_path),
           field("is_dir", &DirEntry::is_dir), field("size", &DirEntry::size), field("modified", &DirEntry::modified))

struct DirListing {
    std::string rel_path; // the request's path as given, "." for the root
    std::vector<DirEntry> entries;
};
ORV_RECORD(DirListing, field("rel_path", &DirListing::rel_path), field("entries", &DirListing::entries))

struct ViewText {
    std::string rel_path;
    std::uint64_t size = 0;
    std::string language_hint;
    std::string content;
    bool truncated = false;
};
ORV_RECORD(ViewText, field("rel_path", &ViewText::rel_path), field("size", &ViewText::size),
           field("language_hint", &ViewText::language_hint), field("content", &ViewText::content),
           field("truncated", &ViewText::truncated))

struct ViewImage {
    std::string rel_path;
    std::uint64_t size = 0;
    std::string mime;
    std::string data_base64; // standard alphabet with padding, as a data: URL takes it
};
ORV_RECORD(ViewImage, field("rel_path", &ViewImage::rel_path), field("size", &ViewImage::size),
           field("mime", &ViewImage::mime), field("data_base64", &ViewImage::data_base64))

struct ViewBinary {
    std::string rel_path;
    std::uint64_t size = 0;
    std::string reason;
};
ORV_RECORD(ViewBinary, field("rel_path", &ViewBinary::rel_path), field("size", &ViewBinary::size),
           field("reason", &ViewBinary::reason))

struct ViewTooLarge {
    std::string rel_path;
    std::uint64_t size = 0;
};
ORV_RECORD(ViewTooLarge, field("rel_path", &ViewTooLarge::rel_path), field("size", &ViewTooLarge::size))

struct ViewFileResult : std::variant<ViewText, ViewImage, ViewBinary, ViewTooLarge> {
    using variant_type = std::variant<ViewText, ViewImage, ViewBinary, ViewTooLarge>;
    using variant_type::variant_type;
};
ORV_VARIANT(ViewFileResult, internally_tagged("kind"), "text", "image", "binary", "too_large")

inline constexpr std::uint64_t kViewImageLimit = 10'485'760;
inline constexpr std::uint64_t kViewFileLimit = 5'242'880;
inline constexpr std::size_t kViewNulProbe = 8'192;

// The canonical path of `rel` inside the canonical repository folder. A root, a ".." or a link
// that leads out is Invalid "path '<rel>' escapes the repo root"; a path that does not exist is
// Other "path '<rel with />' not found: <reason>".
Result<std::filesystem::path> resolve_in_repo(std::string_view repo, std::string_view rel);

// Blocking; the commands run them on the blocking pool.
Result<ViewFileResult> view_file_read(std::string_view repo, std::string_view rel);
Result<DirListing> browse_dir_list(std::string_view repo, std::string_view rel);

// The lower-cased text after the last "." of a file name; "" when there is none or the only
// dot starts the name.
std::string file_name_extension(std::string_view name);

// Shared by the readers of working-tree files.
std::string with_forward_slashes(std::string_view path);
// Component by component, so that "/repo-other" is not taken to lie inside "/repo".
bool path_within(const std::filesystem::path& child, const std::filesystem::path& root);
// The file's bytes as they are on disk; the Io error of the open or a read.
Result<std::string> read_file_bytes(const std::filesystem::path& file);

} // namespace orv::repo
