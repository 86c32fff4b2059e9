#include "heuristics/replies/safe_white_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
