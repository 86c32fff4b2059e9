#include "heuristics/replies/reply_pawn_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

TEST(TestBlackPawnPromotion, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // odd: White to move
        const char* pawn;
        uint8_t expected;
    };
    const Case cases[] = {
        // White to move: the king takes an unguarded pawn.
        {"WhiteKingTakes", "Kd2 ka8 pe3", 9, "e3", kPawnStopped},
        // The king is next to a guarded pawn whose path Black covers.
        {"WhiteKingNextToAGuardedPawn", "Kd2 ka8 pe3 pd4 nc3 rh1", 9, "e3", kPawnRuns},
        // A white piece takes it, but White has two officers.
        {"TwoOfficersTake", "Kh1 Re8 Na1 ka8 pe4", 9, "e4", kPawnStopped},
        // The lone queen takes it; the protector on d5 may take back unless it is pinned.
        {"ProtectorTakesBack", "Kh1 Qd4 ka8 pe4 pd5 nc4", 9, "e4", kPawnRunsContested},
        {"ProtectorPinned", "Kh1 Qd4 kd8 pe4 pd5 nc4", 9, "e4", kPawnStopped},
        {"NoProtector", "Kh1 Qd4 ka8 pe4 nc4", 9, "e4", kPawnStopped},
        // Black to move: the pawn on the second rank takes a white piece White does not guard.
        {"TakesAndPromotes", "Kh5 Nb1 Bc1 ka8 pc2", 8, "c2", kPawnRuns},
        {"BlockedWithoutTheCapture", "Kh5 Bc1 ka8 pc2", 8, "c2", kPawnStopped},
        {"CaptureSquareGuarded", "Kh5 Nb1 Bc1 Ra1 ka8 pc2", 8, "c2", kPawnStopped},
        // The path walk.
        {"BlackPawnInFront", "Kh1 ka8 pe5 pe4", 9, "e5", kPawnStopped},
        {"FreePath", "Kh1 ka8 pe5", 9, "e5", kPawnRuns},
        {"WhitePieceOnThePath", "Kh1 ka8 pe5 Ne3", 8, "e5", kPawnStopped},
        {"PathSquareReached", "Kh1 Ra2 Rb8 ka8 pe5", 8, "e5", kPawnStopped},
        {"WhiteKingBesideThePath", "Kf3 ka8 pe5", 8, "e5", kPawnStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = p.Node();
        const Square pawn = Sq(c.pawn);
        EXPECT_EQ(TestBlackPawnPromotion(p.Node(), FileOf(pawn), RankOf(pawn)), c.expected);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }
}

TEST(CollectPromotingBlackPawns, SortsThePawns)
{
    // The a2 pawn runs and nothing of White comes near it.
    TestPosition p("Kh1 ka8 pa2", {.halfMoves = 9});
    TSquareList promoting{}, stopped{};
    uint8_t codes[TSquareList::kCapacity] = {};
    std::fill(std::begin(codes), std::end(codes), 0xEE);
    CollectPromotingBlackPawns(p.Node(), promoting, codes, stopped);
    ASSERT_EQ(promoting.count, 1);
    EXPECT_EQ(promoting.squares[0], Sq("a2"));
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(stopped.count, 0);

    TSquareList split{}, splitStopped{};
    SplitBlackPawnsByPromotion(p.Node(), split, splitStopped);
    EXPECT_TRUE(split.SameSquares(promoting));
    EXPECT_TRUE(splitStopped.SameSquares(stopped));
}

TEST(CollectPromotingBlackPawns, StoresNoCodeForASquareNotAppended)
{
    // A full list takes no square, and no code may be written past its room.
    TestPosition p("Kh1 ka8 pa2", {.halfMoves = 9});
    TSquareList promoting{}, stopped{};
    for (Square s = 24; promoting.count < TSquareList::kCapacity; ++s)
        promoting.Add(s);
    uint8_t codes[TSquareList::kCapacity];
    std::fill(std::begin(codes), std::end(codes), 0xEE);
    CollectPromotingBlackPawns(p.Node(), promoting, codes, stopped);
    EXPECT_EQ(promoting.count, TSquareList::kCapacity);
    EXPECT_FALSE(promoting.Contains(Sq("a2")));
    EXPECT_TRUE(std::all_of(std::begin(codes), std::end(codes), [](uint8_t c) { return c == 0xEE; }));
}

TEST(FindFreestAdvancedWhitePawn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {"NoPawn", "Kh1 ka1", ""},
        {"SinglePawn", "Kh1 ka1 Pc3", "c3"},
        {"HighestRankOnly", "Kh1 ka1 Pa6 Pb7 Ph5", "b7"},
        {"EqualScoresNearerTheHFile", "Kh1 ka1 Pa7 Pc7", "c7"},
        {"PromotionSquareHeld", "Kh1 ka1 Pa7 Pc7 bc8", "a7"},
        {"PathNextToTheBlackKing", "Kh1 kg8 Pc7 Pf7", "c7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindFreestAdvancedWhitePawn(BoardOf(c.pieces)), *c.expected ? Sq(c.expected) : kNoSquare);
    }
}

