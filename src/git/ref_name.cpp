#include "git/ref_name.hpp"

#include <string>

#include "git/git.hpp"

namespace orv::git {
namespace {

std::string_view kind_word(RefKind kind) {
    switch (kind) {
    case RefKind::Branch:
        return "branch";
    case RefKind::Tag:
        return "tag";
    case RefKind::Ref:
        break;
    }
    return "ref";
}

bool valid_full_name(const std::string& full) {
    git_owner_validation_setup();
    int valid = 0;
    return git_reference_name_is_valid(&valid, full.c_str()) == 0 && valid;
}

bool valid(RefKind kind, std::string_view name) {
    if (name.empty() || name.front() == '-' || name.front() == '+') return false;
    // A NUL would end the name early for libgit2, which would then judge another name.
    if (name.find('\0') != std::string_view::npos) return false;
    const std::string n(name);
    switch (kind) {
    case RefKind::Tag:
        return valid_full_name("refs/tags/" + n);
    case RefKind::Ref:
        if (n == "HEAD") return true;
        if (n.starts_with("refs/")) return valid_full_name(n);
        [[fallthrough]];
    case RefKind::Branch:
        // "HEAD" as a branch would shadow HEAD itself; git refuses it as well.
        return n != "HEAD" && valid_full_name("refs/heads/" + n);
    }
    return false;
}

} // namespace

Result<void> git_ref_name_check(RefKind kind, std::string_view name) {
    if (valid(kind, name)) return {};
    return fail(
        AppError::invalid("'" + std::string(name) + "' is not a valid " + std::string(kind_word(kind)) + " name"));
}

} // namespace orv::git
