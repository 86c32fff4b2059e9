// The line and pin tests around the kings and the white line pieces, and the test whether a
// piece can leave a line.

#include "board/king_lines.h"

#include <gtest/gtest.h>

#include "board/line_helpers.h"
#include "support/board_compare.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

TChessboard Board(const char* text, bool kept)
{
    return BoardOf(text, {.derive = Derive::Reference, .keepOfficers = kept});
}

}  // namespace

TEST(IsSquareOnWhiteRookLine, SeesThroughAtMostOnePiece)
{
    struct Case {
        const char* name;
        const char* position;
        const char* square;
        bool expected;
    } cases[] = {
        {"OnePieceBetween", "Ra1 Pa2 Kh1 kh8", "a4", true},
        {"TwoPiecesBetween", "Ra1 Pa2 pa3 Kh1 kh8", "a4", false},
        {"NextToTheRook", "Ra3 Kh1 kh8", "a4", true},
        {"AlongTheRank", "Rh4 Nd4 Kh1 kh8", "a4", true},
        {"QueenLikeARook", "Qa1 Pa2 Kh1 kh8", "a4", true},
        {"DiagonalOnly", "Rb3 Kh1 kh8", "a4", false},
        {"BlackRookDoesNotCount", "ra1 Kh1 kh8", "a4", false},
        {"SecondRookBehindTheFirstRooksWall", "Rh4 Pg4 Pf4 Ra1 Kh1 kh8", "a4", true},
    };
    for (const Case& c : cases) {
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (kept ? " kept" : " scanned"));
            const TChessboard b = Board(c.position, kept);
            EXPECT_EQ(IsSquareOnWhiteRookLine(b, FileOf(Sq(c.square)), RankOf(Sq(c.square))), c.expected);
        }
    }
}

TEST(IsBlackRookSafelyPlaced, KnightForksKingAndRook)
{
    struct Case {
        const char* name;
        const char* position;
        bool expected;
    } cases[] = {
        {"TwoRanksFromTheKingWithAKnight", "ke8 re6 Ka1 Nh1", false},
        {"ThreeRanksFromTheKingWithAKnight", "ke8 re5 Ka1 Nh1", true},
        {"TwoRanksWithoutAKnight", "ke8 re6 Ka1", true},
        {"NextToTheKing", "ke8 re7 Ka1", false},
        {"OnTheKingsDiagonal", "ke8 rc6 Ka1", false},
        {"Attacked", "ke8 re5 Ka1 Bc3", false},
        {"OffFileFileDistanceOneRankDistanceThree", "ke8 rd5 Ka1 Nh1", false},
        {"OffFileFileDistanceOneRankDistanceTwo", "ke8 rd6 Ka1 Ng1", true},
        // The kings share a diagonal and a black bishop stands behind the black king on it.
        {"BishopBehindTheKing", "ke5 re7 bg7 Kc3", false},
        {"NothingBehindTheKing", "ke5 re7 Kc3", true},
        {"NoRook", "ke8 Ka1 Nh1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = Board(c.position, true);
        EXPECT_EQ(IsBlackRookSafelyPlaced(b), c.expected);
    }
}

TEST(FindDiagonalSquareNextToBlackKing, TakesTheFirstInItsOrder)
{
    struct Case {
        const char* king;
        const char* square;
        const char* expected;  // null: none
    } cases[] = {
        {"kc5", "a5", "b4"},  // on the a-file only the b-file squares are looked at
        {"kc3", "a5", "b4"},
        {"kc6", "a5", "b6"},
        {"kd5", "a5", nullptr},
        {"ke4", "d4", "e3"},  // e3 comes before e5
        {"kh2", "h1", "g2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.king) + " " + c.square);
        const TChessboard b = Board((std::string(c.king) + " Ka8").c_str(), true);
        EXPECT_EQ(FindDiagonalSquareNextToBlackKing(b, Sq(c.square)), c.expected ? Sq(c.expected) : kNoSquare);
    }
}

TEST(CanWhiteDiscoverCheck, KnightsBishopsOnFilesRooksOnDiagonals)
{
    struct Case {
        const char* name;
        const char* position;
        bool expected;
    } cases[] = {
        {"KnightBeforeTheRook", "Re1 Ne4 Ka1 ke8", true},
        {"BishopOnTheFile", "Re1 Be4 Ka1 ke8", true},
        {"RookOnTheFileMovesAlong", "Qe1 Re4 Ka2 ke8", false},
        {"RookOnTheDiagonal", "Be5 Rf6 Ka1 kh8", true},
        {"BishopOnTheDiagonalMovesAlong", "Qe5 Bf6 Ka1 kh8", false},
        {"TwoPiecesBetween", "Re1 Ne3 Ne4 Ka1 ke8", false},
        {"PawnIsNoCandidate", "Re1 Pe4 Ka1 ke8", false},
    };
    for (const Case& c : cases) {
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (kept ? " kept" : " scanned"));
            const TChessboard b = Board(c.position, kept);
            EXPECT_EQ(CanWhiteDiscoverCheck(b), c.expected);
        }
    }
}

