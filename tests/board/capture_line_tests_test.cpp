// The capture and line tests: pins along a rank, a pinned capturer's lines, the white king's
// unmasking steps, a bishop's cover and a black bishop beside a square.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/attackers.h"
#include "board/capture_line_tests.h"
#include "board/reach.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

const PositionOptions kPlain{.derive = Derive::Reference, .halfMoves = 9};

}  // namespace

// The search runs from the given square towards the king's file and, as the g5 case shows, beyond
// it. The first piece met settles the answer: the white bishop on b4 hides the pinned knight on
// d4. A square already on the king's file or rank gives 0, even with a pinned knight beside it.
TEST(FindPinnedBlackPieceAlongRank, FirstPieceTowardTheKingFileDecides)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        const char* expected;  // "" for 0
    };
    const Case cases[] = {
        {"KnightPinnedOnKingFile", "Kh1 Rd1 nd4 kd8", "a4", "d4"},
        {"FromTheOtherSide", "Kh1 Rd1 nd4 kd8", "h4", "d4"},
        {"NoLinePieceBehind", "Kh1 Rc1 nd4 kd8", "a4", ""},
        {"WhitePieceFirst", "Kh1 Rd1 Bb4 nd4 kd8", "a4", ""},
        {"OnTheKingsRankMovesAlongIt", "Kh1 Ra8 nc8 kf8", "a8", ""},
        {"SquareOnTheKingsFile", "Kh1 Rd1 nd4 kd8", "d3", ""},
        {"PinnedOnTheDiagonal", "Kh1 Bg1 nd4 ka7", "h4", "d4"},
        {"PastTheKingFileToTheEdge", "Kh1 Bh4 ng5 kd8", "a5", "g5"},
        {"NothingOnTheRank", "Kh1 Rd1 kd8", "a4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces, kPlain);
        const uint8_t expected = c.expected[0] ? Sq(c.expected) : 0;
        EXPECT_EQ(FindPinnedBlackPieceAlongRank(b, Sq(c.square)), expected);
    }
}

// Three things must hold: nothing between the piece and its king, nothing between the piece and
// the target, and the target on that same line. For the bishop on d4 with its king on g1, b6 and
// a7 lie on the line, but f6 does not. It works for either colour, as the black pawn case shows.
TEST(HasClearLinesToOwnKingAndTarget, TheTargetMustStayOnThePinLine)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* piece;
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        {"BishopAlongItsPin", "Kg1 Bd4 qa7 kh8", "d4", "b6", true},
        {"BishopCapturesThePinner", "Kg1 Bd4 qa7 kh8", "d4", "a7", true},
        {"BishopOffItsPin", "Kg1 Bd4 qa7 kh8 rf6", "d4", "f6", false},
        // A pawn pinned on its file may not take diagonally.
        {"PawnPinnedOnFileTakingDiagonally", "Kh1 Re1 pe6 Nd5 ke7", "e6", "d5", false},
        {"PieceBetweenItAndTheKing", "Kg1 Pf2 Bd4 qa7 kh8", "d4", "b6", false},
        {"PathToTargetBlocked", "Kg1 Bd4 Pc5 qa7 kh8", "d4", "b6", false},
        {"KnightNeverOnALine", "Ke1 Ne2 re8 kh8", "e2", "c3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces, kPlain);
        EXPECT_EQ(HasClearLinesToOwnKingAndTarget(b, Sq(c.piece), Sq(c.target)), c.expected);
    }
}

TEST(FindCheapestCapturer, SkipsAPinnedCapturerOffItsLine)
{
    // The white bishop on d4 is pinned by the queen on a7 against g1.
    const TChessboard b = BoardOf("Kg1 Bd4 qa7 ke8 rc3", kPlain);
    // An entry is a square with mark bits added, so the expected result for a7 is the marked value
    // and not the bare square.
    const uint8_t pinned = static_cast<uint8_t>(Sq("d4") | ReachMarkPinned);
    const uint8_t entries[] = {pinned};
    // c3 is a diagonal step from d4 but leaves the line from a7 to g1, so the only entry is
    // rejected and 255 reports that no capturer was found.
    EXPECT_EQ(FindCheapestCapturer(b, 1, entries, Sq("c3")), 255);
    EXPECT_EQ(FindCheapestCapturer(b, 1, entries, Sq("a7")), pinned);
}

