// The start-up loader's reading of a large collection: a generated .cp of 5,000 direct mates read
// by OpenStartupCollection, as the loader thread reads the file named on the command line. The
// counters give the resident memory the loaded problems take.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/startup.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"

namespace {

constexpr int kProblems = 5000;

// Back-rank mates in two and three, the rook on every file of the first rank but the king's.
std::string GeneratedCollection()
{
    static const char* const kRookRanks[] = {"R5K1", "1R4K1", "2R3K1", "3R2K1", "4R1K1", "5RK1"};
    std::string text = "UTF-8\n";
    for (int i = 1; i <= kProblems; ++i) {
        text += std::to_string(i) + (i % 2 ? " #2\n" : " #3\n");
        text += "{\n\tDescription: generated mate " + std::to_string(i) + "\n\tFEN: 6k1/5ppp/8/8/8/8/8/" +
            kRookRanks[i % 6] + "\n}\n";
    }
    return text;
}

// Resident memory of the process in bytes.
uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t size = 0;
    uint64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

void BM_LoadCollection(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("brennack_bench_" + std::to_string(getpid()) + ".cp")).string();
    std::ofstream(path, std::ios::binary) << GeneratedCollection();
    // The reader reports each problem on the standard output; the bench's report is kept apart.
    std::fflush(stdout);
    const int savedStdout = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0)
        dup2(devNull, STDOUT_FILENO);

    double residentPerProblem = 0;
    for (auto _ : state) {
        const uint64_t before = ResidentBytes();
        const std::string error = OpenStartupCollection(path);
        const uint64_t after = ResidentBytes();
        if (!error.empty() || OpenCollection().m_mapProblems.size() != kProblems) {
            state.SkipWithError(error.empty() ? "not every problem was read" : error.c_str());
            break;
        }
        residentPerProblem =
            std::max(residentPerProblem, static_cast<double>(after > before ? after - before : 0) / kProblems);
        state.PauseTiming();
        {
            std::lock_guard guard(CollectionLock);
            OpenCollection().Clear();
        }
        // The freed problems go back to the system, so that the next load is measured afresh.
        malloc_trim(0);
        state.ResumeTiming();
    }
    std::fflush(stdout);
    if (savedStdout >= 0) {
        dup2(savedStdout, STDOUT_FILENO);
        close(savedStdout);
    }
    if (devNull >= 0)
        close(devNull);
    std::filesystem::remove(path);
    state.counters["problems"] = kProblems;
    state.counters["resident_KB_per_problem"] = residentPerProblem / 1024.0;
    state.counters["resident_MB"] = residentPerProblem * kProblems / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadCollection)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
