#include "git/git.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "core/text.hpp"
#include "git/index_file.hpp"
#include "git/repository.hpp"

namespace orv::git {

AppError error_from(int rc) {
    const git_error* e = git_error_last();
    return AppError::libgit2(e && e->message ? e->message : "unknown error", e ? e->klass : 0, rc);
}

AppError error_from(int rc, git_repository* repo) {
    AppError error = error_from(rc);
    return split_index_refusal(error, repo) ? split_index_error() : error;
}

bool split_index_refusal(const AppError& error, git_repository* repo) {
    const auto& failure = error.git_failure();
    if (!failure || failure->klass != GIT_ERROR_INDEX || !repo) return false;
    const std::string index = repository_item_path(repo, GIT_REPOSITORY_ITEM_INDEX);
    if (index.empty()) return false;
    const auto extensions = index_file_extensions(index);
    return extensions && std::find(extensions->begin(), extensions->end(), "link") != extensions->end();
}

AppError split_index_error() {
    return AppError::other("the index of this repository is split (core.splitIndex), which only git itself can "
                           "change; stage and commit with git, or turn it off with `git update-index "
                           "--no-split-index`");
}

Result<void> check(int rc) {
    if (rc < 0) return fail(error_from(rc));
    return {};
}

Result<void> check(int rc, git_repository* repo) {
    if (rc < 0) return fail(error_from(rc, repo));
    return {};
}

std::string repository_item_path(git_repository* repo, git_repository_item_t item) {
    git_buf buf = GIT_BUF_INIT;
    std::string out;
    if (git_repository_item_path(&buf, repo, item) == 0) out.assign(buf.ptr, buf.size);
    git_buf_dispose(&buf);
    return out;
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
