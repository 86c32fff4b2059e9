/*
 * Checks the verdicts drawn from which men are on the board, and the short mate searches behind
 * them. Positions are lists of men, capitals for White and small letters for Black, set up as a
 * TestPosition whose node goes to the function under test. A verdict is one of the marks
 * kMaterialCannotMate and kMaterialUndecided, or the answer of a look for mate in one: 1 for mate,
 * 0 for none. Further tests look into the child slots to see where that look took place.
 */
#include "solve/material_verdicts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "search/probes/mate_in_one.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The side to move follows from the parity of the half-moves, so callers pass an odd number such
// as 9 or 5; an even one would give Black the move.
PositionOptions WhiteToMove(uint16_t halfMoves) { return {.derive = Derive::SetUp, .halfMoves = halfMoves}; }

// King and bishop against king, rook and pawn: Be2-f3 mates the cornered king.
constexpr const char* kBishopMatesAtOnce = "Kc7 Be2 ka8 pa7 rh2";

}  // namespace

TEST(MaterialMateVerdict, TheFirstMatchingRowDecides)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t verdict;
    };
    // Rows with 1 or 0 depend on the squares too: Kg6 Ne7 Nd6 against kh8 gives 1 through Nd6-f7,
    // while the knights on b1 and g1 give 0.
    const Case cases[] = {
        {"WhiteKingAlone", "Ke1 ke8 qd8", kMaterialCannotMate},
        {"BishopAgainstBareKing", "Ke1 Bc1 ke8", kMaterialCannotMate},
        {"KnightAgainstBareKing", "Ke1 Nc3 ke8", kMaterialCannotMate},
        {"PawnAgainstBareKing", "Ke1 Pe2 ke8", kMaterialUndecided},
        {"RookAgainstBareKing", "Ke1 Ra1 ke8", kMaterialUndecided},
        {"TwoKnightsMateAtOnce", "Kg6 Ne7 Nd6 kh8", 1},
        {"TwoKnightsWithoutMate", "Ke1 Nb1 Ng1 ke8", 0},
        {"RookAndBishopAgainstBareKing", "Ke1 Ra1 Bc1 ke8", kMaterialUndecided},
        {"QueenAgainstPawn", "Ke1 Qd1 ke8 pa7", kMaterialUndecided},
        {"KnightAgainstPawn", "Ke1 Nc3 ke8 pa7", kMaterialUndecided},
        {"BishopAgainstQueen", "Ke1 Bc1 ke8 qd8", kMaterialCannotMate},
        {"BishopMatesAgainstPawn", "Kf7 Bh2 kh8 ph7", 1},
        {"KnightAgainstRookWithoutMate", "Ke1 Nc3 ke8 ra8", 0},
        {"QueenAgainstTwoMen", "Ke1 Qd1 ke8 ra8 bb8", kMaterialUndecided},
        {"BishopAgainstTwoRooksKingInTheCentre", "Ke1 Bc1 kd5 ra8 rh8", kMaterialCannotMate},
        {"KnightMatesTwoRooksKingOnTheEdge", "Kh6 Nd6 kh8 rg8 ra1", 1},
        {"KnightAgainstRookAndPawn", "Ke1 Nc3 ke8 ra8 pa7", kMaterialUndecided},
        {"BishopAgainstBishopAndPawn", "Ke1 Bc1 ke8 bb8 pa7", kMaterialUndecided},
        {"BishopMatesRookAndPawnInTheProbe", kBishopMatesAtOnce, 1},
        {"BishopAgainstRookAndPawnWithoutMate", "Ke1 Bc1 ke8 ra8 pa7", 0},
        {"TwoKnightsAgainstQueen", "Ke1 Nb1 Ng1 ke8 qd8", 0},
        {"TwoKnightsAgainstRook", "Ke1 Nb1 Ng1 ke8 ra8", 0},
        {"TwoKnightsAgainstBishop", "Ke1 Nb1 Ng1 ke8 bc8", kMaterialUndecided},
        {"TwoKnightsMateQueenAndRook", "Kg6 Ne7 Nd6 kh8 qa1 ra2", 1},
        {"TwoKnightsAgainstQueenAndBishop", "Ke1 Nb1 Ng1 ke8 qd8 bc8", kMaterialUndecided},
        {"TwoKnightsAgainstRookAndPawn", "Ke1 Nb1 Ng1 ke8 ra8 pa7", kMaterialUndecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, WhiteToMove(9));
        EXPECT_EQ(MaterialMateVerdict(p.Node()), c.verdict);
    }
}

