#pragma once
// What the bridge answers a page request with: the embedded interface (context/assets.hpp),
// its entry page for every path the table lacks, and the page policy with the script hashes.

#include <string>
#include <string_view>

#include "context/asset_table.hpp"

namespace orv::shell {

// The file a request path is answered with: the exact path, else the path with ".html", else
// its "index.html", else the entry page, so that the interface's own routes never miss. Null
// only when the table lacks the entry page too.
const context::AssetEntry* resolve_page_asset(const context::AssetTable& table, std::string_view path,
                                              std::string_view entry_page);

// Whether an Accept-Encoding header admits Brotli ("br" with a non-zero weight, or "*").
bool accepts_brotli(std::string_view accept_encoding);

// The policy sent with an HTML file: `policy` with every script hash of the table and the
// page's own inline script hashes added to script-src. Inline style hashes go to style-src
// only where it lacks 'unsafe-inline', which a hash would switch off.
std::string page_policy(std::string_view policy, const context::AssetTable& table, std::string_view html_path);

} // namespace orv::shell
