#include "git/records.hpp"

#include "core/text.hpp"
#include "git/git.hpp"
#include "git/shallow.hpp"

namespace orv::git {
namespace {
std::string utf8_or_empty(const char* s) {
    if (!s || !text::is_valid_utf8(s)) return {};
    return s;
}
} // namespace

LogEntry git_commit_log_entry(const git_commit* commit, const ShallowCommits& shallow) {
    LogEntry e;
    e.oid = oid_hex(*git_commit_id(commit));
    e.short_oid = e.oid.substr(0, 8);
    e.summary = utf8_or_empty(git_commit_summary(const_cast<git_commit*>(commit)));
    if (const git_signature* a = git_commit_author(commit)) {
        e.author_name = utf8_or_empty(a->name);
        e.author_email = utf8_or_empty(a->email);
    }
    e.timestamp = static_cast<std::int64_t>(git_commit_time(commit));
    for (const git_oid& p : shallow.parents(commit))
        e.parents.push_back(oid_hex(p));
    return e;
}

} // namespace orv::git
