// The forced-mate roots against the brute-force mate search by the rules: every first move a root
// answers 1 for is a key, on random small positions and on the sample problems; the roots with
// and without the moves log answer alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/epd_tasks.h"
#include "board/heuristics_key.h"
#include "board/side_moves.h"
#include "ffm/ffm_root_analysis.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "problems/epd.h"
#include "problems/program_options.h"
#include "solve/key_search.h"
#include "support/brute_force_mate.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/console_output.h"

namespace {

using TRoot = int8_t (*)(TChessboard&, uint16_t);

struct RootInstance {
    uint8_t type;
    int8_t verify;
    TRoot plain;
    TRoot logged;
};

template <int8_t VerifyHeuristics, size_t... Types>
constexpr std::array<RootInstance, sizeof...(Types)> InstancesOfMode(std::index_sequence<Types...>)
{
    return {{{static_cast<uint8_t>(Types), VerifyHeuristics,
        &FfmRootAnalysis<static_cast<uint8_t>(Types), VerifyHeuristics, false>,
        &FfmRootAnalysis<static_cast<uint8_t>(Types), VerifyHeuristics, true>}...}};
}

std::vector<RootInstance> AllInstances()
{
    std::vector<RootInstance> all;
    for (const auto& mode : {InstancesOfMode<1>(std::make_index_sequence<kFfmTypeCount>()),
             InstancesOfMode<0>(std::make_index_sequence<kFfmTypeCount>()),
             InstancesOfMode<-1>(std::make_index_sequence<kFfmTypeCount>())})
        all.insert(all.end(), mode.begin(), mode.end());
    return all;
}

std::string InstanceName(const RootInstance& r)
{
    return "FfmRootAnalysis<" + std::to_string(r.type) + ", " + std::to_string(r.verify) + ">";
}

struct Counts {
    int moves = 0;
    int answers = 0;    // answers 1
    int keys = 0;       // answers 1 the brute force confirms
    int explained = 0;  // answers 1 that only the search's own make-move refusals explain
};

// The root of `r` (logged or not) on `node` for the preset `move`, under a fresh problem with a
// task of `task` half-moves and the FindForcedMate heuristic alone.
int8_t RunRoot(const RootInstance& r, bool logged, TChessboard& node, const TMove& move, uint16_t task, uint16_t h)
{
    const auto problem = std::make_unique<TChessProblem>();
    AttachProblem(node, *problem, task, h);
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    TThreadAnalysisData& data = *node.analysisData;
    const uint8_t kept = data.FfmType;
    data.FfmType = r.type;
    data.m_FfmPresetMove = move;
    const int8_t answer = (logged ? r.logged : r.plain)(node, kFfmRootBudget);
    data.FfmType = kept;
    node.problem = nullptr;
    return answer;
}

// Every legal first move of `node` through the root of `r`, logged and not; an answer 1 must be a
// brute-force key within `h` half-moves.
void CheckFirstMoves(const RootInstance& r, TChessboard& node, uint16_t h, uint16_t task, const std::string& where,
    Counts& counts)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TMove move = moves[i];
        if (MakeWhiteMoveQuickGui(NextNodeSlot(node), move) == kMoveRefused)
            continue;
        ++counts.moves;
        const int8_t plain = RunRoot(r, false, node, moves[i], task, h);
        const int8_t logged = RunRoot(r, true, node, moves[i], task, h);
        EXPECT_EQ(plain, logged) << InstanceName(r) << " " << where << " move " << LongAlgebraicText(moves[i]);
        if (plain != 1)
            continue;
        ++counts.answers;
        TChessboard& child = NextNodeSlot(node);
        move = moves[i];
        MakeWhiteMoveQuickGui(child, move);
        if (BruteBlackIsMated(child, h - 1)) {
            ++counts.keys;
        } else if (BlackIsMatedWith<SearchMakers>(child, h - 1)) {
            ++counts.explained;
            std::printf("  %s %s: %s is a key only with the search's make-move refusals\n", InstanceName(r).c_str(),
                where.c_str(), LongAlgebraicText(moves[i]).c_str());
        } else {
            ADD_FAILURE() << InstanceName(r) << " " << where << ": " << LongAlgebraicText(moves[i])
                          << " answered 1 but is no key within " << h << " half-moves";
        }
    }
}

// `count` random positions (mates in 2 to 4: 3, 5 and 7 half-moves) for every root instance.
void RunRandomRoots(int count, std::initializer_list<uint16_t> halfMoves)
{
    ScratchDir dir{ScratchOptions{.workingDirectory = true}};
    LogMoves = 1;
    Counts total;
    for (const RootInstance& r : AllInstances()) {
        Counts counts;
        for (const uint16_t h : halfMoves) {
            const unsigned seed = 7919u * r.type + 31u * h + static_cast<unsigned>(r.verify + 1);
            ForRandomMatePositions(seed, count, [&](TChessboard& node, int index) {
                CheckFirstMoves(r, node, h, static_cast<uint16_t>(h + 8),
                    "h " + std::to_string(h) + " position " + std::to_string(index), counts);
            });
        }
        std::printf("%s: %d moves, %d answers 1, %d keys, %d explained\n", InstanceName(r).c_str(), counts.moves,
            counts.answers, counts.keys, counts.explained);
        total.keys += counts.keys;
    }
    LogMoves = 0;
    EXPECT_GT(total.keys, 0) << "no root answer was a key: the run proves nothing";
}

