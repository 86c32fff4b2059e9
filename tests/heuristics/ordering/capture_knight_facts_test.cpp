/*
 * Checks the facts prepared for a node where White hunts a black knight: the knight's square,
 * whether it is defended, a target square for the rook, and a first move towards mate if a probe
 * finds one. The pure helpers are tested on their own first, then the whole setup on nodes
 * carrying SH_CAPTUREKNIGHT. The probe runs only under certain conditions and resizes the
 * temporary register when it does. The register's slot count therefore tells the tests whether it
 * ran: 1024 means untouched, 0x4000 or 0x80000 means resized.
 */
#include "heuristics/ordering/capture_knight_facts.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "search/probes/mate_in_n_moves.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct RookTargetCase {
    const char* name;
    const char* pieces;
    const char* knight;
    const char* target;  // nullptr: none
};

// The expected squares follow from stepping two squares from the knight away from the black king,
// where a coordinate shared with the king stays as it is. For ne5 and ke7 that is the e-file and
// the third rank, hence e3. When only one coordinate is usable, the rook's own file or rank
// supplies the other: na4 and kb4 leave only the fourth rank, and the rook on h8 gives h4.
TEST(FindRookTargetBehindKnight, Rules)
{
    const RookTargetCase cases[] = {
        {"RookOnTheFileBehind", "Kh1 Re1 ne5 ke7", "e5", "e3"},
        {"RookOnTheRankBehind", "Kh1 Ra3 nd5 kd7", "d5", "d3"},
        {"RookTwoFilesBeside", "Kh1 Rf8 nd5 kd7", "d5", "f3"},
        {"FileBehindOnTheRooksRank", "Kh1 Rh8 nd5 kd7", "d5", "d8"},
        // On the edge beside the black king: the file behind is off the board.
        {"EdgeFallsBackToTheRank", "Kh1 Rh8 na4 kb4", "a4", "h4"},
        {"RankBehindOffTheBoardTakesTheRooksRank", "Kh1 Re7 ne2 ke4", "e2", "e7"},
        {"CornerLeavesNone", "Kh1 Rh8 na2 kb3", "a2", nullptr},
        {"NoRook", "Kh1 Bh8 ne5 ke7", "e5", nullptr},
    };
    for (const RookTargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(FindRookTargetBehindKnight(board, Sq(c.knight)), c.target ? Sq(c.target) : kNoSquare);
    }
}

// Depths run 1, 3, 5 and so on while they do not exceed half the half-moves, rounded down. For 11
// the half is 5, so 1, 3 and 5 make three tries; for 9 it is 4, so only 1 and 3 remain. A single
// half-move would give none by this rule, yet one try is still expected.
TEST(CountRootProbeDepths, TriesOddDepthsUpToHalfTheHalfMoves)
{
    const struct {
        uint16_t halfMoves;
        int depths;
    } cases[] = {{1, 1}, {3, 1}, {5, 1}, {7, 2}, {9, 2}, {11, 3}, {13, 3}, {15, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.halfMoves);
        EXPECT_EQ(CountRootProbeDepths(c.halfMoves), c.depths);
    }
}

