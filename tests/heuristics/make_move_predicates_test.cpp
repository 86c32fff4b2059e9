// The board predicates that the make-move routines ask about pawns, bishops, the black king's
// surroundings and the white queens and rooks.

#include <gtest/gtest.h>

#include <string>

#include "board/capture_line_tests.h"
#include "board/pawn_ending_tests.h"
#include "board/promotion_tests.h"
#include "board/setup_patterns.h"
#include "support/test_position.h"

namespace {

// Boards without analysis data, nine half-moves left (White to move), nothing derived beyond
// what PutPiece writes.
const PositionOptions kWhiteToMove{.derive = Derive::None, .halfMoves = 9};

struct BoardCase {
    const char* pieces;
    bool answer;
};

TEST(IsLonePawnEndingDrawnForBlack, FollowsTheKingAndPawnRules)
{
    const BoardCase cases[] = {
        {"Ke1 Pe4 ke5", true},                          // the king straight in front
        {"Ke1 Pe4 ke6", true},                          // two squares in front
        {"Kh1 Pe2 ke3", false},                         // a pawn on its second rank wins
        {"Kh1 Pa5 kb6", true},                          // a rook pawn with the king in front
        {"Kh1 Pa5 kc6", false},                         // two files away
        {"Kh1 Pa5 kb4", false},                         // beside, not in front
        {"Kh1 Pe6 ke8", false},                         // the king on the last rank, the pawn on the sixth
        {"Ke1 Pe4 kd5", true},                          // next to the square in front, the white king far
        {"Kf6 Pe4 kd5", false},                         // the white king two ranks ahead of the pawn
        {"Kb1 Pe4 kd5", true}, {"Kf4 Pe4 kd5", false},  // the white king supports from beside
        {"Ke1 kd5", false},                             // no pawn
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.pieces);
        EXPECT_EQ(IsLonePawnEndingDrawnForBlack(BoardOf(c.pieces, kWhiteToMove)), c.answer);
    }
}

TEST(IsRookPawnWithWrongBishopDrawn, OnlyTheWrongBishopDraws)
{
    const BoardCase cases[] = {
        {"Kc2 Bg6 Ph5 kg8", true},   // g6 is light, h8 dark
        {"Kc2 Bh6 Ph5 kg8", false},  // h6 is dark: it controls the corner
        {"Kc2 Bd4 Pa5 kb7", true},   // d4 is dark, a8 light
        {"Kc2 Bg6 Pg5 kg8", false},  // not a rook pawn
        {"Kh1 Bg6 Ph5 kc8", false},  // the king too far from the file
        {"Kc2 Bb1 Ph2 kg5", true},   // the king reaches g7 well before White's
        {"Ke7 Bb1 Ph2 kg5", false},  // White's king is as near
        {"Kc2 Bg6 ph5 kg8", false},  // no white pawn
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.pieces);
        EXPECT_EQ(IsRookPawnWithWrongBishopDrawn(BoardOf(c.pieces, kWhiteToMove)), c.answer);
    }
    // Without kept squares the bishop is read from the board.
    TChessboard b = BoardOf("Kc2 Bg6 Ph5 kg8", kWhiteToMove);
    b.officerSquaresKept = 0;
    b.whiteBishopSquares[0] = Sq("h6");
    EXPECT_TRUE(IsRookPawnWithWrongBishopDrawn(b));
}

TEST(AreWhiteBishopsOnBothColours, ComparesTheFirstTwo)
{
    EXPECT_TRUE(AreWhiteBishopsOnBothColours(BoardOf("Ke1 Bc1 Bf1 ke8", kWhiteToMove)));
    EXPECT_FALSE(AreWhiteBishopsOnBothColours(BoardOf("Ke1 Bc1 Be3 ke8", kWhiteToMove)));
    EXPECT_TRUE(AreWhiteBishopsOnBothColours(BoardOf("Ke1 Bc1 ke8", kWhiteToMove)));
    EXPECT_TRUE(AreWhiteBishopsOnBothColours(BoardOf("Ke1 ke8", kWhiteToMove)));
}

TEST(HasBlackPawnOnFile, LooksAtRanksTwoToSeven)
{
    const TChessboard b = BoardOf("Ke1 ke8 pa7 pc2", kWhiteToMove);
    EXPECT_TRUE(HasBlackPawnOnFile(b, 0));
    EXPECT_TRUE(HasBlackPawnOnFile(b, 2));
    EXPECT_FALSE(HasBlackPawnOnFile(b, 1));
    EXPECT_FALSE(HasBlackPawnOnFile(BoardOf("Ke1 ke8 Pa7", kWhiteToMove), 0));
}

