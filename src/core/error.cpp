#include "core/error.hpp"

#include <cstring>

#include <fmt/format.h>

namespace orv {

AppError AppError::io(const std::error_code& ec) {
    if (ec.category() == std::system_category() || ec.category() == std::generic_category())
        return io_errno(ec.value());
    return {Kind::Io, ec.message()};
}

AppError AppError::io_errno(int err) { return {Kind::Io, fmt::format("{} (os error {})", std::strerror(err), err)}; }

std::string AppError::display() const {
    switch (kind_) {
    case Kind::Git:
        return "git error: " + payload_;
    case Kind::Io:
        return "io error: " + payload_;
    case Kind::TomlDe:
        return "toml parse error: " + payload_;
    case Kind::TomlSer:
        return "toml serialize error: " + payload_;
    case Kind::Json:
        return "json error: " + payload_;
    case Kind::Walk:
        return "walk error: " + payload_;
    case Kind::Sqlite:
        return "sqlite error: " + payload_;
    case Kind::RepoNotFound:
        return "repo not found at " + payload_;
    case Kind::Invalid:
        return "invalid argument: " + payload_;
    case Kind::Other:
        return payload_;
    }
    return payload_;
}

std::string AppError::debug() const {
    static constexpr const char* kNames[] = {"Git",  "Io",     "TomlDe",       "TomlSer", "Json",
                                             "Walk", "Sqlite", "RepoNotFound", "Invalid", "Other"};
    return fmt::format("{}({:?})", kNames[static_cast<int>(kind_)], payload_);
}

namespace {
// libgit2's class and code names, by number.
const char* git_class_name(int k) {
    static constexpr const char* kNames[] = {
        "None",     "NoMemory",  "Os",       "Invalid",    "Reference", "Zlib",      "Repository", "Config",
        "Regex",    "Odb",       "Index",    "Object",     "Net",       "Tag",       "Tree",       "Indexer",
        "Ssl",      "Submodule", "Thread",   "Stash",      "Checkout",  "FetchHead", "Merge",      "Ssh",
        "Filter",   "Revert",    "Callback", "CherryPick", "Describe",  "Rebase",    "Filesystem", "Patch",
        "Worktree", "Sha1",      "Http",     "Internal",   "Grafts"};
    if (k >= 0 && k < static_cast<int>(std::size(kNames))) return kNames[k];
    return "Unknown";
}

const char* git_code_name(int c) {
    switch (c) {
    case 0:
        return "Ok";
    case -1:
        return "GenericError";
    case -3:
        return "NotFound";
    case -4:
        return "Exists";
    case -5:
        return "Ambiguous";
    case -6:
        return "BufSize";
    case -7:
        return "User";
    case -8:
        return "BareRepo";
    case -9:
        return "UnbornBranch";
    case -10:
        return "Unmerged";
    case -11:
        return "NotFastForward";
    case -12:
        return "InvalidSpec";
    case -13:
        return "Conflict";
    case -14:
        return "Locked";
    case -15:
        return "Modified";
    case -16:
        return "Auth";
    case -17:
        return "Certificate";
    case -18:
        return "Applied";
    case -19:
        return "Peel";
    case -20:
        return "Eof";
    case -21:
        return "Invalid";
    case -22:
        return "Uncommitted";
    case -23:
        return "Directory";
    case -24:
        return "MergeConflict";
    case -30:
        return "Passthrough";
    case -31:
        return "IterOver";
    case -32:
        return "Retry";
    case -33:
        return "HashsumMismatch";
    case -34:
        return "IndexDirty";
    case -35:
        return "ApplyFail";
    case -36:
        return "Owner";
    case -37:
        return "Timeout";
    default:
        return "Unknown";
    }
}
} // namespace

std::string git_error_text(std::string_view message, int klass, int code) {
    std::string out(message);
    if (klass != 0) out += fmt::format("; class={} ({})", git_class_name(klass), klass);
    if (code != -1) out += fmt::format("; code={} ({})", git_code_name(code), code);
    return out;
}

AppError AppError::libgit2(std::string_view message, int klass, int code) {
    AppError e(Kind::Git, git_error_text(message, klass, code));
    e.git_failure_ = GitFailure{klass, code};
    return e;
}

std::string AiProviderError::display() const {
    switch (kind_) {
    case Kind::MissingApiKey:
        return "missing api key for provider " + text_;
    case Kind::Http:
        return fmt::format("HTTP {}: {}", status_, text_);
    case Kind::Transport:
        return "transport error: " + text_;
    case Kind::Decode:
        return "response decode error: " + text_;
    case Kind::BudgetExceeded:
        return "budget exceeded: " + text_;
    case Kind::Other:
        return text_;
    }
    return text_;
}

} // namespace orv
