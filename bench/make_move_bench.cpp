// Move-path counts one half-move deeper than the tests: the search's full move makers over the
// published positions. The path count is the signature; a change to the move makers that
// leaves the rules alone keeps it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/fen.h"
#include "support/perft.h"

namespace {

struct PerftPosition {
    const char* fen;
    int depth;
};

// Published counts: 4865609, 4085603, 674624, 2103487.
const PerftPosition kPositions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4},
};

void BM_Perft(benchmark::State& state)
{
    const PerftPosition& position = kPositions[state.range(0)];
    TOwnedChessboard root;
    bool castlingMismatch = false, enPassantGiven = false;
    if (!ParseFEN(*root, position.fen, castlingMismatch, enPassantGiven)) {
        state.SkipWithError("unreadable position");
        return;
    }
    root->halfMovesLeft = root->taskHalfMoves = static_cast<uint16_t>(position.depth | 1);
    uint64_t paths = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(paths = Perft<MoveMakers::Search>(*root, position.depth));
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["paths/s"] =
        benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Perft)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
