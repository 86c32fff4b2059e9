#include "heuristics/setup/key_white_figure.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

struct KeyCase {
    const char* name;
    const char* pieces;
    const char* key;     // nullptr: no key figure
    const char* pinned;  // the pinned black figure
};

// Lists the black figure on `square` as the only tracked one.
void TrackFigure(TestPosition& p, const char* square)
{
    p.Data().m_ucTrackedFigureCount = 1;
    p.Data().m_aucTrackedFigureSquares[0] = Sq(square);
    p.Node().blockedFigures[0] = Sq(square);
}

}  // namespace

TEST(DetectKeyWhiteFigure, FindsThePinningLinePieceAndRecordsIt)
{
    const KeyCase kCases[] = {
        {"RookThroughOwnKnight", "Kh1 Re1 Ne3 ne5 ke8", "e1", "e5"},
        {"RookWithoutKnight", "Kh1 Re1 ne5 ke8", "e1", "e5"},
        {"RookPinsBishopOnRank", "Kh1 Ra8 bc8 ke8", "a8", "c8"},
        {"WhiteKnightAfterTheFigure", "Kh1 Re1 ne5 Ne6 ke8", nullptr, nullptr},
        {"TwoWhiteKnights", "Kh1 Re1 Ne2 Ne3 ne5 ke8", nullptr, nullptr},
        {"TwoBlackFigures", "Kh1 Re1 ne5 be6 ke8", nullptr, nullptr},
        {"RookDoesNotPinRook", "Kh1 Re1 re5 ke8", nullptr, nullptr},
        {"RookNextToTheKing", "Kh1 Re7 ne5 ke8", nullptr, nullptr},
        {"RookOnTheWhiteKingsWay", "Ke2 Re1 ne5 ke8", "e1", "e5"},
        {"WhiteQueenBlocks", "Kh1 Qa1 Re1 ne5 ke8", nullptr, nullptr},
        {"BlackQueenBlocks", "Kh2 Re1 ne5 ke8 qa8", nullptr, nullptr},
        {"TwoWhiteRooks", "Kh1 Re1 Rb2 ne5 ke8", nullptr, nullptr},
        {"BlackRookStopsTheRook", "Kh1 Re1 ne5 ke8 rg8", nullptr, nullptr},
        {"BishopPinsRookDespiteBlackRook", "Kh1 Bb5 rd7 ke8", "b5", "d7"},
        {"BishopPinsKnight", "Kh1 Bb5 nd7 ke8", "b5", "d7"},
        {"BishopPinsKnightOnlyWithoutBlackRook", "Kh1 Bb5 nd7 ke8 rg8", nullptr, nullptr},
        {"BishopDoesNotPinBishop", "Kh1 Bb5 bd7 ke8", nullptr, nullptr},
        // The a-file comes first.
        {"FirstFileWins", "Kh1 Ba4 nd7 Re1 ne5 ke8", "a4", "d7"},
        // Bxe1 leaves White no mate: the rook is not safe.
        {"RookTakenSafely", "Kh1 Re1 ne5 ke8 bb4", nullptr, nullptr},
    };
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        TChessboard& node = p.Node();
        const bool found = DetectKeyWhiteFigure(node);
        EXPECT_EQ(found, c.key != nullptr);
        EXPECT_EQ((node.heuristics & SH_KEYWHITEFIGURE) != 0, c.key != nullptr);
        if (!c.key) {
            EXPECT_EQ(p.Data().m_ucKeyWhiteFigureSquare, kNoSquare);
            continue;
        }
        EXPECT_EQ(SquareName(p.Data().m_ucKeyWhiteFigureSquare), c.key);
        EXPECT_EQ(SquareName(p.Data().m_ucKeyPinnedSquare), c.pinned);
        EXPECT_EQ(p.Data().m_bKeyFigureIsRook, node.squares[Sq(c.key)] == WHITE_ROOK ? 1 : 0);
        EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
    }
}

TEST(DetectKeyWhiteFigure, TrackedBlackHeavyPiecesDoNotCount)
{
    TestPosition queen("Kh2 Re1 ne5 ke8 qa8", {.derive = Derive::SetUp});
    TrackFigure(queen, "a8");
    EXPECT_TRUE(DetectKeyWhiteFigure(queen.Node()));

    TestPosition rook("Kh1 Re1 ne5 ke8 rg8", {.derive = Derive::SetUp});
    TrackFigure(rook, "g8");
    EXPECT_TRUE(DetectKeyWhiteFigure(rook.Node()));
}

TEST(IsKeyWhiteFigureSafe, HeavyPiecesBesideTheRookPinMakeItUnsafe)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool safe;
    };
    // Key e1, pinned e5; the squares beside the pin line are d8 and f8.
    const Case kCases[] = {
        {"OneHeavyPieceOnD8", "Ka2 Re1 Rd1 ne5 ke8", true},
        {"QueenAndRookOnD8", "Ka2 Qh2 Re1 Rd1 ne5 ke8", false},
        {"D8AndF8Defended", "Ka2 Qh2 Re1 Rd1 ne5 ke8 bb6 bh6", true},
        {"F8OpenToQueenAndRook", "Ka2 Qh2 Re1 Rd1 ne5 ke8 bb6", false},
        // Bxe1 and White has no mate.
        {"RookTakenSafely", "Ka2 Re1 Rd1 ne5 ke8 bb4", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsKeyWhiteFigureSafe(p.Node(), Sq("e1"), Sq("e5")), c.safe);
    }
}

