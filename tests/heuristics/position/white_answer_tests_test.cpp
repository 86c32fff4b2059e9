/*
 * Asks what a white move would do without playing it: give check, pin a black piece, or fail as an
 * answer to Black's threat. Each question gets the position before the move, and most rows compare
 * the whole node with a copy taken beforehand, since the functions must leave no trace. The
 * repetition test also needs the moves that led to the node, so it plays them out first.
 */
#include "heuristics/position/white_answer_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_position.h"

namespace {

// The whole node, padding included, is as it was.
bool SameBytes(const TChessboard& a, const TChessboard& b) { return std::memcmp(&a, &b, sizeof(TChessboard)) == 0; }

}  // namespace

TEST(DoesWhiteMoveGiveCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        bool expected;
    };
    // A check can come from the moved piece or from a line it opens, and both must be seen with
    // the origin square empty. The rook going from e4 to e2 checks through e4, and the knight
    // leaving e4 opens the file for the rook on e2. The number after the equals sign selects the
    // promotion piece: 16 gives a knight, which checks d7 from f8 but misses h8, and 12 a queen.
    const Case cases[] = {
        {"KnightUncoversTheRook", "Ka1 Re2 Ne4 ke8", "e4c5", true},
        {"KnightChecksItself", "Ka1 Ne4 ke8", "e4d6", true},
        {"KnightQuietMove", "Ka1 Ne4 ke8", "e4c3", false},
        {"RookAwayWithTheQueenBehind", "Ka1 Qe1 Re4 ke8", "e4e3", true},
        {"RookAlongTheFileItsOwnSquareDoesNotBlock", "Ka1 Re4 ke8", "e4e2", true},
        {"RookOffTheLines", "Ka1 Rd4 ke8", "d4c4", false},
        {"BishopOntoTheDiagonal", "Ka1 Bf1 ke8", "f1b5", true},
        {"QueenOntoTheDiagonal", "Ka1 Qe4 ke8", "e4a4", true},
        // The queen's own lines miss the king, but it uncovers the rook.
        {"QueenUncoversTheRook", "Ka1 Re1 Qe4 ke8", "e4b4", true},
        {"QueenQuietMove", "Ka1 Qe4 ke8", "e4b4", false},
        {"PawnDiagonallyBelowTheKing", "Ka1 Pd6 ke8", "d6d7", true},
        {"PawnPushUncoversTheBishop", "Ka1 Bb5 Pc6 ke8", "c6c7", true},
        {"KnightPromotionChecks", "Ka1 Pf7 kd7", "f7f8=16", true},
        {"KnightPromotionMisses", "Ka1 Pf7 kh8", "f7f8=16", false},
        {"PromotionToAQueenOnTheRank", "Ka1 Pb7 kh8", "b7b8=12", true},
        {"EnPassantOpensTheRank", "Ka1 Qa5 Pb5 pc5 kh5", "b5c6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        // The copy has to be taken before the call, as it is the only record of the untouched
        // node.
        const TChessboard before = *p.root;
        EXPECT_EQ(DoesWhiteMoveGiveCheck(*p.root, MoveFromText(c.move)), c.expected);
        EXPECT_TRUE(SameBytes(*p.root, before));
    }
}

TEST(DoesWhiteEnPassantMoveGiveCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        bool expected;
    };
    // En passant empties two squares at once. With the queen on a5, both b5 and c5 must be cleared
    // before the rank reaches the king on h5. In the diagonal row it is the captured pawn on c5
    // that stood between the bishop on b4 and the king on f8.
    const Case cases[] = {
        {"LandsBelowTheKing", "Ka1 Pb5 pc5 kd7", "b5c6", true},
        {"TakenPawnOpensTheRank", "Ka1 Qa5 Pb5 pc5 kh5", "b5c6", true},
        {"TakenPawnOpensTheDiagonal", "Ka1 Bb4 Pd5 pc5 kf8", "d5c6", true},
        {"NothingBehind", "Ka1 Pb5 pc5 kh5", "b5c6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(DoesWhiteEnPassantMoveGiveCheck(*p.root, MoveFromText(c.move)), c.expected);
        EXPECT_TRUE(SameBytes(*p.root, before));
    }
}

