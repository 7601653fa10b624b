#include "config/text_rules.hpp"

#include <cwctype>
#include <locale.h>
#include <vector>

#include "core/text.hpp"

namespace orv::config {
namespace {

struct Normalised {
    std::string drive; // lower-cased "c:" or empty
    bool rooted = false;
    std::vector<std::string_view> parts;
};

bool is_sep(char c) { return c == '/' || c == '\\'; }

Normalised normalise(std::string_view p) {
    Normalised n;
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'))) {
        n.drive = {static_cast<char>(p[0] | 0x20), ':'};
        p.remove_prefix(2);
    }
    n.rooted = !p.empty() && is_sep(p.front());
    bool first = true;
    std::size_t i = 0;
    while (i <= p.size()) {
        std::size_t j = i;
        while (j < p.size() && !is_sep(p[j]))
            ++j;
        std::string_view part = p.substr(i, j - i);
        if (!part.empty() && (part != "." || (first && !n.rooted && n.drive.empty()))) n.parts.push_back(part);
        if (!part.empty()) first = false;
        i = j + 1;
    }
    return n;
}

} // namespace

std::string lower_unicode(std::string_view s) { return text::to_lower_unicode(s); }

bool path_equal(std::string_view a, std::string_view b) {
    if (a == b) return true;
    auto x = normalise(a), y = normalise(b);
    return x.drive == y.drive && x.rooted == y.rooted && x.parts == y.parts;
}

} // namespace orv::config
