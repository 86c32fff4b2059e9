#include "globreg/custom_type.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "board/single_queen_preparation.h"
#include "globreg/global_register.h"
#include "globreg/position_index.h"
#include "globreg/position_type.h"
#include "globreg/position_type_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/test_position.h"

namespace {

// White king h1 and queen a1 free, the White pawn e4 and the Black pawn e5 fixed; two free Black
// pawns on the g-file below the Black king a8.
constexpr const char* kTwoPawnsOnG = "Kh1 Qa1 Pe4 ka8 pe5 pg6 pg4";
const std::set<uint8_t> kFixedE4E5 = {28, 36};

uint64_t Mask(std::initializer_list<const char*> squares)
{
    uint64_t mask = 0;
    for (const char* s : squares)
        mask |= uint64_t(1) << Sq(s);
    return mask;
}

TEST(CustomPositionTypeName, ListsFreeMenPawnSegmentsAndFixedGroups)
{
    const TChessboard board = BoardOf(kTwoPawnsOnG);
    EXPECT_EQ(CustomPositionTypeName(board, kFixedE4E5, false), "KQkp(g7)p(g6)+Pe4+pe5");
    EXPECT_EQ(CustomPositionTypeName(board, kFixedE4E5, true), "KQkpp+Pe4+pe5");
    EXPECT_EQ(PositionTypeFileName("KQkp(g7)p(g6)+Pe4+pe5"), "KQk_p_(g7)p_(g6)+Pe4+p_e5");
}

TEST(CustomPositionTypeName, KingOnAFixedSquareStandsInAPlusGroup)
{
    const TChessboard board = BoardOf("Kh1 Qa1 Pe4 Pf3 ka8 pe5");
    EXPECT_EQ(CustomPositionTypeName(board, {7, 28, 21, 36}, false), "Qk+Kh1+Pf3e4+pe5");
}

// The upper pawn of a file is walked first and its top square taken; the lower one stops just
// below it.
TEST(UnfixedBlackPawnTopRank, StopsBelowTakenFixedAndGuardedSquares)
{
    const TChessboard board = BoardOf("Kh1 ka8 pg6 pg4 pd3 Pd5 pb4 Pa4 pf2 pe2");
    struct Case {
        const char* what;
        const char* pawn;
        uint64_t fixed;
        uint64_t visited;
        int top;
    };
    const Case cases[] = {
        {"UpperPawnToTheSeventhRank", "g6", 0, 0, 6},
        {"LowerPawnBelowTheUpperTop", "g4", 0, Mask({"g7"}), 5},
        {"BelowAFixedSquare", "d3", Mask({"d5"}), 0, 3},
        {"BesideAFixedWhiteMan", "b4", Mask({"a4"}), 0, 3},
        {"BesideAFixedBlackMan", "f2", Mask({"e2"}), 0, 6},
        {"BesideAFixedEmptySquare", "f2", Mask({"g2"}), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t visited = c.visited;
        EXPECT_EQ(UnfixedBlackPawnTopRank(Sq(c.pawn), board, c.fixed, visited), c.top);
        EXPECT_EQ(visited, c.visited | uint64_t(1) << MakeSquare(FileOf(Sq(c.pawn)), c.top));
    }
}

TEST(CustomTypeKey, FollowsTheKeyRule)
{
    const TChessboard board = BoardOf(kTwoPawnsOnG);
    const uint64_t fixed = SquareMask(kFixedE4E5);
    // v = 2 fixed; K free * 16 + 2; Q free * 16 + 3; g6 and g4 ((v << 7) | 0x68 | 6) * 9 + top
    // ranks 6 and 5; the key 2v + 1.
    EXPECT_EQ(CustomTypeKey(board, fixed, 0), 1454148551u);
    // e5 on the second list adds ((v << 7) | 8 | 4) * 9 + 4 before the g-file.
    EXPECT_EQ(CustomTypeKey(board, fixed, Mask({"e5"})), 1672832814023u);
}

TEST(CustomTypeKey, NoTypeForMoreThanSevenFreeMen)
{
    const TChessboard board = BoardOf("Kh1 Qa1 Pe4 ka8 pe5 pg6 pg4 pb5 pc6 pd7");
    EXPECT_EQ(CustomTypeKey(board, SquareMask(kFixedE4E5), 0), 0u);
    EXPECT_NE(CustomTypeKey(board, SquareMask(kFixedE4E5) | Mask({"c6"}), 0), 0u);
}

// Twenty fixed squares, one of them on the second list, the kings, the queen and four Black
// pawns free: the key passes 2^64 and must not wrap into another type's key.
TEST(CustomTypeKey, NoTypeWhenTheKeyOverflows)
{
    const char* const wide = "Kh1 Qa1 kh8 Pa2 Pb2 Pc2 Pd2 Pe2 Pf2 Pg2 Ph2 Pa3 Pb3 Pc3 Pd3 Pe3 Pf3 Pg3 Ph3 Pa4 Pb4 Pc4 "
                             "pe4 pa7 pb7 pc7";
    uint64_t fixed = Mask({"e4"});
    for (int s = Sq("a2"); s <= Sq("c4"); ++s)
        fixed |= uint64_t(1) << s;
    ASSERT_EQ(std::popcount(fixed), 20);
    const uint64_t second = Mask({"e4"});
    const uint64_t threePawns = CustomTypeKey(BoardOf(wide), fixed, second);
    EXPECT_NE(threePawns, 0u);
    EXPECT_EQ(threePawns % 2, 1u);
    EXPECT_EQ(CustomTypeKey(BoardOf(std::string(wide) + " pd7"), fixed, second), 0u);
}

TEST(PositionTypeKey, PlainKeyForAtMostFiveMen)
{
    TCustomTypeLists lists;
    const TChessboard board = BoardOf("Kh1 Qa1 Pe4 ka8 pe5 pg6");
    EXPECT_EQ(PositionTypeKey(board, lists), PieceCountKey(board));
    EXPECT_EQ(lists.fixedCount, 0);
}

// Six men besides the kings: a custom key when the thread already treats the position as a
// single-queen mate, or the White-move analysis runs under SH_SINGLEQUEENMATE; else the
// blocking tests decide, which no position passes yet.
TEST(PositionTypeKey, CustomKeyOnlyForSingleQueenMatePositions)
{
    const char* const pieces = "Kh1 Qa1 Pe4 ka8 pe5 pg6 pg4 bb8";
    struct Case {
        const char* what;
        uint8_t state;
        bool analysis;
        uint32_t heuristics;
        bool custom;
    };
    const Case cases[] = {
        {"NotRecognised", kSingleQueenMateUndecided, false, 0, false},
        {"RecognisedFirstVariant", 0, false, 0, true},
        {"RecognisedSecondVariant", 1, false, 0, true},
        {"AnalysisUnderTheHeuristic", kSingleQueenMateUndecided, true, SH_SINGLEQUEENMATE, true},
        {"AnalysisWithoutTheHeuristic", kSingleQueenMateUndecided, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPosition position(pieces, {.halfMoves = 9, .task = 9, .problem = true});
        position.Data().m_ucSingleQueenMateState = c.state;
        position.Problem().m_bWhiteAnalysis = c.analysis ? 1 : 0;
        position.Node().heuristics = c.heuristics;
        TCustomTypeLists lists;
        const uint64_t key = PositionTypeKey(position.Node(), lists);
        if (!c.custom) {
            EXPECT_EQ(key, 0u);
            continue;
        }
        TCustomTypeLists expected;
        BuildSingleQueenMateLists(position.Node(), expected.fixed, expected.fixedCount, expected.second,
            expected.secondCount);
        ASSERT_EQ(lists.fixedCount, expected.fixedCount);
        EXPECT_EQ(key,
            CustomTypeKey(position.Node(), SquareMask(expected.fixed, expected.fixedCount),
                SquareMask(expected.second, expected.secondCount)));
        EXPECT_EQ(key % 2, 1u);
    }
}

TEST(CustomRegister, CountsMenAndPositionsFromItsName)
{
    const TChessboard board = BoardOf(kTwoPawnsOnG);
    const TGlobalRegister reg(CustomTypeKey(board, SquareMask(kFixedE4E5), 0), board, kFixedE4E5);
    EXPECT_TRUE(reg.IsCustom());
    EXPECT_EQ(reg.TypeName(), "KQkp(g7)p(g6)+Pe4+pe5");
    EXPECT_EQ(reg.CountMen(), 7u);
    // K, Q and k on 62 squares; the g7 segment reaches g1 (7 squares), the g6 one 6.
    EXPECT_EQ(reg.GetPositionCount(), 62u * 62 * 62 * 7 * 6);
    EXPECT_FALSE(reg.IsSummaryMode());
    EXPECT_TRUE(reg.HasRepeatedPieceLetter());
}

TEST(CustomRegister, IndexesTheFreeMenAndDecodesThemWithTheFixedOnes)
{
    const TChessboard board = BoardOf(kTwoPawnsOnG);
    const TGlobalRegister reg(CustomTypeKey(board, SquareMask(kFixedE4E5), 0), board, kFixedE4E5);
    // K h1 = 7, Q a1 = 0, k a8 = 56 - 2 fixed squares below; g6 one below g7, g4 two below g6.
    const uint64_t index = (((7 * 62 + 0) * 62 + 54) * 7 + 1) * 6 + 2;
    EXPECT_EQ(PositionIndexWithPawns(reg, board), index);
    EXPECT_EQ(PositionIndexCustom(reg, board), index);
    EXPECT_EQ(CustomTypeSquare(reg, board, 3), Sq("g6"));
    EXPECT_EQ(CustomTypeSquare(reg, board, 4), Sq("g4"));

    TChessboard decoded(false);
    ASSERT_TRUE(IndexToPositionWithPawns(reg, index, decoded));
    EXPECT_EQ(0, std::memcmp(decoded.squares, board.squares, sizeof board.squares));
    EXPECT_EQ(decoded.WhiteKingSquare(), Sq("h1"));
    EXPECT_EQ(decoded.BlackKingSquare(), Sq("a8"));

    // A sample of indexes: each one that decodes has an index that gives the same position
    // back; it is the index itself unless the two g-pawns came out in the other order.
    std::mt19937_64 rng(33);
    int decodedCount = 0;
    int sameIndex = 0;
    TChessboard again(false);
    for (int t = 0; t < 20000; ++t) {
        const uint64_t i = rng() % reg.GetPositionCount();
        if (!IndexToPositionWithPawns(reg, i, decoded))
            continue;
        ++decodedCount;
        ASSERT_EQ(decoded.squares[Sq("e4")], WHITE_PAWN);
        ASSERT_EQ(decoded.squares[Sq("e5")], BLACK_PAWN);
        const uint64_t j = PositionIndexWithPawns(reg, decoded);
        ASSERT_NE(j, kNoPositionIndex) << i;
        sameIndex += j == i ? 1 : 0;
        ASSERT_TRUE(IndexToPositionWithPawns(reg, j, again));
        ASSERT_EQ(0, std::memcmp(decoded.squares, again.squares, sizeof again.squares)) << i;
        ASSERT_EQ(PositionIndexWithPawns(reg, again), j);
    }
    EXPECT_GT(decodedCount, 10000);
    EXPECT_GT(sameIndex, decodedCount / 2);
}

TEST(CustomRegister, DecodesNoPositionWithTwoMenOnOneSquare)
{
    const TChessboard board = BoardOf(kTwoPawnsOnG);
    const TGlobalRegister reg(CustomTypeKey(board, SquareMask(kFixedE4E5), 0), board, kFixedE4E5);
    TChessboard decoded(false);
    // K and Q both on h1.
    EXPECT_FALSE(IndexToPositionCustom(reg, (((7 * 62 + 7) * 62 + 54) * 7 + 1) * 6 + 2, decoded));
    // Both pawns on g5: two below g7, one below g6.
    EXPECT_FALSE(IndexToPositionCustom(reg, (((7 * 62 + 0) * 62 + 54) * 7 + 2) * 6 + 1, decoded));
    EXPECT_FALSE(IndexToPositionCustom(reg, reg.GetPositionCount(), decoded));
}

TEST(CustomRegister, FixedKingIsPlacedByItsGroup)
{
    const TChessboard board = BoardOf("Kh1 Qa1 Pe4 Pf3 ka8 pe5");
    const std::set<uint8_t> fixed = {7, 21, 28, 36};
    const TGlobalRegister reg(CustomTypeKey(board, SquareMask(fixed), 0), board, fixed);
    EXPECT_EQ(reg.CountMen(), 6u);
    const uint64_t index = PositionIndexCustom(reg, board);
    ASSERT_NE(index, kNoPositionIndex);
    TChessboard decoded(false);
    ASSERT_TRUE(IndexToPositionCustom(reg, index, decoded));
    EXPECT_EQ(0, std::memcmp(decoded.squares, board.squares, sizeof board.squares));
    EXPECT_EQ(decoded.WhiteKingSquare(), Sq("h1"));
    // A board whose free man stands on a fixed square of the type has no index.
    EXPECT_EQ(PositionIndexCustom(reg, BoardOf("Kh1 Qe4 Pf3 ka8 pe5")), kNoPositionIndex);
}

}  // namespace
