#pragma once
// The one check of a branch, tag or ref name that a caller hands over to be put on git's
// command line: a name, never a refspec, an option or a revision expression.

#include <string_view>

#include "core/error.hpp"

namespace orv::git {

enum class RefKind {
    Branch, // a short branch name, as `refs/heads/<name>`
    Tag,    // a short tag name, as `refs/tags/<name>`
    Ref,    // "HEAD", a full name beginning "refs/", or a short name valid as a branch
};

// git's reference-name rules (no space, "~", "^", ":", "?", "*", "[", "\", control character,
// "..", "@{", "//", ".lock" ending and the like), plus two leading characters that mean
// something on git's command line even in a valid name: "-" starts an option and "+" forces a
// push. Invalid "'<name>' is not a valid branch name" (tag name, ref name) otherwise.
Result<void> git_ref_name_check(RefKind kind, std::string_view name);

} // namespace orv::git