// Black's rook e8 takes a white knight on the e-file pinned against the king e1.
TEST(IsBlackMoveToKingLineUncapturable, CountsTheWhiteAttackers)
{
    struct Case {
        const char* name;
        const char* position;
        const char* target;
        bool expected;
    } cases[] = {
        {"OnlyTheKingAndDefended", "Ke1 Ne2 re8 ka8 bh5", "e2", true},
        {"OnlyTheKingUndefended", "Ke1 Ne2 re8 ka8", "e2", false},
        {"KingAndKnight", "Ke1 Ne2 re8 ka8 bh5 Nc3", "e2", false},
        {"NoAttacker", "Ke1 Ne3 re8 ka8", "e3", true},
        {"KnightAlone", "Ke1 Ne3 re8 ka8 Nc2", "e3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.position, {.derive = Derive::Reference, .halfMoves = 8});
        const TChessboard& node = line.PlayByHand("e8", c.target, Derive::Reference);
        EXPECT_EQ(IsBlackMoveToKingLineUncapturable(node), c.expected);
    }
    {
        SCOPED_TRACE("TheSettingAnswersAtOnce");
        TestPosition line("Ke1 Ne2 re8 ka8", {.derive = Derive::Reference, .halfMoves = 8});
        const TChessboard& node = line.PlayByHand("e8", "e2", Derive::Reference);
        line.Data().m_bKingLineMoveUncapturable = 1;
        EXPECT_TRUE(IsBlackMoveToKingLineUncapturable(node));
    }
    {
        // A rook on the pin line may move along it: not pinned in this sense.
        SCOPED_TRACE("TheTakenPieceWasNotPinned");
        TestPosition line("Ke1 Re2 re8 ka8", {.derive = Derive::Reference, .halfMoves = 8});
        const TChessboard& node = line.PlayByHand("e8", "e2", Derive::Reference);
        EXPECT_TRUE(IsBlackMoveToKingLineUncapturable(node));
    }
}

TEST(CanPieceMoveOffLine, LeavesTheLineByKind)
{
    struct Case {
        const char* name;
        const char* position;
        const char* square;
        int stepFile, stepRank;
        bool expected;
    } cases[] = {
        // A pawn whose line is its own file only captures off it.
        {"PawnOnItsFileWithoutCapture", "pe5 ke8 Ka1", "e5", 0, 1, false},
        {"PawnOnItsFileCaptures", "pe5 Pd4 ke8 Ka1", "e5", 0, 1, true},
        {"PawnOnARankPushes", "pe5 ke8 Ka1", "e5", 1, 0, true},
        // The capture along the diagonal line stays on it.
        {"PawnCaptureAlongTheLine", "pe5 Pd4 Pe4 ke8 Ka1", "e5", 1, 1, false},
        {"RookOnAFileStepsAside", "rd4 ke8 Ka1", "d4", 0, 1, true},
        {"RookHemmedOnTheFile", "rd4 pc4 pe4 ke8 Ka1", "d4", 0, 1, false},
        {"BishopOnAFile", "bd4 ke8 Ka1", "d4", 0, 1, true},
        {"KnightMoves", "nd4 ke8 Ka1", "d4", 1, 1, true},
        // A knight pinned to its king cannot move at all.
        {"PinnedKnight", "nd4 kd8 Rd1 Ka1", "d4", 1, 1, false},
        // The king's steps off the file are covered; along it they do not count.
        {"KingWithoutSafeStepOff", "ke5 Rd1 Rf1 Ka1", "e5", 0, 1, false},
        {"KingStepsOff", "ke5 Rd1 Ka1", "e5", 0, 1, true},
        // Behind the lifted king the rook's rank stays covered.
        {"KingAlongAnAttackedRank", "ke5 Ra5 Rd1 Bh8 Bh2 Ka2", "e5", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = Board(c.position, true);
        const TChessboard before = b;
        const Square s = Sq(c.square);
        EXPECT_EQ(CanBlackPieceMoveOffLine(b, FileOf(s), RankOf(s), c.stepFile, c.stepRank), c.expected);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
    // The white twin pushes upwards.
    TChessboard w = Board("Pe4 Ke1 ka8", true);
    EXPECT_TRUE(CanWhitePieceMoveOffLine(w, 4, 3, 1, 0));
    EXPECT_FALSE(CanWhitePieceMoveOffLine(w, 4, 3, 0, 1));
}
