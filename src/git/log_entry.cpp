#include "git/log_entry.hpp"

#include "core/text.hpp"
#include "git/git.hpp"
#include "git/shallow.hpp"

namespace orv::git {

LogEntry git_commit_log_entry(const git_commit* commit, const ShallowCommits& shallow, InvalidText invalid) {
    auto texts = [invalid](const char* s) -> std::string {
        if (!s) return {};
        if (invalid == InvalidText::Replaced) return text::from_utf8_lossy(s);
        return text::is_valid_utf8(s) ? std::string(s) : std::string();
    };
    LogEntry e;
    e.oid = oid_hex(*git_commit_id(commit));
    e.short_oid = e.oid.substr(0, 8);
    e.summary = texts(git_commit_summary(const_cast<git_commit*>(commit)));
    if (const git_signature* a = git_commit_author(commit)) {
        e.author_name = texts(a->name);
        e.author_email = texts(a->email);
    }
    e.timestamp = static_cast<std::int64_t>(git_commit_time(commit));
    for (const git_oid& p : shallow.parents(commit))
        e.parents.push_back(oid_hex(p));
    return e;
}

} // namespace orv::git
