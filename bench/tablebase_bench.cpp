// The tablebase store and the moves log on the search's paths: a logged node with the log
// switched off, the lookup of a node's saved answer in a store of 10,000 keys, and the load of
// a .lichess file of 10,000 records.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "heuristics/moves_log.h"
#include "problems/program_options.h"
#include "tablebase/saved_tablebase_data.h"

namespace {

// Only the number before the last field varies, so distinct i give distinct keys: 5000 yields
// "4k3/8/8/8/8/8/8/3QK3_w_-_-_5000_64".
std::string KeyOf(int i) { return "4k3/8/8/8/8/8/8/3QK3_w_-_-_" + std::to_string(i) + "_64"; }

TTablebaseReply TenMoveReply()
{
    TTablebaseReply r;
    r.result = 1;
    r.dtm = 9;
    r.dtz = 3;
    for (uint8_t i = 0; i < 10; ++i) {
        TTablebaseMove m{};
        m.from = i;
        m.to = static_cast<uint8_t>(i + 8);
        m.result = -1;
        m.SetDtm(-8);
        m.dtz = 2;
        r.moves.push_back(m);
    }
    // Kept equal to the number of entries the loop pushed into moves.
    r.moveCount = 10;
    return r;
}

void BM_LogMoveSwitchedOff(benchmark::State& state)
{
    LogMoves = 0;
    TOwnedChessboard root;
    TMove move{12, 20, 0, 0};
    for (auto _ : state) {
        LogMove(*root, move, true);
        LogResult(*root, 1);
        // Makes the compiler treat memory as changed, so it cannot carry values read from globals
        // over to the next iteration.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LogMoveSwitchedOff);

void BM_FindSavedTablebaseReply(benchmark::State& state)
{
    ClearSavedTablebaseData();
    {
        // The inner block ends the lock's scope before the timed loop, so no lookup runs while
        // this function still holds it.
        std::lock_guard lock(SavedTablebaseDataLock);
        for (int i = 0; i < 10000; ++i)
            SavedTablebaseData[KeyOf(i)] = TenMoveReply();
    }
    // Built outside the loop to keep string formatting out of the timing; 5000 lies within the
    // stored 0 to 9999, so the key is present.
    const std::string key = KeyOf(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindSavedTablebaseReply(key));
    ClearSavedTablebaseData();
}
BENCHMARK(BM_FindSavedTablebaseReply);

void BM_LoadTablebaseData(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "brennack_bench.lichess").string();
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 10000; ++i) {
        const std::vector<uint8_t> r = TablebaseRecordBytes(KeyOf(i), TenMoveReply());
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing flushes the buffered bytes, so the loads below read the complete file.
    std::fclose(file);
    for (auto _ : state) {
        // Each load starts from an empty store; emptying it of the previous iteration's records is
        // part of the measured time.
        ClearSavedTablebaseData();
        benchmark::DoNotOptimize(LoadTablebaseData(path));
    }
    ClearSavedTablebaseData();
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadTablebaseData)->Unit(benchmark::kMillisecond);

}  // namespace
