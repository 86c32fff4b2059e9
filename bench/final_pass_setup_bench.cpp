// The once-per-node set-up of the final ordering pass on nearly bare endings: the whole set-up and
// each of its four parts per node, one whole pass with its scoring, then the pawn catch with three half-moves and the deep race
// search that the threat facts run with 15 or more half-moves left.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/heuristics_key.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/capture_knight_facts.h"
#include "heuristics/ordering/final_pass_facts.h"
#include "heuristics/ordering/ordering_context.h"
#include "heuristics/ordering/pawn_catch.h"
#include "heuristics/ordering/pawn_ending_data.h"
#include "heuristics/position/white_piece_moves.h"
#include "packing/heap_buffer.h"
#include "problems/chess_problem.h"
#include "search/probes/promotion_races.h"

namespace {

// A root with its own analysis data under a problem of its own, as the search has it.
struct TBenchRoot {
    TBenchRoot(const char* placement, uint16_t halfMoves, uint32_t heuristics = 0)
    {
        uint8_t squares[64];
        ParseFENPlacement(placement, squares);
        for (int s = 0; s < 64; ++s)
            if (squares[s])
                PutPiece(*root, static_cast<Square>(s), squares[s]);
        SetUpPosition(*root, true);
        problem->m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        problem->m_shPlies = halfMoves;
        problem->m_regTemporary.SetHashTableSize(0x4000, false);
        problem->m_regTemporary.SetCapacity(1u << 20);
        root->problem = problem.get();
        root->taskHalfMoves = halfMoves;
        root->halfMovesLeft = halfMoves;
        root->heuristics = heuristics;
        root->relaxationStage = 1;
        root->heuristicsKey = ComputeHeuristicsKey(*root);
    }

