/*
 * Checks how White's moves are keyed, dropped and sorted in the preliminary ordering pass. A lower
 * key puts a move earlier, dropped moves end up behind the live ones, and the pass returns how
 * many live moves lead the array. Some tests take generated moves through features, set-up and
 * pass together. Others fill a TOrderingContext by hand and call one stage or one score function,
 * so that a single rule decides the result. In those, the move count and the discarded count must
 * agree with the hand-made list.
 */
#include "heuristics/ordering/preliminary_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/preliminary_indications.h"
#include "heuristics/ordering/preliminary_keys.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/white_piece_moves.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// Move i runs from square i to square i + 1, so its from field still tells its original place
// after a sort. The moves need not be legal in the test's position.
std::vector<TMove> MovesWithKeys(const std::vector<uint8_t>& keys)
{
    std::vector<TMove> moves;
    for (size_t i = 0; i < keys.size(); ++i)
        moves.push_back(MakeMove(static_cast<Square>(i), static_cast<Square>(i + 1), 0, keys[i]));
    return moves;
}

// The wanted move comes from text and has not been through the pass, so its score says nothing;
// callers read the key from the entry found. A missing move gives -1, which callers must rule out
// before indexing.
int IndexOf(const TMove* moves, int count, const TMove& move)
{
    for (int i = 0; i < count; ++i)
        if (moves[i].Equals(move))
            return i;
    return -1;
}

// The ordering's preliminary route, past the route test: features, set-up and the pass.
int OrderPreliminary(TChessboard& node, TMove* moves, int count)
{
    // A fresh context for each call keeps discarded counts and features of an earlier ordering out
    // of this one. The count has to be in place before the features and the set-up run.
    TOrderingContext ctx;
    ctx.m_nCount = count;
    ComputeNodeFeatures(node, ctx, nullptr);
    PreparePreliminaryPass(node, ctx, moves);
    uint8_t forcing = 0;
    return RunPreliminaryPass(node, ctx, moves, forcing);
}

// ---- Key-figure test ----

// A rook on e1 with the black king on e8; the key figure moves on ranks and files.
struct KeyFigureCase {
    const char* name;
    const char* position;
    const char* move;
    bool refused;
};
// A sideways move is accepted only if another rook or the queen stands behind on the file: after
// e2h2 the piece on e1 still bears on e8, while after e1h1 nothing does.
const KeyFigureCase kKeyFigureCases[] = {
    {"AlongTheFileTowardsTheKing", "Ka1 Re1 ke8", "e1e5", false},
    {"AlongTheFileAway", "Ka1 Re4 ke8", "e4e1", false},
    {"SidewaysAlone", "Ka1 Re1 ke8", "e1h1", true},
    {"SidewaysWithASecondRookBehind", "Ka1 Re2 Re1 ke8", "e2h2", false},
    {"SidewaysWithTheQueenBehind", "Ka1 Re2 Qe1 ke8", "e2h2", false},
    {"NotTheKeyFigure", "Ka1 Re1 Rd1 ke8", "d1d5", false},
};

TEST(IsKeyFigureMoveRefused, RefusesOnlyAMoveThatLeavesTheLineUnbacked)
{
    for (const KeyFigureCase& c : kKeyFigureCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.position);
        // No feature computation runs here, so the figure's kind and its square are both set by
        // hand.
        p.Data().m_bKeyFigureIsRook = 1;
        TOrderingContext ctx;
        const TMove move = MoveFromText(c.move);
        // Only the last case moves from the d-file. There the key figure stays on e1 while the d1
        // rook moves; in the others the mover is itself the key figure.
        ctx.m_ucKeyFigureSquare = c.move[0] == 'd' ? Sq("e1") : move.from;
        EXPECT_EQ(IsKeyFigureMoveRefused(p.Node(), ctx, move), c.refused);
    }
}

