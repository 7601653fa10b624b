#include "git/branches.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/dates.hpp"
#include "core/json.hpp"
#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"
#include "git/revision_walk.hpp"

ORV_LOG_TARGET("orvane_lib::git::branches")

namespace orv::git {
namespace {

std::optional<std::string> utf8(const char* s) {
    if (!s || !text::is_valid_utf8(s)) return std::nullopt;
    return std::string(s);
}

std::string utf8_or_empty(const char* s) { return utf8(s).value_or(std::string()); }

// The libgit2 error text of a failed call, for messages that wrap it in their own words.
std::string libgit2_text(int rc) { return error_from(rc).payload(); }

std::string raw_key(const git_oid& oid) { return std::string(reinterpret_cast<const char*>(oid.id), GIT_OID_RAWSZ); }

struct TipInfo {
    std::optional<std::string> summary;
    std::optional<std::int64_t> time;
};

// Branches share tips and upstreams, so one listing looks each commit and each pair of tips up
// once; hundreds of branches behind the same remote branch cost one walk per distinct pair.
class BranchListCache {
public:
    explicit BranchListCache(git_repository* repo) : repo_(repo) {}

    const TipInfo& tip(const git_oid& oid) {
        auto [it, fresh] = tips_.try_emplace(raw_key(oid));
        if (fresh) {
            git_commit* raw = nullptr;
            if (git_commit_lookup(&raw, repo_, &oid) == 0) {
                Commit c(raw);
                it->second.summary = utf8_or_empty(git_commit_summary(c.get()));
                it->second.time = static_cast<std::int64_t>(git_commit_time(c.get()));
            }
        }
        return it->second;
    }

    std::pair<std::uint32_t, std::uint32_t> ahead_behind(const git_oid& local, const git_oid& upstream) {
        auto [it, fresh] = counts_.try_emplace(raw_key(local) + raw_key(upstream));
        if (fresh) {
            if (auto counts = git::ahead_behind(repo_, local, upstream))
                it->second = {static_cast<std::uint32_t>(counts->first), static_cast<std::uint32_t>(counts->second)};
            else
                lg().debug("no ahead/behind count: {}", counts.error().display());
        }
        return it->second;
    }

private:
    git_repository* repo_;
    std::unordered_map<std::string, TipInfo> tips_;
    std::unordered_map<std::string, std::pair<std::uint32_t, std::uint32_t>> counts_;
};

// The upstream of local branches as libgit2's own upstream lookup finds it (branch.<name>.remote
// and .merge, mapped through the remote's first matching fetch refspec), but reading one
// configuration snapshot and each remote once: libgit2's lookup copies the whole
// configuration twice per branch, which dominates listings of hundreds of branches.
class UpstreamResolver {
public:
    explicit UpstreamResolver(git_repository* repo) : repo_(repo) {
        git_config* raw = nullptr;
        if (git_repository_config_snapshot(&raw, repo) == 0) config_.reset(raw);
    }

    // The upstream reference of the local branch `name`, or none.
    std::optional<Reference> upstream(const char* name) {
        if (!config_) return std::nullopt;
        std::string prefix = std::string("branch.") + name;
        auto remote = config_string(prefix + ".remote");
        auto merge = config_string(prefix + ".merge");
        if (!remote || !merge || remote->empty() || merge->empty()) return std::nullopt;

        std::string target;
        if (*remote == ".") {
            target = *merge;
        } else {
            git_remote* r = remote_named(*remote);
            if (!r || !transform(r, *merge, target)) return std::nullopt;
        }
        git_reference* ref = nullptr;
        if (git_reference_lookup(&ref, repo_, target.c_str()) < 0) return std::nullopt;
        return Reference(ref);
    }

private:
    std::optional<std::string> config_string(const std::string& key) {
        const char* v = nullptr;
        if (git_config_get_string(&v, config_.get(), key.c_str()) < 0 || !v) return std::nullopt;
        return std::string(v);
    }

    git_remote* remote_named(const std::string& name) {
        auto [it, fresh] = remotes_.try_emplace(name);
        if (fresh) {
            git_remote* raw = nullptr;
            if (git_remote_lookup(&raw, repo_, name.c_str()) == 0) it->second.reset(raw);
        }
        return it->second.get();
    }

    static bool transform(git_remote* remote, const std::string& merge, std::string& out) {
        for (std::size_t i = 0, n = git_remote_refspec_count(remote); i < n; ++i) {
            const git_refspec* spec = git_remote_get_refspec(remote, i);
            if (git_refspec_direction(spec) != GIT_DIRECTION_FETCH || !git_refspec_src_matches(spec, merge.c_str()))
                continue;
            git_buf buf = GIT_BUF_INIT;
            bool ok = git_refspec_transform(&buf, spec, merge.c_str()) == 0;
            if (ok) out.assign(buf.ptr, buf.size);
            git_buf_dispose(&buf);
            return ok;
        }
        return false;
    }

