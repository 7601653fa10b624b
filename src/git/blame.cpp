#include "git/blame.hpp"

#include <queue>
#include <unordered_map>

#include "core/text.hpp"
#include "git/blame_engine.hpp"
#include "git/git.hpp"

namespace orv::git {
namespace {

std::string utf8_or_empty(const char* s) {
    if (!s || !text::is_valid_utf8(s)) return {};
    return s;
}

Result<Commit> commit_of(git_repository* repo, const std::string& rev) {
    git_object* raw = nullptr;
    ORV_TRY(check(git_revparse_single(&raw, repo, rev.c_str())));
    Object obj(raw);
    git_object* peeled = nullptr;
    ORV_TRY(check(git_object_peel(&peeled, obj.get(), GIT_OBJECT_COMMIT)));
    return Commit(reinterpret_cast<git_commit*>(peeled));
}

// The file's lines: split at line feeds, no empty piece after a final line feed.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

struct CommitFactsText {
    std::string oid, author_name, author_email, summary;
    std::int64_t timestamp = 0;
};

CommitFactsText facts_of(git_repository* repo, const git_oid& id) {
    CommitFactsText f;
    f.oid = oid_hex(id);
    git_commit* c = nullptr;
    if (git_commit_lookup(&c, repo, &id) != 0) return f;
    Commit commit(c);
    if (const git_signature* a = git_commit_author(c)) {
        f.author_name = utf8_or_empty(a->name);
        f.author_email = utf8_or_empty(a->email);
    }
    f.summary = utf8_or_empty(git_commit_summary(c));
    f.timestamp = static_cast<std::int64_t>(git_commit_time(c));
    return f;
}

} // namespace

Result<std::vector<BlameLine>> git_blame_file(std::string_view repo_path, std::string_view file_path,
                                              std::optional<std::string_view> revision) {
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    std::string rev = revision ? std::string(text::trim_unicode_ws(*revision)) : std::string();
    Commit newest = ORV_TRY(commit_of(repo.get(), rev.empty() ? std::string("HEAD") : rev));
    std::string path(file_path);

    // The file as it is at the newest commit; a path that is no file there fails here.
    git_object* blob_raw = nullptr;
    ORV_TRY(check(git_object_lookup_bypath(&blob_raw, reinterpret_cast<git_object*>(newest.get()), path.c_str(),
                                           GIT_OBJECT_BLOB)));
    Blob blob(reinterpret_cast<git_blob*>(blob_raw));
    std::string_view raw(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                         static_cast<std::size_t>(git_blob_rawsize(blob.get())));

    std::vector<git_oid> line_commits =
        ORV_TRY(blame_line_commits(repo.get(), *git_commit_id(newest.get()), path, *git_blob_id(blob.get()), raw));

    std::string content = text::from_utf8_lossy(raw);
    std::vector<std::string_view> lines = split_lines(content);

    // Most lines share a few commits: read each commit once.
    std::unordered_map<std::string, CommitFactsText> facts;
    std::vector<BlameLine> out;
    out.reserve(lines.size());
    for (std::size_t n = 1; n <= lines.size() && n <= line_commits.size(); ++n) {
        const git_oid& id = line_commits[n - 1];
        std::string key(reinterpret_cast<const char*>(id.id), GIT_OID_RAWSZ);
        auto it = facts.find(key);
        if (it == facts.end()) it = facts.emplace(key, facts_of(repo.get(), id)).first;
        const CommitFactsText& f = it->second;
        out.push_back({static_cast<std::uint32_t>(n), f.oid, f.oid.substr(0, 8), f.author_name, f.author_email,
                       f.timestamp, f.summary, std::string(lines[n - 1])});
    }
    return out;
}

} // namespace orv::git
