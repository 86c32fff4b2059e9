/*
 * Tests how a set of solving heuristics is counted for relaxation, saved and brought back.
 * SetUpEngineContext may work on the node and the thread's settings while it counts, but must
 * leave both as they were. A snapshot carries the set and its parameters from node, thread data
 * and problem and writes them back on request. The problem keeps one such snapshot and decides by
 * its kind and board whether a new one replaces it and whether it may be applied. The last test
 * covers the lookup of moves in the problem's root move map.
 */
#include "solve/engine_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "search/heuristics_snapshot.h"
#include "solve/root_options.h"
#include "support/test_position.h"

namespace {

// Lends the problem a start board for one test; the problem does not own it.
struct LentStartBoard {
    TChessProblem& problem;
    LentStartBoard(TChessProblem& p, TChessboard& board) : problem(p) { problem.m_pStartBoard = &board; }
    // The pointer has to go before the lent board does. Locals die in reverse order, so a
    // LentStartBoard must be declared after the TestPosition that owns the board.
    ~LentStartBoard() { problem.m_pStartBoard = nullptr; }
};

void SetSet(TChessboard& node, uint32_t set)
{
    node.heuristics = set;
    // The key is computed from the node, so the new set has to be stored first. Otherwise the node
    // would carry a key that belongs to the old set.
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

TEST(SetUpEngineContext, NothingToRelaxGivesNoStepsAndChangesNothing)
{
    TestPosition p("Kh1 Rd1 Rd2 Bd3 ke5 pa5", RootOf(9));
    p.Data().m_bKingBandStrict = 0;
    const TChessboard before = p.Node();
    const TRelaxationSteps steps = SetUpEngineContext(p.Node(), false);
    EXPECT_EQ(steps.steps, 0u);
    EXPECT_EQ(steps.timeDependent, 0u);
    // The comparison covers the whole board object byte by byte, so a change to its keys or lists
    // fails the test just as a moved man would.
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    EXPECT_EQ(p.Data().m_bKingBandStrict, 0);
}

TEST(SetUpEngineContext, CountsStepsAndPutsNodeAndSettingsBack)
{
    TestPosition p("Kh1 Rd1 Rd2 Bd3 ke5 pa5", RootOf(9));
    SetSet(p.Node(), SH_FINDFORCEDMATE | SH_ZUGZWANG);
    p.Data().m_ucRelaxLogValue = 0;
    const TChessboard before = p.Node();
    const TRelaxationSteps steps = SetUpEngineContext(p.Node(), false);
    // The exact number of steps is left open. The test asks for at least one, and for no more
    // time-dependent steps than steps in total.
    EXPECT_GE(steps.steps, 1u);
    EXPECT_LE(steps.timeDependent, steps.steps);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    // The log value was set to 0 before the call, so a value left behind by a counted step would
    // show here.
    EXPECT_EQ(p.Data().m_ucRelaxLogValue, 0);
    // With the band stop, a set without band or surround ends the count at once.
    EXPECT_EQ(SetUpEngineContext(p.Node(), true).steps, 0u);
}

TEST(HeuristicsSnapshot, StoreAndApplyCarryTheParameters)
{
    TestPosition p("Kh1 Rd1 Rd2 Bd3 ke5 pa5", RootOf(9));
    // The problem's start board is the tested node itself, so tracing a tracked square from the
    // start board to the node gives the same square.
    LentStartBoard lent(p.Problem(), p.Node());
    SetSet(p.Node(), SH_DONTLETKINGOUTOFBAND | SH_ZUGZWANG);
    TThreadAnalysisData& d = p.Data();
    // These values differ from the ones written before the apply step below. A field that the
    // snapshot fails to carry therefore keeps the later value and fails its check.
    d.m_bKingBandStrict = 0;
    d.m_cKingNearCorner = -3;
    d.FfmWithOtherHeuristics = -1;
    d.m_ucTrackedFigureCount = 2;
    d.m_aucTrackedFigureSquares[0] = Sq("a5");
    d.m_aucTrackedFigureSquares[1] = Sq("e5");
    d.m_aucTrackedFigureSquares[2] = Sq("h8");  // beyond the count
    p.Problem().m_shKeyDiagonal = -1;
    // The band's settings words and the settings that only some steps write.
    d.m_usDeferCheckMoves = 3;
    d.m_usDeferCheckLevel = 7;
    d.m_usDeferCheckBound = 5;
    d.m_bLastMoverRook = 1;
    d.m_ucBandRelaxCaptures = 2;
    d.m_bTrackedAtRoot = 1;
    d.m_bFigureUnblockDynamic = 0;
    d.m_ucBlockedBalance = 3;
    THeuristicsSnapshot s;
    StoreHeuristicsSnapshot(s, p.Node(), 0);
    // The last argument decides the kind: 0 gives 1, the kind of a main solve, and 1 gives -1, the
    // kind of a later-position analysis.
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.heuristics, p.Node().heuristics);
    // Two squares are tracked, so slots from index 2 on are stored as 255. The h8 left in slot 2
    // must not get into the snapshot.
    EXPECT_EQ(s.trackedSquares[2], 255);
    EXPECT_EQ(s.trackedSecond[3], 255);

    // Change everything, then apply.
    SetSet(p.Node(), 0);
    d.m_bKingBandStrict = 1;
    d.m_cKingNearCorner = 0;
    d.FfmWithOtherHeuristics = 2;
    d.m_ucTrackedFigureCount = 0;
    d.m_aucTrackedFigureSquares[0] = 255;
    p.Problem().m_shKeyDiagonal = 12;
    d.m_usDeferCheckMoves = 0;
    d.m_usDeferCheckLevel = 0;
    d.m_usDeferCheckBound = 0;
    d.m_bLastMoverRook = 0;
    d.m_ucBandRelaxCaptures = 0;
    d.m_bTrackedAtRoot = 0;
    d.m_bFigureUnblockDynamic = 1;
    d.m_ucBlockedBalance = 255;
    // With the list emptied to 255, a5 and e5 can be found in it afterwards only if the apply step
    // wrote them.
    std::fill(std::begin(p.Node().blockedFigures), std::end(p.Node().blockedFigures), 255);
    // A pass counter and the log's pass letter are no settings: applying leaves them.
    d.m_ucKingBandPass = 2;
    d.m_ucRelaxLogValue = 4;
    ASSERT_TRUE(ApplyHeuristicsSnapshot(s, p.Node()));
    EXPECT_EQ(p.Node().heuristics, SH_DONTLETKINGOUTOFBAND | SH_ZUGZWANG);
    // The node's key is cut to 32 bits for this comparison.
    EXPECT_EQ(static_cast<uint32_t>(p.Node().heuristicsKey), s.heuristicsKey);
    EXPECT_EQ(d.m_bKingBandStrict, 0);
    EXPECT_EQ(d.m_cKingNearCorner, -3);
    EXPECT_EQ(d.FfmWithOtherHeuristics, -1);
    EXPECT_EQ(d.m_ucTrackedFigureCount, 2);
    EXPECT_EQ(d.m_aucTrackedFigureSquares[0], Sq("a5"));
    EXPECT_EQ(d.m_aucTrackedFigureSquares[2], 255);
    EXPECT_EQ(p.Problem().m_shKeyDiagonal, -1);
    EXPECT_EQ(d.m_usDeferCheckMoves, 3);
    EXPECT_EQ(d.m_usDeferCheckLevel, 7);
    EXPECT_EQ(d.m_usDeferCheckBound, 5);
    EXPECT_EQ(d.m_bLastMoverRook, 1);
    EXPECT_EQ(d.m_ucBandRelaxCaptures, 2);
    EXPECT_EQ(d.m_bTrackedAtRoot, 1);
    EXPECT_EQ(d.m_bFigureUnblockDynamic, 0);
    EXPECT_EQ(d.m_ucBlockedBalance, 3);
    EXPECT_EQ(d.m_ucKingBandPass, 2);
    EXPECT_EQ(d.m_ucRelaxLogValue, 4);
    // The node's own list gets the tracked squares, traced to it (here the start board itself).
    EXPECT_EQ(p.Node().blockedFigures[0], Sq("a5"));
    EXPECT_EQ(p.Node().blockedFigures[1], Sq("e5"));
    EXPECT_EQ(p.Node().blockedFigures[2], 255);

    // The comma makes the store finish before kind is read.
    EXPECT_EQ((StoreHeuristicsSnapshot(s, p.Node(), 1), s.kind), -1);
    // A default snapshot was never filled, so applying it must be refused.
    EXPECT_FALSE(ApplyHeuristicsSnapshot(THeuristicsSnapshot{}, p.Node()));
}

TEST(RememberSolvingHeuristics, KindsAndBoardsDecideWhatIsKept)
{
    TestPosition p("Kh1 Rd1 Rd2 Bd3 ke5 pa5", RootOf(9));
    TestPosition other("Kh1 Rd1 Rd2 Bd4 ke5 pa5", RootOf(9));
    TChessProblem& problem = p.Problem();
    LentStartBoard lent(problem, p.Node());
    TChessboard& node = p.Node();

    // The same board twice: the first snapshot stays.
    SetSet(node, SH_ZUGZWANG);
    problem.RememberSolvingHeuristics(node);
    // The different set makes the two calls distinguishable: had the second replaced the first,
    // the snapshot would hold SH_FINDFORCEDMATE.
    SetSet(node, SH_FINDFORCEDMATE);
    problem.RememberSolvingHeuristics(node);
    EXPECT_EQ(problem.m_snapHeuristics.kind, 1);
    EXPECT_EQ(problem.m_snapHeuristics.heuristics, SH_ZUGZWANG);

    // A later-position analysis does not replace a main-solve snapshot.
    problem.m_bWhiteAnalysis = 1;
    SetSet(node, SH_DONTLOSEANYFIGURES);
    problem.RememberSolvingHeuristics(node);
    EXPECT_EQ(problem.m_snapHeuristics.kind, 1);
    EXPECT_EQ(problem.m_snapHeuristics.heuristics, SH_ZUGZWANG);

    // A later-position snapshot gives way to a main-solve one.
    problem.m_snapHeuristics = THeuristicsSnapshot{};
    problem.RememberSolvingHeuristics(node);
    EXPECT_EQ(problem.m_snapHeuristics.kind, -1);
    problem.m_bWhiteAnalysis = 0;
    SetSet(node, SH_ZUGZWANG);
    problem.RememberSolvingHeuristics(node);
    EXPECT_EQ(problem.m_snapHeuristics.kind, 1);

    // A main-solve snapshot of another board replaces it.
    other.Node().problem = &problem;
    problem.RememberSolvingHeuristics(other.Node());
    // The boards differ in the bishop, on d3 in one and on d4 in the other, so d4 shows which of
    // them the snapshot holds.
    EXPECT_EQ(problem.m_snapHeuristics.squares[Sq("d4")], other.Node().squares[Sq("d4")]);
    other.Node().problem = nullptr;

    // The kept board is no longer the start position: nothing is applied.
    SetSet(node, 0);
    EXPECT_FALSE(problem.ApplyRememberedHeuristics(node));
    EXPECT_EQ(node.heuristics, 0u);
    problem.m_snapHeuristics = THeuristicsSnapshot{};
    EXPECT_FALSE(problem.ApplyRememberedHeuristics(node));
    SetSet(node, SH_ZUGZWANG);
    problem.RememberSolvingHeuristics(node);
    SetSet(node, 0);
    // Now the snapshot was taken from the start board itself, so it is accepted and the cleared
    // set comes back.
    EXPECT_TRUE(problem.ApplyRememberedHeuristics(node));
    EXPECT_EQ(node.heuristics, SH_ZUGZWANG);
}

TEST(ZugzwangReturnSet, MoveAndWildcard)
{
    TestPosition p("Kh1 Rd1 Rd2 Bd3 ke5 pa5", RootOf(9));
    TChessProblem& problem = p.Problem();
    // Without a map both lookups must answer false instead of following the null pointer.
    problem.m_pRootMoveBoards.reset();
    const TMove move = MakeMove(Sq("d1"), Sq("c1"));
    EXPECT_FALSE(IsZugzwangReturnMove(problem, move));
    EXPECT_FALSE(HasZugzwangReturnWildcard(problem));
    problem.m_pRootMoveBoards = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>();
    (*problem.m_pRootMoveBoards)[move] = TRootMoveBoard{};
    EXPECT_TRUE(IsZugzwangReturnMove(problem, move));
    EXPECT_FALSE(IsZugzwangReturnMove(problem, MakeMove(Sq("d1"), Sq("b1"))));
    // An entry for a real move is no wildcard. The wildcard is an entry under the empty move
    // TMove{}, added next.
    EXPECT_FALSE(HasZugzwangReturnWildcard(problem));
    (*problem.m_pRootMoveBoards)[TMove{}] = TRootMoveBoard{};
    EXPECT_TRUE(HasZugzwangReturnWildcard(problem));
}

}  // namespace