TEST(CountHeavyPiecesBearingOnSquare, QueensAndRooksBearingDirectlyOrRoundACorner)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* target;
        bool answer;
    };
    const Case kCases[] = {
        {"TwoQueensNoRook", "Kh1 Qa1 Qb7 kh8", "e5", true},
        {"OneQueen", "Kh1 Qa1 kh8", "e5", false},
        {"QueenAndRookOnTheFile", "Kh1 Qa2 Re1 kh8", "e5", true},
        {"RookBlockedOnTheFile", "Kh1 Qa2 Re1 Pe3 kh8", "e5", false},
        {"RookRoundTheFirstCorner", "Kh1 Qh2 Ra1 kh8", "e5", true},
        {"FirstCornerAttackedSecondHeldByKing", "Ke1 Qh2 Ra1 kh8 ra8", "e5", false},
        {"SecondCornerWhenTheFirstIsAttacked", "Kh1 Qh2 Ra1 kh8 ra8", "e5", true},
        {"TwoRooksNoQueen", "Kh1 Ra1 Rb5 kh8", "e5", true},
        {"OneRookNoQueen", "Kh1 Ra1 kh8", "e5", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        const Square t = Sq(c.target);
        EXPECT_EQ(CountHeavyPiecesBearingOnSquare(p.Node(), FileOf(t), RankOf(t)), c.answer);
    }
}

TEST(CanBlackSafelyReachSquare, AnswersByTheMateAfterTheCapture)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool answer;
    };
    // Black takes the bishop on c1 with the rook that guards its back rank.
    const Case kCases[] = {
        {"BackRankMateFollows", "Kh2 Re1 Bc1 kg8 pf7 pg7 ph7 rc8", 8, false},
        {"NoMateFollows", "Kh2 Bc1 kg8 pf7 pg7 ph7 rc8", 8, true},
        {"WhitePassesFirstMate", "Kh2 Re1 Bc1 kg8 pf7 pg7 ph7 rc8", 9, false},
        {"WhitePassesFirstNoMate", "Kh2 Bc1 kg8 pf7 pg7 ph7 rc8", 9, true},
        {"NothingReaches", "Kh2 Bc1 kg8 pf7 pg7 ph7 rd8", 8, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        TChessboard before;
        std::memcpy(&before, &p.Node(), sizeof before);
        EXPECT_EQ(CanBlackSafelyReachSquare(p.Node(), 2, 0), c.answer);
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    }
}

TEST(CanBlackSafelyReachSquare, WhiteInCheckAnswersByTheReachAlone)
{
    // The rook on e8 checks; the knight on c3 reaches a2, nothing reaches h3. The child slot must
    // stay as it was: no move is tried.
    TestPosition check("Ke1 Ba2 Bh3 kh8 re8 nc3", {.derive = Derive::SetUp});
    ASSERT_TRUE(IsCheckCode(check.Node().whiteKingCheck));
    TChessboard& slot = check.Data().m_pNodeStack[check.Node().halfMovesLeft];
    std::memset(&slot, 0xA5, sizeof slot);
    TChessboard marked;
    std::memcpy(&marked, &slot, sizeof marked);
    EXPECT_TRUE(CanBlackSafelyReachSquare(check.Node(), 0, 1));
    EXPECT_FALSE(CanBlackSafelyReachSquare(check.Node(), 7, 2));
    EXPECT_EQ(std::memcmp(&slot, &marked, sizeof slot), 0);
}

TEST(ScoreWhitePressureOnBlackKing, WeighsAttackersAndDefendersAroundTheKing)
{
    struct Case {
        const char* name;
        const char* pieces;
        int16_t score;
    };
    const Case kCases[] = {
        // The safe check Rh1 1; g6 +1, g8 and g7 two for the rook each.
        {"RookOnTheKingsNeighbourFile", "Ka1 Rg1 kh8", 6},
        // Rh1 1; the knight on f6 defends g8 and h7.
        {"KnightDefendsTwoNeighbours", "Ka1 Rg1 kh8 nf6", 2},
        // Six safe checks (Rh1, Qh1, Qh2, Qh3, Qa8, Qxg7); f6 -1, g6 +1, h6 +1 -1; g7: queen 3,
        // rook behind it 1, knight 2, +1 for the black pawn.
        {"QueenRookBatteryAndKnight", "Ka1 Rg1 Qg2 Nf5 kh8 pg7", 13},
        // f8, f7, g6, h6 -1 each; g7 -2: the sum reads negative.
        {"BlackQueenDefends", "Kb1 kh8 qf6", -6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(ScoreWhitePressureOnBlackKing(p.Node()), c.score);
    }
}
