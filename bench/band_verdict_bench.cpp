// The move verdict's king-band and main-diagonal sections, each alone in the heuristic set, over
// a fixed table of reply positions (White to move after a Black reply) from the sample problems,
// and the verdict's escape estimate in its three modes over the same table. per_call is the time
// of one call averaged over the table; allocations counts the heap allocations of the whole run,
// which must stay 0.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/verdict_king_escapes.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "problems/epd.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kTaskHalfMoves = 13;

// A root of its own (its node slots hold the line) and the reply node two half-moves below it.
struct TReplyPosition {
    std::unique_ptr<TOwnedChessboard> root;
    TChessboard* node = nullptr;
    TMove reply{};
};

// From every sample problem, the first legal Black reply to each of White's first two legal moves.
std::vector<TReplyPosition> ReplyPositions()
{
    std::vector<TReplyPosition> table;
    for (const char* file : {"sample.epd", "verdict.epd"}) {
        std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/" + file);
        for (std::string line; std::getline(in, line);) {
            if (IsEpdSkipLine(line))
                continue;
            const TEpdProblem epd = ParseEpdLine(line);
            for (int k = 0; k < 2; ++k) {
                TReplyPosition r;
                r.root = std::make_unique<TOwnedChessboard>();
                TChessboard& root = **r.root;
                for (int s = 0; s < 64; ++s)
                    if (epd.squares[s])
                        PutPiece(root, static_cast<Square>(s), epd.squares[s]);
                if (!TrySetUpPosition(root, true))
                    break;
                root.taskHalfMoves = root.halfMovesLeft = kTaskHalfMoves;
                TMove white[kMaxSideMoves];
                const int nw = GenerateAllWhiteMoves(root, white);
                TChessboard* after = nullptr;
                for (int i = 0, legal = 0; i < nw && !after; ++i) {
                    TChessboard& child = NextNodeSlot(root);
                    if (MakeWhiteMoveQuickGui(child, white[i]) == kMoveMade && legal++ == k)
                        after = &child;
                }
                if (!after)
                    continue;
                TMove black[kMaxSideMoves];
                const int nb = GenerateAllBlackMoves(*after, black);
                for (int i = 0; i < nb && !r.node; ++i) {
                    TChessboard& child = NextNodeSlot(*after);
                    if (MakeBlackMoveReplay(child, black[i]) == kMoveMade) {
                        r.node = &child;
                        r.reply = black[i];
                    }
                }
                if (r.node)
                    table.push_back(std::move(r));
            }
        }
    }
    return table;
}

std::vector<TReplyPosition>& Table()
{
    static std::vector<TReplyPosition> table = ReplyPositions();
    return table;
}

// The section's bit alone; the main-diagonal section also needs the band and a traced square.
void Prepare(TReplyPosition& r, uint32_t bit)
{
    TChessboard& node = *r.node;
    TThreadAnalysisData& data = *node.analysisData;
    node.heuristics = bit == SH_DONTLEAVEMAINDIAGONAL ? bit | SH_DONTLETKINGOUTOFBAND : bit;
    data.m_ucDiagonalPieceSquare = kNoSquare;
    for (int s = 0; s < 64 && bit == SH_DONTLEAVEMAINDIAGONAL; ++s)
        if (node.parent->parent->squares[s] == WHITE_BISHOP || node.parent->parent->squares[s] == WHITE_QUEEN) {
            data.m_ucDiagonalPieceSquare = static_cast<uint8_t>(s);
            break;
        }
}

void BM_BandVerdict(benchmark::State& state, uint32_t bit)
{
    std::vector<TReplyPosition>& table = Table();
    for (TReplyPosition& r : table)
        Prepare(r, bit);
    int64_t calls = 0, objections = 0;
    const uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        for (TReplyPosition& r : table) {
            TMove reply = r.reply;
            const int8_t v = GetMoveHeuristicVerdict(*r.node, &reply);
            objections += v > 0;
            benchmark::DoNotOptimize(v);
        }
        calls += static_cast<int64_t>(table.size());
    }
    // Read before the counters below: storing a counter allocates.
    const uint64_t allocations = HeapAllocationCount() - allocationsBefore;
    state.counters["positions"] = static_cast<double>(table.size());
    state.counters["objections"] =
        benchmark::Counter(static_cast<double>(objections) / static_cast<double>(state.iterations()));
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_BandVerdict, band, SH_DONTLETKINGOUTOFBAND);
BENCHMARK_CAPTURE(BM_BandVerdict, band_two, SH_DONTLETKINGOUTOFBAND_TWO);
BENCHMARK_CAPTURE(BM_BandVerdict, main_diagonal, SH_DONTLEAVEMAINDIAGONAL);
BENCHMARK_CAPTURE(BM_BandVerdict, none, 0u);

void BM_CountBlackKingEscapesForVerdict(benchmark::State& state)
{
    const int8_t mode = static_cast<int8_t>(state.range(0));
    std::vector<TReplyPosition>& table = Table();
    int64_t calls = 0;
    const uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        for (TReplyPosition& r : table)
            benchmark::DoNotOptimize(CountBlackKingEscapesForVerdict(*r.node, 2, mode));
        calls += static_cast<int64_t>(table.size());
    }
    state.counters["allocations"] = static_cast<double>(HeapAllocationCount() - allocationsBefore);
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CountBlackKingEscapesForVerdict)->Arg(0)->Arg(1)->Arg(-1);

}  // namespace
