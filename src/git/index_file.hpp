#pragma once
// The extension list of an index file, read from the file itself: the one exact account of
// whether git keeps an index split (the extension "link"), which libgit2 only reports as a
// failure to read it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::git {

// The signatures of the extensions after the entries ("TREE", "link", ...) in file order, read
// from an index of version 2, 3 or 4 with SHA-1 object names (the only ones libgit2 opens here).
// None when the bytes are not such an index.
std::optional<std::vector<std::string>> index_extensions(std::string_view bytes);

// The same for an index file; none when it cannot be read.
std::optional<std::vector<std::string>> index_file_extensions(const std::filesystem::path& file);

} // namespace orv::git
