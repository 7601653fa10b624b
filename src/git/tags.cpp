#include "git/tags.hpp"

#include <algorithm>

#include "core/text.hpp"
#include "git/git.hpp"

namespace orv::git {
namespace {

std::optional<std::string> utf8(const char* s) {
    if (!s || !text::is_valid_utf8(s)) return std::nullopt;
    return std::string(s);
}

Result<void> require_name(std::string_view name) {
    if (text::trim_unicode_ws(name).empty()) return fail(AppError::invalid("tag name is empty"));
    return {};
}

// One tag of the list, or none when its reference cannot be read.
std::optional<TagInfo> read_tag(git_repository* repo, const char* name) {
    auto n = utf8(name);
    if (!n) return std::nullopt;
    std::string refname = "refs/tags/" + *n;
    git_reference* ref_raw = nullptr;
    if (git_reference_lookup(&ref_raw, repo, refname.c_str()) < 0) return std::nullopt;
    Reference ref(ref_raw);
    const git_oid* direct = git_reference_target(ref.get());
    if (!direct) return std::nullopt;

    TagInfo t;
    t.name = *n;
    t.oid = oid_hex(*direct);
    git_oid target = *direct;

    git_tag* tag_raw = nullptr;
    if (git_tag_lookup(&tag_raw, repo, direct) == 0) {
        Tag tag(tag_raw);
        t.is_annotated = true;
        target = *git_tag_target_id(tag.get());
        // A message that is not valid UTF-8 is left out rather than shown garbled.
        if (auto msg = utf8(git_tag_message(tag.get()))) {
            auto trimmed = text::trim_unicode_ws(*msg);
            if (!trimmed.empty()) t.message = std::string(trimmed);
        }
        if (const git_signature* tagger = git_tag_tagger(tag.get())) {
            t.tagger_name = utf8(tagger->name);
            t.tagger_email = utf8(tagger->email);
            t.tagger_timestamp = static_cast<std::int64_t>(tagger->when.time);
        }
    }
    t.target_oid = oid_hex(target);

    git_commit* c_raw = nullptr;
    if (git_commit_lookup(&c_raw, repo, &target) == 0) {
        Commit c(c_raw);
        t.last_commit_summary = utf8(git_commit_summary(c.get())).value_or(std::string());
        if (!t.tagger_timestamp) t.tagger_timestamp = static_cast<std::int64_t>(git_commit_time(c.get()));
        if (!t.tagger_name) {
            const git_signature* author = git_commit_author(c.get());
            t.tagger_name = author ? utf8(author->name) : std::nullopt;
            t.tagger_email = author ? utf8(author->email) : std::nullopt;
        }
    }
    return t;
}

} // namespace

Result<std::vector<TagInfo>> git_tags_list(std::string_view path) {
    auto repo = ORV_TRY(git_open_repo(path));
    git_strarray names{};
    ORV_TRY(check(git_tag_list(&names, repo.get())));
    std::vector<TagInfo> out;
    out.reserve(names.count);
    for (std::size_t i = 0; i < names.count; ++i)
        if (auto t = read_tag(repo.get(), names.strings[i])) out.push_back(std::move(*t));
    git_strarray_dispose(&names);
    std::stable_sort(out.begin(), out.end(), [](const TagInfo& a, const TagInfo& b) {
        return a.tagger_timestamp.value_or(0) > b.tagger_timestamp.value_or(0);
    });
    return out;
}

Result<void> git_tag_create(std::string_view path, std::string_view name, const std::optional<std::string>& target,
                            const std::optional<std::string>& message, bool annotated, bool force) {
    ORV_TRY(require_name(name));
    auto repo = ORV_TRY(git_open_repo(path));
    const std::string rev = target.value_or("HEAD");
    git_object* obj_raw = nullptr;
    if (int rc = git_revparse_single(&obj_raw, repo.get(), rev.c_str()); rc < 0)
        return fail(AppError::invalid("cannot resolve '" + rev + "': " + error_from(rc).payload()));
    Object obj(obj_raw);
    const std::string n(name);
    git_oid created;

    if (!annotated) {
        return check(git_tag_create_lightweight(&created, repo.get(), n.c_str(), obj.get(), force ? 1 : 0));
    }
    git_signature* sig_raw = nullptr;
    ORV_TRY(check(git_signature_default(&sig_raw, repo.get())));
    Signature sig(sig_raw);
    const std::string msg(text::trim_unicode_ws(message.value_or(std::string())));
    if (msg.empty()) return fail(AppError::invalid("annotated tag requires a non-empty message"));
    return check(git_tag_create(&created, repo.get(), n.c_str(), obj.get(), sig.get(), msg.c_str(), force ? 1 : 0));
}

Result<void> git_tag_delete(std::string_view path, std::string_view name) {
    ORV_TRY(require_name(name));
    auto repo = ORV_TRY(git_open_repo(path));
    return check(git_tag_delete(repo.get(), std::string(name).c_str()));
}

} // namespace orv::git
