// The officer-capture fallback of the FindForcedMate move loops: its gates on White's force and
// the analysis set it chooses, and in the node: a fallback mate answers its reply only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "ffm/ffm_move_steps.h"
#include "ffm/ffm_root_analysis.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "support/brute_force_mate.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

void SetFindForcedMate(TChessboard& node)
{
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// Plays `move` (taking the black knight on c6) and `reply` below the node and runs the fallback
// on the reply position; answers that position's heuristic set afterwards, or nothing when a
// move was not made.
struct FallbackRun {
    bool made = false;
    uint32_t heuristics = 0;
};

FallbackRun RunFallback(const char* position, uint16_t halfMoves, const char* move, const char* reply)
{
    TestPosition p(position, {.halfMoves = halfMoves, .task = 21, .markedLine = false, .problem = true});
    TChessboard& node = p.Node();
    SetFindForcedMate(node);
    TMove m = MoveFromText(move);
    TChessboard& child = NextNodeSlot(node);
    if (MakeWhiteMove(child, m) != kMoveMade)
        return {};
    TChessboard* g = PlayMove(child, reply);
    if (g == nullptr)
        return {};
    TryOfficerCaptureFallback(node, child, *g, m);
    return {true, g->heuristics};
}

}  // namespace

// White's force after the capture: queens, rooks, bishops and knights, and one more with the
// kings at most three squares apart; three are needed.
TEST(FfmFallback, WhiteForceCountsTheKingsWithinThree)
{
    struct Case {
        const char* name;
        const char* position;
        bool runs;
    };
    const Case cases[] = {
        {"QueenRookKingsThreeApart", "Kd4 Qh1 Rb6 kd7 nc6", true},
        {"QueenRookKingsFourApart", "Kd3 Qh1 Rb6 kd7 nc6", false},
        {"QueenRookKnightFarApart", "Ka1 Qh1 Rb6 Nh3 kd7 nc6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FallbackRun r = RunFallback(c.position, 5, "b6c6", "d7e7");
        ASSERT_TRUE(r.made);
        EXPECT_EQ((r.heuristics & SH_FINDFORCEDMATE) == 0, c.runs);
    }
}

// The first analysis skips White's worst moves only with two heavy pieces and more than 13
// half-moves left at the node.
TEST(FfmFallback, SkipsTheWorstWhiteMovesOnlyWithTwoHeavyPiecesAndFifteenLeft)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t halfMoves;
        bool skips;
    };
    const Case cases[] = {
        {"TwoHeavyFifteenLeft", "Kd4 Qh1 Rb6 kd7 nc6", 15, true},
        {"TwoHeavyThirteenLeft", "Kd4 Qh1 Rb6 kd7 nc6", 13, false},
        {"OneHeavyFifteenLeft", "Kd4 Nh1 Bg1 Rb6 kd7 nc6", 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FallbackRun r = RunFallback(c.position, c.halfMoves, "b6c6", "d7e7");
        ASSERT_TRUE(r.made);
        ASSERT_EQ(r.heuristics & SH_FINDFORCEDMATE, 0u);  // the gates passed
        EXPECT_EQ((r.heuristics & SH_SKIPWORSTWHITEMOVES) != 0, c.skips);
    }
}

namespace {

std::vector<std::string> g_vReplies;
const TChessboard* g_pTop = nullptr;

// The searches below the node answer a mate after Kxc6 only; every other reply goes to the
// fallback.
int8_t NoMateBelow(const TFfmSearchTuple& tuple, TChessboard& node, uint16_t /*budget*/)
{
    if (&node == g_pTop && tuple.FfmType == 3)
        return -1;
    g_vReplies.push_back(MoveTexts(&node.lastMove, 1)[0]);
    return g_vReplies.back() == "d7c6" ? 1 : 0;
}

}  // namespace

// Rxc6 takes Black's last officer. Kxc6 is answered by the search below; after h5-h4 and Ke7 the
// searches below find nothing, and the fallback proves the mate of each; after Kd8 it finds none.
// The fallback's mates answer their replies only: Kd8 is still searched, and refutes Rxc6.
TEST(FfmFallback, AMateOfTheFallbackAnswersItsReplyOnly)
{
    TestPosition p("Kd4 Qh2 Rb6 kd7 nc6 ph5", {.halfMoves = 7, .task = 21, .markedLine = false, .problem = true});
    SetFindForcedMate(p.Node());
    g_pTop = &p.Node();
    g_vReplies.clear();
    TMove handed[] = {MoveFromText("b6c6")};
    p.Data().m_ucHandOverMode = 2;
    p.Data().m_ucHandedMoveCount = 1;
    p.Data().m_pHandedMoves = handed;
    const TFfmSearchScript previous = SetFfmSearchScript(&NoMateBelow);
    const int8_t result = FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget);
    SetFfmSearchScript(previous);
    g_pTop = nullptr;
    EXPECT_EQ(result, 0);
    const std::vector<std::string> searched = {"d7c6", "h5h4", "d7e7", "d7d8"};
    EXPECT_EQ(g_vReplies, searched);
}

// The root's replies are searched with budget b - 1. Rxb1, handed to the root as its preset,
// takes the black queen; every king reply escapes that search, and the officer-capture fallback
// would prove a mate within the reply's 7 half-moves: past the root's cap of 2b - 1 = 5. The
// fallback may answer only where the reply budget does not cut its half-moves, so the root
// answers no mate and stores none.
TEST(FfmFallback, RootTakesNoMatePastTheCapOfItsReplyBudget)
{
    TestPosition p("Kg1 Qh3 Rb3 ke1 qb1", {.halfMoves = 9, .task = 11, .markedLine = false, .problem = true});
    TChessboard& root = p.Node();
    SetFindForcedMate(root);
    ASSERT_FALSE(BruteWhiteMates(root, 5));
    std::vector<TMove> handed = {MoveFromText("b3b1")};
    p.Data().m_FfmPresetMove = handed.front();
    p.Data().m_ucHandOverMode = 1;
    p.Data().m_pHandedMoves = handed.data();
    p.Data().m_ucHandedMoveCount = 1;
    EXPECT_EQ((FfmRootAnalysis<3, 0, false>(root, 3)), 0);
    const uint16_t stored = p.Stored().MovesMate;
    EXPECT_TRUE(stored == 0 || BruteWhiteMates(root, stored)) << "stored " << stored;
}
