/*
 * Runs single steps of the heuristic set-up on a root position and checks what each leaves behind:
 * the heuristic set and its key on the node, and markers in the thread's analysis data or the
 * problem. The fixture brings set, key and material counts into agreement first, so a difference
 * afterwards comes from the step under test. Steps also pass results on through the shared run, as
 * when a sea snake found on request is read by the consequences step. The last test chains the
 * steps on one run, starting from a set with contradictory bits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/other_heuristics_setup.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// A root with a set-up run on it, the counts taken.
struct Root {
    // The run refers to the node and the table, so p and table must stay declared before run:
    // members are built in declaration order, whatever the initialiser list says.
    Root(const char* pieces, uint32_t set, uint16_t halfMoves = 9)
        : p(pieces, {.derive = Derive::SetUp, .halfMoves = halfMoves, .problem = true}), run{p.Node(), table}
    {
        p.Node().heuristics = set;
        // The key depends on the set, so it is computed only after the set is written; otherwise
        // KeyFits would fail before a step had done anything.
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        run.counts = CountSetupMaterial(p.Node());
    }
    uint32_t Set() { return p.Node().heuristics; }
    // Compares the stored key with a fresh one, which catches a step that changes the set and
    // leaves the old key.
    bool KeyFits() { return p.Node().heuristicsKey == ComputeHeuristicsKey(p.Node()); }
    TThreadAnalysisData& Data() { return p.Data(); }

    TestPosition p;
    TRootMoveTable table;
    TSetupRun run;
};

}  // namespace

// A record is stored only if all four entries are board squares. The refused cases spoil the
// first, second and last entry in turn, and a refusal must leave both the bit and the squares
// untouched.
TEST(StoreSeaSnake, StoresOnlyFourSquaresOfTheBoard)
{
    struct Case {
        const char* name;
        TSeaSnakeRecord snake;
        bool stored;
    };
    const Case kCases[] = {
        {"Snake", {{Sq("c6"), Sq("b7"), Sq("d5"), Sq("e4")}, BLACK_BISHOP}, true},
        {"None", {{kNoSquare, Sq("b7"), Sq("d5"), Sq("e4")}, BLACK_BISHOP}, false},
        {"RefusedSquare", {{Sq("c6"), 254, Sq("d5"), Sq("e4")}, BLACK_BISHOP}, false},
        {"MissingTurnBack", {{Sq("c6"), Sq("b7"), Sq("d5"), kNoSquare}, BLACK_BISHOP}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Root r("Kc3 Bd1 ka5 bc6 pa6", SH_3MOVESTOMATE);
        EXPECT_EQ(StoreSeaSnake(r.p.Node(), c.snake), c.stored);
        EXPECT_EQ((r.Set() & SH_SEASNAKE) != 0, c.stored);
        // 255 is what the squares hold before anything is stored, so a refused record must not be
        // written even in part.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(r.Data().m_aucSeaSnakeSquares[k], c.stored ? c.snake.squares[k] : 255);
        EXPECT_TRUE(r.KeyFits());
    }
}

// Twenty-six queens round the edge have more moves than a move list holds: the list is cut, not
// overrun.
TEST(SeaSnakeOnRequestStep, WhiteMovesStayInTheBoundedList)
{
    const char* kQueens = "Ka1 Qa2 Qa3 Qa4 Qa5 Qa6 Qa7 Qa8 Qb1 Qb8 Qc1 Qc8 Qd1 Qd8 Qe1 Qe8 Qf1 Qf7 Qf8 Qg1 Qg6 Qh1 "
                          "Qh2 Qh3 Qh4 Qh5 Qh6 kh8 bg8 pg7 ph7";
    Root r(kQueens, SH_3MOVESTOMATE, 13);
    // The request marker, with no SH_SEASNAKE in the set, is what lets the step get as far as
    // listing White's moves.
    r.Data().m_bSeaSnakeSelected = 1;
    SeaSnakeOnRequestStep(r.run);
    EXPECT_FALSE(r.run.seaSnakeFound);
    EXPECT_EQ(r.Set(), SH_3MOVESTOMATE);
}

TEST(SeaSnakeOnRequestStep, RunsOnlyWhenAskedAndNoSnakeIsSet)
{
    // Each pass blocks the step by one condition: first a snake is requested but already in the
    // set, then there is neither a snake nor a request.
    for (uint32_t set : {SH_SEASNAKE, 0u}) {
        Root r("Kc3 Qd1 ka5 rh8 ph7", set);
        r.Data().m_bSeaSnakeSelected = set ? 1 : 0;
        r.run.seaSnakeFound = true;  // untouched when the step does not run
        SeaSnakeOnRequestStep(r.run);
        EXPECT_TRUE(r.run.seaSnakeFound);
    }
}

TEST(SeaSnakeConsequencesStep, SnakeFoundOnRequestRemovesFindForcedMate)
{
    // The set has no SH_SEASNAKE here. The run's seaSnakeFound alone must remove
    // SH_FINDFORCEDMATE, and the snake bit must not appear as a side effect.
    Root r("Kc3 Qd1 Rh1 ka5 rh8 ph7", SH_FINDFORCEDMATE | SH_3MOVESTOMATE);
    r.run.seaSnakeFound = true;
    SeaSnakeConsequencesStep(r.run);
    EXPECT_EQ(r.Set(), SH_3MOVESTOMATE);
    EXPECT_TRUE(r.KeyFits());
}

TEST(ZugzwangStep, SetWhenTheProblemHasPositionsToReturnTo)
{
    Root none("Kc3 Qd1 ka5 rh8 ph7", SH_3MOVESTOMATE);
    ZugzwangStep(none.run);
    EXPECT_EQ(none.Set(), SH_3MOVESTOMATE);

    Root some("Kc3 Qd1 ka5 rh8 ph7", SH_3MOVESTOMATE);
    // A map that exists but is empty must count the same as no map; only the entry added below
    // makes the step set SH_ZUGZWANG.
    some.p.Problem().m_pRootMoveBoards = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>();
    ZugzwangStep(some.run);
    EXPECT_EQ(some.Set(), SH_3MOVESTOMATE);
    (*some.p.Problem().m_pRootMoveBoards)[MakeMove(Sq("d1"), Sq("d2"))] = TRootMoveBoard{};
    ZugzwangStep(some.run);
    EXPECT_EQ(some.Set(), SH_3MOVESTOMATE | SH_ZUGZWANG);
    EXPECT_TRUE(some.KeyFits());
}

TEST(MarkersStep, BlockedFiguresFoundWithTheListAndMoreWhiteMaterial)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint32_t set;
        bool found;
    };
    // With 9, 5, 3 and 1 for queen, rook, minor piece and pawn, WhiteAhead is 14 against 6. The
    // last two cases are both 6 against 10, so only the surround bit makes the marker appear in
    // the first of them.
    const Case kCases[] = {
        {"WhiteAhead", "Kc3 Qd1 Rh1 ka5 rh8 ph7", SH_DONTLETFIGUREUNBLOCK, true},
        {"NoList", "Kc3 Qd1 Rh1 ka5 rh8 ph7", 0, false},
        {"SurroundWithOfficers", "Kc3 Bd1 Nh1 ka5 qh8 ph7", SH_DONTLETFIGUREUNBLOCK | SH_ASSERTBLACKKINGSURROUNDED,
            true},
        {"BlackAhead", "Kc3 Bd1 Nh1 ka5 qh8 ph7", SH_DONTLETFIGUREUNBLOCK, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Root r(c.pieces, c.set);
        MarkersStep(r.run);
        EXPECT_EQ(r.Data().m_bBlockedFiguresFound, c.found ? 1 : 0);
        // The step reports through the marker alone; the set must come out unchanged.
        EXPECT_EQ(r.Set(), c.set);
    }
}

// The exchange line's node lives in the thread's slots: the root keeps its position and set,
// apart from a key figure found after the exchange.
TEST(ForcedExchangeStep, LeavesTheRootAsItWas)
{
    Root r("Ke2 Rd1 kg8 pf7 pg7 ph7 be7 qa1 pa2 pb2", SH_3MOVESTOMATE | SH_DONTLETFIGUREUNBLOCK);
    // This must be a copy: the step works on the same node through the run, and a reference would
    // compare the node with itself.
    const TChessboard before = r.p.Node();
    ForcedExchangeStep(r.run);
    const TChessboard& after = r.p.Node();
    EXPECT_EQ(std::memcmp(after.squares, before.squares, 64), 0);
    EXPECT_EQ(after.halfMovesLeft, before.halfMovesLeft);
    // Only the later set needs the mask, because the starting set does not hold SH_KEYWHITEFIGURE.
    // The key check below covers the case where the step adds it.
    EXPECT_EQ(after.heuristics & ~SH_KEYWHITEFIGURE, before.heuristics);
    EXPECT_TRUE(r.KeyFits());
}

TEST(AllFiguresBlockedStep, NeedsTheKeyFigureAndTheListWithoutASnake)
{
    // Each set breaks exactly one condition: the first has a snake, the second lacks
    // SH_DONTLETFIGUREUNBLOCK, the third lacks SH_KEYWHITEFIGURE. Neither the set nor the
    // problem's quick mode may change.
    for (uint32_t set :
        {SH_KEYWHITEFIGURE | SH_DONTLETFIGUREUNBLOCK | SH_SEASNAKE, SH_KEYWHITEFIGURE, SH_DONTLETFIGUREUNBLOCK}) {
        Root r("Kc3 Qd1 Rh1 ka5 rh8 nh7", set);
        AllFiguresBlockedStep(r.run);
        EXPECT_EQ(r.Set(), set);
        EXPECT_EQ(r.p.Problem().m_bQuickModeOff, 0);
    }
}

// The other heuristics' steps in their order, from a set holding every bit: SH_3MOVESTOMATE
// stays, and the single-queen mate ends without FindForcedMate and the reduction.
TEST(OtherHeuristicsSteps, KeepThreeMovesToMateAndTheSingleQueenExclusions)
{
    const TSetupStep kSteps[] = {MainDiagonalStep, SeaSnakeStep, SingleQueenMateStep, FindForcedMateStep,
        SaveQueenRookStep, PromotedPiecesStep, BlackKingRecedeStep, QueenChecksStep, KeyFigureListStep,
        SingleQueenKingsNearStep, SeaSnakeOnRequestStep, PruneTrackedStep, SeaSnakeConsequencesStep, ExclusionStep,
        PromotedPieceTrialStep, ZugzwangStep, MarkersStep, PromotedPieceQueenChecksStep, MainDiagonalExclusionStep,
        SweepingRookStep, SafeModeStep, BishopPawnCaseStep, TrackedListMarkersStep, ForcedExchangeStep,
        AllFiguresBlockedStep};
    const char* kPositions[] = {
        "Kg1 Qd1 Ra1 Rf1 Bc1 Nb1 Pa2 Pb2 Pc2 kg8 qd8 ra8 rf8 bc8 pa7 pb7 pc7",
        "Ke2 Rd1 kg8 pf7 pg7 ph7 be7 qa1 pa2 pb2",
        "Kc3 Qd1 ka5 pa6 pb6 pc6 ph3 ph2",
    };
    for (const char* pieces : kPositions) {
        SCOPED_TRACE(pieces);
        // One root serves the whole chain, so each step sees the set, run and thread data its
        // predecessors left.
        Root r(pieces, ~uint32_t{0});
        for (TSetupStep step : kSteps) {
            step(r.run);
            // Checked after each step, since a later step could put a lost bit back and hide the
            // loss.
            ASSERT_TRUE(r.Set() & SH_3MOVESTOMATE);
        }
        // This can only be asked at the end: the starting set holds all three bits, and they may
        // stand together until MainDiagonalExclusionStep has run.
        EXPECT_FALSE((r.Set() & SH_SINGLEQUEENMATE) && (r.Set() & (SH_FINDFORCEDMATE | SH_REDUCTIONTOGLOBREGPOS)));
        EXPECT_TRUE(r.KeyFits());
    }
}