TEST(FfmRootDifferential, RootAnswersAreKeysOnRandomPositions) { RunRandomRoots(6, {3, 5}); }

TEST(LongRunFfmRootDifferential, RootAnswersAreKeysOnRandomPositions) { RunRandomRoots(200, {3, 5, 7}); }

// On the sample problems of two moves or more (a root runs from more than one half-move left)
// every first move a root answers 1 for is a stored key. A root built from
// the placement alone has every castling right its kings and rooks at home allow and no
// en-passant capture, so the problems whose fields say otherwise are left out.
void CheckSampleKeys(const std::vector<RootInstance>& instances)
{
    std::ifstream in(std::string(BRENNACK_SAMPLE_DIR) + "/sample.epd");
    ASSERT_TRUE(in);
    int problems = 0, answers = 0;
    for (std::string line; std::getline(in, line);) {
        if (IsEpdSkipLine(line))
            continue;
        const TEpdProblem epd = ParseEpdLine(line);
        const TKeySearchPosition implied = KeySearchPositionFromSquares(epd.squares, epd.mateMoves);
        if (epd.mateMoves < 2 || epd.enPassant != kNoSquare ||
            !std::equal(std::begin(epd.castling), std::end(epd.castling), implied.castling))
            continue;
        ++problems;
        SCOPED_TRACE(epd.id);
        std::string keys = epd.Opcode("keys") ? *epd.Opcode("keys") : std::string();
        const auto h = static_cast<uint16_t>(2 * epd.mateMoves - 1);
        TestPosition p(epd.position.c_str(), {.derive = Derive::SetUpClear, .halfMoves = h, .task = h});
        TMove moves[kMaxSideMoves];
        const int count = GenerateAllWhiteMoves(p.Node(), moves);
        for (const RootInstance& r : instances) {
            for (int i = 0; i < count; ++i) {
                TMove move = moves[i];
                if (MakeWhiteMoveQuickGui(NextNodeSlot(p.Node()), move) == kMoveRefused)
                    continue;
                if (RunRoot(r, false, p.Node(), moves[i], h, h) != 1)
                    continue;
                ++answers;
                const std::string text = LongAlgebraicText(moves[i]);
                EXPECT_NE((" " + keys + " ").find(" " + text + " "), std::string::npos)
                    << InstanceName(r) << " answered 1 for " << text << ", not a key";
            }
        }
    }
    std::printf("%d sample problems, %d root answers 1\n", problems, answers);
    EXPECT_GT(problems, 10);
    EXPECT_GT(answers, 0);
}

// Each type once, the modes taking turns; the long run takes all 30 instances.
TEST(FfmRootDifferential, RootAnswersAreSampleKeys)
{
    std::vector<RootInstance> instances;
    for (const RootInstance& r : AllInstances())
        if (r.verify == static_cast<int8_t>(r.type % 3) - 1)
            instances.push_back(r);
    ASSERT_EQ(instances.size(), kFfmTypeCount);
    CheckSampleKeys(instances);
}

TEST(LongRunFfmRootDifferential, RootAnswersAreSampleKeys) { CheckSampleKeys(AllInstances()); }

}  // namespace

namespace {

std::atomic<int> g_nRootEntries{0};

void CountRootEntries(const TFfmSearchRecord& r)
{
    if (r.event == FfmSearchEvent::Entry && r.tuple.m_shLookForQuickerMateDepth == kFfmRootRecordDepth)
        g_nRootEntries.fetch_add(1, std::memory_order_relaxed);
}

// A solve whose root holds SH_FINDFORCEDMATE runs the roots on its first moves (two root threads:
// the worker loop hands each first move to the root dispatch): its keys are still the stored ones.
TEST(FfmRootDifferential, FindForcedMateSolveFindsTheSampleKeys)
{
    g_nRootEntries = 0;
    const TFfmSearchRecorder recorder = SetFfmSearchRecorder(&CountRootEntries);
    std::vector<std::string> keys;
    const std::vector<TKeySearchPosition> tasks = ReadEpdKeyTasks("sample.epd", &keys);
    ASSERT_FALSE(tasks.empty());
    const TConsoleWriter previous = SetConsoleWriter(&DiscardConsoleText);
    for (size_t t = 0; t < tasks.size(); ++t) {
        SCOPED_TRACE(keys[t]);
        TKeySearchLimits limits;
        limits.heuristics = SH_FINDFORCEDMATE;
        limits.threads = 2;
        std::string found;
        for (const TMove& key : FindKeys(tasks[t], limits).keys)
            found.append(found.empty() ? "" : " ").append(LongAlgebraicText(key));
        EXPECT_EQ(found, keys[t]);
    }
    SetConsoleWriter(previous);
    SetFfmSearchRecorder(recorder);
    EXPECT_GT(g_nRootEntries.load(), 0);
}

}  // namespace