void SetCaptureKnight(TChessboard& node)
{
    node.heuristics |= SH_CAPTUREKNIGHT;
    // The key is derived from the node's state, so it has to be recomputed after the flag is set.
    // A stale key would also spoil the comparison made after the root probe.
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

TFinalPassFacts CaptureKnightFactsOf(TChessboard& node)
{
    TFinalPassFacts facts;
    SetUpCaptureKnightFacts(node, facts);
    return facts;
}

// The two positions are identical, so the results isolate the two conditions: the first lacks the
// heuristic flag, the second has it but is blocked by m_bCaptureKnightAux. In both cases the
// squares must hold their "none" values rather than 0, which would be a real square.
TEST(SetUpCaptureKnightFacts, NoneWithoutTheHeuristicOrWhileBlocked)
{
    TestPosition plain("Kh1 Re1 ne5 ke7", {.problem = true});
    const TFinalPassFacts without = CaptureKnightFactsOf(plain.Node());
    EXPECT_EQ(without.m_ucKnightSquare, kNoSquare);
    EXPECT_EQ(without.m_ucRookTarget, kNoSquare);
    EXPECT_FALSE(without.m_bKnightDefended);

    TestPosition blocked("Kh1 Re1 ne5 ke7", {.problem = true});
    SetCaptureKnight(blocked.Node());
    blocked.Data().m_bCaptureKnightAux = 1;
    const TFinalPassFacts facts = CaptureKnightFactsOf(blocked.Node());
    EXPECT_EQ(facts.m_ucKnightSquare, kNoSquare);
    EXPECT_EQ(facts.m_ucKnightFile, kNoCoordinate);
    EXPECT_EQ(facts.m_ucRookTarget, kNoSquare);
}

// Below the root, or with black pawns, the probe leaves the temporary register alone, but the
// knight facts are still there.
TEST(SetUpCaptureKnightFacts, ProbeOnlyAtTheRootWithoutBlackPawns)
{
    // Each case breaks one condition only: a task of 11 with 9 half-moves left puts the node two
    // half-moves below the root, while the other node is at the root but has a black pawn.
    const struct {
        const char* name;
        const char* pieces;
        uint16_t task;
    } cases[] = {
        {"BelowTheRoot", "Kh1 Re1 ne5 kd6", 11},
        {"BlackPawn", "Kh1 Re1 ne5 kd6 pa5", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition position(c.pieces, {.halfMoves = 9, .task = c.task, .problem = true});
        SetCaptureKnight(position.Node());
        const uint32_t slots = position.Problem().m_regTemporary.HashTableSize();
        const TFinalPassFacts facts = CaptureKnightFactsOf(position.Node());
        EXPECT_EQ(facts.m_ucKnightSquare, Sq("e5"));
        // File and rank count from zero, so the e-file and the fifth rank are both 4.
        EXPECT_EQ(facts.m_ucKnightFile, 4);
        EXPECT_EQ(facts.m_ucKnightRank, 4);
        EXPECT_TRUE(facts.m_bKnightDefended);
        // The king on d6 pushes the target file from e to g, and the rook on e1 supplies the first
        // rank.
        EXPECT_EQ(facts.m_ucRookTarget, Sq("g1"));
        EXPECT_FALSE(facts.m_bMateLineFound);
        EXPECT_EQ(position.Problem().m_regTemporary.HashTableSize(), slots);
    }
}

TEST(SetUpCaptureKnightFacts, RootProbeFindsTheMateInOne)
{
    TestPosition position("Kg6 Ra1 kh8 nb4", {.halfMoves = 9, .problem = true});
    TChessboard& node = position.Node();
    SetCaptureKnight(node);
    const TFinalPassFacts facts = CaptureKnightFactsOf(node);
    // The rook checks along the open eighth rank, the white king covers g7 and h7, and the knight
    // on b4 cannot interpose.
    EXPECT_TRUE(facts.m_bMateLineFound);
    EXPECT_EQ(facts.m_MateLineMove.from, Sq("a1"));
    EXPECT_EQ(facts.m_MateLineMove.to, Sq("a8"));
    // The probe byte is back and the key agrees with it again.
    EXPECT_EQ(position.Data().m_bCaptureKnightStep, 0);
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
}

// Kf6 Rb1 against kh8 mates in two moves (three half-moves), not in one.
constexpr const char* kMateInTwo = "Kf6 Rb1 kh8 nh1";

// Five half-moves allow only depth 1, so a position that needs two moves must come back without a
// line.
TEST(SetUpCaptureKnightFacts, FiveHalfMovesTryTheMateInOneOnly)
{
    TestPosition position(kMateInTwo, {.halfMoves = 5, .problem = true});
    SetCaptureKnight(position.Node());
    const TFinalPassFacts facts = CaptureKnightFactsOf(position.Node());
    EXPECT_FALSE(facts.m_bMateLineFound);
    // The failed depth emptied the register and sized it for a short task again.
    EXPECT_EQ(position.Problem().m_regTemporary.HashTableSize(), 0x4000u);
}

TEST(SetUpCaptureKnightFacts, NineHalfMovesFindTheMateInTwo)
{
    TestPosition position(kMateInTwo, {.halfMoves = 9, .problem = true});
    TChessboard& node = position.Node();
    SetCaptureKnight(node);
    const TFinalPassFacts facts = CaptureKnightFactsOf(node);
    // The rest of the test plays the reported move, so it cannot go on without one.
    ASSERT_TRUE(facts.m_bMateLineFound);
    EXPECT_EQ(position.Problem().m_regTemporary.HashTableSize(), 0x4000u);
    // The probe of three moves found it: after the first move every Black reply still leaves a
    // mate within two.
    TChessboard& child = NextNodeSlot(node);
    TMove first = facts.m_MateLineMove;
    ASSERT_NE(MakeWhiteMove(child, first), kMoveRefused);
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(child, replies);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& grandchild = NextNodeSlot(child);
        // The generator also lists moves that would leave the black king in check; these are
        // refused here and are no replies to test.
        if (MakeBlackMove(grandchild, replies[i], false) == kMoveRefused)
            continue;
        ++made;
        EXPECT_TRUE(FindMateInNMoves(grandchild, 2));
    }
    // Without a single legal reply the loop would check nothing and the test would still pass.
    EXPECT_GT(made, 0);
}

// The node has only five half-moves left while the start board has fifteen, so the large size
// shows that the start board decides it.
TEST(SetUpCaptureKnightFacts, LongStartTaskResizesTheRegisterLarge)
{
    TestPosition position(kMateInTwo, {.halfMoves = 5, .problem = true});
    SetCaptureKnight(position.Node());
    TChessboard start = position.Node();
    start.halfMovesLeft = 15;
    position.Problem().m_pStartBoard = &start;
    CaptureKnightFactsOf(position.Node());
    // The start board is a local declared after the position and is destroyed before it, so the
    // pointer is cleared while both still exist.
    position.Problem().m_pStartBoard = nullptr;
    EXPECT_EQ(position.Problem().m_regTemporary.HashTableSize(), 0x80000u);
}

// Nine half-moves are enough to find this mate when the probe runs, so a missing line together
// with the unchanged 1024 slots shows that it was skipped.
TEST(SetUpCaptureKnightFacts, ProbeSwitchedOffOrWorkerThreadDoesNotRun)
{
    TestPosition off(kMateInTwo, {.halfMoves = 9, .problem = true});
    SetCaptureKnight(off.Node());
    off.Data().m_bRootMateProbeOff = 1;
    EXPECT_FALSE(CaptureKnightFactsOf(off.Node()).m_bMateLineFound);
    EXPECT_EQ(off.Problem().m_regTemporary.HashTableSize(), 1024u);

    // A worker's clone shares the temporary register with running threads.
    TestPosition worker(kMateInTwo, {.halfMoves = 9, .problem = true});
    SetCaptureKnight(worker.Node());
    TestPosition creator(kMateInTwo, {.halfMoves = 9});
    // A non-null parent marks the thread data as a worker's. It is cleared again below, because
    // the creator is destroyed before the worker.
    worker.Data().m_pParentSettings = &creator.Data();
    EXPECT_FALSE(CaptureKnightFactsOf(worker.Node()).m_bMateLineFound);
    worker.Data().m_pParentSettings = nullptr;
    EXPECT_EQ(worker.Problem().m_regTemporary.HashTableSize(), 1024u);
}

}  // namespace
