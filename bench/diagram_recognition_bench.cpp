// Reading a diagram from a picture of 2000 x 2000 pixels: a board of 8 x 240 pixels in a white
// margin, with rooks and queens of both colours. The picture is converted to grey once and the
// histogram samples every fourth byte; the counter reports the pieces read.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "problems/diagram_recognition.h"

namespace {

constexpr int kSide = 2000;
constexpr int kSquare = 240;
constexpr int kMargin = (kSide - 8 * kSquare) / 2;

std::vector<uint32_t> Diagram()
{
    std::vector<uint8_t> grey(static_cast<size_t>(kSide) * kSide, 255);
    auto at = [&](int x, int y) -> uint8_t& { return grey[static_cast<size_t>(y) * kSide + static_cast<size_t>(x)]; };
    for (int y = 0; y < 8 * kSquare; ++y)
        for (int x = 0; x < 8 * kSquare; ++x)
            if ((x / kSquare + 7 - y / kSquare) % 2 == 0)
                at(kMargin + x, kMargin + y) = 160;
    // Blocks: narrow ones read as rooks, wide ones as queens.
    for (int file = 0; file < 8; ++file) {
        for (const int rank : {1, 6}) {
            const bool wide = file % 2 == 0;
            const bool white = rank == 1;
            const int x0 = kMargin + file * kSquare + (wide ? 40 : 90), x1 = x0 + (wide ? 160 : 60);
            const int y0 = kMargin + (7 - rank) * kSquare + 50, y1 = y0 + 140;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const bool outline = x - x0 < 3 || x1 - x < 3 || y - y0 < 3 || y1 - y < 3;
                    at(x, y) = white && !outline ? 255 : 0;
                }
        }
    }
    std::vector<uint32_t> pixels(grey.size());
    for (size_t i = 0; i < grey.size(); ++i)
        pixels[i] = 0xFF000000u | grey[i] * 0x010101u;
    return pixels;
}

void BM_RecognizeBoard(benchmark::State& state)
{
    const std::vector<uint32_t> pixels = Diagram();
    int pieces = 0;
    for (auto _ : state) {
        TDiagramRecognizer recognizer;
        benchmark::DoNotOptimize(recognizer.RecognizeBoard(kSide, kSide, pixels.data(), kSide));
        pieces = 0;
        for (const uint8_t code : recognizer.m_aucResult)
            pieces += code != 0 ? 1 : 0;
    }
    state.counters["pieces"] = pieces;
    state.counters["pixels"] = static_cast<double>(pixels.size());
}
BENCHMARK(BM_RecognizeBoard)->Unit(benchmark::kMillisecond);

}  // namespace
