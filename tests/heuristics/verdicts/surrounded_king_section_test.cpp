#include "heuristics/verdicts/surrounded_king_section.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/play_move.h"
#include "support/test_position.h"

// The excuses once the black king has broken out.
TEST(JudgeBlackKingBreakout, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // of the root; odd: White moves first
        std::initializer_list<std::string_view> line;
        int8_t expected;
    };
    const Case cases[] = {
        // A lone queen and no excuse.
        {"LoneQueen", "Ka1 Qd1 ke5 pa7", 8, {"a7a6"}, kVerdictHopeless},
        {"BlackKeepsAQueen", "Ka1 Qd1 Rh1 ke5 qa8 pa7", 8, {"a7a6"}, kVerdictHopeless},
        // White's last move took Black's queen.
        {"WhiteTookTheQueen", "Ka1 Qd1 ke5 qd8 pa7", 9, {"d1d8", "a7a6"}, kSectionPasses},
        {"NoWhiteQueen", "Ka1 Rd1 Rh2 ke5 pa7", 8, {"a7a6"}, kVerdictHopeless},
        // The reply took a rook with one half-move left; otherwise Black's queen would decide.
        {"CaptureOnTheLastMove", "Ka1 Qd1 Rb2 ke5 pc3 qb3", 2, {"b3b2"}, kSectionPasses},
        {"NoCaptureOnTheLastMove", "Ka1 Qd1 Rb2 ke5 pc3 qb3", 2, {"b3a3"}, kVerdictHopeless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        TChessboard* node = PlayLine(p.Node(), c.line);
        ASSERT_NE(node, nullptr);
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(JudgeBlackKingBreakout(call), c.expected);
    }
}

// Under FindForcedMate with its verification flag the section never objects.
TEST(VerdictAssertBlackKingSurrounded, OffUnderVerifiedFindForcedMate)
{
    TestPosition p("Ka1 Qd1 ke5 pa7", {.halfMoves = 8});
    TChessboard* node = PlayMove(p.Node(), "a7a6");
    ASSERT_NE(node, nullptr);
    node->heuristics = SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE;
    p.Data().m_bFfmCustom = 1;
    TVerdictCall call{*node, nullptr};
    EXPECT_EQ(VerdictAssertBlackKingSurrounded(call), kSectionPasses);
}
