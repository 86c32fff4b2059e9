#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/play_move.h"
#include "support/test_position.h"

TEST(VerdictSeaSnake, FreeBlackQueen)
{
    struct Case {
        const char* name;
        const char* reply;
        uint8_t quickerMateNesting;
        uint8_t shortMateProbe;
        int8_t expected;
    };
    const Case cases[] = {
        {"UnattackedNoMate", "d8d5", 0, 0, kVerdictHopeless},
        // Inside a quicker-mate search or a short-mate probe: acceptance before the queen test.
        {"InsideQuickerMate", "d8d5", 1, 0, kSectionAccepts},
        {"InsideShortMateProbe", "d8d5", 0, 1, kSectionAccepts},
        {"AttackedQueen", "d8b8", 0, 0, kSectionPasses},
        {"NoQueenMove", "h8g8", 0, 0, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Rb2 kh8 qd8", {.halfMoves = 8});
        TChessboard* node = PlayMove(p.Node(), c.reply);
        ASSERT_NE(node, nullptr);
        p.Data().m_ucQuickerMateNesting = c.quickerMateNesting;
        p.Data().m_bShortMateProbe = c.shortMateProbe;
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictSeaSnake(call), c.expected);
    }
}

TEST(VerdictSeaSnake, MateInOneAcceptsWithTheExtension)
{
    // Ng5-f7 smothers the king; the queen on b1 cannot reach f7.
    TestPosition p("Kc5 Ng5 kh8 rg8 pg7 ph7 qa1", {.halfMoves = 8});
    TChessboard* node = PlayMove(p.Node(), "a1b1");
    ASSERT_NE(node, nullptr);
    for (uint16_t extension : {0, 2}) {
        SCOPED_TRACE(extension);
        p.Data().m_ausPlyValue[0] = extension;
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictSeaSnake(call), kSectionAccepts);
    }
}

TEST(VerdictSweepingWhiteRook, BishopLeavingItsKingsColour)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::initializer_list<std::string_view> line;  // from Black to move
        int8_t expected;
    };
    const Case cases[] = {
        // d8-e7 stays on the king's (dark) colour.
        {"KingsOwnColour", "Ka1 Rc2 kh8 bd8", {"d8e7"}, kSectionPasses},
        // One move from the root stays on the root square's diagonal.
        {"OnItsRootDiagonal", "Ka1 Rc2 kh8 bc8", {"c8a6"}, kSectionPasses},
        // Off the root diagonal onto a square White cannot occupy: the short probe finds no mate.
        {"OffItsRootDiagonal", "Ka1 Rc2 kh8 bc8", {"c8a6", "a1a2", "a6b5"}, kVerdictHopeless},
        // The rook takes on b5 safely.
        {"WhiteOccupiesTheSquare", "Ka1 Rb2 kh8 bc8", {"c8a6", "a1a2", "a6b5"}, kSectionPasses},
        {"NoBishopMove", "Ka1 Rc2 kh8 bc8", {"h8g8"}, kSectionPasses},
        // A bishop that was a pawn at the root: the short probe alone decides, even on its diagonal.
        {"PromotedPawn", "Kf3 Rc4 kh8 pb2", {"b2b1=4", "f3g3", "b1e4"}, kVerdictHopeless},
        {"BackOnItsRootSquare", "Kf3 Rc4 kh8 bb1", {"b1a2", "f3g3", "a2b1"}, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard* node = PlayLine(p.Node(), c.line);
        ASSERT_NE(node, nullptr);
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictSweepingWhiteRook(call), c.expected);
    }
}
