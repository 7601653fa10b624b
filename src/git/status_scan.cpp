#include "git/status_scan.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "core/log.hpp"
#include "git/git.hpp"
#include "git/readable_index.hpp"
#include "git/task_queue.hpp"

ORV_LOG_TARGET("orvane_lib::git::status")

namespace orv::git {
namespace {

// Past this many paths the list costs libgit2 more than walking the tree itself.
constexpr std::size_t kMaxPathList = 20000;

using Odb = Owned<git_odb, git_odb_free>;
using OdbObject = Owned<git_odb_object, git_odb_object_free>;

std::vector<RawStatus> collect(git_status_list* list) {
    std::vector<RawStatus> out;
    std::size_t n = git_status_list_entrycount(list);
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const git_status_entry* e = git_status_byindex(list, i);
        if (!e) break;
        const git_diff_delta* d = e->head_to_index ? e->head_to_index : e->index_to_workdir;
        const char* path = d ? d->old_file.path : nullptr;
        RawStatus r{e->status, path ? path : "", {}};
        if ((e->status & GIT_STATUS_WT_RENAMED) && e->index_to_workdir && e->index_to_workdir->new_file.path)
            r.renamed_to = e->index_to_workdir->new_file.path;
        out.push_back(std::move(r));
    }
    return out;
}

// libgit2's own listing, of the whole tree or of exactly the given paths ("dir/" for a folder).
Result<std::vector<RawStatus>> libgit2_status(git_repository* repo, unsigned int flags,
                                              const std::vector<std::string>* paths) {
    git_status_options o;
    git_status_options_init(&o, GIT_STATUS_OPTIONS_VERSION);
    o.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    o.flags = flags;
    std::vector<char*> ptrs;
    if (paths) {
        ptrs.reserve(paths->size());
        for (const auto& p : *paths)
            ptrs.push_back(const_cast<char*>(p.c_str()));
        o.pathspec = {ptrs.data(), ptrs.size()};
        // Literal paths: no pattern matching, and the iterators skip everything else unread.
        o.flags |= GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;
    }
    git_status_list* raw = nullptr;
    ORV_TRY(check(git_status_list_new(&raw, repo, &o), repo));
    StatusList list(raw);
    return collect(list.get());
}

struct FileStamp {
    bool ok = false;
    timespec mtime{};
    off_t size = 0;
    ino_t ino = 0;
    bool operator==(const FileStamp& o) const {
        return ok == o.ok && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && size == o.size &&
               ino == o.ino;
    }
};

FileStamp stamp_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_mtim, st.st_size, st.st_ino};
}

// An index entry whose working-tree file libgit2 would take as unchanged from its stat data
// alone; everything else (conflicts, submodules, flagged entries) is left to libgit2.
bool plain_entry(const git_index_entry* e) {
    if (GIT_INDEX_ENTRY_STAGE(e) != 0 || (e->flags & GIT_INDEX_ENTRY_VALID)) return false;
    if (e->flags_extended & (GIT_INDEX_ENTRY_INTENT_TO_ADD | GIT_INDEX_ENTRY_SKIP_WORKTREE)) return false;
    return e->mode == GIT_FILEMODE_BLOB || e->mode == GIT_FILEMODE_BLOB_EXECUTABLE || e->mode == GIT_FILEMODE_LINK;
}

// libgit2 re-reads a file whose time is not older than the index file's ("racy"): it may
// have changed again within the index file's clock tick. Without nanosecond times libgit2
// counts the whole second.
bool racy(const git_index_entry* e, const timespec& index_mtime) {
    static const bool nsec = (git_libgit2_features() & GIT_FEATURE_NSEC) != 0;
    auto sec = static_cast<std::int64_t>(e->mtime.seconds);
    if (!nsec || sec != index_mtime.tv_sec) return sec >= index_mtime.tv_sec;
    return static_cast<long>(e->mtime.nanoseconds) >= index_mtime.tv_nsec;
}