    git_repository* repo_;
    Config config_;
    std::unordered_map<std::string, Remote> remotes_;
};

int kind_rank(const std::string& kind) {
    if (kind == "head") return 0;
    if (kind == "branch") return 1;
    if (kind == "tag") return 2;
    return 3;
}

} // namespace

std::string last_component(std::string_view path) {
    std::string_view last;
    bool have = false;
    for (auto piece : text::split(path, '/')) {
        if (piece.empty() || piece == ".") continue;
        last = piece;
        have = true;
    }
    if (!have || last == ".." || !text::is_valid_utf8(last)) return "?";
    return std::string(last);
}

namespace {

// Nothing is forced: local changes the checkout would overwrite make it fail.
int checkout_safe(git_repository* repo, const git_object* target) {
    git_checkout_options opts = GIT_CHECKOUT_OPTIONS_INIT;
    opts.checkout_strategy = GIT_CHECKOUT_SAFE;
    return git_checkout_tree(repo, target, &opts);
}

Result<Object> resolve_revision(git_repository* repo, const std::string& spec) {
    git_object* raw = nullptr;
    ORV_TRY(check(git_revparse_single(&raw, repo, spec.c_str())));
    return Object(raw);
}

} // namespace

std::optional<std::string> head_shorthand(git_repository* repo) {
    git_reference* raw = nullptr;
    if (git_repository_head(&raw, repo) < 0) return std::nullopt;
    Reference head(raw);
    return utf8(git_reference_shorthand(head.get()));
}

std::optional<std::string> git_head_shorthand(std::string_view repo_path) {
    auto repo = git_open_repo(repo_path);
    if (!repo) {
        lg().debug("no HEAD name for {}: {}", repo_path, repo.error().display());
        return std::nullopt;
    }
    return head_shorthand(repo->get());
}

Result<BranchLists> git_branch_lists(std::string_view path) {
    auto repo = ORV_TRY(git_open_repo(path));
    auto current = head_shorthand(repo.get());

    git_branch_iterator* it_raw = nullptr;
    ORV_TRY(check(git_branch_iterator_new(&it_raw, repo.get(), GIT_BRANCH_ALL)));
    BranchIterator it(it_raw);
    BranchListCache cache(repo.get());
    UpstreamResolver upstreams(repo.get());
    BranchLists out;

    for (;;) {
        git_reference* ref_raw = nullptr;
        git_branch_t type{};
        int rc = git_branch_next(&ref_raw, &type, it.get());
        if (rc == GIT_ITEROVER) break;
        ORV_TRY(check(rc));
        Reference ref(ref_raw);

        const char* name_raw = nullptr;
        ORV_TRY(check(git_branch_name(&name_raw, ref.get())));
        auto name = utf8(name_raw);
        if (!name || name->empty()) continue;

        BranchInfo b;
        b.name = *name;
        b.is_head = current && *current == b.name;
        b.is_remote = type == GIT_BRANCH_REMOTE;

        const git_oid* tip = git_reference_target(ref.get());
        if (tip) {
            const auto& info = cache.tip(*tip);
            b.last_commit_summary = info.summary;
            b.last_commit_timestamp = info.time;
        }
        // Remote-tracking branches have no upstream; asking would only fail.
        if (!b.is_remote) {
            if (auto up = upstreams.upstream(name_raw)) {
                const char* up_name = nullptr;
                if (git_branch_name(&up_name, up->get()) == 0) b.upstream = utf8(up_name);
                const git_oid* up_tip = git_reference_target(up->get());
                if (tip && up_tip) std::tie(b.ahead, b.behind) = cache.ahead_behind(*tip, *up_tip);
            }
        }
        (b.is_remote ? out.remote : out.local).push_back(std::move(b));
    }

    std::stable_sort(out.local.begin(), out.local.end(), [](const BranchInfo& a, const BranchInfo& b) {
        if (a.is_head != b.is_head) return a.is_head;
        return a.name < b.name;
    });
    std::stable_sort(out.remote.begin(), out.remote.end(),
                     [](const BranchInfo& a, const BranchInfo& b) { return a.name < b.name; });
    return out;
}

Result<RefsByCommit> git_refs_by_commit(std::string_view path) {
    auto repo = ORV_TRY(git_open_repo(path));
    RefsByCommit out;
    {
        git_reference* raw = nullptr;
        if (git_repository_head(&raw, repo.get()) == 0) {
            Reference head(raw);
            if (const git_oid* id = git_reference_target(head.get()))
                out[oid_hex(*id)].push_back({"HEAD", "head", true});
        }
    }
    auto current = head_shorthand(repo.get());

    git_reference_iterator* it_raw = nullptr;
    ORV_TRY(check(git_reference_iterator_new(&it_raw, repo.get())));
    Owned<git_reference_iterator, git_reference_iterator_free> it(it_raw);
    for (;;) {
        git_reference* ref_raw = nullptr;
        int rc = git_reference_next(&ref_raw, it.get());
        if (rc == GIT_ITEROVER) break;
        if (rc < 0) continue;
        Reference ref(ref_raw);
        const git_oid* id = git_reference_target(ref.get());
        auto full = utf8(git_reference_name(ref.get()));
        if (!id || !full) continue;

        std::string_view name = *full;
        RefInfo label;
        if (text::starts_with(name, "refs/heads/")) {
            label = {std::string(name.substr(11)), "branch", false};
            label.is_head = current && *current == label.name;
        } else if (text::starts_with(name, "refs/tags/")) {
            label = {std::string(name.substr(10)), "tag", false};
        } else if (text::starts_with(name, "refs/remotes/")) {
            auto rest = name.substr(13);
            if (text::ends_with(rest, "/HEAD")) continue;
            label = {std::string(rest), "remote", false};
        } else {
            continue;
        }
        out[oid_hex(*id)].push_back(std::move(label));
    }

    for (auto& [id, labels] : out)
        std::sort(labels.begin(), labels.end(), [](const RefInfo& a, const RefInfo& b) {
            int ka = kind_rank(a.kind), kb = kind_rank(b.kind);
            if (ka != kb) return ka < kb;
            return a.name < b.name;
        });
    return out;
}

Result<void> git_create_branch_at_head(std::string_view path, std::string_view name) {
    auto repo = ORV_TRY(git_open_repo(path));
    git_reference* head_raw = nullptr;
    int rc = git_repository_head(&head_raw, repo.get());
    if (rc < 0) return fail(AppError::other("cannot resolve HEAD commit: " + libgit2_text(rc)));
    Reference head(head_raw);
    git_object* commit_raw = nullptr;
    rc = git_reference_peel(&commit_raw, head.get(), GIT_OBJECT_COMMIT);
    if (rc < 0) return fail(AppError::other("cannot resolve HEAD commit: " + libgit2_text(rc)));
    Object commit(commit_raw);

    git_reference* created = nullptr;
    std::string n(name);
    ORV_TRY(check(
        git_branch_create(&created, repo.get(), n.c_str(), reinterpret_cast<const git_commit*>(commit.get()), 0)));
    git_reference_free(created);
    return {};
}

std::string auto_stash_message(std::string_view branch, std::int64_t unix_secs) {
    return "ORV auto-stash before switching to " + std::string(branch) + " (" +
           dates::rfc3339(dates::from_unix_secs(unix_secs)) + ")";
}

Result<std::optional<std::string>> git_switch_branch(std::string_view path, std::string_view branch,
                                                     bool create_if_missing) {
    const std::string name(branch);
    const std::string refname = "refs/heads/" + name;
    {
        auto repo = ORV_TRY(git_open_repo(path));
        git_reference* raw = nullptr;
        if (git_reference_lookup(&raw, repo.get(), refname.c_str()) == 0) {
            git_reference_free(raw);
        } else if (!create_if_missing) {
            return fail(AppError::invalid("branch '" + name + "' does not exist"));
        } else {
            git_reference* head_raw = nullptr;
            int rc = git_repository_head(&head_raw, repo.get());
            if (rc < 0) return fail(AppError::other("cannot create branch from HEAD: " + libgit2_text(rc)));
            Reference head(head_raw);
            git_object* commit_raw = nullptr;
            rc = git_reference_peel(&commit_raw, head.get(), GIT_OBJECT_COMMIT);
            if (rc < 0) return fail(AppError::other("cannot create branch from HEAD: " + libgit2_text(rc)));
            Object commit(commit_raw);
            git_reference* created = nullptr;
            ORV_TRY(check(git_branch_create(&created, repo.get(), name.c_str(),
                                            reinterpret_cast<const git_commit*>(commit.get()), 0)));
            git_reference_free(created);
        }
    }

    {
        auto repo = ORV_TRY(git_open_repo(path));
        auto target = ORV_TRY(resolve_revision(repo.get(), refname));
        int rc = checkout_safe(repo.get(), target.get());
        if (rc == 0) {
            ORV_TRY(check(git_repository_set_head(repo.get(), refname.c_str())));
            return std::optional<std::string>();
        }
        AppError err = error_from(rc, repo.get());
        // Local changes in the way: libgit2 fails the checkout with a conflict.
        const auto& failure = err.git_failure();
        const bool blocked = failure && (failure->klass == GIT_ERROR_CHECKOUT || failure->code == GIT_ECONFLICT);
        if (!blocked) return fail(std::move(err));
    }

    const std::string message = auto_stash_message(name, dates::unix_secs_now());
    {
        auto repo = ORV_TRY(git_open_repo(path));
        git_signature* sig_raw = nullptr;
        ORV_TRY(check(git_signature_default(&sig_raw, repo.get())));
        Signature sig(sig_raw);
        git_oid stash_id;
        int rc = git_stash_save(&stash_id, repo.get(), sig.get(), message.c_str(), GIT_STASH_INCLUDE_UNTRACKED);
        if (rc < 0) return fail(AppError::other("auto-stash failed: " + error_from(rc, repo.get()).payload()));
    }

    auto repo = ORV_TRY(git_open_repo(path));
    auto target = ORV_TRY(resolve_revision(repo.get(), refname));
    if (int rc = checkout_safe(repo.get(), target.get()); rc < 0)
        return fail(AppError::other("checkout still failed after auto-stash: " + libgit2_text(rc) +
                                    " (your changes are preserved in stash: " + message + ")"));
    ORV_TRY(check(git_repository_set_head(repo.get(), refname.c_str())));
    return std::optional<std::string>(message);
}

RepoBranchesReply git_repo_branches_reply(std::string_view path) {
    RepoBranchesReply reply;
    reply.path = std::string(path);
    reply.name = last_component(path);
    if (auto lists = git_branch_lists(path))
        reply.branches = std::move(*lists);
    else
        reply.error = lists.error().display();
    return reply;
}

std::string repo_branches_reply_serialize(const std::vector<RepoBranchesReply>& replies) {
    return json::to_text(codec::encode(replies));
}

Result<std::vector<CommitDetail>> git_rebase_plan(std::string_view path, std::string_view base) {
    if (text::trim_unicode_ws(base).empty()) return fail(AppError::invalid("base revspec is empty"));
    const std::string b(base);
    auto repo = ORV_TRY(git_open_repo(path));

    git_object* base_raw = nullptr;
    int rc = git_revparse_single(&base_raw, repo.get(), b.c_str());
    if (rc < 0) return fail(AppError::invalid("cannot resolve base '" + b + "': " + libgit2_text(rc)));
    Object base_obj(base_raw);
    git_object* base_commit_raw = nullptr;
    rc = git_object_peel(&base_commit_raw, base_obj.get(), GIT_OBJECT_COMMIT);
    if (rc < 0) return fail(AppError::invalid("base '" + b + "' is not a commit: " + libgit2_text(rc)));
    Object base_commit(base_commit_raw);

    git_reference* head_raw = nullptr;
    rc = git_repository_head(&head_raw, repo.get());
    if (rc < 0) return fail(AppError::other("cannot resolve HEAD: " + libgit2_text(rc)));
    Reference head(head_raw);
    git_object* head_commit_raw = nullptr;
    rc = git_reference_peel(&head_commit_raw, head.get(), GIT_OBJECT_COMMIT);
    if (rc < 0) return fail(AppError::other("cannot resolve HEAD: " + libgit2_text(rc)));
    Object head_commit(head_commit_raw);

    auto walk = ORV_TRY(RevisionWalk::create(repo.get()));
    ORV_TRY(walk.push(*git_object_id(head_commit.get())));
    ORV_TRY(walk.hide(*git_object_id(base_commit.get())));
    ORV_TRY(walk.sorting(GIT_SORT_TOPOLOGICAL | GIT_SORT_REVERSE));

    std::vector<CommitDetail> plan;
    for (;;) {
        auto next = ORV_TRY(walk.next());
        if (!next) break;
        const git_oid& id = *next;
        git_commit* c_raw = nullptr;
        ORV_TRY(check(git_commit_lookup(&c_raw, repo.get(), &id)));
        Commit c(c_raw);
        CommitDetail d;
        d.oid = oid_hex(id);
        d.short_oid = d.oid.substr(0, 8);
        d.action = "pick";
        d.summary = utf8_or_empty(git_commit_summary(c.get()));
        d.body = utf8_or_empty(git_commit_message(c.get()));
        plan.push_back(std::move(d));
    }
    if (plan.empty()) return fail(AppError::invalid("no commits between '" + b + "' and HEAD; nothing to rebase"));
    return plan;
}

} // namespace orv::git
