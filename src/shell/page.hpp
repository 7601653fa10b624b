#pragma once
// The page the bridge serves until the full interface is embedded: enough to invoke a
// command and watch the event stream from the window or a browser.

#include <string_view>

namespace orv::shell {

struct PageAsset {
    std::string_view path; // "/" for the entry page, "/assets/<name>" for the others
    std::string_view content_type;
    std::string_view body;
};

// The asset at `path`; null when there is none.
const PageAsset* find_page_asset(std::string_view path);

} // namespace orv::shell
