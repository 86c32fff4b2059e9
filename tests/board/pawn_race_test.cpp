#include "board/pawn_race.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

// Boards without analysis data with nine half-moves left, White to move.
const PositionOptions kNineHalfMoves{.halfMoves = 9};

struct PromoteCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    int halfMovesLeft;
    const char* pawn;
    bool expected;
};

const PromoteCase kPromoteCases[] = {
    {"SeventhRankFreeSquare", {"Ke1", "ka1", "Pg7", "qb1"}, 9, "g7", true},
    // The queen guards g8 (b3-g8); the knight on h8 is undefended and can be taken.
    {"SeventhRankGuardedButCapture", {"Ke1", "ka1", "Pg7", "qb3", "nh8"}, 9, "g7", true},
    {"SeventhRankGuardedOnly", {"Ke1", "ka1", "Pg7", "qb3"}, 9, "g7", false},
    {"RaceKingBehindJustInTime", {"Ke1", "kc2", "Pd4"}, 7, "d4", true},
    {"RaceKingBehindTooSlow", {"Ke1", "kc2", "Pd4"}, 5, "d4", false},
    {"RaceObstructedByPawn", {"Ke1", "kc2", "Pd4", "pe6"}, 9, "d4", false},
    // The king ahead of the pawn with a white officer near: a quarter of the half-moves.
    {"KingAheadWithOfficer", {"Kd4", "kd8", "Pd6", "Nh1"}, 9, "d6", true},
    {"KingAheadWithOfficerTooSlow", {"Kd4", "kd8", "Pd5", "Nh1"}, 9, "d5", false},
    {"KingAheadWhiteKingTooFar", {"Ka1", "kd8", "Pd6", "Nh1"}, 9, "d6", false},
    {"FreeBlackOfficerStopsRace", {"Ke1", "kc2", "Pd4", "rh8"}, 9, "d4", false},
};

}  // namespace

TEST(CanWhitePawnPromoteInTime, Cases)
{
    for (const PromoteCase& c : kPromoteCases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces, {.halfMoves = c.halfMovesLeft});
        EXPECT_EQ(CanWhitePawnPromoteInTime(b, Sq(c.pawn)), c.expected);
    }
}

TEST(AnyWhitePawnPromotesInTime, AsksEveryWhitePawn)
{
    EXPECT_TRUE(AnyWhitePawnPromotesInTime(BoardOf({"Ke1", "ka1", "Pb2", "Pg7", "qb1"}, kNineHalfMoves)));
    EXPECT_FALSE(AnyWhitePawnPromotesInTime(BoardOf({"Ke1", "ka1", "Pb2", "Pg7", "qb3"}, kNineHalfMoves)));
    EXPECT_FALSE(AnyWhitePawnPromotesInTime(BoardOf({"Ke1", "ka1", "qb1"}, kNineHalfMoves)));
}

TEST(CanBlackPawnReach, WalksDownAndCapturesOnlyWhitePieces)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* target;
        bool expected;
    };
    const Case cases[] = {
        {"OpenFile", {"Ka1", "kh8", "pd5"}, "d2", true},
        {"ThroughOwnPawn", {"Ka1", "kh8", "pd5", "pd4"}, "d2", true},
        {"BlockedByWhitePawn", {"Ka1", "kh8", "pd5", "Pd3"}, "d2", false},
        {"AroundByCapture", {"Ka1", "kh8", "pd5", "Pd3", "Pe4"}, "d2", true},
        {"DiagonalStepWhateverStands", {"Ka1", "kh8", "pd3", "Pd2"}, "c2", true},
        {"TargetAbove", {"Ka1", "kh8", "pd3"}, "d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces, kNineHalfMoves);
        const Square t = Sq(c.target);
        EXPECT_EQ(CanBlackPawnReach(b, FileOf(t), RankOf(t), Sq(c.pieces.begin()[2].substr(1))), c.expected);
    }
    // A pawn that may not advance stops the walk.
    TChessboard fixed = BoardOf({"Ka1", "kh8", "pd5"}, kNineHalfMoves);
    fixed.squares[Sq("d4")] = BLACK_PAWN_FIXED;
    EXPECT_FALSE(CanBlackPawnReach(fixed, 3, 1, Sq("d5")));
}

TEST(CanBlackKnightCatchPawn, Cases)
{
    // From d8 the knight reaches b7, two files from the d6 pawn and above it.
    TChessboard b = BoardOf({"Ka1", "kh8", "nd8", "Pd6"}, kNineHalfMoves);
    const TChessboard before = b;
    EXPECT_TRUE(CanBlackKnightCatchPawn(b, Sq("d8"), 3, 5, kNoSquare));
    EXPECT_TRUE(SameBoardFields(b, before));
    // The same jumps, but the knight came from b7, and every other approach is guarded.
    TChessboard guarded = BoardOf({"Ka1", "kh8", "nd8", "Pd6", "Rf1", "Rc1", "Re1"}, kNineHalfMoves);
    EXPECT_FALSE(CanBlackKnightCatchPawn(guarded, Sq("d8"), 3, 5, Sq("b7")));
    EXPECT_TRUE(CanBlackKnightCatchPawn(guarded, Sq("d8"), 3, 5, kNoSquare));
    // A knight far away on the other wing never catches a pawn about to promote.
    TChessboard far = BoardOf({"Ka8", "kh8", "nh1", "Pa6"}, kNineHalfMoves);
    EXPECT_FALSE(CanBlackKnightCatchPawn(far, Sq("h1"), 0, 5, kNoSquare));
}

