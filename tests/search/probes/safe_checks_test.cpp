#include "search/probes/safe_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct SafeCheckCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // even: Black to move, which first passes
    bool safe;
};

// How gtest shows the case in failure messages.
void PrintTo(const SafeCheckCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const SafeCheckCase kSafeCheckCases[] = {
    {"NoCheckingMove", "Ka1 Pa2 kh8", 3, false},
    // Ra8+ is taken by the rook on d8, Rh7+ by the king.
    {"EveryCheckTakenOff", "Ka1 Ra7 kh8 rd8", 3, false},
    // Rh7+ stands next to the king, covered by the white king.
    {"AdjacentCheckCovered", "Kg6 Ra7 kh8 rd8", 3, true},
    {"FarCheckNobodyTakes", "Ka1 Rb7 kh8", 3, true},
    {"BlackPassesFirst", "Kg6 Ra7 kh8 rd8", 4, true},
    {"BlackPassesFirstNoSafeCheck", "Ka1 Ra7 kh8 rd8", 4, false},
    // Black to move in check cannot pass: no answer but false, and no endless pass.
    {"BlackInCheckToMove", "Kg6 Ra8 kh8", 4, false},
    {"BlackToMoveWithoutWhiteMoveLeft", "Kg6 Ra7 kh8 rd8", 0, false},
};

class HasWhiteSafeCheckTest : public testing::TestWithParam<SafeCheckCase> {};

TEST_P(HasWhiteSafeCheckTest, JudgesTheCheckingPiece)
{
    const SafeCheckCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
    const TChessboard before = *p.root;
    EXPECT_EQ(HasWhiteSafeCheck(*p.root), c.safe);
    EXPECT_EQ(HasWhiteSafeCheckNoRepetition(*p.root), c.safe);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, HasWhiteSafeCheckTest, testing::ValuesIn(kSafeCheckCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HasWhiteSafeCheckAmongHandedMoves, JudgesOnlyHandedChecks)
{
    TestPosition p("Kg6 Ra7 kh8 rd8", {.halfMoves = 3});
    TMove handed[2] = {MakeMove(Sq("a7"), Sq("a8")), MakeMove(Sq("a7"), Sq("b7"))};
    p.Data().m_pHandedMoves = handed;
    p.Data().m_ucHandedMoveCount = 2;
    EXPECT_FALSE(HasWhiteSafeCheckAmongHandedMoves(*p.root));  // a8 is taken, b7 no check
    handed[1] = MakeMove(Sq("a7"), Sq("h7"));
    EXPECT_TRUE(HasWhiteSafeCheckAmongHandedMoves(*p.root));
    p.Data().m_pHandedMoves = nullptr;
    p.Data().m_ucHandedMoveCount = 0;
    TestPosition inCheck("Kg6 Ra8 kh8", {.halfMoves = 4});
    EXPECT_FALSE(HasWhiteSafeCheckAmongHandedMoves(*inCheck.root));
}

// Black to move and in check cannot pass: each pass-first test answers false at once instead of
// passing on an unchanged copy for ever.
TEST(SafeCheckPassAdapters, AnswerFalseWithBlackInCheck)
{
    using PassTest = bool (*)(TChessboard&);
    const struct {
        const char* name;
        PassTest test;
    } adapters[] = {
        {"HasWhiteSafeCheck", HasWhiteSafeCheck},
        {"HasWhiteSafeCheckNoRepetition", HasWhiteSafeCheckNoRepetition},
        {"HasWhiteSafeCheckAmongHandedMoves", HasWhiteSafeCheckAmongHandedMoves},
    };
    for (const auto& a : adapters) {
        SCOPED_TRACE(a.name);
        // Rh7 would be a safe check if Black could pass.
        TestPosition p("Kg6 Ra8 Rb7 kh8", {.halfMoves = 4});
        TMove handed[1] = {MakeMove(Sq("b7"), Sq("h7"))};
        p.Data().m_pHandedMoves = handed;
        p.Data().m_ucHandedMoveCount = 1;
        const TChessboard before = *p.root;
        EXPECT_FALSE(a.test(*p.root));
        EXPECT_TRUE(SameBoardFields(before, *p.root));
        p.Data().m_pHandedMoves = nullptr;
        p.Data().m_ucHandedMoveCount = 0;
    }
}

struct CaptureCase {
    const char* name;
    const char* pieces;  // White to move
    uint16_t halfMoves;
    bool threat;
};

// How gtest shows the case in failure messages.
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const CaptureCase kCaptureCases[] = {
    {"NoCapture", "Kg1 Rb1 kh8", 5, false},
    // Rxb3 would threaten Rb8 mate, but pawns are not counted.
    {"PawnCaptureIgnored", "Kg6 Rb1 kh8 pb3", 5, false},
    {"SafeCheckingCaptureOfKnight", "Kg1 Rb1 kh8 nb8", 5, true},
    {"CheckingCaptureTakenBack", "Kg1 Rb1 kh8 nb8 rd8", 5, false},
    // Rxb3 is safe but neither checks nor threatens mate: the king has three flights.
    {"SafeQuietCaptureWithoutThreat", "Kg1 Rb1 kh8 nb3", 5, false},
    // Rxb3 threatens Rb8 mate.
    {"SafeCaptureThreateningMate", "Kg6 Rb1 kh8 nb3", 5, true},
    // The black rook on d3 takes back on b3.
    {"ThreateningCaptureTakenBack", "Kg6 Rb1 kh8 nb3 rd3", 5, false},
    // With one half-move the check still counts, the threat cannot be tested.
    {"CheckWithOneHalfMove", "Kg1 Rb1 kh8 nb8", 1, true},
    {"ThreatNeedsThreeHalfMoves", "Kg6 Rb1 kh8 nb3", 1, false},
    {"BlackToMove", "Kg1 Rb1 kh8 nb8", 4, false},
};

class HasWhiteSafeCaptureWithThreatTest : public testing::TestWithParam<CaptureCase> {};

TEST_P(HasWhiteSafeCaptureWithThreatTest, JudgesOfficerCaptures)
{
    const CaptureCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
    const TChessboard before = *p.root;
    EXPECT_EQ(HasWhiteSafeCaptureWithThreat(*p.root), c.threat);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, HasWhiteSafeCaptureWithThreatTest, testing::ValuesIn(kCaptureCases),
    [](const auto& test) { return std::string(test.param.name); });

struct AfterBlackMoveCase {
    const char* name;
    const char* pieces;  // Black to move
    uint16_t halfMoves;
    const char* from;
    const char* to;
    const char* square;
    bool safeCheck;
    bool keepChecking;  // CanWhiteKeepCheckingAfterBlackMove
};

const AfterBlackMoveCase kAfterBlackMoveCases[] = {
    // After b7-b6 the rook on a1 checks safely from a8.
    {"RookChecksAfterPawnMove", "Kg6 Ra1 kh8 pb7", 4, "b7", "b6", "a1", true, true},
    // The bishop takes the rook: no white piece is left on a1.
    {"CheckingPieceTaken", "Kg6 Ra1 kh8 bb2", 4, "b2", "a1", "a1", false, false},
    // The black rook now covers the eighth rank: Ra8 is taken off, and h7 shuts the h-file.
    {"ReplyCoversTheCheck", "Kf6 Ra1 kh8 rd7 ph7", 4, "d7", "d8", "a1", false, false},
    {"EmptySquare", "Kg6 Ra1 kh8 pb7", 4, "b7", "b6", "a2", false, true},
    {"NoHalfMoveForWhite", "Kg6 Ra1 kh8 pb7", 0, "b7", "b6", "a1", false, false},
};

TEST(SafeChecksAfterBlackMove, MakeTheMoveThenAsk)
{
    for (const AfterBlackMoveCase& c : kAfterBlackMoveCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        const TMove move = MakeMove(Sq(c.from), Sq(c.to));
        EXPECT_EQ(HasWhitePieceSafeCheckAfterBlackMove(*p.root, Sq(c.square), move), c.safeCheck);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
        // After b6 Ra8 mates; after the captures and the cover no safe check is left.
        EXPECT_EQ(CanWhiteKeepCheckingAfterBlackMove(*p.root, move), c.keepChecking);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

}  // namespace

TEST(CollectWhiteSafeChecks, KeepsTheChecksWhosePieceStaysSafe)
{
    const struct {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // even: Black to move, which first passes
        std::vector<std::string> checks;
    } cases[] = {
        // Rh7+ stands next to the king uncovered and Ra8+ is taken by the rook; Rb8+ is out of
        // everyone's reach.
        {"KingTakesUncoveredNeighbour", "Ka1 Rb7 kh8 rd8", 3, {}},
        {"FarCheckKept", "Ka1 Rb6 kh8", 3, {"b6b8", "b6h6"}},
        {"AdjacentCheckCovered", "Kg6 Ra7 kh8 rd8", 3, {"a7h7"}},
        // The knight uncovers the rook: each discovered check is judged on the knight's square,
        // and on g7 the king takes it.
        {"DiscoveredCheckJudgedOnTheMover", "Ka1 Ra8 Ne8 kh8", 3, {"e8c7", "e8d6", "e8f6"}},
        {"BlackPassesFirst", "Kg6 Ra7 kh8 rd8", 4, {"a7h7"}},
        // Black to move and in check cannot pass: nothing is listed.
        {"BlackInCheckToMove", "Kg6 Ra8 Rb7 kh8", 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        TMove moves[kMaxMoves];
        const uint8_t n = CollectWhiteSafeChecks(*p.root, moves);
        std::vector<std::string> got = MoveTexts(moves, n);
        std::vector<std::string> want = c.checks;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}