TEST(RunPreliminaryPass, RefusedKeyFigureMoveKeeps127AtTheRootAndIsDroppedBelowIt)
{
    // Half-moves equal to the task length make the node the root (5 of 5); 5 of 7 lies below it.
    for (const bool root : {true, false}) {
        SCOPED_TRACE(root ? "root" : "below the root");
        TestPosition p("Ka1 Re1 ke8", {.halfMoves = 5, .task = static_cast<uint16_t>(root ? 5 : 7)});
        p.Data().m_bKeyFigureIsRook = 1;
        TOrderingContext ctx;
        ctx.m_nCount = 1;
        ctx.m_ucKeyFigureSquare = Sq("e1");
        TMove moves[1] = {MoveFromText("e1h1")};
        uint8_t forcing = 0;
        const int result = RunPreliminaryPass(p.Node(), ctx, moves, forcing);
        // At the root the refused move is marked but not counted as discarded, so the result stays
        // 1. Below it the one move is discarded and 1 - 1 leaves 0.
        EXPECT_EQ(moves[0].score, root ? kDroppedMoveScore : kPreliminaryDropped);
        EXPECT_EQ(ctx.m_ucDiscarded, root ? 0 : 1);
        EXPECT_EQ(result, root ? 1 : 0);
    }
}

// ---- Special keys ----

TEST(RunPreliminaryPass, StalematingMoveGetsKey254AndIsKept)
{
    // Queen to c7 takes b8, b7 and a7 from the king without giving check, while c1c8 is mate. One
    // position thus supplies both the stalemate and a mate to sort ahead of it.
    TestPosition p("Kb6 Qc1 ka8", {.halfMoves = 3, .task = 3, .problem = true});
    TMove moves[kMaxMoves];
    const int count = GenerateWhiteMovesBounded(p.Node(), moves);
    const int result = OrderPreliminary(p.Node(), moves, count);
    const int stalemate = IndexOf(moves, count, MoveFromText("c1c7"));
    ASSERT_GE(stalemate, 0);
    EXPECT_EQ(moves[stalemate].score, kPreliminaryRepeats);
    // An index below the result means the move is still live despite its very high key.
    EXPECT_LT(stalemate, result);
    // The mates come first.
    EXPECT_EQ(moves[0].score, 0);
}

TEST(RunPreliminaryPass, RefusingSortIndicationGivesKey253NotDropped)
{
    // The refused move c1c8 is the mate, so the indication has to override even the best key a
    // move could earn.
    TestPosition p("Kb6 Qc1 ka8", {.halfMoves = 3, .task = 3, .problem = true});
    TSortIndication refuse;
    refuse.to = Sq("c8");
    refuse.from = Sq("c1");
    refuse.negation = 1;
    p.Problem().m_sortIndicationsRun[1].push_back(refuse);
    TMove moves[kMaxMoves];
    const int count = GenerateWhiteMovesBounded(p.Node(), moves);
    const int result = OrderPreliminary(p.Node(), moves, count);
    const int refused = IndexOf(moves, count, MoveFromText("c1c8"));
    ASSERT_GE(refused, 0);
    EXPECT_EQ(moves[refused].score, kPreliminaryRefused);
    EXPECT_LT(refused, result);
}

// With a value of 3 the factors are 16 for attacked alone, 4 for attacked and stopped with two
// officers, 6 for stopped with one officer, 2 for stopped with three, and 1 when neither flag is
// set.
TEST(ScaleBySeventhRankPawn, MultipliesByTheFlagsAndTheOfficers)
{
    const struct {
        bool attacked, stopped;
        int officers;
        int16_t expected;
    } cases[] = {
        {true, false, 1, 48},
        {true, true, 2, 12},
        {false, true, 1, 18},
        {false, true, 3, 6},
        {false, false, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleBySeventhRankPawn(3, c.attacked, c.stopped, c.officers), c.expected);
}

// ---- Score terms ----

TEST(KeyFigureTerm, GainsByTheEscapingCapturesOfTheFigure)
{
    EXPECT_EQ(KeyFigureTerm(10, false, 1), 32);  // 22 when some escape takes the figure
    EXPECT_EQ(KeyFigureTerm(10, false, 0), 14);  // 4 when none does
    // With the flag set and no escaping capture the term takes 4 off: 10 becomes 6, and 3 stops at
    // 0 instead of going negative. Two captures leave 10 as it is.
    EXPECT_EQ(KeyFigureTerm(10, true, 0), 6);
    EXPECT_EQ(KeyFigureTerm(3, true, 0), 0);
    EXPECT_EQ(KeyFigureTerm(10, true, 2), 10);
}

TEST(LongDiagonalTerm, ScoresTheEmptySquaresLeftOnTheDiagonal)
{
    // Here 4 against 2 is a gain of 2, hence 244 + 2. Equal counts add 9 to the score, capped at
    // 244: 5 gives 14, but 240 gives 244 and not 249. A king-side rook reduces the addition to 3,
    // one on the other side to nothing.
    EXPECT_EQ(LongDiagonalTerm(5, 4, 2, LongDiagonalRook::None), 246);  // 244 + the squares gained
    EXPECT_EQ(LongDiagonalTerm(5, 1, 3, LongDiagonalRook::None), 1);    // the empty squares left
    EXPECT_EQ(LongDiagonalTerm(5, 3, 3, LongDiagonalRook::None), 14);
    EXPECT_EQ(LongDiagonalTerm(240, 3, 3, LongDiagonalRook::None), 244);
    EXPECT_EQ(LongDiagonalTerm(5, 3, 3, LongDiagonalRook::KingSide), 8);
    EXPECT_EQ(LongDiagonalTerm(5, 3, 3, LongDiagonalRook::OtherSide), 5);
}

TEST(PreliminaryLossClass, ClassesOfTheEnPriseValue)
{
    // Values 2 and 3 share class 2, 4 to 7 share class 3, and 8 and 9 give class 4.
    const uint8_t expected[10] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4};
    for (uint8_t h = 0; h < 10; ++h)
        EXPECT_EQ(PreliminaryLossClass(h), expected[h]) << int(h);
}

