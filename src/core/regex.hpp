#pragma once
// Regular expressions: PCRE2 with UTF and Unicode properties (\b, \s, \d and case folding are
// Unicode-aware), JIT-compiled once per pattern. Patterns from users get match limits.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orv {

class Regex {
public:
    struct Match {
        std::size_t begin, end;                                        // byte offsets of the whole match
        std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> groups; // -1 for a group that took no part
    };

    // `user_supplied` patterns get match and depth limits so that a bad pattern cannot hang.
    static Result<Regex> compile(std::string_view pattern, bool user_supplied = false);

    bool is_match(std::string_view text) const;
    // The first match at or after `start`.
    bool find(std::string_view text, std::size_t start, Match& out) const;
    // Replaces every non-overlapping match, left to right; `$0`..`$9` in `with` insert groups.
    std::string replace_all(std::string_view text, std::string_view with) const;

    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    ~Regex();

private:
    struct Impl;
    explicit Regex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace orv
