#include "search/probes/bounded_forced_mate.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

constexpr TSeaSnakeRecord kNoSnake = {{255, 255, 255, 255}, 255};

using TBoundedProbe = bool (*)(TChessboard&, const TMove&, TSquareList*, const TSeaSnakeRecord&);

struct Rung {
    const char* name;
    TBoundedProbe probe;
};
const Rung kRungs[] = {
    {"Bounded", ProbeForcedMateBounded},
    {"Rung2", ProbeForcedMateBoundedRung2},
    {"Rung3", ProbeForcedMateBoundedRung3},
    {"Rung4", ProbeForcedMateBoundedRung4},
};

struct BoundedCase {
    const char* name;
    const char* pieces;  // White to move
    uint16_t halfMoves;
    const char* blackMove;
    bool mate;
};

// How gtest shows the case in failure messages.
void PrintTo(const BoundedCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

// In "Ke5 Ph6 kh8 ph7" every White king move leaves Black only Kg8, which is not mated: the probe
// answers true only when Kg8 is the move by which the king just came to h8.
const BoundedCase kBoundedCases[] = {
    {"MateInOneWithOneHalfMoveLeft", "Kg6 Ra1 kh8", 1, "g8h8", true},
    {"CheckingCaptureMates", "Kg6 Rb1 kh8 nb8", 3, "a8b8", true},
    // The capture gives check, but with one half-move left only the mate in one is asked.
    {"NoStagesWithOneHalfMoveLeft", "Kf6 Rb1 kh8 nb8", 1, "a8b8", false},
    {"TakingBackIsNoEscape", "Ke5 Ph6 kh8 ph7", 3, "g8h8", true},
    {"OtherReturnEscapes", "Ke5 Ph6 kh8 ph7", 3, "g7h8", false},
    {"NothingToMateWith", "Ke1 kh8 ph7", 3, "g8h8", false},
};

class ProbeForcedMateBoundedTest : public testing::TestWithParam<BoundedCase> {};

TEST_P(ProbeForcedMateBoundedTest, AnswersOnEveryRung)
{
    const BoundedCase& c = GetParam();
    for (const Rung& rung : kRungs) {
        SCOPED_TRACE(rung.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(rung.probe(*p.root, MoveFromText(c.blackMove), nullptr, kNoSnake), c.mate);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

INSTANTIATE_TEST_SUITE_P(Search, ProbeForcedMateBoundedTest, testing::ValuesIn(kBoundedCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ProbeForcedMateBounded, CollectsEveryKingDestinationOnce)
{
    for (const Rung& rung : kRungs) {
        SCOPED_TRACE(rung.name);
        TestPosition p("Ke5 Ph6 kh8 ph7", {.halfMoves = 3});
        const TChessboard before = *p.root;
        TSquareList squares;
        squares.Add(Sq("f6"));  // already listed: not added again
        EXPECT_TRUE(rung.probe(*p.root, MoveFromText("g8h8"), &squares, kNoSnake));
        EXPECT_EQ(squares.count, 8);
        for (const char* s : {"d4", "e4", "f4", "d5", "f5", "d6", "e6", "f6"})
            EXPECT_TRUE(squares.Contains(Sq(s))) << s;
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(ProbeForcedMateBounded, ListStaysEmptyWithoutAWin)
{
    TestPosition p("Ke5 Ph6 kh8 ph7", {.halfMoves = 3});
    TSquareList squares;
    EXPECT_FALSE(ProbeForcedMateBounded(*p.root, MoveFromText("g7h8"), &squares, kNoSnake));
    EXPECT_EQ(squares.count, 0);
}

TEST(ProbeForcedMateBounded, NoQuietStageAfterABlackCapture)
{
    // The same position, reached once by a quiet king move and once by Kxh8.
    TestPosition quiet("Ke5 Ph6 kg8 ph7", {.halfMoves = 4});
    TChessboard* stepped = PlayMove(quiet.Node(), "g8h8");
    ASSERT_NE(stepped, nullptr);
    TChessboard& afterStep = *stepped;
    EXPECT_TRUE(ProbeForcedMateBounded(afterStep, MoveFromText("g8h8"), nullptr, kNoSnake));

    TestPosition capture("Ke5 Ph6 Nh8 kg8 ph7", {.halfMoves = 4});
    TChessboard* captured = PlayMove(capture.Node(), "g8h8");
    ASSERT_NE(captured, nullptr);
    TChessboard& afterCapture = *captured;
    const TChessboard before = afterCapture;
    for (const Rung& rung : kRungs) {
        SCOPED_TRACE(rung.name);
        EXPECT_FALSE(rung.probe(afterCapture, MoveFromText("g8h8"), nullptr, kNoSnake));
        EXPECT_TRUE(SameBoardFields(before, afterCapture));
    }
}

}  // namespace