// The black piece is on e6 in every row, and the question is whether its move to the target
// becomes illegal. After the rook reaches e2, going to a6 would expose the king on e8, while e7
// keeps the file shut and stays legal.
TEST(DoesWhiteMovePinBlackPiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        {"RookPinsOnTheFile", "Kh1 Ra2 ke8 re6", "a2e2", "a6", true},
        {"MoveAlongThePinLineStaysLegal", "Kh1 Ra2 ke8 re6", "a2e2", "e7", false},
        {"RookElsewhere", "Kh1 Ra2 ke8 re6", "a2b2", "a6", false},
        {"KnightCannotPin", "Kh1 Nd4 ke8 re6", "d4e2", "a6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(DoesWhiteMovePinBlackPiece(*p.root, MoveFromText(c.move), Sq("e6"), Sq(c.target)), c.expected);
        EXPECT_TRUE(SameBytes(*p.root, before));
    }
}

TEST(DoesWhiteMoveRepeatOrLeaveBlackKingFree, Cases)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        const char* move;
        bool expected;
    };
    // The black king on c2 stands next to its pawn on b2 and its target b1; White has one officer.
    const Case cases[] = {
        {"ThirteenHalfMovesLeft", 13, "h8h7", false},
        // The king steps onto the black rook's file: an illegal move is no answer.
        {"IllegalMove", 15, "h8g8", true},
        // The pawn uncovers the rook: a check is an answer.
        {"DiscoveredCheckIsAnAnswer", 15, "e2e3", false},
    };
    // All rows share one position, so only the half-move count and the white move can change the
    // answer. The pawn's step to e3 clears the second rank between h2 and the king on c2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kh8 Rh2 Pe2 kc2 pb2 rg1", {.halfMoves = c.halfMoves, .problem = true});
        const TChessboard before = *p.root;
        EXPECT_EQ(DoesWhiteMoveRepeatOrLeaveBlackKingFree(*p.root, MoveFromText(c.move), Sq("b2"), Sq("b1")),
            c.expected);
        EXPECT_TRUE(SameBytes(*p.root, before));
    }
}

TEST(DoesWhiteMoveRepeatOrLeaveBlackKingFree, RepetitionOrAKingWithoutFlights)
{
    // The black king on a1 has one flight (b1) beside its pawns on a2 and b2.
    const char* const pieces = "Kh8 Rh3 ka1 pa2 pb2 nd6";
    // The comparison case: the same move from the same placement, but with nothing played before
    // it, must not count as a repetition.
    TestPosition fresh(pieces, {.halfMoves = 19, .problem = true});
    EXPECT_FALSE(DoesWhiteMoveRepeatOrLeaveBlackKingFree(fresh.Node(), MoveFromText("h3h4"), Sq("b2"), Sq("b1")));

    // Rh4 Nb5 Rh3 Nd6: the same move now repeats the position four half-moves back.
    TestPosition line(pieces, {.halfMoves = 19, .problem = true});
    line.PlayByHand("h3", "h4");
    line.PlayByHand("d6", "b5");
    line.PlayByHand("h4", "h3");
    // The node returned here has the four played half-moves behind it. Its pieces stand as at the
    // start, so only that history can explain the different answer for the same move.
    TChessboard& node = line.PlayByHand("b5", "d6");
    const TChessboard before = node;
    EXPECT_TRUE(DoesWhiteMoveRepeatOrLeaveBlackKingFree(node, MoveFromText("h3h4"), Sq("b2"), Sq("b1")));
    EXPECT_TRUE(SameBytes(node, before));
}