    std::unique_ptr<TChessProblem> problem = std::make_unique<TChessProblem>();  // outlives the root
    TOwnedChessboard root;
};

struct TEnding {
    const char* name;
    const char* placement;
    uint8_t loneQueenClass;
    uint8_t flightClass;
    uint32_t heuristics;
};

// White to move in each, with 9 half-moves left.
const TEnding kEndings[] = {
    {"QueenVersusPawn", "8/8/8/8/8/k7/p7/3QK3", 1, 1, 0},
    {"QueenVersusTwoPawns", "8/8/8/8/2k5/8/1pp5/4K2Q", 1, 1, 0},
    {"QueenVersusKnight", "8/8/8/4k3/8/2n5/8/Q3K3", 1, 1, 0},
    {"RookVersusPawn", "8/8/8/8/8/2k5/2p5/4K2R", 0, 1, 0},
    {"RookVersusSplitPawns", "8/8/8/k7/p6p/8/8/4K2R", 0, 1, 0},
    {"RookVersusConnectedPawns", "8/8/8/8/3kpp2/8/8/R3K3", 0, 1, 0},
    {"RookAndPawnVersusPawn", "8/8/8/3k4/1p6/8/P7/R3K3", 0, 1, 0},
    {"TwoKnights", "7k/8/5K2/8/8/4NN2/8/8", 0, 1, 0},
    {"TwoKnightsVersusPawn", "k7/8/1K6/8/p7/8/2N1N3/8", 0, 1, 0},
    {"KnightVersusPawn", "8/8/8/8/8/2k5/p7/1N2K3", 0, 1, 0},
    {"BishopVersusPawn", "8/8/8/8/8/k7/p7/2B1K3", 0, 1, 0},
    {"PawnRace", "8/p6k/8/8/8/8/6P1/K7", 0, 0, 0},
    {"PawnRaceTwoAgainstTwo", "8/5ppk/8/8/8/8/PP6/K7", 0, 0, 0},
    {"KingWalk", "8/8/1p2k3/1P6/8/4K3/8/8", 0, 0, 0},
    {"SeventhRankPawn", "8/1P4k1/8/8/8/8/6p1/K7", 0, 0, 0},
    // The capture-knight root: the probe finds the mate in 3 before the moves are scored.
    {"CaptureKnightMateInThree", "7k/8/4K3/8/8/8/8/1R5n", 0, 1, SH_CAPTUREKNIGHT},
};
constexpr int kEndingCount = static_cast<int>(sizeof kEndings / sizeof kEndings[0]);

enum Part : int { kWhole, kKingPawnPromotion, kEndingAndKingWalk, kCaptureKnight, kThreats };

void RunSetUp(TChessboard& node, const TEnding& e, int part, TFinalPassFacts& facts)
{
    switch (part) {
    case kKingPawnPromotion: SetUpKingPawnPromotionFacts(node, e.loneQueenClass, facts); return;
    case kEndingAndKingWalk: SetUpEndingAndKingWalkFacts(node, e.flightClass, facts); return;
    case kCaptureKnight: SetUpCaptureKnightFacts(node, facts); return;
    case kThreats: SetUpThreatFacts(node, e.flightClass, facts); return;
    default:
        facts.m_ucKingWalkMode = 255;
        SetUpKingPawnPromotionFacts(node, e.loneQueenClass, facts);
        if (SetUpEndingAndKingWalkFacts(node, e.flightClass, facts))
            SetUpCaptureKnightFacts(node, facts);
        SetUpThreatFacts(node, e.flightClass, facts);
    }
}

// Per node: every ending once per iteration. The parts after the first read facts of the parts
// before, which one whole set-up fills beforehand.
void BM_FinalPassSetUp(benchmark::State& state)
{
    const int part = static_cast<int>(state.range(0));
    std::unique_ptr<TBenchRoot> roots[kEndingCount];
    auto facts = std::make_unique<TFinalPassFacts[]>(kEndingCount);
    for (int i = 0; i < kEndingCount; ++i) {
        roots[i] = std::make_unique<TBenchRoot>(kEndings[i].placement, 9, kEndings[i].heuristics);
        RunSetUp(*roots[i]->root, kEndings[i], kWhole, facts[i]);
    }
    for (auto _ : state)
        for (int i = 0; i < kEndingCount; ++i) {
            RunSetUp(*roots[i]->root, kEndings[i], part, facts[i]);
            benchmark::ClobberMemory();
        }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEndingCount);
    state.counters["ms_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEndingCount,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FinalPassSetUp)->DenseRange(kWhole, kThreats)->ArgName("part")->Unit(benchmark::kMillisecond);

// One ending alone, for the table of the report.
void BM_FinalPassSetUpOf(benchmark::State& state)
{
    const TEnding& e = kEndings[state.range(0)];
    TBenchRoot r(e.placement, 9, e.heuristics);
    auto facts = std::make_unique<TFinalPassFacts>();
    for (auto _ : state) {
        RunSetUp(*r.root, e, kWhole, *facts);
        benchmark::ClobberMemory();
    }
    state.SetLabel(e.name);
}
BENCHMARK(BM_FinalPassSetUpOf)->DenseRange(0, kEndingCount - 1)->ArgName("ending")->Unit(benchmark::kMicrosecond);

// The king two steps from an undefended pawn, three half-moves: every Black reply is searched.
void BM_CanWhitePieceCatchPawn(benchmark::State& state)
{
    TBenchRoot r("7k/8/8/4p3/8/4K3/8/8", 9);  // Ke3 pe5 kh8
    bool answer = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(answer = CanWhitePieceCatchPawn(*r.root, 36, 20, 3));  // e5, e3
    state.counters["answer"] = answer;
}
BENCHMARK(BM_CanWhitePieceCatchPawn);

// The threat facts' deep race search, which runs only with 15 or more half-moves left.
void BM_CollectWhiteMovesWinningRaceDeep(benchmark::State& state)
{
    TBenchRoot r("7k/1P6/n7/8/8/8/8/K2R4", 15);  // Ka1 Rd1 Pb7 kh8 na6
    TMove moves[kMaxMoves];
    int count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(count = CollectWhiteMovesWinningRace(*r.root, 9, moves, 0));
    state.counters["moves"] = count;
}
BENCHMARK(BM_CollectWhiteMovesWinningRaceDeep)->Unit(benchmark::kMillisecond);

// A register of the reduced type in memory, every entry 3 (5 half-moves).
std::unique_ptr<TGlobalRegister> LoadBenchNoMoveRegister(uint64_t key)
{
    auto reg = std::make_unique<TGlobalRegister>(key);
    const uint64_t count = reg->GetPositionCount();
    HeapBuffer data = AllocateHeapBuffer(count);
    std::memset(data.get(), 3, count);
    reg->AttachData(std::move(data), count);
    return reg;
}

// Black to move after a White king move. Without the data file (0) the first call learns its
// absence from the disk and every later one answers 0 without touching it; with the register in
// memory (1) every call plays Black's replies and looks each one up.
void BM_GetNoMovePrecalcMateLength(benchmark::State& state)
{
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    manager.SetMemoryQuota(uint64_t{1} << 30);
    manager.SetLoader([](TGlobalRegisterManager&, TGlobalRegister&, bool, bool) { return true; });
    ResetNoMoveRegister();
    if (state.range(0) != 0)
        SetNoMoveRegisterLoader(LoadBenchNoMoveRegister);
    TBenchRoot r("8/8/p5k1/1p6/4P3/8/2K5/R7", 8);  // Kc2 Ra1 Pe4 kg6 pa6 pb5, Black to move
    r.root->problem = nullptr;
    uint16_t length = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(length = GetNoMovePrecalcMateLength(*r.root));
    state.counters["length"] = length;
    SetNoMoveRegisterLoader(nullptr);
    ResetNoMoveRegister();
    manager.UnloadAll();
    manager.SetLoader(nullptr);
}
BENCHMARK(BM_GetNoMovePrecalcMateLength)->Arg(0)->Arg(1)->ArgName("loaded");

// One whole final pass per node, set-up and scoring of every legal move, over the endings.
void BM_FinalPass(benchmark::State& state)
{
    std::unique_ptr<TBenchRoot> roots[kEndingCount];
    TMove lists[kEndingCount][kMaxMoves];
    int counts[kEndingCount];
    int moves = 0;
    for (int i = 0; i < kEndingCount; ++i) {
        roots[i] = std::make_unique<TBenchRoot>(kEndings[i].placement, 9, kEndings[i].heuristics);
        counts[i] = GenerateWhiteMovesBounded(*roots[i]->root, lists[i]);
        moves += counts[i];
    }
    TMove work[kMaxMoves];
    for (auto _ : state)
        for (int i = 0; i < kEndingCount; ++i) {
            TOrderingContext ctx;
            ctx.m_nCount = counts[i];
            ctx.m_cLoneQueenClass = static_cast<int8_t>(kEndings[i].loneQueenClass);
            ctx.m_cFlightClass = static_cast<int8_t>(kEndings[i].flightClass);
            std::copy_n(lists[i], counts[i], work);
            benchmark::DoNotOptimize(RunFinalPass(*roots[i]->root, ctx, work));
            benchmark::ClobberMemory();
        }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEndingCount);
    state.counters["moves_per_node"] = static_cast<double>(moves) / kEndingCount;
    state.counters["s_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * kEndingCount,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FinalPass)->Unit(benchmark::kMillisecond);

}  // namespace
