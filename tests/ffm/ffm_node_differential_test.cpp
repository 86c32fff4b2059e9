// The FfmSearch node against the brute-force mate search by the rules, on random small positions:
// every answer 1 is a mate within the node's half-moves and budget, every mate it stores holds,
// and instances that differ only in the moves log or the register give the same answers.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "support/brute_force_mate.h"
#include "support/ffm_differential.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

using TSearch = int8_t (*)(TChessboard& node, uint16_t budget);

// The plain node of each type and VerifyHeuristics (register on, no log, no cap, depth 9).
template <uint8_t T>
constexpr std::array<TSearch, 3> kPlainByVerify = {&FfmSearch<T, -1, 0, 1, 0, 9>, &FfmSearch<T, 0, 0, 1, 0, 9>,
    &FfmSearch<T, 1, 0, 1, 0, 9>};

template <size_t... T>
constexpr std::array<std::array<TSearch, 3>, sizeof...(T)> PlainTable(std::index_sequence<T...>)
{
    return {kPlainByVerify<static_cast<uint8_t>(T)>...};
}
constexpr auto kPlain = PlainTable(std::make_index_sequence<10>());

constexpr std::array<int8_t, 3> kVerify = {-1, 0, 1};
// Half-moves left: 7, so that budgets 2 to 4 cut the task; 5 in the quick run for the long
// budgets.
constexpr uint16_t kHalfMoves = 7;
constexpr uint16_t kQuickHalfMoves = 5;
constexpr uint16_t kTask = 21;

// The budgets of the sweep: short caps that cut the task, and none.
constexpr std::array<uint16_t, 4> kBudgets = {2, 3, 4, 0x7FFE};

// One run of `count` positions of a type, VerifyHeuristics (index into kVerify) and budget.
void RunCase(uint8_t type, size_t verify, uint16_t budget, int count, uint16_t halfMoves = kHalfMoves)
{
    const std::string name = "FfmSearch type " + std::to_string(type) + " verify " + std::to_string(kVerify[verify]);
    SCOPED_TRACE(name + " budget " + std::to_string(budget));
    const TFfmDifferentialCase c{name.c_str(), kPlain[type][verify], type, budget, halfMoves};
    const unsigned seed = 980u + 17u * type + 5u * static_cast<unsigned>(verify) + budget;
    EXPECT_EQ(RunFfmDifferential(c, seed, count, kTask).positions, count);
}

// The node instances that differ from the plain one only in the moves log, or only in the
// register.
template <uint8_t T>
constexpr std::array<TSearch, 3> kTwins = {&FfmSearch<T, 0, 0, 1, 0, 9>, &FfmSearch<T, 0, 1, 1, 0, 9>,
    &FfmSearch<T, 0, 0, 0, 0, 9>};
template <size_t... T>
constexpr std::array<std::array<TSearch, 3>, sizeof...(T)> TwinTable(std::index_sequence<T...>)
{
    return {kTwins<static_cast<uint8_t>(T)>...};
}
constexpr auto kTwinTable = TwinTable(std::make_index_sequence<10>());

}  // namespace

// Every type, each with one VerifyHeuristics and budget of the sweep in turn, on 40 positions.
TEST(FfmNodeDifferential, FoundMatesAreReal)
{
    for (uint8_t type = 0; type < 10; ++type) {
        const uint16_t budget = kBudgets[type % kBudgets.size()];
        RunCase(type, type % kVerify.size(), budget, 40, budget <= 3 ? kHalfMoves : kQuickHalfMoves);
    }
}

// The whole sweep: every type, VerifyHeuristics and budget on 200 positions.
TEST(LongRunFfmNodeDifferential, FoundMatesAreReal)
{
    for (uint8_t type = 0; type < 10; ++type)
        for (size_t v = 0; v < kVerify.size(); ++v)
            for (const uint16_t budget : kBudgets)
                RunCase(type, v, budget, 200);
}

// The moves log and the register change what a node writes, never its answer: each position is
// searched by the three twins, each under a fresh problem, the log going into a scratch folder.
TEST(FfmNodeDifferential, LogAndRegisterTwinsAnswerAlike)
{
    const ScratchDir scratch({.workingDirectory = true});
    LogMoves = 1;
    int mates = 0;
    for (uint8_t type = 0; type < 10; ++type) {
        SCOPED_TRACE(int{type});
        ForRandomMatePositions(700u + type, 6, [&](TChessboard& node, int index) {
            std::array<int8_t, 3> answers{};
            for (size_t twin = 0; twin < answers.size(); ++twin) {
                const auto problem = std::make_unique<TChessProblem>();
                AttachProblem(node, *problem, kTask, 5);
                node.heuristics = SH_FINDFORCEDMATE;
                node.heuristicsKey = ComputeHeuristicsKey(node);
                node.analysisData->FfmType = type;
                answers[twin] = kTwinTable[type][twin](node, 0x7FFE);
                node.problem = nullptr;
            }
            EXPECT_EQ(answers[1], answers[0]) << "log twin, position " << index;
            EXPECT_EQ(answers[2], answers[0]) << "register twin, position " << index;
            mates += answers[0];
        });
    }
    LogMoves = 0;
    EXPECT_GT(mates, 0);
}
