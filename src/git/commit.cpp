#include "git/commit.hpp"

#include "core/text.hpp"
#include "git/git.hpp"

namespace orv::git {

Result<std::string> git_commit_staged(std::string_view repo_path, std::string_view message) {
    if (text::trim_unicode_ws(message).empty()) return fail(AppError::invalid("commit message is empty"));
    Repo repo = ORV_TRY(git_open_repo(repo_path));
    git_signature* sig_raw = nullptr;
    ORV_TRY(check(git_signature_default(&sig_raw, repo.get())));
    Signature sig(sig_raw);

    git_index* index_raw = nullptr;
    ORV_TRY(check(git_repository_index(&index_raw, repo.get()), repo.get()));
    Index index(index_raw);
    // Writes the tree objects only; the index file on disk stays as it is.
    git_oid tree_id;
    ORV_TRY(check(git_index_write_tree(&tree_id, index.get())));
    git_tree* tree_raw = nullptr;
    ORV_TRY(check(git_tree_lookup(&tree_raw, repo.get(), &tree_id)));
    Tree tree(tree_raw);

    // An unborn branch gets a root commit; nothing about HEAD is an error here.
    Commit parent;
    git_object* head = nullptr;
    if (git_revparse_single(&head, repo.get(), "HEAD") == 0) {
        Object owned(head);
        git_object* peeled = nullptr;
        if (git_object_peel(&peeled, head, GIT_OBJECT_COMMIT) == 0) parent.reset(reinterpret_cast<git_commit*>(peeled));
    }
    const git_commit* parents[] = {parent.get()};
    std::string msg(message);
    git_oid id;
    ORV_TRY(check(git_commit_create(&id, repo.get(), "HEAD", sig.get(), sig.get(), nullptr, msg.c_str(), tree.get(),
                                    parent ? 1 : 0, parents)));
    return oid_hex(id);
}

} // namespace orv::git
