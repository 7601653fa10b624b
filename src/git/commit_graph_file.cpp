#include "git/commit_graph_file.hpp"

#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/log.hpp"
#include "git/git.hpp"

ORV_LOG_TARGET("orvane_lib::git::commit_graph")

namespace orv::git {
namespace {

constexpr std::uint32_t kChunkFanout = 0x4f494446;  // OIDF
constexpr std::uint32_t kChunkOids = 0x4f49444c;    // OIDL
constexpr std::uint32_t kChunkData = 0x43444154;    // CDAT
constexpr std::uint32_t kChunkGenData = 0x47444132; // GDA2
constexpr std::uint32_t kChunkGenOver = 0x47444f32; // GDO2
constexpr std::uint32_t kChunkEdges = 0x45444745;   // EDGE
constexpr std::uint32_t kParentNone = 0x70000000;
constexpr std::uint32_t kParentExtra = 0x80000000;
constexpr std::uint32_t kGenOverflow = 0x80000000;
constexpr std::size_t kOidLen = 20;
constexpr std::size_t kDataWidth = kOidLen + 16;

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint64_t be64(const unsigned char* p) { return (std::uint64_t(be32(p)) << 32) | be32(p + 4); }

} // namespace

struct CommitGraphFile::Layer {
    void* map = MAP_FAILED;
    std::size_t map_size = 0;
    std::uint32_t base = 0;  // positions of the layers below
    std::uint32_t count = 0; // commits in this layer
    const unsigned char* fanout = nullptr;
    const unsigned char* oids = nullptr;
    const unsigned char* data = nullptr;
    const unsigned char* gen = nullptr;
    const unsigned char* gen_over = nullptr;
    std::size_t gen_over_count = 0;
    const unsigned char* edges = nullptr;
    std::size_t edge_count = 0;

    ~Layer() {
        if (map != MAP_FAILED) munmap(map, map_size);
    }

    // Maps and checks one graph file; false leaves the layer unusable.
    bool load(const std::string& file) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_size < 8) {
            ::close(fd);
            return false;
        }
        map_size = static_cast<std::size_t>(st.st_size);
        map = mmap(nullptr, map_size, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED) return false;
        const auto* b = static_cast<const unsigned char*>(map);
        // Signature, version 1, hash version 1 (SHA-1).
        if (std::memcmp(b, "CGPH", 4) != 0 || b[4] != 1 || b[5] != 1) return false;
        std::size_t chunks = b[6];
        if (8 + (chunks + 1) * 12 > map_size) return false;
        std::size_t data_size = 0, gen_size = 0, gen_over_size = 0, edge_size = 0, oid_size = 0;
        for (std::size_t i = 0; i < chunks; ++i) {
            const unsigned char* e = b + 8 + i * 12;
            std::uint32_t id = be32(e);
            std::uint64_t off = be64(e + 4), end = be64(e + 16);
            if (off > end || end > map_size) return false;
            const unsigned char* at = b + off;
            std::size_t len = static_cast<std::size_t>(end - off);
            switch (id) {
            case kChunkFanout:
                if (len != 256 * 4) return false;
                fanout = at;
                break;
            case kChunkOids:
                oids = at, oid_size = len;
                break;
            case kChunkData:
                data = at, data_size = len;
                break;
            case kChunkGenData:
                gen = at, gen_size = len;
                break;
            case kChunkGenOver:
                gen_over = at, gen_over_size = len;
                break;
            case kChunkEdges:
                edges = at, edge_size = len;
                break;
            default:
                break;
            }
        }
        if (!fanout || !oids || !data) return false;
        count = be32(fanout + 255 * 4);
        if (oid_size != std::size_t(count) * kOidLen || data_size != std::size_t(count) * kDataWidth) return false;
        if (gen && gen_size != std::size_t(count) * 4) gen = nullptr;
        gen_over_count = gen_over ? gen_over_size / 8 : 0;
        edge_count = edges ? edge_size / 4 : 0;
        return true;
    }

    const unsigned char* row(std::uint32_t local) const { return data + std::size_t(local) * kDataWidth; }
};

CommitGraphFile::~CommitGraphFile() = default;

std::unique_ptr<CommitGraphFile> CommitGraphFile::open(const std::string& objects_dir) {
    std::unique_ptr<CommitGraphFile> g(new CommitGraphFile());
    std::vector<std::string> files;
    std::string single = objects_dir + "/info/commit-graph";
    std::ifstream chain(objects_dir + "/info/commit-graphs/commit-graph-chain");
    if (chain) {
        for (std::string line; std::getline(chain, line);)
            if (!line.empty()) files.push_back(objects_dir + "/info/commit-graphs/graph-" + line + ".graph");
    }
    if (files.empty()) {
        if (access(single.c_str(), R_OK) != 0) return nullptr;
        files.push_back(single);
    }
    bool gen = true;
    for (const auto& f : files) {
        auto layer = std::make_unique<Layer>();
        if (!layer->load(f)) {
            lg().debug("commit-graph {} is not usable; commits are read one by one", f);
            return nullptr;
        }
        layer->base = g->total_;
        g->total_ += layer->count;
        gen = gen && layer->gen;
        g->layers_.push_back(std::move(layer));
    }
    // Corrected dates are only a bound when every layer carries them.
    g->has_generation_data_ = gen;
    return g;
}

