#pragma once
// Single files read out of a repository: the text of a file at a revision, the index version
// of a file, and the old and new bytes of a file for the side-by-side image view.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/codec.hpp"
#include "core/error.hpp"

namespace orv::git {

// Old and new bytes of one file, Base64-encoded, with image dimensions where they decode.
struct BinaryPairView {
    std::optional<std::string> original_base64;
    std::optional<std::string> modified_base64;
    std::uint64_t original_size = 0;
    std::uint64_t modified_size = 0;
    bool identical = false;
    bool differs = false;
    std::optional<std::uint32_t> original_width;
    std::optional<std::uint32_t> original_height;
    std::optional<std::uint32_t> modified_width;
    std::optional<std::uint32_t> modified_height;
    std::string mime;
};
ORV_RECORD(BinaryPairView, field("original_base64", &BinaryPairView::original_base64),
           field("modified_base64", &BinaryPairView::modified_base64),
           field("original_size", &BinaryPairView::original_size),
           field("modified_size", &BinaryPairView::modified_size), field("identical", &BinaryPairView::identical),
           field("differs", &BinaryPairView::differs), field("original_width", &BinaryPairView::original_width),
           field("original_height", &BinaryPairView::original_height),
           field("modified_width", &BinaryPairView::modified_width),
           field("modified_height", &BinaryPairView::modified_height), field("mime", &BinaryPairView::mime))

// Staged: HEAD's version against the index's; not staged: the index's against the working
// tree's. A path with ".." anywhere is refused before anything is read.
Result<BinaryPairView> git_binary_file_pair(std::string_view repo_path, std::string_view file_path, bool staged);

// HEAD's version of a file; nothing when HEAD has no tree or the path is not a file in it. A
// file whose object cannot be loaded is the Git error.
Result<std::optional<std::string>> git_head_blob_bytes(std::string_view repo_path, std::string_view file_path);

// The stage-0 index version of a file; nothing when the index has none or its blob is missing.
Result<std::optional<std::string>> git_index_blob_bytes(std::string_view repo_path, std::string_view file_path);

// The text of a file at a revision (HEAD when blank), invalid UTF-8 replaced.
Result<std::string> git_file_text_at_revision(std::string_view repo_path, std::string_view file_path,
                                              std::string_view revision);

// The MIME type the image view shows for a path, by its extension.
std::string binary_pair_mime(std::string_view path);

// Width and height of a raster image recognised from its bytes; nothing when it does not
// decode (SVG included: it has no intrinsic size here).
std::optional<std::pair<std::uint32_t, std::uint32_t>> image_dimensions(std::string_view bytes);

} // namespace orv::git
