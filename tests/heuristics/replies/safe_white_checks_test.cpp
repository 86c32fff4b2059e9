#include "heuristics/replies/safe_white_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/checks.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

PositionOptions ToMove(bool white)
{
    PositionOptions o;
    o.halfMoves = white ? 9 : 10;
    o.keepOfficers = false;
    return o;
}

// Hands the moves to the thread's data; the list outlives the calls of a test.
void Hand(TestPosition& pos, std::vector<TMove>& moves)
{
    pos.Data().m_ucHandedMoveCount = static_cast<uint8_t>(moves.size());
    pos.Data().m_pHandedMoves = moves.empty() ? nullptr : moves.data();
}

std::vector<TMove> Moves(std::initializer_list<const char*> texts)
{
    std::vector<TMove> list;
    for (const char* t : texts)
        list.push_back(MoveFromText(t));
    return list;
}

}  // namespace

TEST(FilterSafeCheckingMoves, KeepsTheLegalChecksBlackCannotTakeInTheirOrder)
{
    struct Case {
        const char* name;
        const char* position;
        bool white;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"Uncovered", "Kb1 Qa7 kh8", true, {"a7a8"}},                 // g7 beside the king is not covered
        {"KnightCovers", "Kb1 Qa7 Nf5 kh8", true, {"a7g7", "a7a8"}},  // the knight covers g7
        {"RookBlocks", "Kb1 Qa7 Nf5 kh8 rd8", true, {"a7g7"}},        // a8 no longer checks
        {"BlackPassesFirst", "Kb1 Qa7 kh8", false, {"a7a8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.position, ToMove(c.white));
        std::vector<TMove> handed = Moves({"a7b6", "a7g7", "a7a8"});
        Hand(pos, handed);
        std::vector<TMove> out(handed.size());
        const uint8_t n = FilterSafeCheckingMoves(pos.Node(), out.data());
        EXPECT_EQ(MoveTexts(out.data(), n), c.kept);
        // In place: the passing moves stand at the start of the handed list.
        EXPECT_EQ(FilterSafeCheckingMoves(pos.Node(), handed.data()), n);
        EXPECT_EQ(MoveTexts(handed.data(), n), c.kept);
    }
}

TEST(FilterSafeCheckingMoves, NothingHandedNothingKept)
{
    TestPosition pos("Kb1 Qa7 kh8", ToMove(true));
    std::vector<TMove> none;
    Hand(pos, none);
    TMove out[1];
    EXPECT_EQ(FilterSafeCheckingMoves(pos.Node(), out), 0);
    EXPECT_EQ(GradeBestSafeCapture(pos.Node(), 0), 0);
}

TEST(GradeBestSafeCapture, WeighsTheBestCaptureThePinAndTheKingAllow)
{
    struct Case {
        const char* name;
        const char* position;
        std::initializer_list<const char*> moves;
        uint8_t extra;
        uint8_t grade;
    };
    const Case cases[] = {
        {"RookTakesDefendedQueen", "Ka1 Rd1 kh8 qd5 pe6", {"d1d5"}, 0, 4},
        {"PinnedBishopOffItsLine", "Kg1 Bf2 kh8 bd4 ne1", {"f2e1"}, 0, 0},
        {"PinnedBishopTakesThePinner", "Kg1 Bf2 kh8 bd4 ne1", {"f2e1", "f2d4"}, 0, 3},
        {"PromotingPawnKeepsTheMinorAtTwo", "Kg1 Bf2 kh8 bd4 ne1", {"f2d4"}, 1, 2},
        {"KingTakesDefendedPawn", "Kd1 kh8 pd2 pe3", {"d1d2"}, 0, 0},
        {"KingTakesLoosePawn", "Kd1 kh8 pd2", {"d1d2"}, 0, 1},
        {"BestOfSeveral", "Ka1 Rd1 Nc3 kh8 qd5 pe6 pb5", {"c3b5", "d1d5"}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.position, ToMove(true));
        std::vector<TMove> handed = Moves(c.moves);
        Hand(pos, handed);
        EXPECT_EQ(GradeBestSafeCapture(pos.Node(), c.extra), c.grade);
    }
}

TEST(CountSafeWhiteChecks, CountsTheLegalChecksOnSafeSquares)
{
    struct Case {
        const char* name;
        const char* position;
        bool white;
        uint8_t count;
    };
    const Case cases[] = {
        // Rh2+ is safe; g8 beside the king is not covered.
        {"Uncovered", "Kb1 Rg2 kh8", true, 1},
        // The bishop covers g8: Rg8+ too.
        {"BishopCovers", "Kb1 Rg2 Bc4 kh8", true, 2},
        // The rook on d8 reaches g8.
        {"RookGuards", "Kb1 Rg2 Bc4 kh8 rd8", true, 1},
        {"BlackPassesFirst", "Kb1 Rg2 kh8", false, 1},
        // The rook is pinned to its king: its checks are illegal.
        {"PinnedRook", "Kh1 Rg2 ke8 ba8", true, 0},
        {"NoChecks", "Kb1 kh8", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.position, ToMove(c.white));
        EXPECT_EQ(CountSafeWhiteChecks(pos.Node()), c.count);
    }
}

TEST(CountSafeWhiteChecksDeathTest, BlackInCheckIsOutsideTheContract)
{
    TestPosition pos("Kb1 Ra8 kh8", ToMove(false));
    pos.Node().blackKingCheck = Sq("a8");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(CountSafeWhiteChecks(pos.Node()), 0), "");
    EXPECT_DEBUG_DEATH(EXPECT_EQ(FilterSafeCheckingMoves(pos.Node(), nullptr), 0), "");
}