// The king stands between a white line piece and the given square, and the steps wanted are those
// that open the line. From a2 with the rook on a1, a3 is left out because the king would still
// block the a-file.
TEST(ListWhiteKingUnmaskingSteps, StepsOffTheLineOntoFreeUnattackedSquares)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        std::vector<std::string> expected;
    };
    // The rook on h3 takes away b3 and a white knight takes away b1, while an unguarded black
    // knight on b2 may be captured. A bishop on a1 cannot use the a-file, so there is nothing to
    // unmask.
    const Case cases[] = {
        {"RookBehindTheKing", "Ra1 Ka2 kh8", "a8", {"a2b1", "a2b2", "a2b3"}},
        {"BlackAttacksB3", "Ra1 Ka2 kh8 rh3", "a8", {"a2b1", "a2b2"}},
        {"WhitePieceOnB1", "Ra1 Ka2 Nb1 kh8", "a8", {"a2b2", "a2b3"}},
        {"UnguardedBlackPieceTaken", "Ra1 Ka2 nb2 kh8", "a8", {"a2b1", "a2b2", "a2b3"}},
        {"BishopOnTheDiagonal", "Bb1 Kc2 kh8", "g6", {"c2b2", "c2b3", "c2c1", "c2c3", "c2d1", "c2d2"}},
        {"WrongKindBehind", "Ba1 Ka2 kh8", "a8", {}},
        {"SomethingBetween", "Ra1 Ka2 Pa5 kh8", "a8", {}},
        {"NotInLine", "Ra1 Ka2 kh8", "c8", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, kPlain);
        const TChessboard before = b;
        // A king has at most eight steps, so eight slots are enough.
        TMove moves[8];
        const uint8_t n = ListWhiteKingUnmaskingSteps(b, FileOf(Sq(c.square)), RankOf(Sq(c.square)), moves);
        EXPECT_EQ(MoveTexts(moves, n), c.expected);
        // The board is passed without const, so the comparison makes sure that any trial changes
        // have been undone.
        EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
    }
}

// Any piece in between closes the diagonal, even a white queen that moves along it too. A pinned
// bishop covers only squares on its pin line: from f2, held by the queen on b6, that means d4 but
// not e1.
TEST(IsSquareCoveredByWhiteBishop, FirstPieceOnEachDiagonalDecides)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"ClearDiagonal", "Kh1 Bb2 kh8", "e5", true},
        {"BehindAWhitePawn", "Kh1 Bb2 Pc3 kh8", "e5", false},
        {"QueenClosesTheDiagonal", "Kh1 Qc3 Bb2 kh8", "e5", false},
        {"PinnedOffItsLine", "Kg1 Bf2 qb6 kh8", "e1", false},
        {"PinnedAlongItsLine", "Kg1 Bf2 qb6 kh8", "d4", true},
        {"NoBishop", "Kh1 kh8", "e5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces, kPlain);
        EXPECT_EQ(IsSquareCoveredByWhiteBishop(b, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.expected);
    }
}

TEST(HasBlackBishopDiagonallyAdjacent, OnlyTheFourDiagonalNeighbours)
{
    const TChessboard b = BoardOf("Kh1 bb2 Bg7 kh8", kPlain);
    // File and rank count from zero. A corner has a single diagonal neighbour on the board, so the
    // other three directions must be skipped.
    EXPECT_TRUE(HasBlackBishopDiagonallyAdjacent(b, 0, 0));   // a1
    EXPECT_TRUE(HasBlackBishopDiagonallyAdjacent(b, 2, 2));   // c3
    EXPECT_FALSE(HasBlackBishopDiagonallyAdjacent(b, 1, 1));  // b2 itself
    EXPECT_FALSE(HasBlackBishopDiagonallyAdjacent(b, 1, 2));  // b3 beside it
    EXPECT_FALSE(HasBlackBishopDiagonallyAdjacent(b, 7, 7));  // a white bishop on g7
}