const CommitGraphFile::Layer* CommitGraphFile::layer_of(std::uint32_t& pos) const {
    for (const auto& l : layers_)
        if (pos >= l->base && pos < l->base + l->count) {
            pos -= l->base;
            return l.get();
        }
    return nullptr;
}

std::optional<std::uint32_t> CommitGraphFile::find(const git_oid& oid) const {
    // Newest layer first: a commit is written once, in the layer that added it.
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
        const Layer& l = **it;
        unsigned first = oid.id[0];
        std::uint32_t lo = first ? be32(l.fanout + (first - 1) * 4) : 0;
        std::uint32_t hi = be32(l.fanout + first * 4);
        if (hi > l.count || lo > hi) continue;
        while (lo < hi) {
            std::uint32_t mid = lo + (hi - lo) / 2;
            int c = std::memcmp(l.oids + std::size_t(mid) * kOidLen, oid.id, kOidLen);
            if (c == 0) return l.base + mid;
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    return std::nullopt;
}

git_oid CommitGraphFile::oid(std::uint32_t pos) const {
    git_oid out{};
    if (const Layer* l = layer_of(pos)) std::memcpy(out.id, l->oids + std::size_t(pos) * kOidLen, kOidLen);
    return out;
}

git_oid CommitGraphFile::tree(std::uint32_t pos) const {
    git_oid out{};
    if (const Layer* l = layer_of(pos)) std::memcpy(out.id, l->row(pos), kOidLen);
    return out;
}

std::int64_t CommitGraphFile::commit_time(std::uint32_t pos) const {
    const Layer* l = layer_of(pos);
    if (!l) return 0;
    const unsigned char* r = l->row(pos) + kOidLen + 8;
    return static_cast<std::int64_t>((std::uint64_t(be32(r) & 0x3) << 32) | be32(r + 4));
}

std::optional<std::uint64_t> CommitGraphFile::corrected_date(std::uint32_t pos) const {
    if (!has_generation_data_) return std::nullopt;
    std::uint32_t local = pos;
    const Layer* l = layer_of(local);
    if (!l) return std::nullopt;
    std::uint32_t off = be32(l->gen + std::size_t(local) * 4);
    std::uint64_t offset = off;
    if (off & kGenOverflow) {
        std::size_t i = off ^ kGenOverflow;
        if (i >= l->gen_over_count) return std::nullopt;
        offset = be64(l->gen_over + i * 8);
    }
    return static_cast<std::uint64_t>(commit_time(pos)) + offset;
}

bool CommitGraphFile::parents(std::uint32_t pos, std::vector<std::uint32_t>& out) const {
    out.clear();
    const Layer* l = layer_of(pos);
    if (!l) return false;
    const unsigned char* r = l->row(pos) + kOidLen;
    std::uint32_t p1 = be32(r), p2 = be32(r + 4);
    if (p1 == kParentNone) return true;
    if (p1 >= total_) return false;
    out.push_back(p1);
    if (p2 == kParentNone) return true;
    if (!(p2 & kParentExtra)) {
        if (p2 >= total_) return false;
        out.push_back(p2);
        return true;
    }
    // Octopus merges keep their second and later parents in the edge list.
    for (std::size_t i = p2 ^ kParentExtra; i < l->edge_count; ++i) {
        std::uint32_t e = be32(l->edges + i * 4);
        std::uint32_t p = e & ~kParentExtra;
        if (p >= total_) return false;
        out.push_back(p);
        if (e & kParentExtra) return true;
    }
    return false;
}

std::unique_ptr<CommitGraphFile> open_commit_graph(git_repository* repo) {
    if (ShallowCommits(repo).any()) return nullptr;
    const std::string objects = repository_item_path(repo, GIT_REPOSITORY_ITEM_OBJECTS);
    return objects.empty() ? nullptr : CommitGraphFile::open(objects);
}

CommitSource::CommitSource(git_repository* repo) : repo_(repo), shallow_(repo), graph_(open_commit_graph(repo)) {}
CommitSource::~CommitSource() = default;

Result<void> CommitSource::read(const git_oid& id, CommitFacts& out) {
    out.parents.clear();
    if (graph_) {
        if (auto pos = graph_->find(id); pos && graph_->parents(*pos, scratch_)) {
            out.time = graph_->commit_time(*pos);
            out.tree = graph_->tree(*pos);
            for (std::uint32_t p : scratch_)
                out.parents.push_back(graph_->oid(p));
            return {};
        }
    }
    git_commit* raw = nullptr;
    ORV_TRY(check(git_commit_lookup(&raw, repo_, &id)));
    Commit c(raw);
    out.time = static_cast<std::int64_t>(git_commit_time(raw));
    out.tree = *git_commit_tree_id(raw);
    out.parents = shallow_.parents(raw);
    return {};
}

} // namespace orv::git
