// Global register benchmarks: index + lookup per probe, as every search thread runs it, for
// KQK plain one-byte data, a four-man type with pawns, and a packed 16-bit buffer of
// 16384-element blocks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "board/chessboard.h"
#include "globreg/global_register.h"
#include "globreg/max_mate_indexes.h"
#include "globreg/position_index.h"
#include "globreg/position_type.h"
#include "packing/random_access_lzw_buffer.h"
#include "tests/packing/packing_test_data.h"

namespace {

using namespace RandomAccessLZWBuffer;

constexpr size_t kBoards = 4096;

uint64_t KeyOf(std::string_view name)
{
    uint64_t key = 0;
    for (const char c : name)
        key = key * 16 + (std::string_view(kTypeLetters).find(c) + 1);
    return key * 2;
}

// Positions of the register's type from fixed-seed random indexes.
std::vector<TChessboard> Positions(const TGlobalRegister& reg)
{
    std::mt19937_64 rng(19);
    std::vector<TChessboard> boards;
    TChessboard board(false);
    while (boards.size() < kBoards) {
        const uint64_t index = rng() % reg.GetPositionCount();
        const bool ok =
            reg.HasPawns() ? IndexToPositionWithPawns(reg, index, board) : IndexToPositionNoPawns(reg, index, board);
        if (ok)
            boards.push_back(board);
    }
    return boards;
}

void RunProbes(benchmark::State& state, const TGlobalRegister& reg)
{
    const std::vector<TChessboard> boards = Positions(reg);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reg.IsMateByIndex(boards[k]));
        k = (k + 1) & (kBoards - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void AttachPlainBytes(TGlobalRegister& reg)
{
    const std::vector<uint8_t> values = packing_test::MateLikeValues<uint8_t>(reg.GetPositionCount(), 3);
    HeapBuffer data = AllocateHeapBuffer(values.size());
    std::memcpy(data.get(), values.data(), values.size());
    reg.AttachData(std::move(data), values.size());
}

void BM_KqkPlainOneByte(benchmark::State& state)
{
    TGlobalRegister reg(KeyOf("Q"));
    AttachPlainBytes(reg);
    RunProbes(state, reg);
}
BENCHMARK(BM_KqkPlainOneByte);

void BM_FourMenWithPawnsPlainOneByte(benchmark::State& state)
{
    TGlobalRegister reg(KeyOf("Pp"));
    AttachPlainBytes(reg);
    RunProbes(state, reg);
}
BENCHMARK(BM_FourMenWithPawnsPlainOneByte);

void BM_PackedTwoByte16384(benchmark::State& state)
{
    TGlobalRegister reg(KeyOf("Qr"));
    const std::vector<uint16_t> values = packing_test::MateLikeValues<uint16_t>(reg.GetPositionCount(), 5);
    auto buffer = std::make_unique<CRandomAccessLZWBuffer<uint16_t, 16384, 8, true>>(false);
    if (!buffer->PackElements(values.size(), values.data()))
        state.SkipWithError("packing failed");
    reg.AttachPackedBuffer(std::move(buffer), "Qr_.precalc.packed.lzw");
    RunProbes(state, reg);
}
BENCHMARK(BM_PackedTwoByte16384);

// A register hit, as every probe of every thread takes it: the node look-up of a loaded type
// and the release of its use. One map search under the register lock, one under the use lock;
// nothing is allocated.
TGlobalRegisterManager& HitManager()
{
    static TGlobalRegisterManager manager;
    static const bool loaded = [] {
        manager.SetLoader([](TGlobalRegisterManager&, TGlobalRegister& reg, bool, bool) {
            const uint64_t bytes = reg.GetPositionCount();
            reg.AttachData(AllocateZeroedHeapBuffer(bytes), bytes);
            return true;
        });
        return true;
    }();
    (void)loaded;
    return manager;
}

void BM_RegisterHit(benchmark::State& state)
{
    TGlobalRegisterManager& manager = HitManager();
    const TGlobalRegister reg(KeyOf("Q"));
    const std::vector<TChessboard> boards = Positions(reg);
    // The first look-up loads the type; every later one hits.
    manager.StampAccess(GetGlobalSubregister(manager, boards[0]), false);
    size_t k = static_cast<size_t>(state.thread_index()) * 97;
    for (auto _ : state) {
        TGlobalRegister* hit = GetGlobalSubregisterForNode(manager, boards[k]);
        benchmark::DoNotOptimize(hit);
        manager.StampAccess(hit, false);
        k = (k + 1) & (kBoards - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegisterHit)->Threads(1)->Threads(16)->UseRealTime();

// The disk scan of the longest mates over a 64 MiB data file (the type QRr has more positions:
// the scan ends at the file's end). The disk lock is held throughout, so this is how long every
// search thread reading from disk waits.
void BM_MaxMateDiskScan64MiB(benchmark::State& state)
{
    constexpr size_t kBytes = size_t(64) << 20;
    TGlobalRegister reg(KeyOf("QRr"));
    std::FILE* file = std::tmpfile();
    if (!file) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::vector<uint8_t> piece(size_t(1) << 20);
    std::mt19937 rng(5);
    for (size_t done = 0; done < kBytes; done += piece.size()) {
        for (uint8_t& b : piece)
            b = static_cast<uint8_t>(rng() % 40);
        std::fwrite(piece.data(), 1, piece.size(), file);
    }
    std::fflush(file);
    reg.AttachDataFile(file);
    for (auto _ : state) {
        std::set<uint64_t> indexes;
        benchmark::DoNotOptimize(FindMaxMateIndexes(reg, indexes, 2048, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MaxMateDiskScan64MiB)->Unit(benchmark::kMillisecond);

}  // namespace
