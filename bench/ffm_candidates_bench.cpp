// The forced-mate candidate generators, node and root members of every type, plain and Verified,
// each timed over a fixed table of White-to-move positions (the positions after every legal Black
// move of a few endgames); per_call is the time of one call averaged over the table. Then the
// candidate-evaluation search with budgets 6 and 8 on the positions right after a Black capture
// of a White officer: per_call and nodes, the search's node entries per pass over the table.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_roots.h"
#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "ffm/ffm_candidates.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black to move in each.
constexpr std::array<const char*, 12> kBasePositions = {
    "5k2/2P2ppp/8/4N3/8/8/5PPP/1R4K1",                 // a pawn on the seventh, the back rank
    "1r2k3/3P1P2/8/8/8/8/6PP/2R1R1K1",                 // two pawns on the seventh
    "k1b5/8/8/1N6/4b3/8/8/1R4K1",                      // a rook behind a knight on the king's file
    "6k1/8/4N3/8/8/1B6/8/1q4K1",                       // a bishop behind a knight, a black queen to check
    "3k4/8/2PP4/8/8/8/1r6/5K2",                        // pawns on the sixth, a rook to check
    "5rk1/2P3pp/8/8/8/8/5PPP/2q3K1",                   // a pawn on the seventh, queen checks
    "r1b2rk1/ppq2ppp/2n5/3Q4/2B5/5N2/PP3PPP/R1B2RK1",  // a middlegame, officers en prise
    "2r3k1/5ppp/8/1Q6/8/4B3/1n3PPP/3R2K1",             // the queen and rook en prise
    "k7/pp3R2/8/8/4n3/8/3Q1PPP/6K1",                   // a knight forks
    "3r2k1/5ppp/4b3/8/2N5/1B6/5PPP/3R2K1",             // bishops and rooks to take
    "6k1/pp3p1p/6p1/8/3q4/2N2Q2/PP3PPP/6K1",           // queens face each other
    "4r1k1/5ppp/8/3B4/8/2N5/q4PPP/3R2K1",              // a rook, bishop and knight to take
};
constexpr uint16_t kTask = 21;

struct TTable {
    TChessProblem problem;
    std::vector<std::unique_ptr<TOwnedChessboard>> nodes;
};

// Keeps `child` (White to move) in the table, as a root of its own under the FindForcedMate
// heuristic.
void Keep(TTable& table, const TChessboard& child)
{
    auto node = std::make_unique<TOwnedChessboard>(child);
    (*node)->parent = nullptr;
    (*node)->heuristics = SH_FINDFORCEDMATE;
    table.nodes.push_back(std::move(node));
}

// The Black moves of `node` that are made; with `officerCaptures` only the captures of a White
// officer. Each made move is handed to `use` with its position.
template <class TUse>
void ForBlackMoves(TChessboard& node, bool officerCaptures, TUse use)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        const bool takesOfficer = IsWhiteOfficer(node.squares[moves[i].to]);
        TChessboard& child = NextNodeSlot(node);
        if ((!officerCaptures || takesOfficer) && MakeBlackMove(child, moves[i]) == kMoveMade)
            use(child);
    }
}

// The positions after every legal Black move of the base positions, White to move, with
// `halfMoves` left. With `officerCaptures`: the positions after a Black move, a White move and a
// Black capture of a White officer, at most four from each base position.
TTable& Table(bool officerCaptures, uint16_t halfMoves)
{
    constexpr size_t kCapturesPerBase = 4;
    const auto build = [](bool captures, uint16_t h) {
        auto table = std::make_unique<TTable>();
        table->problem.m_regTemporary.SetHashTableSize(1u << 16, false);
        table->problem.m_regTemporary.SetCapacity(1u << 20);
        for (const char* placement : kBasePositions) {
            TOwnedChessboard base;
            SetUpBenchRoot(*base, table->problem, placement, kTask, static_cast<uint16_t>(h + (captures ? 3 : 1)));
            if (!captures) {
                ForBlackMoves(*base, false, [&](TChessboard& child) { Keep(*table, child); });
                continue;
            }
            const size_t first = table->nodes.size();
            ForBlackMoves(*base, false, [&](TChessboard& c1) {
                TMove moves[kMaxSideMoves];
                const int count = GenerateAllWhiteMoves(c1, moves);
                for (int i = 0; i < count && table->nodes.size() - first < kCapturesPerBase; ++i) {
                    TChessboard& c2 = NextNodeSlot(c1);
                    if (MakeWhiteMove(c2, moves[i]) != kMoveMade)
                        continue;
                    ForBlackMoves(c2, true, [&](TChessboard& c3) {
                        if (table->nodes.size() - first < kCapturesPerBase)
                            Keep(*table, c3);
                    });
                }
            });
        }
        return table;
    };
    static const std::unique_ptr<TTable> all = build(false, 9);
    static const std::unique_ptr<TTable> captures11 = build(true, 11);
    static const std::unique_ptr<TTable> captures19 = build(true, 19);
    if (!officerCaptures)
        return *all;
    return halfMoves > 11 ? *captures19 : *captures11;
}

