#include "git/submodules.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "core/log.hpp"
#include "core/text.hpp"
#include "git/git.hpp"

ORV_LOG_TARGET("orvane_lib::git::submodules")

namespace orv::git {
namespace {

bool blank(std::string_view s) { return text::trim_unicode_ws(s).empty(); }

std::optional<std::string> id_text(const git_oid* id) {
    if (!id) return std::nullopt;
    return oid_hex(*id);
}

struct Collect {
    std::string root;
    std::vector<SubmoduleInfo> infos;
};

int collect_one(git_submodule* sm, const char* name, void* payload) {
    auto* c = static_cast<Collect*>(payload);
    if (!name || !*name || !text::is_valid_utf8(name)) {
        lg().debug("submodule without a usable name left out");
        return 0;
    }
    SubmoduleInfo info;
    info.name = name;
    const char* p = git_submodule_path(sm);
    info.path = p ? text::from_utf8_lossy(p) : std::string();
    const char* url = git_submodule_url(sm);
    if (url && text::is_valid_utf8(url)) info.url = url;
    const char* branch = git_submodule_branch(sm);
    if (branch && *branch && text::is_valid_utf8(branch)) info.branch = branch;
    info.head_oid = id_text(git_submodule_head_id(sm));
    info.index_oid = id_text(git_submodule_index_id(sm));
    info.working_oid = id_text(git_submodule_wd_id(sm));
    info.initialized = info.head_oid || info.index_oid;
    struct stat st;
    info.has_workdir = p && ::lstat((c->root + "/" + p + "/.git").c_str(), &st) == 0;
    c->infos.push_back(std::move(info));
    return 0;
}

// The status word of libgit2's status flags (none: libgit2 gave no status).
std::string status_word(std::optional<unsigned> flags, bool initialized, bool has_workdir) {
    if (!flags || (!initialized && !has_workdir) || (*flags & GIT_SUBMODULE_STATUS_WD_UNINITIALIZED))
        return "needs_init";
    if (*flags & (GIT_SUBMODULE_STATUS_WD_INDEX_MODIFIED | GIT_SUBMODULE_STATUS_WD_WD_MODIFIED)) return "modified";
    if (*flags & GIT_SUBMODULE_STATUS_WD_UNTRACKED) return "untracked";
    if (*flags & GIT_SUBMODULE_STATUS_WD_MODIFIED) return "uncommitted";
    if (*flags &
        (GIT_SUBMODULE_STATUS_INDEX_ADDED | GIT_SUBMODULE_STATUS_INDEX_DELETED | GIT_SUBMODULE_STATUS_INDEX_MODIFIED))
        return "needs_update";
    return "unchanged";
}

} // namespace

Result<std::vector<SubmoduleInfo>> git_submodule_infos(std::string_view path) {
    auto repo = ORV_TRY(git_open_repo(path));
    Collect c{std::string(path), {}};
    int rc = git_submodule_foreach(repo.get(), collect_one, &c);
    if (rc == GIT_ENOTFOUND) return std::vector<SubmoduleInfo>{};
    ORV_TRY(check(rc));
    std::stable_sort(c.infos.begin(), c.infos.end(),
                     [](const SubmoduleInfo& a, const SubmoduleInfo& b) { return a.name < b.name; });
    for (auto& info : c.infos) {
        unsigned flags = 0;
        std::optional<unsigned> got;
        if (git_submodule_status(&flags, repo.get(), info.name.c_str(), GIT_SUBMODULE_IGNORE_UNSPECIFIED) >= 0)
            got = flags;
        else
            lg().debug("no status for submodule {}: {}", info.name, error_from(-1).display());
        info.status = status_word(got, info.initialized, info.has_workdir);
    }
    return std::move(c.infos);
}

Result<void> git_submodule_set_branch(std::string_view path, std::string_view name, std::string_view branch) {
    if (blank(name)) return fail(AppError::invalid("submodule name is empty"));
    auto repo = ORV_TRY(git_open_repo(path));
    git_config* raw = nullptr;
    ORV_TRY(check(git_repository_config(&raw, repo.get())));
    Config config(raw);
    const std::string key = "submodule." + std::string(name) + ".branch";
    if (!blank(branch)) return check(git_config_set_string(config.get(), key.c_str(), std::string(branch).c_str()));
    // Removing a key that is not there is what the caller wanted anyway.
    if (git_config_delete_entry(config.get(), key.c_str()) < 0)
        lg().debug("{} not removed: {}", key, error_from(-1).display());
    return {};
}

} // namespace orv::git
