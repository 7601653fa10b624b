#include "git/branch_policy.hpp"

#include <ctime>
#include <optional>
#include <unordered_set>

#include "core/text.hpp"
#include "git/branches.hpp"
#include "git/git.hpp"

namespace orv::git {
namespace {

using sync::W9dBranchScope;

std::string raw_key(const git_oid& oid) { return std::string(reinterpret_cast<const char*>(oid.id), GIT_OID_RAWSZ); }

// The commits that some tag names once peeled, so each branch tests its tip in one lookup.
Result<std::unordered_set<std::string>> tagged_commits(git_repository* repo) {
    git_strarray names{};
    ORV_TRY(check(git_tag_list(&names, repo)));
    std::unordered_set<std::string> out;
    for (std::size_t i = 0; i < names.count; ++i) {
        std::string refname = std::string("refs/tags/") + names.strings[i];
        git_reference* ref_raw = nullptr;
        if (git_reference_lookup(&ref_raw, repo, refname.c_str()) < 0) continue;
        Reference ref(ref_raw);
        git_object* obj_raw = nullptr;
        if (git_reference_peel(&obj_raw, ref.get(), GIT_OBJECT_COMMIT) < 0) continue;
        Object obj(obj_raw);
        out.insert(raw_key(*git_object_id(obj.get())));
    }
    git_strarray_dispose(&names);
    return out;
}

std::optional<git_oid> tip_commit(git_reference* branch) {
    git_object* raw = nullptr;
    if (git_reference_peel(&raw, branch, GIT_OBJECT_COMMIT) < 0) return std::nullopt;
    Object obj(raw);
    return *git_object_id(obj.get());
}

} // namespace

bool branch_glob_match(std::string_view pattern, std::string_view name) {
    // Greedy match that backs up to the last "*": the same answer as trying every split,
    // without the exponential cost of patterns with many stars.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

Result<W9dBranchPreview> branch_policy_preview_with(std::string_view repo_path, const sync::W9dBranchPolicy& policy,
                                                    std::int64_t now) {
    auto repo = ORV_TRY(git_open_repo(repo_path));
    const auto default_branch = head_shorthand(repo.get());
    const std::int64_t cutoff = now - static_cast<std::int64_t>(policy.active_days) * 86400;

    git_branch_iterator* it_raw = nullptr;
    ORV_TRY(check(git_branch_iterator_new(&it_raw, repo.get(), GIT_BRANCH_LOCAL)));
    BranchIterator it(it_raw);

    W9dBranchPreview out;
    out.repo_path = std::string(repo_path);
    out.scope = policy.scope;
    std::optional<std::unordered_set<std::string>> tagged; // listed when the first branch needs it

    for (;;) {
        git_reference* ref_raw = nullptr;
        git_branch_t type{};
        int rc = git_branch_next(&ref_raw, &type, it.get());
        if (rc == GIT_ITEROVER) break;
        if (rc < 0) continue;
        Reference ref(ref_raw);
        const char* name_raw = nullptr;
        if (git_branch_name(&name_raw, ref.get()) < 0 || !name_raw || !text::is_valid_utf8(name_raw)) continue;
        const std::string name(name_raw);

        bool passes = false;
        std::string reason;
        switch (policy.scope) {
        case W9dBranchScope::All:
            passes = true;
            reason = "scope=all";
            break;
        case W9dBranchScope::DefaultOnly:
            passes = default_branch && *default_branch == name;
            reason = "default branch is " + default_branch.value_or("<none>");
            break;
        case W9dBranchScope::ActiveOnly: {
            std::int64_t tip_time = 0;
            if (auto tip = tip_commit(ref.get())) {
                git_commit* c_raw = nullptr;
                if (git_commit_lookup(&c_raw, repo.get(), &*tip) == 0) {
                    Commit c(c_raw);
                    tip_time = static_cast<std::int64_t>(git_commit_time(c.get()));
                }
            }
            passes = tip_time >= cutoff;
            reason = "active cutoff " + std::to_string(cutoff) + "s, branch tip " + std::to_string(tip_time) + "s";
            break;
        }
        case W9dBranchScope::TaggedOnly: {
            if (!tagged) tagged = ORV_TRY(tagged_commits(repo.get()));
            auto tip = tip_commit(ref.get());
            passes = tip && tagged->count(raw_key(*tip)) > 0;
            reason = "scope=tagged_only";
            break;
        }
        }

        W9dBranchDecision d{name, false, std::move(reason)};
        if (passes) {
            const std::string* excluded_by = nullptr;
            for (const auto& g : policy.exclude_globs)
                if (branch_glob_match(g, name)) {
                    excluded_by = &g;
                    break;
                }
            if (excluded_by) {
                d.reason = "excluded by glob " + *excluded_by;
            } else if (!policy.include_globs.empty()) {
                bool any = false;
                for (const auto& g : policy.include_globs)
                    any = any || branch_glob_match(g, name);
                if (any)
                    d.included = true;
                else
                    d.reason = "no include glob matched";
            } else {
                d.included = true;
            }
        }
        out.decisions.push_back(std::move(d));
    }
    return out;
}

Result<W9dBranchPreview> git_branch_policy_preview(std::string_view repo_path) {
    auto store = ORV_TRY(sync::w9d_store_load());
    sync::W9dBranchPolicy policy; // scope all, 30 days, no globs
    policy.repo_path = std::string(repo_path);
    for (const auto& p : store.branch_policies)
        if (p.repo_path == repo_path) {
            policy = p;
            break;
        }
    return branch_policy_preview_with(repo_path, policy, static_cast<std::int64_t>(std::time(nullptr)));
}

} // namespace orv::git
