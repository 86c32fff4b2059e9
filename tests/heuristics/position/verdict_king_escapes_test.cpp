// The verdict's black-king escape estimates.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "board/king_escape.h"
#include "heuristics/position/verdict_king_escapes.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Calls the estimate and checks that the board comes back byte for byte.
template <class Estimate>
uint8_t Unchanged(TChessboard& b, Estimate estimate)
{
    const TChessboard before = b;
    const uint8_t result = estimate(b);
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
    return result;
}

}  // namespace

TEST(CountBlackKingEscapesForVerdict, CornerPatternGivesThree)
{
    // Free flights a1, b1, a2 and c3 only; a white queen stands on h5.
    TestPosition p("Kh1 Qh5 Bd6 Be3 Nd4 kb2");
    EXPECT_EQ(Unchanged(p.Node(), [](TChessboard& b) { return CountBlackKingEscapesForVerdict(b, 3, 0); }), 3);
}

TEST(CountBlackKingEscapesForVerdict, FewFlightsAnswerAtOnceInEveryMode)
{
    TestPosition p("Kb3 Ba3 kd2");  // five flights
    for (const int8_t mode : {0, 1, -1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Unchanged(p.Node(), [&](TChessboard& b) { return CountBlackKingEscapesForVerdict(b, 5, mode); }), 5);
    }
}

TEST(CountBlackKingEscapesEdgeHalfForVerdict, EdgeFlightsCountHalf)
{
    // d1, e1, e2, d3 and e3 are free; two of them on the edge: 5 - 1.
    TestPosition p("Kb3 Ba3 kd2");
    EXPECT_EQ(Unchanged(p.Node(), [](TChessboard& b) { return CountBlackKingEscapesEdgeHalfForVerdict(b, 4, 0); }), 4);
    EXPECT_EQ(Unchanged(p.Node(), [](TChessboard& b) { return CountBlackKingEscapesForVerdict(b, 4, 0); }), 5);
}

TEST(CountBlackKingEscapesForVerdict, RookSealsTheThreeFlightRank)
{
    // King d5 with the flights c6, d6, e6 and c4 (c5, e5, d4, e4 covered); the rook on b5 can
    // step up to b6 and seal the sixth rank at d6.
    TestPosition p("Kb1 Rh1 Rb5 Pc3 Pf3 kd5");
    const uint8_t verdict =
        Unchanged(p.Node(), [](TChessboard& b) { return CountBlackKingEscapesForVerdict(b, 3, 0); });
    const uint8_t plain = Unchanged(p.Node(), [](TChessboard& b) { return CountBlackKingEscapes(b, 3, 0); });
    EXPECT_EQ(verdict, 3);
    EXPECT_NE(plain, 3);
}

TEST(CountBlackKingEscapesForVerdict, ModeMinusOneRefinesOnlyAfterAnInterposition)
{
    // Eight flights around c3, each with at most seven free squares around it: mode 0 gives 8,
    // the refinement of mode 1 finds every flight harmless. No rook has a safe check, the king
    // is two lines in and White has no queen, so mode -1 looks at White's last move.
    TestPosition p("Kh8 Rh5 kc3 pa2 nc1 pe3 pf4 pc6 pg3 pd6");
    TChessboard& node = p.Node();
    EXPECT_EQ(Unchanged(node, [](TChessboard& b) { return CountBlackKingEscapesForVerdict(b, 7, 0); }), 8);
    EXPECT_EQ(Unchanged(node, [](TChessboard& b) { return CountBlackKingEscapesForVerdict(b, 7, 1); }), 0);
    struct Case {
        const char* name;
        uint8_t checker;  // the parent's black checker
        const char* replyTarget;
        uint8_t expected;
    };
    const Case cases[] = {
        {"NoCheck", kNoCheck, "g3", 8},
        {"CheckAnsweredByTheKing", Sq("h3"), "c3", 8},
        {"CheckerTaken", Sq("g3"), "g3", 8},
        {"CheckAnsweredByInterposing", Sq("h3"), "g3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard parent = node;
        parent.blackKingCheck = c.checker;
        node.parent = &parent;
        node.lastMove = MakeMove(Sq("g4"), Sq(c.replyTarget));
        EXPECT_EQ(Unchanged(node, [](TChessboard& b) { return CountBlackKingEscapesForVerdict(b, 7, -1); }),
            c.expected);
        node.parent = nullptr;
    }
}
