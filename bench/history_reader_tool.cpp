// Times the history readers the way a view calls them, for bench/compare_with_git.sh:
//   orv_history_reader log REPO N [RUNS]            first N commits of HEAD   -> "log_ms <median>"
//   orv_history_reader blame REPO FILE [RUNS]       blame of FILE at HEAD     -> "blame_ms <median>"
//   orv_history_reader file-log REPO FILE N [RUNS]  history of FILE           -> "file_log_ms <median>"
//   orv_history_reader blame-ids REPO FILE          the blamed commit of each line, one a line
// Each run is a whole call (open, read, close); one warm-up run comes first.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "git/blame.hpp"
#include "git/history.hpp"

namespace {

int usage() {
    std::fprintf(stderr, "usage: orv_history_reader log REPO N [RUNS] | blame REPO FILE [RUNS] | "
                         "file-log REPO FILE N [RUNS]\n");
    return 2;
}

// Median milliseconds of `runs` calls after a warm-up; -1 when a call fails.
double median_ms(int runs, const std::function<bool()>& call) {
    if (!call()) return -1;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!call()) return -1;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

int report(const char* name, double ms) {
    if (ms < 0) return 1;
    std::printf("%s %.2f\n", name, ms);
    return 0;
}

template <class R> bool ok(const R& r, std::size_t& count) {
    if (!r) {
        std::fprintf(stderr, "error: %s\n", r.error().display().c_str());
        return false;
    }
    count = r->size();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    std::string cmd = argv[1], repo = argv[2];
    std::size_t count = 0;
    if (cmd == "log") {
        auto n = static_cast<std::uint32_t>(std::stoul(argv[3]));
        int runs = argc > 4 ? std::stoi(argv[4]) : 7;
        double ms = median_ms(runs, [&] { return ok(orv::git::git_head_history(repo, n), count); });
        return report("log_ms", ms);
    }
    if (cmd == "blame") {
        std::string file = argv[3];
        int runs = argc > 4 ? std::stoi(argv[4]) : 7;
        double ms = median_ms(runs, [&] { return ok(orv::git::git_blame_file(repo, file, std::nullopt), count); });
        return report("blame_ms", ms);
    }
    if (cmd == "blame-ids") {
        auto r = orv::git::git_blame_file(repo, argv[3], std::nullopt);
        if (!ok(r, count)) return 1;
        for (const auto& line : *r)
            std::printf("%s\n", line.commit_oid.c_str());
        return 0;
    }
    if (cmd == "file-log" && argc >= 5) {
        std::string file = argv[3];
        auto n = static_cast<std::uint32_t>(std::stoul(argv[4]));
        int runs = argc > 5 ? std::stoi(argv[5]) : 7;
        double ms = median_ms(runs, [&] { return ok(orv::git::git_log_entries(repo, file, n), count); });
        return report("file_log_ms", ms);
    }
    return usage();
}