// Each pass starts from an empty temporary register, outside the timing.
void ClearRegister(benchmark::State& state, TTable& table)
{
    state.PauseTiming();
    table.problem.m_regTemporary.Clear(1, true);
    table.problem.m_regTemporary.Clear(-1, true);
    state.ResumeTiming();
}

void PerCall(benchmark::State& state, size_t positions)
{
    state.counters["positions"] = static_cast<double>(positions);
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(positions),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

using TRootGenerator = uint8_t (*)(TChessboard&, TMove*, TMove, bool);

constexpr TRootGenerator kRootMembers[10][2] = {
    {GenerateFfmRootCandidates0, GenerateFfmRootCandidates0},
    {GenerateFfmRootCandidates1, GenerateFfmRootCandidates1Verified},
    {GenerateFfmRootCandidates2, GenerateFfmRootCandidates2Verified},
    {GenerateFfmRootCandidates3, GenerateFfmRootCandidates3Verified},
    {GenerateFfmRootCandidates4, GenerateFfmRootCandidates4Verified},
    {GenerateFfmRootCandidates5, GenerateFfmRootCandidates5Verified},
    {GenerateFfmRootCandidates6, GenerateFfmRootCandidates6Verified},
    {GenerateFfmRootCandidates7, GenerateFfmRootCandidates7Verified},
    {GenerateFfmRootCandidates8, GenerateFfmRootCandidates8Verified},
    {GenerateFfmRootCandidates9, GenerateFfmRootCandidates9Verified},
};

// Arguments: the type, then VerifyHeuristics (0 plain, 1 Verified).
void BM_FfmNodeCandidates(benchmark::State& state)
{
    const auto type = static_cast<uint8_t>(state.range(0));
    const bool verified = state.range(1) != 0;
    TTable& table = Table(false, 9);
    TMove list[kMaxMoves];
    uint64_t listed = 0;
    for (auto _ : state) {
        ClearRegister(state, table);
        listed = 0;
        for (const auto& n : table.nodes)
            listed += verified ? FfmGeneratorDispatchVerified(**n, type, list, true)
                               : FfmGeneratorDispatch(**n, type, list, true);
    }
    PerCall(state, table.nodes.size());
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_FfmNodeCandidates)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})
    ->Unit(benchmark::kNanosecond);

// The root move of each position is its first legal White move.
void BM_FfmRootCandidates(benchmark::State& state)
{
    const auto type = static_cast<uint8_t>(state.range(0));
    const TRootGenerator generate = kRootMembers[type][state.range(1) != 0 ? 1 : 0];
    TTable& table = Table(false, 9);
    std::vector<TMove> rootMoves;
    for (const auto& n : table.nodes) {
        TMove moves[kMaxSideMoves];
        const int count = GenerateAllWhiteMoves(**n, moves);
        rootMoves.push_back(count > 0 ? moves[0] : TMove{});
    }
    TMove list[kMaxMoves];
    uint64_t listed = 0;
    for (auto _ : state) {
        ClearRegister(state, table);
        listed = 0;
        for (size_t i = 0; i < table.nodes.size(); ++i)
            listed += generate(**table.nodes[i], list, rootMoves[i], true);
    }
    PerCall(state, table.nodes.size());
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_FfmRootCandidates)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})
    ->Unit(benchmark::kNanosecond);

// Arguments: the budget (6 or 8) and the half-moves left (11, or 19 for the deeper case).
void BM_FfmSearchForCandidates(benchmark::State& state)
{
    const auto budget = static_cast<uint16_t>(state.range(0));
    const auto halfMoves = static_cast<uint16_t>(state.range(1));
    TTable& table = Table(true, halfMoves);
    uint64_t nodes = 0, mates = 0;
    for (auto _ : state) {
        nodes = 0;
        mates = 0;
        ClearRegister(state, table);
        for (const auto& n : table.nodes) {
            const uint64_t before = (*n)->analysisData->m_ullFfmNodeCount;
            mates += FfmSearchForCandidates(**n, budget);
            nodes += (*n)->analysisData->m_ullFfmNodeCount - before;
        }
    }
    PerCall(state, table.nodes.size());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["mates"] = static_cast<double>(mates);
}
BENCHMARK(BM_FfmSearchForCandidates)
    ->Args({6, 11})
    ->Args({8, 11})
    ->Args({6, 19})
    ->Args({8, 19})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