TEST(PreliminaryKeyOfScore, CapsAt253AndKeepsTheLowByteOfANegativeScore)
{
    // The cap keeps ordinary scores off 254, the key of a stalemating move. Only the upper end is
    // capped: -1 wraps to 255 and -300 to 212, so a negative score sorts late, not first.
    EXPECT_EQ(PreliminaryKeyOfScore(300), 253);
    EXPECT_EQ(PreliminaryKeyOfScore(253), 253);
    EXPECT_EQ(PreliminaryKeyOfScore(0), 0);
    EXPECT_EQ(PreliminaryKeyOfScore(-1), 255);
    EXPECT_EQ(PreliminaryKeyOfScore(-300), static_cast<uint8_t>(-300 & 0xFF));
}

// ---- First sort ----

TEST(RemovePreliminaryBias, LowersEveryKeyButZero)
{
    // Zero must stay put, since lowering it in an unsigned byte would wrap to 255 and send the
    // best move to the end.
    std::vector<TMove> moves = MovesWithKeys({1, 2, 254, 0, 255});
    RemovePreliminaryBias(moves.data(), static_cast<int>(moves.size()));
    const uint8_t expected[] = {0, 1, 253, 0, 254};
    for (size_t i = 0; i < moves.size(); ++i)
        EXPECT_EQ(moves[i].score, expected[i]) << i;
}

TEST(FinishPreliminaryPass, MatingCaptureWithKeyZeroStaysAmongTheLiveMovesAfterTheBias)
{
    TestPosition p("Ke1 Ra1 ke8");
    TOrderingContext ctx;
    ctx.m_bBias = true;
    std::vector<TMove> moves = MovesWithKeys({3, 0, 255});
    ctx.m_nCount = 3;
    ctx.m_ucDiscarded = 1;
    // The keys 3, 0, 255 sort to 0, 3, 255 and lose the bias to become 0, 2, 254. The live count
    // is 3 - 1 = 2, taken from the discarded count, so the dropped move stays out although its key
    // is no longer 255.
    EXPECT_EQ(FinishPreliminaryPass(p.Node(), ctx, moves.data()), 2);
    EXPECT_EQ(moves[0].score, 0);
    EXPECT_EQ(moves[0].from, 1);
    EXPECT_EQ(moves[2].score, 254);
}

TEST(LeadingTieGroup, SixEqualLeadingKeysOfFiveOrMore)
{
    // Five equal keys are too few, and six equal keys of 4 are too low. In the last case a seventh
    // equal key lies beyond the count of 6 and is not included.
    EXPECT_EQ(LeadingTieGroup(MovesWithKeys({7, 7, 7, 7, 7, 9}).data(), 6), 0);
    EXPECT_EQ(LeadingTieGroup(MovesWithKeys({7, 7, 7, 7, 7, 7, 9}).data(), 7), 6);
    EXPECT_EQ(LeadingTieGroup(MovesWithKeys({4, 4, 4, 4, 4, 4}).data(), 6), 0);
    EXPECT_EQ(LeadingTieGroup(MovesWithKeys({5, 5, 5, 5, 5, 5, 5}).data(), 6), 6);
}