TEST(HasSafeQueenCheckControllingSquare, AnswersByTheQueenChecks)
{
    struct Case {
        const char* name;
        const char* position;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"NoQueen", "Kh1 Ra1 ke8", "e5", false},
        {"TwoQueens", "Kh1 Qa1 Qb1 ke8", "e5", false},
        // Qe5+ lands on the square itself: nothing covers it.
        {"CheckOnTheSquare", "Kh1 Qa1 ke8", "e5", true},
        // Qh8+ sees e5 along the diagonal, three king steps from the black king.
        {"CheckSeesTheSquare", "Kh1 Qa1 ke8 pe6", "e5", true},
        // Qa4+ sees d7, but a square next to the black king never counts from a distance.
        {"SquareNextToTheKing", "Kh1 Qa1 ke8 pe6", "d7", false},
        // The rank between the queen's check square and the square holds a piece.
        {"BlockedLine", "Kh1 Qa1 ke8 pe6 nf6", "e5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.position, ToMove(true));
        const Square s = Sq(c.square);
        EXPECT_EQ(HasSafeQueenCheckControllingSquare(pos.Node(), FileOf(s), RankOf(s)), c.expected);
    }
}

// The queen's check on the square comes first and decides, although the later Qh8+ would see the
// square from a distance. (With the white king away from e1, Qe1+ would come first and see e5.)
TEST(HasSafeQueenCheckControllingSquare, FirstCheckOnTheSquareDecides)
{
    TestPosition pos("Ke1 Qa1 ke8 nc6", ToMove(true));
    TMove checks[kMaxMoves];
    const std::vector<std::string> order = MoveTexts(checks, GenerateWhiteCheckingMoves(pos.Node(), checks));
    const auto at = [&](const char* m) { return std::find(order.begin(), order.end(), m) - order.begin(); };
    ASSERT_LT(at("a1e5"), at("a1h8"));
    EXPECT_FALSE(HasSafeQueenCheckControllingSquare(pos.Node(), 4, 4));
}

TEST(HasSafeQueenCheckControllingSquare, RefreshesTheQueenSquareWhenOfficersAreNotKept)
{
    TestPosition pos("Kh1 Qa1 ke8", ToMove(true));
    pos.Node().officerSquaresKept = false;
    pos.Node().whiteQueenSquare = Sq("h8");
    EXPECT_TRUE(HasSafeQueenCheckControllingSquare(pos.Node(), 4, 4));
    EXPECT_EQ(pos.Node().whiteQueenSquare, Sq("a1"));
}