TEST(MaterialMateVerdict, TwoRooksOnTheEdgeGetTheMateInOneTestsAnswer)
{
    for (const char* pieces : {"Ke1 Bc1 kh5 ra8 rb8", "Kh6 Bc1 kh8 rg8 ra1", "Kh6 Nd6 kh8 rg8 ra1"}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, WhiteToMove(9));
        // A second, equal position keeps the two calls apart: whatever the verdict leaves in the
        // nodes of the first cannot reach the mate-in-one test.
        TestPosition q(pieces, WhiteToMove(9));
        EXPECT_EQ(MaterialMateVerdict(p.Node()), IsMateInOne(q.Node()) ? 1 : 0);
    }
}

TEST(MaterialMateVerdict, ThePatternProbeRunsOnACopyWithThreeHalfMovesLeft)
{
    TestPosition p(kBishopMatesAtOnce, WhiteToMove(5));
    TChessboard& board = p.Node();
    // Kept before the call, as the copy has to hang from this same parent and not from the board
    // it was taken from.
    const TChessboard* parent = board.parent;
    EXPECT_EQ(MaterialMateVerdict(board), 1);
    EXPECT_EQ(board.halfMovesLeft, 5);
    // The copy sits in the slot for children of a node with 5 half-moves left, though it is no
    // child: its count is 3, not 4.
    const TChessboard& copy = p.Data().ChildSlot(5);
    EXPECT_EQ(copy.halfMovesLeft, 3);
    EXPECT_EQ(copy.parent, parent);
    EXPECT_EQ(std::memcmp(copy.squares, board.squares, sizeof board.squares), 0);
    // White's mating move was made on the copy's child.
    EXPECT_EQ(p.Data().ChildSlot(3).halfMovesLeft, 2);
    EXPECT_EQ(p.Data().ChildSlot(3).parent, &copy);
}

TEST(MaterialMateVerdict, ThePatternProbeByHalfMovesLeft)
{
    for (const uint16_t halfMoves : {1, 3, 5, 7}) {
        SCOPED_TRACE(halfMoves);
        TestPosition p(kBishopMatesAtOnce, WhiteToMove(halfMoves));
        EXPECT_EQ(MaterialMateVerdict(p.Node()), 1);
        TestPosition none("Ke1 Bc1 ke8 ra8 pa7", WhiteToMove(halfMoves));
        EXPECT_EQ(MaterialMateVerdict(none.Node()), 0);
    }
}

TEST(QuickMateInTwo, MatesInOneAndTwoButNotStalemate)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool mate;
    };
    // With Kb6 the rook mates on h8 at once; with Kc6 it takes Kc6-b6, Ka8-b8, Rh1-h8. Ne5-c6
    // takes a7 from the king without giving check, a stalemate that must not count as mate.
    const Case cases[] = {
        {"MateInOne", "Kb6 Rh1 ka8", 3, true},
        {"MateInTwo", "Kc6 Rh1 ka8", 3, true},
        {"OnlyAStalemate", "Kc7 Ne5 ka8", 3, false},
        {"MateInThreeOnly", "Ke5 Rh1 ka8", 3, false},
        {"TooFewHalfMovesLeft", "Kb6 Rh1 ka8", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, WhiteToMove(c.halfMoves));
        EXPECT_EQ(QuickMateInTwo(p.Node()), c.mate);
    }
}

TEST(IsMateInOneWithoutRecord, AnswersAsTheRecordingTestAndLeavesTheRecordedMove)
{
    constexpr TMove kSentinel = MakeMove(1, 2, 3, 4);
    for (const char* pieces : {"Kb6 Rh1 ka8", "Kc6 Rh1 ka8"}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, WhiteToMove(3));
        p.Data().m_RecordedMove = kSentinel;
        const bool mate = IsMateInOneWithoutRecord(p.Node());
        // The stored move is checked before IsMateInOneRecordingMove runs, because that call may
        // replace it. The score is compared by itself so that a change there alone is caught too.
        EXPECT_TRUE(p.Data().m_RecordedMove.Equals(kSentinel));
        EXPECT_EQ(p.Data().m_RecordedMove.score, kSentinel.score);
        EXPECT_EQ(IsMateInOneRecordingMove(p.Node()), mate);
    }
}
