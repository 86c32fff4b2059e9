#include "search/probes/black_saving_moves.h"

#include <gtest/gtest.h>

#include <string>

#include "board/movegen.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "search/positions_after_white_move.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct SavingCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // odd: White passes first
    uint8_t count;
};

// How gtest shows the case in failure messages.
void PrintTo(const SavingCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const SavingCase kSavingCases[] = {
    {"CappedAtTwo", "Ka1 kh8 rc6 bd6 ne6", 4, 2},
    // The king's only move, Kh7, walks into Rh1 mate; a pawn never counts.
    {"KingIntoMateInOneDoesNotCount", "Kf7 Rb1 kh8 pa6", 4, 0},
    {"KingWithSafeMoveCounts", "Kf7 Nb1 kh8", 4, 1},
    {"WhitePassesFirst", "Kf7 Nb1 kh8", 5, 1},
    // White is in check from the knight on d2 and passes: the knight counts at once, the king
    // as well.
    {"CheckerCountsAfterPassInCheck", "Kb1 Bh2 kh8 nd2", 5, 2},
    {"TooFewHalfMovesAnswerTheCap", "Kf7 Rb1 kh8", 0, 2},
    {"WhiteWithoutRoomToAnswerAnswersTheCap", "Kf7 Rb1 kh8", 1, 2},
};

class CountBlackPiecesWithSafeMoveTest : public testing::TestWithParam<SavingCase> {};

TEST_P(CountBlackPiecesWithSafeMoveTest, CountsPiecesWithASavingMove)
{
    const SavingCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
    const TChessboard before = *p.root;
    EXPECT_EQ(CountBlackPiecesWithSafeMove(*p.root), c.count);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, CountBlackPiecesWithSafeMoveTest, testing::ValuesIn(kSavingCases),
    [](const auto& test) { return std::string(test.param.name); });

struct OfficerCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // odd: White passes first
    uint8_t safe;        // CountBlackOfficersWithSafeMove
    uint8_t escaping;    // CountBlackOfficersEscapingMateInOne
};

