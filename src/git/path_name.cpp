#include "git/path_name.hpp"

#include "core/text.hpp"

namespace orv::git {

std::optional<std::string_view> path_file_name(std::string_view path) {
    std::optional<std::string_view> last;
    bool first = true;
    for (auto part : text::split(path, '/')) {
        // A leading "." is the current folder and stays a component; later ones vanish.
        bool leading_dot = first && part == ".";
        first = false;
        if (part.empty() || (part == "." && !leading_dot)) continue;
        last = part;
    }
    if (!last || *last == "." || *last == "..") return std::nullopt;
    return last;
}

} // namespace orv::git