TEST(EvaluatePawnAdvanceExchange, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* from;
        const char* to;
        uint8_t safe;
        uint8_t margin;
    };
    const Case cases[] = {
        {"NoCapturer", {"Ka1", "kh8", "Pe4"}, "e4", "e5", 1, 8},
        {"KingAloneButGuarded", {"Ka1", "kd6", "Pe4", "Pd4"}, "e4", "e5", 1, 8},
        {"KingAloneUnguarded", {"Ka1", "kd6", "Pe4"}, "e4", "e5", 0, 0},
        {"KnightAndKingPawnGuard", {"Ka1", "kd6", "nf7", "Pe4", "Pd4"}, "e4", "e5", 1, 1},
        {"KnightAndKingBishopGuard", {"Ka1", "kd6", "nf7", "Pe4", "Bb2"}, "e4", "e5", 0, 0},
        {"KnightAloneBishopGuard", {"Ka1", "kd8", "nf7", "Pe4", "Bb2"}, "e4", "e5", 1, 2},
        {"KnightAloneUnguarded", {"Ka1", "kd8", "nf7", "Pe4"}, "e4", "e5", 0, 0},
        {"PinnedPawnLeavesDiagonal", {"Kc2", "kh8", "Pd3", "bf5"}, "d3", "d4", 0, 0},
        {"RookTakesGuardedPawn", {"Kd1", "kh8", "Pd3", "rd8", "Pc3"}, "d3", "d4", 1, 4},
        {"InCheckNotCapturingChecker", {"Ka1", "kh8", "Pe4", "rh1"}, "e4", "e5", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, kNineHalfMoves);
        const TChessboard before = b;
        uint8_t out[2] = {77, 77};
        const Square from = Sq(c.from), to = Sq(c.to);
        EvaluatePawnAdvanceExchange(b, out, FileOf(from), RankOf(from), FileOf(to), RankOf(to));
        EXPECT_EQ(out[0], c.safe);
        EXPECT_EQ(out[1], c.margin);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(AddWhitePawnCapturesOfChecker, Cases)
{
    TMove moves[8];
    // The knight on d3 checks e1; the c2 pawn takes it, the e2 pawn is pinned on the e-file.
    TChessboard knight = BoardOf({"Ke1", "kh8", "nd3", "Pc2", "Pe2", "re8"}, kNineHalfMoves);
    ASSERT_EQ(knight.whiteKingCheck, Sq("d3"));
    EXPECT_EQ(AddWhitePawnCapturesOfChecker(knight, 2, 1, moves), 1);
    EXPECT_TRUE(moves[0].Equals(TMove{Sq("c2"), Sq("d3"), 0, 0}));
    EXPECT_EQ(AddWhitePawnCapturesOfChecker(knight, 4, 1, moves), 0);
    // Taking a checker on the eighth rank promotes four ways.
    TChessboard promotion = BoardOf({"Kd1", "kh8", "rd8", "Pe7"}, kNineHalfMoves);
    ASSERT_EQ(AddWhitePawnCapturesOfChecker(promotion, 4, 6, moves), 4);
    const uint8_t kinds[4] = {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(moves[i].Promotion(), kinds[i]);
    // En passant only right after the checking pawn's double step.
    TChessboard parent = BoardOf({"Ke4", "kh8", "pd7", "Pe5"}, kNineHalfMoves);
    TChessboard ep = BoardOf({"Ke4", "kh8", "pd5", "Pe5"}, kNineHalfMoves);
    ASSERT_EQ(ep.whiteKingCheck, Sq("d5"));
    ep.parent = &parent;
    ep.lastMove = TMove{Sq("d7"), Sq("d5"), 0, 0};
    const TChessboard before = ep;
    ASSERT_EQ(AddWhitePawnCapturesOfChecker(ep, 4, 4, moves), 1);
    EXPECT_TRUE(moves[0].Equals(TMove{Sq("e5"), Sq("d6"), 0, 0}));
    EXPECT_TRUE(SameBoardFields(ep, before));
    ep.lastMove = TMove{Sq("d6"), Sq("d5"), 0, 0};
    EXPECT_EQ(AddWhitePawnCapturesOfChecker(ep, 4, 4, moves), 0);
    // Double check: nothing.
    TChessboard twice = BoardOf({"Ke1", "kh8", "nd3", "re8", "Pc2"}, kNineHalfMoves);
    ASSERT_EQ(twice.whiteKingCheck, kDoubleCheck);
    EXPECT_EQ(AddWhitePawnCapturesOfChecker(twice, 2, 1, moves), 0);
}

TEST(CanWhitePawnPromoteInTimeCopy, RacesTheKingWithOneFreeOfficer)
{
    // A free knight far away: the heuristics' form still runs the race against the king.
    TestPosition p({"Kh1", "Ph5", "ka1", "na8"}, {.derive = Derive::SetUp, .halfMoves = 9});
    EXPECT_TRUE(CanWhitePawnPromoteInTimeCopy(p.Node(), Sq("h5")));
    EXPECT_FALSE(CanWhitePawnPromoteInTime(p.Node(), Sq("h5")));
    // With no free officer the two agree.
    TestPosition bare({"Kh1", "Ph5", "ka1"}, {.derive = Derive::SetUp, .halfMoves = 9});
    EXPECT_TRUE(CanWhitePawnPromoteInTimeCopy(bare.Node(), Sq("h5")));
    EXPECT_TRUE(CanWhitePawnPromoteInTime(bare.Node(), Sq("h5")));
}