// How gtest shows the case in failure messages.
void PrintTo(const OfficerCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const OfficerCase kOfficerCases[] = {
    // No cap, and neither the king nor a pawn counts.
    {"EveryOfficerCounts", "Ka1 kh8 rc6 bd6 ne6 pa6", 4, 3, 3},
    // Each knight move allows Ra8 mate.
    {"OfficerWhoseMovesAllowMate", "Kg6 Ra1 kh8 nh1", 4, 0, 0},
    // Nc8 shuts the eighth rank.
    {"OfficerWithABlockingMove", "Kg6 Ra1 kh8 nd6", 4, 1, 1},
    {"WhitePassesFirst", "Kg6 Ra1 kh8 nd6", 5, 1, 1},
    // White passes in check from the knight: it counts at once; the escaping count takes the
    // rook untried, the safe count tries it.
    {"CheckerCountsAfterPassInCheck", "Kb1 Bh2 kh8 nd2 ra7", 5, 2, 2},
    // No black move can be tried: every officer counts, though the knight's moves allow mate.
    {"TooFewHalfMovesCountEveryOfficer", "Kg6 Ra1 kh8 nh1 bb2", 0, 2, 2},
    {"WhiteWithoutRoomToAnswer", "Kg6 Ra1 kh8 nh1", 1, 1, 1},
    {"NoOfficerNoCount", "Kg6 Ra1 kh8 pa5", 0, 0, 0},
};

class BlackOfficerCountsTest : public testing::TestWithParam<OfficerCase> {};

TEST_P(BlackOfficerCountsTest, CountOfficersWithASavingMove)
{
    const OfficerCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
    const TChessboard before = *p.root;
    EXPECT_EQ(CountBlackOfficersWithSafeMove(*p.root), c.safe);
    EXPECT_EQ(CountBlackOfficersEscapingMateInOne(*p.root), c.escaping);
    EXPECT_EQ(HasBlackOfficerEscapingMateInOne(*p.root), c.escaping > 0 ? 1 : 0);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, BlackOfficerCountsTest, testing::ValuesIn(kOfficerCases),
    [](const auto& test) { return std::string(test.param.name); });

// A double check leaves no single checker to count at once; after the pass every officer with a
// legal move counts for the escaping count without a move tried.
TEST(CountBlackOfficersEscapingMateInOne, DoubleCheckCountsNoCheckerAtOnce)
{
    TestPosition p("Ka1 kh8 nb3 rh1", {.halfMoves = 5});
    ASSERT_EQ(p.root->whiteKingCheck, kDoubleCheck);
    EXPECT_EQ(CountBlackOfficersEscapingMateInOne(*p.root), 2);
    TestPosition single("Kf7 Nb1 kh8", {.halfMoves = 5});
    EXPECT_EQ(CountBlackPiecesWithSafeMove(*single.root), 1);
}

// Under SH_DONTLETFIGUREUNBLOCK an officer on a blocked-figure square counts only while its
// entry lies within the thread's count and its root square is on the second list.
TEST(CountBlackOfficersWithSafeMove, BlockedFigureNeedsItsRootSquareListed)
{
    struct Case {
        const char* name;
        uint8_t trackedCount;
        bool listed;
        uint8_t count;
    };
    const Case cases[] = {
        {"ListedRootSquareCounts", 1, true, 3},
        {"UnlistedRootSquareIgnored", 1, false, 2},
        {"EntryBeyondTheCountIgnored", 0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 kh8 rc6 bd6 ne6", {.halfMoves = 4});
        p.root->heuristics |= SH_DONTLETFIGUREUNBLOCK;
        p.root->blockedFigures[0] = Sq("c6");
        TThreadAnalysisData& data = p.Data();
        data.m_ucTrackedFigureCount = c.trackedCount;
        data.m_aucTrackedFigureSquares[0] = Sq("c8");  // the rook's square at the root
        data.m_ucListedFigureCount = 2;
        data.m_aucListedFigureSquares[0] = Sq("a1");
        data.m_aucListedFigureSquares[1] = c.listed ? Sq("c8") : Sq("h1");
        EXPECT_EQ(CountBlackOfficersWithSafeMove(*p.root), c.count);
    }
}

struct AvoidCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    const char* square;
    bool avoids;
};

// How gtest shows the case in failure messages.
void PrintTo(const AvoidCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const AvoidCase kAvoidCases[] = {
    {"EveryMoveAllowsMate", "Kg6 Ra1 kh8 nh1", 4, "h1", false},
    {"BlockingMoveAvoids", "Kg6 Ra1 kh8 nd6", 4, "d6", true},
    // Kg8 is met by Ra8 mate.
    {"KingWalksIntoMate", "Kg6 Ra1 kh8 nh1", 4, "h8", false},
    {"WhitePassesFirst", "Kg6 Ra1 kh8 nd6", 5, "d6", true},
    {"WhitePassesFirstNoEscape", "Kg6 Ra1 kh8 nh1", 5, "h1", false},
    // White in check from the knight: only king moves answer, and the knight keeps its moves.
    {"EveryEvasionLeavesAnEscape", "Kb1 kh8 nd2", 5, "d2", true},
    // Rxd2 takes the piece.
    {"EvasionTakesThePiece", "Kb1 Rd7 kh8 nd2", 5, "d2", false},
    {"TooFewHalfMoves", "Kg6 Ra1 kh8 nd6", 1, "d6", false},
};

class HasBlackPieceMoveAvoidingMateInOneTest : public testing::TestWithParam<AvoidCase> {};

TEST_P(HasBlackPieceMoveAvoidingMateInOneTest, TriesThePiecesMoves)
{
    const AvoidCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
    const TChessboard before = *p.root;
    EXPECT_EQ(HasBlackPieceMoveAvoidingMateInOne(*p.root, Sq(c.square)), c.avoids);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, HasBlackPieceMoveAvoidingMateInOneTest, testing::ValuesIn(kAvoidCases),
    [](const auto& test) { return std::string(test.param.name); });

struct DefendCase {
    const char* name;
    const char* pieces;  // Black to move
    const char* square;
    bool defends;
};

const DefendCase kDefendCases[] = {
    // The knight's squares are not attacked and nothing else can cover it.
    {"OnlyUnattackedSquares", "Kg1 kh8 nd4", "d4", false},
    // Nf3 stands where the rook attacks and the bishop covers.
    {"MoveToACoveredSquare", "Kg1 Rf1 kh8 nd4 bh5", "d4", true},
    // The rook steps onto the fourth rank or the d-file and covers the knight.
    {"AnotherPieceCovers", "Kg1 kh8 nd4 ra5", "d4", true},
    // Nf1 or Ng2 uncovers the bishop's check next to the white king on a square Black does not
    // attack.
    {"DiscoveredCheckNextToTheKing", "Kg1 kh8 ne3 bb6", "e3", true},
};

TEST(CanBlackDefendPiece, TableOfCases)
{
    for (const DefendCase& c : kDefendCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 4});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanBlackDefendPiece(*p.root, Sq(c.square)), c.defends);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
    TestPosition white("Kg1 kh8 nd4 ra5", {.halfMoves = 5});
    EXPECT_FALSE(CanBlackDefendPiece(*white.root, Sq("d4")));
    TestPosition none("Kg1 kh8 nd4 ra5", {.halfMoves = 0});
    EXPECT_FALSE(CanBlackDefendPiece(*none.root, Sq("d4")));
}

// The black piece on `square` has a legal move after which the exact search finds no mate in one.
bool BruteHasMoveAvoidingMate(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(node, square, moves);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeBlackMoveReplay(child, moves[i]) != kMoveRefused && !BruteWhiteMates(child, 1))
            return true;
    }
    return false;
}

// On the positions after each white move of random small positions: a piece the exact search
// lets escape a mate in one escapes for the probes too (they may count more: a move that refutes
// at once saves, and the mate-in-one test may miss a mate by a lone piece), and no probe changes
// the node.
TEST(BlackSavingMoves, AgreeWithTheExactSearch)
{
    ForPositionsAfterWhiteMove(5309, 60, 5, [&](TChessboard& child) {
        const TChessboard before = child;
        int officers = 0;
        for (int s = 0; s < 64; ++s) {
            const Square square = static_cast<Square>(s);
            if (!IsBlackPiece(child.squares[s]))
                continue;
            const bool brute = BruteHasMoveAvoidingMate(child, square);
            EXPECT_TRUE(HasBlackPieceMoveAvoidingMateInOne(child, square) || !brute);
            officers += IsBlackOfficer(child.squares[s]) && brute;
        }
        EXPECT_GE(CountBlackOfficersEscapingMateInOne(child), officers);
        EXPECT_EQ(HasBlackOfficerEscapingMateInOne(child) != 0, CountBlackOfficersEscapingMateInOne(child) != 0);
        EXPECT_TRUE(SameBoardFields(before, child));
    });
}

}  // namespace
