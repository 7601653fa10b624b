// Times repository discovery below one folder: `orv_discovery ROOT [MAX_DEPTH] [RUNS]` prints
// the median of RUNS timed walks (default 5, depth default 6), after one untimed warm-up walk, as
// "discovery_ms <number> repos <count>".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/discovery.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s ROOT [MAX_DEPTH] [RUNS]\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> roots = {argv[1]};
    const auto depth = static_cast<std::uint32_t>(argc >= 3 ? std::strtoul(argv[2], nullptr, 10) : 6);
    const int runs = argc == 4 ? std::atoi(argv[3]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be a positive number\n");
        return 2;
    }
    std::size_t count = orv::config::repo_discovery(roots, {}, depth).size();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        count = orv::config::repo_discovery(roots, {}, depth).size();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::printf("discovery_ms %.2f repos %zu\n", median, count);
    return 0;
}