// Stricter than libgit2's own comparison (every field, nanoseconds and ctime always), so a
// file passed over here is one libgit2 would not list either.
bool unchanged(const git_index_entry* e, const struct stat& st, const timespec& index_mtime) {
    bool mode_ok = false;
    if (S_ISREG(st.st_mode))
        mode_ok = e->mode == ((st.st_mode & S_IXUSR) ? GIT_FILEMODE_BLOB_EXECUTABLE : GIT_FILEMODE_BLOB);
    else if (S_ISLNK(st.st_mode))
        mode_ok = e->mode == GIT_FILEMODE_LINK;
    return mode_ok && static_cast<std::uint64_t>(st.st_size) == e->file_size && st.st_mtim.tv_sec == e->mtime.seconds &&
           st.st_mtim.tv_nsec == static_cast<long>(e->mtime.nanoseconds) && st.st_ctim.tv_sec == e->ctime.seconds &&
           st.st_ctim.tv_nsec == static_cast<long>(e->ctime.nanoseconds) &&
           static_cast<std::uint32_t>(st.st_ino) == e->ino && st.st_uid == e->uid && st.st_gid == e->gid &&
           !racy(e, index_mtime);
}

// An object database holds one lock for a whole read, inflating included, so tree reads on
// one database run one at a time. Each helper reads through a handle of its own.
class OdbPool {
public:
    OdbPool(git_repository* repo, std::string gitdir) : first_(repo), gitdir_(std::move(gitdir)) {}

    // nullptr when no handle could be opened.
    git_odb* take() {
        git_repository* raw = nullptr;
        {
            std::lock_guard lock(mu_);
            if (!free_.empty()) {
                git_odb* odb = free_.back();
                free_.pop_back();
                return odb;
            }
            std::swap(raw, first_);
        }
        // Opened outside the lock: other helpers keep reading meanwhile.
        Repo opened;
        if (!raw) {
            auto repo = git_open_repo(gitdir_);
            if (!repo) return nullptr;
            opened = std::move(*repo);
            raw = opened.get();
        }
        git_odb* odb = nullptr;
        if (git_repository_odb(&odb, raw) < 0) return nullptr;
        std::lock_guard lock(mu_);
        if (opened) owned_.push_back(std::move(opened));
        odbs_.emplace_back(odb);
        return odb;
    }

    void give(git_odb* odb) {
        std::lock_guard lock(mu_);
        free_.push_back(odb);
    }

private:
    std::mutex mu_;
    git_repository* first_; // the caller's handle, lent for the first reader
    std::string gitdir_;
    std::vector<Repo> owned_;
    std::vector<Odb> odbs_;
    std::vector<git_odb*> free_;
};

// libgit2 matches folders and submodules against the path list as patterns, not literally
// (files it compares byte for byte). A name it would read differently as a pattern sends the
// whole listing back to libgit2's own walk.
bool pattern_safe(std::string_view path) {
    if (!path.empty() && (path[0] == '!' || path[0] == '#')) return false;
    for (char c : path)
        if (c == '*' || c == '?' || c == '[' || c == '\\' || c == '\n' || c == '\v' || c == '\f') return false;
    return true;
}

// The index as a tree of folders; each folder is listed on disk and compared with its HEAD
// tree on its own.
struct Child {
    std::string_view name;
    std::uint32_t first = 0, last = 0; // the index entries of a file child (all its stages)
    std::int32_t dir = -1;             // the node of a folder child
};

struct Node {
    std::string path; // "" for the root, else "a/b/"
    std::int32_t parent = -1;
    std::uint32_t first_entry = 0; // the first index entry below it
    std::vector<Child> children;   // sorted by name
    // Written only by the listing of this folder.
    std::vector<std::string> found;
    bool listed = false;
    // Written only by the listing of the parent: the name is a real folder there.
    bool confirmed = false;
    // Written only by the comparison of this folder with its HEAD tree.
    std::vector<std::string> tree_found;
    std::vector<std::uint8_t> in_tree; // per child
    bool compared = false;
};

struct Task {
    bool compare = false; // compare with the HEAD tree `tree`, else list the folder
    std::int32_t node = 0;
    git_oid tree{};
};

class Scan {
public:
    Scan(std::string workdir, std::vector<const git_index_entry*> entries, timespec index_mtime, OdbPool& odbs)
        : workdir_(std::move(workdir)), entries_(std::move(entries)), index_mtime_(index_mtime), odbs_(odbs),
          visited_(entries_.size(), 0) {
        nodes_.push_back(Node{});
        build(0, 0, entries_.size(), 0);
        nodes_[0].confirmed = true;
        for (const auto* e : entries_)
            if (e->mode == GIT_FILEMODE_COMMIT && !pattern_safe(e->path)) unsafe_ = true;
    }

