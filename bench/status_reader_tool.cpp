// Times the working-tree status reader on one repository: `orv_status_reader REPO [RUNS]`
// prints the median of RUNS timed reads (default 5), after one untimed warm-up read, as
// "status_ms <number>".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "git/status.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s REPO [RUNS]\n", argv[0]);
        return 2;
    }
    std::string repo = argv[1];
    int runs = argc == 3 ? std::atoi(argv[2]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "RUNS must be a positive number\n");
        return 2;
    }
    auto warm = orv::git::git_status_entries(repo);
    if (!warm) {
        std::fprintf(stderr, "%s\n", warm.error().display().c_str());
        return 1;
    }
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        auto r = orv::git::git_status_entries(repo);
        auto t1 = std::chrono::steady_clock::now();
        if (!r) {
            std::fprintf(stderr, "%s\n", r.error().display().c_str());
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::printf("status_ms %.1f\n", median);
    return 0;
}
