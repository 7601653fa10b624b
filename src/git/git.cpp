#include "git/git.hpp"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/text.hpp"
#include "git/repository.hpp"

namespace orv::git {

bool split_index_failure() {
    const git_error* e = git_error_last();
    return e && e->klass == GIT_ERROR_INDEX && e->message &&
           std::strstr(e->message, "unsupported mandatory extension: 'link'");
}

AppError error_from(int rc) {
    if (split_index_failure())
        return AppError::other("the index of this repository is split (core.splitIndex), which only git itself can "
                               "change; stage and commit with git, or turn it off with `git update-index "
                               "--no-split-index`");
    const git_error* e = git_error_last();
    std::string message = e && e->message ? e->message : "unknown error";
    int klass = e ? e->klass : 0;
    return AppError::git(git_error_text(message, klass, rc));
}

Result<void> check(int rc) {
    if (rc < 0) return fail(error_from(rc));
    return {};
}

void git_owner_validation_setup() {
    static std::once_flag once;
    std::call_once(once, [] {
        git_libgit2_init();
        // Smoke runs use repositories copied from other accounts; nothing else turns the check off.
        if (std::getenv("ORV_SMOKE_CAP_DIR")) (void)git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
    });
}

Result<Repo> git_open_repo(std::string_view path) {
    git_owner_validation_setup();
    git_repository* raw = nullptr;
    std::string p(path);
    int rc = git_repository_open_ext(&raw, p.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr);
    if (rc == GIT_ENOTFOUND) return fail(AppError::repo_not_found(p));
    if (rc < 0) return fail(error_from(rc));
    return Repo(raw);
}

Result<Repo> git_find_repo(std::string_view path) {
    static std::once_flag init;
    std::call_once(init, [] { git_libgit2_init(); });
    git_repository* raw = nullptr;
    std::string p(path);
    ORV_TRY(check(git_repository_open_ext(&raw, p.c_str(), 0, nullptr)));
    return Repo(raw);
}

Result<void> git_repo_check(std::string_view path) {
    ORV_TRY(git_open_repo(path));
    return {};
}

Result<RepoFolders> git_repo_folders(std::string_view path) {
    auto repo = ORV_TRY(git_open_repo(path));
    RepoFolders out;
    out.git_dir = git_repository_path(repo.get());
    if (const char* workdir = git_repository_workdir(repo.get())) out.workdir = std::filesystem::path(workdir);
    return out;
}

std::string oid_hex(const git_oid& oid) {
    char buf[GIT_OID_HEXSZ + 1];
    git_oid_tostr(buf, sizeof buf, &oid);
    return buf;
}

std::string path_to_forward_slashes(const char* path) {
    if (!path) return {};
    std::string s = text::from_utf8_lossy(path);
    for (auto& c : s)
        if (c == '\\') c = '/';
    return s;
}

} // namespace orv::git