    std::size_t folders() const { return nodes_.size(); }
    void list(std::int32_t k);
    void compare(std::int32_t k, const git_oid& tree, TaskQueue<Task>& queue);
    bool tree_failed() const { return tree_failed_; }
    bool unsafe_names() const { return unsafe_; }
    // The paths that can differ between HEAD, the index and the working tree; false when the
    // root could not be listed or a path would not be taken literally.
    bool candidates(std::vector<std::string>& out) const;

private:
    void build(std::int32_t node, std::size_t b, std::size_t e, std::size_t plen);
    void add_anchors(std::vector<std::string>& paths) const;
    std::pair<std::vector<Child>::const_iterator, std::vector<Child>::const_iterator>
    named(const Node& n, std::string_view name) const {
        return std::equal_range(n.children.begin(), n.children.end(), Child{name},
                                [](const Child& a, const Child& b) { return a.name < b.name; });
    }

    std::string workdir_; // ends with '/'
    std::vector<const git_index_entry*> entries_;
    timespec index_mtime_;
    OdbPool& odbs_;
    std::vector<Node> nodes_;
    std::vector<std::uint8_t> visited_; // per entry, written by the listing of its folder
    std::atomic<bool> tree_failed_{false};
    std::atomic<bool> unsafe_{false};
};

void Scan::build(std::int32_t node, std::size_t b, std::size_t e, std::size_t plen) {
    std::vector<Child> children;
    std::size_t i = b;
    while (i < e) {
        const char* p = entries_[i]->path;
        const char* rest = p + plen;
        const char* slash = std::strchr(rest, '/');
        if (!slash) {
            std::size_t j = i + 1;
            while (j < e && std::strcmp(entries_[j]->path, p) == 0)
                ++j;
            children.push_back({std::string_view(rest), static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
            i = j;
            continue;
        }
        std::size_t len = plen + static_cast<std::size_t>(slash - rest) + 1;
        std::size_t j = i + 1;
        while (j < e && std::strncmp(entries_[j]->path, p, len) == 0)
            ++j;
        auto child = static_cast<std::int32_t>(nodes_.size());
        Node n;
        n.path.assign(p, len);
        n.parent = node;
        n.first_entry = static_cast<std::uint32_t>(i);
        nodes_.push_back(std::move(n));
        Child c;
        c.name = std::string_view(rest, static_cast<std::size_t>(slash - rest));
        c.dir = child;
        children.push_back(c);
        build(child, i, j, len);
        i = j;
    }
    std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.name < b.name; });
    nodes_[node].in_tree.assign(children.size(), 0);
    nodes_[node].children = std::move(children);
}

