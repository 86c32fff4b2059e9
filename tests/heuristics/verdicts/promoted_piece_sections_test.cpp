#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

struct Case {
    const char* name;
    const char* pieces;  // Black to move; the pawn on b2 promotes first
    std::initializer_list<std::string_view> line;
    bool strict;
    int8_t expected;
    bool marked;
};

template <class Section>
void RunCases(std::initializer_list<Case> cases, Section section)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 10});
        p.Data().m_bPromotedStrict = c.strict ? 1 : 0;
        p.Data().m_ucBlockedBalance = 0;
        TChessboard* node = PlayLine(p.Node(), c.line);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->stateFlags & SF_BLACKPROMOTIONS, 0u);
        TMove reply = node->lastMove;
        TVerdictCall call{*node, &reply};
        EXPECT_EQ(section(call), c.expected);
        EXPECT_EQ((reply.flags & kReplyMarkTolerated) != 0, c.marked);
    }
}

}  // namespace

TEST(VerdictDontLetPromotedQueenMove, Cases)
{
    RunCases(
        {
            // The promotion move itself is never judged.
            {"PromotionMove", "Kh3 Rd4 ka8 pb2", {"b2b1=12"}, false, kSectionPasses, false},
            // No mate near and no closing excuse.
            {"QueenMoves", "Kh3 Rd4 ka8 pb2", {"b2b1=12", "d4d5", "b1b7"}, false, kVerdictHopeless, false},
            {"QueenMovesStrict", "Kh3 Rd4 ka8 pb2", {"b2b1=12", "d4d5", "b1b7"}, true, kVerdictHopeless, false},
            // White takes on d1: strict marks the reply and goes on; otherwise nothing.
            {"CapturableStrict", "Kh3 Rd4 ka8 pb2", {"b2b1=12", "h3g3", "b1d1"}, true, kSectionPasses, true},
            {"Capturable", "Kh3 Rd4 ka8 pb2", {"b2b1=12", "h3g3", "b1d1"}, false, kSectionPasses, false},
            // Beside its king while White has two officers.
            {"BesideItsKing", "Kh3 Rd4 Bh2 ka8 pb2", {"b2b1=12", "d4d5", "b1b7"}, false, kSectionPasses, false},
        },
        VerdictDontLetPromotedQueenMove);
}

TEST(VerdictDontLetPromotedFigureMove, Cases)
{
    RunCases(
        {
            {"KnightNoMate", "Kh3 Rd4 ka8 pb2", {"b2b1=16", "d4d5", "b1c3"}, false, kVerdictHopeless, false},
            // Rd8 mates at once: the verdict ends with no objection.
            {"KnightMateInOne", "Kh3 Rd4 ka8 pa7 pb7 pb2", {"b2b1=16", "d4d5", "b1c3"}, false, kSectionAccepts, false},
            // The knight can be taken on d2: marked only when strict.
            {"KnightCapturableStrict", "Kh3 Rd4 ka8 pb2", {"b2b1=16", "h3g3", "b1d2"}, true, kSectionPasses, true},
            {"KnightCapturable", "Kh3 Rd4 ka8 pb2", {"b2b1=16", "h3g3", "b1d2"}, false, kSectionPasses, false},
            // A promoted queen goes through the queen procedure.
            {"QueenProcedure", "Kh3 Rd4 ka8 pb2", {"b2b1=12", "h3g3", "b1d1"}, true, kSectionPasses, true},
            {"NotFromAPawn", "Kh3 Rd4 ka8 nc6 pb2", {"b2b1=16", "d4d5", "c6e7"}, false, kSectionPasses, false},
        },
        VerdictDontLetPromotedFigureMove);
}

// SH_SWEEPINGWHITEROOK in the pass's heuristic set counts like the strict option.
TEST(VerdictDontLetPromotedQueenMove, SweepingRookInThePassSetIsStrict)
{
    TestPosition p("Kh3 Rd4 ka8 pb2", {.halfMoves = 10});
    p.Data().m_uiRootHeuristics = SH_SWEEPINGWHITEROOK;
    TChessboard* node = PlayLine(p.Node(), {"b2b1=12", "h3g3", "b1d1"});
    ASSERT_NE(node, nullptr);
    TMove reply = node->lastMove;
    TVerdictCall call{*node, &reply};
    EXPECT_EQ(VerdictDontLetPromotedQueenMove(call), kSectionPasses);
    EXPECT_NE(reply.flags & kReplyMarkTolerated, 0);
}