TEST(CanWhitePawnCapture, LooksDiagonallyAhead)
{
    const BoardCase cases[] = {
        {"Ke1 Pe4 ke8 nd5", true},
        {"Ke1 Pe4 ke8 nf5", true},
        {"Ke1 Pe4 ke8 ne5", false},  // straight ahead
        {"Ke1 Pe4 Nd5 ke8", false},  // a white man
        {"Ke1 Pa4 ke8 nb5", true},
        {"Ke1 Ph4 ke8 ng5", true},
        {"Ke1 Pa4 ke8 nh4", false},  // no wrap around the board's edge
        {"Ke1 Ph4 ke8 na6", false},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.pieces);
        EXPECT_EQ(CanWhitePawnCapture(BoardOf(c.pieces, kWhiteToMove)), c.answer);
    }
}

TEST(AreWhitePawnsOnOneRookFile, NeedsOneRookFileForAll)
{
    EXPECT_TRUE(AreWhitePawnsOnOneRookFile(BoardOf("Ke1 Pa2 Pa4 ke8", kWhiteToMove)));
    EXPECT_TRUE(AreWhitePawnsOnOneRookFile(BoardOf("Ke1 Ph3 ke8", kWhiteToMove)));
    EXPECT_FALSE(AreWhitePawnsOnOneRookFile(BoardOf("Ke1 Pa2 Ph2 ke8", kWhiteToMove)));
    EXPECT_FALSE(AreWhitePawnsOnOneRookFile(BoardOf("Ke1 Pa2 Pb3 ke8", kWhiteToMove)));
    EXPECT_FALSE(AreWhitePawnsOnOneRookFile(BoardOf("Ke1 Pb2 ke8", kWhiteToMove)));
    EXPECT_TRUE(AreWhitePawnsOnOneRookFile(BoardOf("Ke1 ke8 pa7", kWhiteToMove)));
}

TEST(AreWhitePawnsTooSlow, WeighsPromotionAndTheBlackKing)
{
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
        bool slow;
    };
    const Case cases[] = {
        {"Ke1 Pb2 kh8", 9, false},                            // five white moves bring it home
        {"Ke1 Pa2 kh8", 7, true},                             // too slow, and the king is seven files away
        {"Ke1 kh8", 3, true},                                 // no pawn
        {"Ke1 Pa6 kh1", 3, false},                            // two moves to promote
        {"Ke1 Pa5 kh1", 3, true}, {"Ke1 Pe3 ke5", 3, false},  // the king in front is within reach
        {"Ke1 Pe5 ke3", 3, true},                             // the king behind the pawn
        {"Ke1 Pe5 ke3", 1, false},                            // one half-move: every pawn near the king matters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pieces) + " " + std::to_string(c.halfMoves));
        EXPECT_EQ(AreWhitePawnsTooSlow(BoardOf(c.pieces, {.derive = Derive::None, .halfMoves = c.halfMoves})), c.slow);
    }
}

TEST(IsWhiteQueenOrRookEnPrise, LooksAtQueensFirstThenRooks)
{
    struct Case {
        const char* pieces;
        const char* excluded;  // null: none
        bool enPrise;
    };
    const Case cases[] = {
        {"Ka1 Qd4 ke8 rd8", nullptr, true}, {"Ka1 Qd4 ke8 rd8", "d4", false},  // the only queen is left out
        {"Ka1 Qd7 ke8", nullptr, true},                                        // next to the king, undefended
        {"Ka1 Qd7 Pc6 ke8", nullptr, false},                                   // defended
        {"Ka1 Qh1 Rd4 ke8 rd8", nullptr, false},                               // with a queen the rooks do not count
        {"Ka1 Rd4 ke8 rd8", nullptr, true}, {"Ka1 Rd4 Re1 ke8 ne6", nullptr, false},  // the knight is pinned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        const Square excluded = c.excluded ? Sq(c.excluded) : kNoSquare;
        EXPECT_EQ(IsWhiteQueenOrRookEnPrise(BoardOf(c.pieces, kWhiteToMove), excluded), c.enPrise);
    }
}

TEST(HasFewBlackNeighbours, CountsTheKingsNeighbours)
{
    const BoardCase cases[] = {
        {"Ke1 Pa2 kh5 pg5", true}, {"Ke1 Pa2 kh5 pg5 pg4", false}, {"Ke1 Pa2 kh8", true},
        {"Ke1 Pa2 kh8 pg7", false},  // a corner king with any neighbour
        {"Ke1 Ra1 Pa2 kh5", false},  // White has a rook
        {"Ke1 Bb1 Nc1 Pa2 kh5", false}, {"Ke1 Nc1 Pa2 kh5", true}, {"Ke1 kh5", false},  // no white pawn
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.pieces);
        EXPECT_EQ(HasFewBlackNeighbours(BoardOf(c.pieces, kWhiteToMove)), c.answer);
    }
}

TEST(CountBlackPawnsNearKing, CountsTheFiveByFiveBox)
{
    EXPECT_EQ(CountBlackPawnsNearKing(BoardOf("Ke1 ke5 pc3 pg7 ph7 pe7 pd4", kWhiteToMove)), 4);
    EXPECT_EQ(CountBlackPawnsNearKing(BoardOf("Ke1 ka8 pc6 pd6 pa7", kWhiteToMove)), 2);
}

}  // namespace