void Scan::list(std::int32_t k) {
    Node& n = nodes_[k];
    std::string full = workdir_ + n.path;
    int fd = ::open(full.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    auto kind_of = [&](const dirent* de) {
        if (de->d_type != DT_UNKNOWN) return de->d_type;
        struct stat st;
        if (::fstatat(fd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return static_cast<unsigned char>(DT_UNKNOWN);
        return static_cast<unsigned char>(S_ISDIR(st.st_mode) ? DT_DIR : DT_REG);
    };
    while (const dirent* de = ::readdir(d)) {
        std::string_view name(de->d_name);
        if (name == "." || name == "..") continue;
        if (k == 0 && name == ".git") continue;
        auto [lo, hi] = named(n, name);
        if (lo == hi) {
            // Untracked (or ignored): libgit2 decides, a folder as a whole.
            bool dir = kind_of(de) == DT_DIR;
            n.found.push_back(n.path + std::string(name) + (dir ? "/" : ""));
            if (dir && !pattern_safe(n.found.back())) unsafe_ = true;
            continue;
        }
        if (hi - lo > 1) {
            // A file and a folder of the same name in the index: the folder stays unconfirmed.
            n.found.push_back(n.path + std::string(name));
            continue;
        }
        const Child& c = *lo;
        if (c.dir >= 0) {
            if (kind_of(de) == DT_DIR)
                nodes_[c.dir].confirmed = true;
            else
                n.found.push_back(n.path + std::string(name));
            continue;
        }
        for (auto i = c.first; i < c.last; ++i)
            visited_[i] = 1;
        struct stat st;
        if (c.last - c.first != 1 || !plain_entry(entries_[c.first]) ||
            ::fstatat(fd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !unchanged(entries_[c.first], st, index_mtime_))
            n.found.push_back(n.path + std::string(name));
    }
    ::closedir(d);
    n.listed = true;
}

void Scan::compare(std::int32_t k, const git_oid& tree, TaskQueue<Task>& queue) {
    Node& n = nodes_[k];
    git_odb_object* raw = nullptr;
    git_odb* odb = odbs_.take();
    int rc = odb ? git_odb_read(&raw, odb, &tree) : -1;
    if (odb) odbs_.give(odb);
    if (rc < 0) {
        tree_failed_ = true;
        return;
    }
    OdbObject obj(raw);
    if (git_odb_object_type(raw) != GIT_OBJECT_TREE) {
        tree_failed_ = true;
        return;
    }
    // Tree entries: octal mode, space, name, NUL, 20-byte object id.
    const char* p = static_cast<const char*>(git_odb_object_data(raw));
    const char* end = p + git_odb_object_size(raw);
    while (p < end) {
        unsigned mode = 0;
        while (p < end && *p >= '0' && *p <= '7')
            mode = mode * 8 + static_cast<unsigned>(*p++ - '0');
        if (p >= end || *p++ != ' ') break;
        const char* name_end = static_cast<const char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
        if (!name_end || end - name_end < 1 + GIT_OID_RAWSZ) break;
        std::string_view name(p, static_cast<std::size_t>(name_end - p));
        git_oid id;
        git_oid_fromraw(&id, reinterpret_cast<const unsigned char*>(name_end + 1));
        p = name_end + 1 + GIT_OID_RAWSZ;

        bool is_tree = mode == GIT_FILEMODE_TREE;
        auto [lo, hi] = named(n, name);
        auto it = std::find_if(lo, hi, [&](const Child& c) { return (c.dir >= 0) == is_tree; });
        if (it == hi) {
            n.tree_found.push_back(n.path + std::string(name) + (is_tree ? "/" : ""));
            if ((is_tree || mode == GIT_FILEMODE_COMMIT) && !pattern_safe(n.tree_found.back())) unsafe_ = true;
            continue;
        }
        auto& seen = n.in_tree[static_cast<std::size_t>(it - n.children.begin())];
        if (seen) {
            // A name twice in one tree: a damaged tree, left to libgit2 to report.
            tree_failed_ = true;
            return;
        }
        seen = 1;
        if (is_tree) {
            queue.push({true, it->dir, id});
            continue;
        }
        const git_index_entry* e = entries_[it->first];
        if (it->last - it->first != 1 || GIT_INDEX_ENTRY_STAGE(e) != 0 || e->mode != mode ||
            !git_oid_equal(&e->id, &id))
            n.tree_found.push_back(n.path + std::string(name));
    }
    if (p != end) {
        tree_failed_ = true;
        return;
    }
    for (std::size_t i = 0; i < n.children.size(); ++i)
        if (!n.in_tree[i]) {
            const Child& c = n.children[i];
            n.tree_found.push_back(c.dir >= 0 ? nodes_[c.dir].path : std::string(entries_[c.first]->path));
        }
    n.compared = true;
}

bool Scan::candidates(std::vector<std::string>& out) const {
    if (!nodes_[0].listed) return false;
    // Nodes come parent first, so a folder knows whether an ancestor already covers it.
    std::vector<std::uint8_t> covered(nodes_.size(), 0);
    for (std::size_t k = 0; k < nodes_.size(); ++k) {
        const Node& n = nodes_[k];
        out.insert(out.end(), n.tree_found.begin(), n.tree_found.end());
        if (k != 0) {
            if (covered[n.parent]) {
                covered[k] = 1;
                continue;
            }
            if (!n.confirmed || !n.listed) {
                // Gone, replaced by a file or link, or unreadable: libgit2 looks at all of it.
                if (!pattern_safe(n.path)) return false;
                out.push_back(n.path);
                covered[k] = 1;
                continue;
            }
        }
        out.insert(out.end(), n.found.begin(), n.found.end());
        for (const Child& c : n.children)
            if (c.dir < 0 && !visited_[c.first]) out.emplace_back(entries_[c.first]->path);
    }
    add_anchors(out);
    return true;
}

void Scan::add_anchors(std::vector<std::string>& paths) const {
    // libgit2 walks into a folder only when the (path-filtered) index has an entry below it;
    // otherwise it takes the folder for an untracked one and, unless it recurses, never looks
    // at the listed paths inside. One tracked entry below each folder on the way keeps the
    // walk the same as over the whole tree.
    std::vector<std::uint8_t> anchored(nodes_.size(), 0);
    std::vector<std::string> anchors;
    for (const auto& p : paths) {
        std::int32_t node = 0;
        for (std::size_t start = 0, slash; (slash = p.find('/', start)) != std::string::npos; start = slash + 1) {
            if (slash + 1 == p.size()) break; // the path itself is a folder
            auto [lo, hi] = named(nodes_[node], std::string_view(p).substr(start, slash - start));
            auto it = std::find_if(lo, hi, [](const Child& c) { return c.dir >= 0; });
            if (it == hi) break;
            node = it->dir;
            if (!anchored[node]) {
                anchored[node] = 1;
                anchors.emplace_back(entries_[nodes_[node].first_entry]->path);
            }
        }
    }
    paths.insert(paths.end(), anchors.begin(), anchors.end());
}

// The id of HEAD's tree; nullopt for an unborn branch; false when libgit2 cannot tell.
bool head_tree_id(git_repository* repo, std::optional<git_oid>& out) {
    git_reference* raw = nullptr;
    int rc = git_repository_head(&raw, repo);
    Reference head(raw);
    if (rc == GIT_EUNBORNBRANCH || rc == GIT_ENOTFOUND) return true;
    if (rc < 0) return false;
    git_object* obj = nullptr;
    if (git_reference_peel(&obj, head.get(), GIT_OBJECT_TREE) < 0) return false;
    Object tree(obj);
    out = *git_object_id(obj);
    return true;
}

// nullopt: the scan cannot stand in for libgit2 here; ask it about the whole tree.
std::optional<std::vector<std::string>> changed_paths(git_repository* repo, const StatusScanTuning& tuning,
                                                      std::string& index_path, FileStamp& index_stamp) {
    const char* workdir = git_repository_workdir(repo);
    if (!workdir) return std::nullopt;
    index_path = std::string(git_repository_path(repo)) + "index";
    index_stamp = stamp_of(index_path);
    git_index* index = nullptr;
    if (git_repository_index(&index, repo) < 0) return std::nullopt;
    Index held(index);
    // The same refresh libgit2's status does first, so both look at the same entries.
    if (git_index_read(index, false) < 0) return std::nullopt;
    // The racy-file margin needs the very index file libgit2 read.
    if (!index_stamp.ok || !(stamp_of(index_path) == index_stamp)) return std::nullopt;
    if (git_index_caps(index) & GIT_INDEX_CAPABILITY_IGNORE_CASE) return std::nullopt;
    std::size_t count = git_index_entrycount(index);
    if (count < tuning.min_index_entries) return std::nullopt;
    std::optional<git_oid> root;
    // Without a HEAD tree every entry is staged; nothing to gain.
    if (!head_tree_id(repo, root) || (!root && count > 0)) return std::nullopt;
    OdbPool odbs(repo, git_repository_path(repo));

    std::vector<const git_index_entry*> entries(count);
    for (std::size_t i = 0; i < count; ++i)
        entries[i] = git_index_get_byindex(index, i);
    Scan scan(workdir, std::move(entries), index_stamp.mtime, odbs);

    std::vector<Task> tasks;
    tasks.reserve(scan.folders() + 1);
    if (root) tasks.push_back({true, 0, *root});
    for (std::size_t k = 0; k < scan.folders(); ++k)
        tasks.push_back({false, static_cast<std::int32_t>(k), {}});
    TaskQueue<Task> queue(std::move(tasks));
    unsigned helpers = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 16) - 1;
    helpers = static_cast<unsigned>(std::min<std::size_t>(helpers, scan.folders() / 4));
    queue.run(helpers, [&](Task& t) {
        if (t.compare)
            scan.compare(t.node, t.tree, queue);
        else
            scan.list(t.node);
    });

    std::vector<std::string> paths;
    if (scan.tree_failed() || scan.unsafe_names() || !scan.candidates(paths)) return std::nullopt;
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    if (paths.size() > kMaxPathList) return std::nullopt;
    return paths;
}

} // namespace

Result<std::vector<RawStatus>> read_status(git_repository* repo, unsigned int flags, const StatusScanTuning& tuning) {
    if (tuning.stats) *tuning.stats = {};
    auto index = ORV_TRY(ReadableIndex::attach(repo));
    if (tuning.whole_tree) return libgit2_status(repo, flags, nullptr);
    std::string index_path;
    FileStamp before;
    auto paths = changed_paths(repo, tuning, index_path, before);
    if (!paths) return libgit2_status(repo, flags, nullptr);
    if (tuning.stats) *tuning.stats = {true, paths->size()};
    std::vector<RawStatus> out;
    if (!paths->empty()) out = ORV_TRY(libgit2_status(repo, flags, &*paths));
    // A rewritten index means the scan looked at another index than libgit2 just did.
    if (!(stamp_of(index_path) == before)) {
        lg().debug("index changed during the status scan; listing the whole tree");
        if (tuning.stats) *tuning.stats = {};
        return libgit2_status(repo, flags, nullptr);
    }
    return out;
}

} // namespace orv::git
