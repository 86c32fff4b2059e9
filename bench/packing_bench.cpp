// Packed-buffer benchmarks: random-access Get on a 16-bit LZW buffer, and packing speed on a
// 16 MiB input of precalculated-data-like values.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "packing/lz4_packers.h"
#include "packing/random_access_lzw_buffer.h"
#include "tests/packing/packing_test_data.h"

namespace {

using namespace RandomAccessLZWBuffer;
using packing_test::MateLikeValues;

// 16 MiB, or 16,777,216 bytes. The throughput figures below are all based on this unpacked size.
constexpr size_t kInputBytes = size_t(16) << 20;
// 64 times 16384, the second template argument of the buffers below, which makes 1,048,576
// elements or 2 MiB as uint16_t.
constexpr size_t kGetElements = size_t(64) * 16384;

// The fixed seed gives both Get benchmarks the same index sequence, so their times compare like
// with like. The count must not be zero, because it is the divisor of the modulo.
std::vector<uint64_t> RandomIndexes(uint64_t count)
{
    std::mt19937_64 rng(7);
    // The length must stay a power of two, because RunGet wraps its position with a bit mask.
    std::vector<uint64_t> indexes(4096);
    for (uint64_t& i : indexes)
        i = rng() % count;
    return indexes;
}

// The buffer must already hold kGetElements elements, since the indexes run up to that count less
// one. They are drawn before the loop, which keeps the random generator out of the timing.
void RunGet(benchmark::State& state, CRandomAccessPackedBufferBase& buffer)
{
    const std::vector<uint64_t> indexes = RandomIndexes(kGetElements);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer.Get(indexes[k], false));
        // At k = 4095 the sum 4096 masked with 4095 gives 0, so the list repeats without a
        // division or a branch in the timed loop.
        k = (k + 1) & (indexes.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LZWGet16InMemory(benchmark::State& state)
{
    const std::vector<uint16_t> data = MateLikeValues<uint16_t>(kGetElements, 1);
    CRandomAccessLZWBuffer<uint16_t, 16384, 8, true> buffer(false);
    // After SkipWithError the range-for loop over the state runs no iterations, so RunGet makes no
    // Get call on a buffer that failed to pack.
    if (!buffer.PackElements(data.size(), data.data()))
        state.SkipWithError("packing failed");
    RunGet(state, buffer);
}
BENCHMARK(BM_LZWGet16InMemory);

void BM_LZWGet16FileBacked(benchmark::State& state)
{
    const std::vector<uint16_t> data = MateLikeValues<uint16_t>(kGetElements, 1);
    CRandomAccessLZWBuffer<uint16_t, 16384, 8, true> packer(false);
    const std::string path = (std::filesystem::temp_directory_path() / "brennack_bench.packed.lzw").string();
    CRandomAccessLZWBuffer<uint16_t, 16384, 8, true> buffer(false);
    // The order matters: the image must be packed before it is saved and saved before it is
    // loaded. The short circuit stops at the first step that fails. Reading through a second
    // buffer makes the Gets use what was loaded from the file.
    if (!packer.PackElements(data.size(), data.data()) || !packer.SaveImage(path, false, kPackedFlagWideElements) ||
        !buffer.LoadPackedFile(path, true))
        state.SkipWithError("packing or loading failed");
    RunGet(state, buffer);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LZWGet16FileBacked);

void BM_LZWPackElements8(benchmark::State& state)
{
    const std::vector<uint8_t> data = MateLikeValues<uint8_t>(kInputBytes, 2);
    CRandomAccessLZWBuffer<uint8_t, 16384, 1, false> writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.PackElements(data.size(), data.data()));
    state.SetBytesProcessed(state.iterations() * kInputBytes);
    // Read after the loop, so it describes the result of the last pass; the same input is packed
    // every time.
    state.counters["packed"] = static_cast<double>(writer.GetMemorySize());
}
BENCHMARK(BM_LZWPackElements8)->Unit(benchmark::kMillisecond);

template <bool Extended>
void BM_Compress(benchmark::State& state)
{
    const std::vector<uint8_t> data = MateLikeValues<uint8_t>(kInputBytes, 3);
    uint64_t packed = 0;
    for (auto _ : state) {
        // A new output buffer for each pass means that no pass starts with the previous one's
        // result; its release is part of the measured time.
        HeapBuffer out;
        const bool ok = Extended ? CompressLZ4e(data.data(), data.size(), out, packed)
                                 : CompressLZ4(data.data(), data.size(), out, packed);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(state.iterations() * kInputBytes);
    state.counters["packed"] = static_cast<double>(packed);
}
BENCHMARK(BM_Compress<false>)->Name("BM_CompressLZ4")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Compress<true>)->Name("BM_CompressLZ4e")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DecompressLZ4(benchmark::State& state)
{
    const std::vector<uint8_t> data = MateLikeValues<uint8_t>(kInputBytes, 3);
    HeapBuffer image;
    uint64_t packed = 0;
    // Packing happens once, outside the loop, so only decompression is timed.
    if (!CompressLZ4(data.data(), data.size(), image, packed))
        state.SkipWithError("packing failed");
    for (auto _ : state) {
        HeapBuffer out;
        uint64_t length = 0;
        benchmark::DoNotOptimize(DecompressLZ4(image.get(), packed, out, length));
    }
    // Counts unpacked bytes, not the smaller image read, so the rate can be set beside that of the
    // compression benchmarks.
    state.SetBytesProcessed(state.iterations() * kInputBytes);
}
BENCHMARK(BM_DecompressLZ4)->Unit(benchmark::kMillisecond);

}  // namespace
