#include "config/discovery.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "config/text_rules.hpp"
#include "core/log.hpp"
#include "core/text.hpp"

ORV_LOG_TARGET("orvane_lib::config::discovery")

namespace orv::config {
namespace {

namespace fs = std::filesystem;

bool skipped_name(std::string_view name) {
    if (!name.empty() && name.front() == '.') return name != ".github";
    static constexpr std::string_view kSkipped[] = {
        "tmp", "dist", "venv", "build", "target", "vendor", "__pycache__", "node_modules", "bower_components"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

struct FolderId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FolderId& o) const { return dev == o.dev && ino == o.ino; }
};
struct FolderIdHash {
    std::size_t operator()(const FolderId& f) const { return std::hash<std::uint64_t>()(f.ino) ^ (f.dev << 1); }
};

class Walker {
public:
    explicit Walker(std::uint32_t max_depth) : max_depth_(max_depth) {}

    void record(const std::string& folder) {
        std::string canonical = folder;
        if (char* real = ::realpath(folder.c_str(), nullptr)) {
            canonical = real;
            std::free(real);
        }
        // Canonical paths are compared whole; the set is exact on this file system.
        if (!recorded_.insert(canonical).second) return;
        std::string path = text::from_utf8_lossy(canonical);
        if (path.rfind("\\\\?\\", 0) == 0) path.erase(0, 4);
        DiscoveredRepo r;
        fs::path raw(canonical);
        std::string last = raw.filename().string();
        if (last.empty()) {
            r.name = "?";
        } else {
            r.name = text::is_valid_utf8(last) ? last : "?";
            auto cut = path.find_last_of('/');
            r.parent = cut == 0 ? "/" : path.substr(0, cut);
        }
        r.path = std::move(path);
        out_.push_back(std::move(r));
    }

    // Depth first in listing order, with an explicit stack so that no depth limit can exhaust
    // the call stack.
    void walk(const std::string& root) {
        std::vector<std::pair<std::string, std::uint32_t>> stack{{root, 0}};
        std::vector<std::string> children;
        while (!stack.empty()) {
            auto [folder, depth] = std::move(stack.back());
            stack.pop_back();
            if (depth > max_depth_) continue;
            if (is_repository_folder(folder)) {
                record(folder);
                continue;
            }
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) {
                if (errno != ENOENT && errno != ENOTDIR)
                    lg().warn("skipping a folder that cannot be listed: {}: {}", folder, std::strerror(errno));
                continue;
            }
            struct stat st;
            if (::fstat(::dirfd(dir), &st) == 0) {
                // A folder reached again (through a link) is walked again only from a smaller
                // depth, where it could reach deeper; a link cycle therefore ends.
                auto [it, fresh] = walked_.try_emplace(FolderId{st.st_dev, st.st_ino}, depth);
                if (!fresh && it->second <= depth) {
                    ::closedir(dir);
                    continue;
                }
                it->second = depth;
            }
            children.clear();
            while (dirent* e = ::readdir(dir)) {
                std::string_view name(e->d_name);
                if (name == "." || name == ".." || skipped_name(name) || !text::is_valid_utf8(name)) continue;
                std::string child = folder;
                if (child.empty() || child.back() != '/') child += '/';
                child += name;
                bool is_dir = e->d_type == DT_DIR;
                if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                    struct stat cs;
                    is_dir = ::stat(child.c_str(), &cs) == 0 && S_ISDIR(cs.st_mode);
                }
                if (is_dir) children.push_back(std::move(child));
            }
            ::closedir(dir);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.emplace_back(std::move(*it), depth + 1);
        }
    }

    std::vector<DiscoveredRepo> take() {
        std::vector<std::pair<std::string, std::size_t>> keys;
        keys.reserve(out_.size());
        for (std::size_t i = 0; i < out_.size(); ++i)
            keys.emplace_back(lower_unicode(out_[i].name), i);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<DiscoveredRepo> sorted;
        sorted.reserve(out_.size());
        for (const auto& k : keys)
            sorted.push_back(std::move(out_[k.second]));
        return sorted;
    }

private:
    std::uint32_t max_depth_;
    std::unordered_set<std::string> recorded_;
    std::unordered_map<FolderId, std::uint32_t, FolderIdHash> walked_;
    std::vector<DiscoveredRepo> out_;
};

bool readable(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

} // namespace

bool is_repository_folder(const fs::path& folder) {
    struct stat st;
    return ::stat((folder / ".git").c_str(), &st) == 0;
}

std::vector<DiscoveredRepo> repo_discovery(const std::vector<std::string>& roots,
                                           const std::vector<std::string>& extras, std::uint32_t max_depth) {
    Walker w(max_depth);
    for (const auto& root : roots)
        if (readable(root)) w.walk(root);
    for (const auto& extra : extras) {
        if (extra.empty()) continue; // an empty path would otherwise name the current folder
        if (is_repository_folder(extra))
            w.record(extra);
        else if (readable(extra))
            w.walk(extra);
    }
    return w.take();
}

} // namespace orv::config