TEST(FinishPreliminaryPass, SkipWorstWhiteMovesCutsTheLiveCount)
{
    TestPosition p("Ke1 Ra1 ke8");
    p.Node().heuristics = SH_SKIPWORSTWHITEMOVES;
    // Lists of 24 and 25 stay whole, while 40 is cut to 32. The keys rise with the index, so the
    // moves cut are the worst ones.
    const int cases[][2] = {{24, 24}, {25, 25}, {40, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        std::vector<uint8_t> keys;
        for (int i = 0; i < c[0]; ++i)
            keys.push_back(static_cast<uint8_t>(i));  // distinct: no tie group
        std::vector<TMove> moves = MovesWithKeys(keys);
        TOrderingContext ctx;
        ctx.m_nCount = c[0];
        EXPECT_EQ(FinishPreliminaryPass(p.Node(), ctx, moves.data()), c[1]);
    }
}

TEST(FinishPreliminaryPass, NearlyBareTieGoesOnUnlessTheFirstMoveChecks)
{
    // Sixteen live moves with equal keys below 5 and one dropped: the early return gives 16, the
    // final pass rescored the whole list.
    TestPosition p("Kd1 Rh2 kd8", {.halfMoves = 9, .task = 9});
    TMove all[kMaxMoves];
    const int generated = GenerateWhiteMovesBounded(p.Node(), all);
    for (const bool checking : {false, true}) {
        SCOPED_TRACE(checking ? "checking first move" : "quiet first move");
        std::vector<TMove> moves;
        const TMove check = MoveFromText("h2h8");
        // Key 1 against 2 for the rest makes the check the first move after sorting.
        if (checking)
            moves.push_back(MakeMove(check.from, check.to, 0, 1));
        // Leaving out the other checks, such as h2d2, guarantees that the quiet case really starts
        // with a quiet move. White has 19 moves here and two of them check, so 17 remain to fill
        // the 16 places.
        for (int i = 0; i < generated && moves.size() < 16; ++i)
            if (!all[i].Equals(check) && !IsCheckingWhiteMove(p.Node(), all[i]))
                moves.push_back(all[i]);
        ASSERT_EQ(moves.size(), 16u);
        for (TMove& m : moves)
            if (!m.Equals(check))
                m.score = 2;
        // The dropped entry makes the list 17 long with 16 live, so a result of 16 identifies the
        // early return.
        moves.push_back(MakeMove(0, 1, 0, kPreliminaryDropped));
        TOrderingContext ctx;
        ctx.m_nCount = 17;
        ctx.m_ucDiscarded = 1;
        const int result = FinishPreliminaryPass(p.Node(), ctx, moves.data());
        if (checking)
            EXPECT_EQ(result, 16);
        else
            EXPECT_NE(result, 16);
    }
}

TEST(ReorderQueenPair, TwoLiveMovesReadNoEntryBeyondTheList)
{
    // Black king on b2, the queen's two targets at the king's distance 1, off the edge.
    TestPosition p("Ke1 Qd4 Bf1 kb2", {.halfMoves = 9, .task = 9});
    p.Node().heuristics = SH_FINDFORCEDMATE;
    // Exactly two entries on the heap: a read of a third would be caught.
    std::vector<TMove> two = {MakeMove(Sq("d4"), Sq("c2"), 0, 4), MakeMove(Sq("d4"), Sq("b3"), 0, 4)};
    EXPECT_FALSE(ReorderQueenPair(p.Node(), two.data(), 2, 2));
    // A third entry not above the second ends the step with the early return.
    std::vector<TMove> three = {two[0], two[1], MakeMove(0, 1, 0, 4)};
    EXPECT_TRUE(ReorderQueenPair(p.Node(), three.data(), 3, 2));
    // The third key is now above the second's 4, so the early return no longer applies. The entry
    // is outside the two live moves but inside the list, so it may be read.
    three[2].score = 5;
    EXPECT_FALSE(ReorderQueenPair(p.Node(), three.data(), 3, 2));
}

}  // namespace
