#include "git/readable_index.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <git2/sys/repository.h>

#include "core/log.hpp"
#include "git/git.hpp"
#include "git/runner.hpp"

ORV_LOG_TARGET("orvane_lib::git::readable_index")

namespace orv::git {
namespace {

namespace fs = std::filesystem;

// The complete index written by git into `copy`, from a copy of the split one (git reads the
// shared part from the git folder). The original's time is kept: git smudges the entries
// that are racily clean against it, so the copy answers as the original would.
bool unsplit_copy(git_repository* repo, const fs::path& copy) {
    std::string index = repository_item_path(repo, GIT_REPOSITORY_ITEM_INDEX);
    std::error_code ec;
    fs::copy_file(index, copy, ec);
    if (!ec) fs::last_write_time(copy, fs::last_write_time(index, ec), ec);
    if (ec) {
        lg().warn("cannot copy the index {}: {}", index, ec.message());
        return false;
    }
    const char* workdir = git_repository_workdir(repo);
    std::string where = workdir ? workdir : git_repository_path(repo);
    auto run = git_run_cli(where, {"-c", "core.splitIndex=false", "update-index", "--no-split-index"},
                           {{"GIT_INDEX_FILE", copy.string()}});
    if (!run) {
        lg().warn("git could not be run to read the split index of {}: {}", where, run.error().display());
        return false;
    }
    if (run->exit_code != 0) {
        lg().warn("git could not read the split index of {}: {}", where, run->stderr_text);
        return false;
    }
    return true;
}

} // namespace

Result<ReadableIndex> ReadableIndex::attach(git_repository* repo) {
    git_index* raw = nullptr;
    int rc = git_repository_index(&raw, repo);
    if (rc == 0) {
        git_index_free(raw);
        return ReadableIndex();
    }
    AppError refused = error_from(rc);
    if (!split_index_refusal(refused, repo)) return fail(std::move(refused));
    refused = split_index_error();

    std::string tmpl = (fs::temp_directory_path() / "orvane-index-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        lg().warn("no private folder for a copy of the index: {}", std::strerror(errno));
        return fail(std::move(refused));
    }
    ReadableIndex view{fs::path(tmpl)};
    fs::path copy = view.folder_ / "index";
    if (!unsplit_copy(repo, copy)) return fail(std::move(refused));
    rc = git_index_open(&raw, copy.c_str());
    if (rc < 0) return fail(error_from(rc));
    Index index(raw);
    ORV_TRY(check(git_repository_set_index(repo, index.get())));
    return view;
}

ReadableIndex::~ReadableIndex() {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
    if (ec) lg().warn("cannot remove the index copy {}: {}", folder_.string(), ec.message());
}

ReadableIndex::ReadableIndex(ReadableIndex&& other) noexcept : folder_(std::exchange(other.folder_, {})) {}

ReadableIndex& ReadableIndex::operator=(ReadableIndex&& other) noexcept {
    if (this != &other) {
        ReadableIndex gone(std::move(*this));
        folder_ = std::exchange(other.folder_, {});
    }
    return *this;
}

} // namespace orv::git