TEST(IsPawnOrWhiteKingAhead, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"WhitePawnOnANeighbourFile", "Kh1 ka8 Pd5", "e3", true},
        {"BlackPawnOnTheFile", "Kh1 ka8 pe6", "e3", true},
        {"WhiteKingAhead", "Kf4 ka8", "e3", true},
        {"BlackKingIgnored", "Kh1 kf4", "e3", false},
        {"EighthRankNeverExamined", "Kh1 ka1 Pe8", "e3", false},
        {"TwoFilesAway", "Kh1 ka8 Pc5", "e3", false},
        {"BelowDoesNotCount", "Kh1 ka8 Pd2", "e3", false},
        {"SeventhRankSquare", "Kh1 ka8 Pe8", "e7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Square s = Sq(c.square);
        EXPECT_EQ(IsPawnOrWhiteKingAhead(BoardOf(c.pieces), FileOf(s), RankOf(s)), c.expected);
    }
}

TEST(CanWhitePromoteFromSeventh, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        // The push onto a square no black man reaches.
        {"FreePush", "Ka1 Pb7 kd7", true},
        {"KingNextToTheSquare", "Ka1 Pb7 kc7", false},
        {"KingNextToACoveredSquare", "Ka1 Pb7 Ba7 kc7", true},
        {"SquareReached", "Ka1 Pb7 kh3 rh8", false},
        // The rank pin: the pawn may not leave the seventh rank.
        {"PinnedAlongTheRank", "Ka7 Pb7 kh3 rh7", false},
        {"PushAlongTheKingFile", "Kh1 Ph7 ka3", true},
        // c8 is blocked; the rook on d8 is taken, but the bishop on a5 takes back.
        {"GuardedCapture", "Ka1 Pc7 nc8 rd8 ba5 kh3", false},
        // A second pawn takes on d8 too, and with both lifted only the bishop bears on it.
        {"SecondPawnBacksTheCapture", "Ka1 Pc7 Pe7 nc8 rd8 ba5 kh3", true},
        {"TwoDefendersAgainstTwoPawns", "Ka1 Pc7 Pe7 nc8 rd8 ba5 nf7 kh3", false},
        // The capture towards the a-file.
        {"CaptureTowardsTheAFile", "Ka1 Pc7 nc8 qb8 kh3", true},
        // In check only the capture of the checker on the eighth rank counts.
        {"TakesTheChecker", "Ka8 Ph7 rg8 kh3", true},
        {"CheckerRetaken", "Ka8 Ph7 rg8 bd5 kh3", false},
        {"CheckFromTheSeventhRank", "Kh7 Pb7 rg7 kc3", false},
        {"NoPawnOnTheSeventh", "Ka1 Pb6 kh3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionOptions o;
        o.halfMoves = 9;
        TChessboard b = BoardOf(c.pieces, o);
        const TChessboard before = b;
        EXPECT_EQ(CanWhitePromoteFromSeventh(b), c.expected);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

// With the check requirement the new piece must see the black king along an empty line, and a
// capture gets no help from a second pawn. The pawn on `pawn` is tested alone.
TEST(CanWhitePawnPromoteFromSeventh, CheckRequired)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pawn;
        bool plain;
        bool checking;
    };
    const Case cases[] = {
        {"PushOffTheKingsLines", "Ka1 Pb7 kd7", "b7", true, false},
        {"PushOntoTheKingsFile", "Ka1 Pb7 kb3", "b7", true, true},
        {"LineBlocked", "Ka1 Pb7 kb3 pb5", "b7", true, false},
        {"DiagonalCheck", "Ka1 Pb7 kf4", "b7", true, true},
        // d8 sees the king down the d-file, but only the second pawn backs the capture.
        {"NoSecondPawnFallback", "Ka1 Pc7 Pe7 nc8 rd8 ba5 kd3", "c7", true, false},
        // In check only the capture of the checker, which must then see the king.
        {"TakesTheCheckerWithCheck", "Ka8 Ph7 rg8 kg3", "h7", true, true},
        {"TakesTheCheckerWithoutCheck", "Ka8 Ph7 rg8 kh3", "h7", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionOptions o;
        o.halfMoves = 9;
        TChessboard b = BoardOf(c.pieces, o);
        const TChessboard before = b;
        const int file = FileOf(Sq(c.pawn));
        EXPECT_EQ(CanWhitePawnPromoteFromSeventh(b, file, false), c.plain);
        EXPECT_EQ(CanWhitePawnPromoteFromSeventh(b, file, true), c.checking);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
    // The scan with the requirement.
    PositionOptions o;
    o.halfMoves = 9;
    TChessboard b = BoardOf("Ka1 Pb7 Pg7 kb3 nh8", o);
    EXPECT_TRUE(CanWhitePromoteFromSeventh(b, true));
    b = BoardOf("Ka1 Pb7 Pg7 kd3 nh8", o);
    EXPECT_FALSE(CanWhitePromoteFromSeventh(b, true));
}
