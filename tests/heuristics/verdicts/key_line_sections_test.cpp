/*
 * Plays a Black reply from a small position and checks how the key-file and key-diagonal sections
 * judge a piece that slides along the recorded line. Both table tests share one runner, which
 * stores the key in the problem data, plays the reply and hands the resulting node straight to the
 * section. The last test goes through the whole verdict instead, to see the section's flag
 * recorded as the reason.
 */
#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// The low byte holds one end square and the high byte the other, so a1 (0) and h8 (63) pack to 63
// * 256 = 16128, which still fits in int16_t.
constexpr int16_t kDiagonalA1H8 = 0 | (63 << 8);

struct Case {
    const char* name;
    const char* pieces;  // Black to move
    const char* reply;
    int16_t key;  // the key file, or the key diagonal
    int8_t expected;
};

template <class Section>
void RunCases(const Case* cases, size_t n, Section section, bool diagonal)
{
    for (size_t i = 0; i < n; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 6, .problem = true});
        if (diagonal)
            p.Problem().m_shKeyDiagonal = c.key;
        else
            p.Problem().m_byKeyLineFile = static_cast<uint8_t>(c.key);
        TChessboard* node = PlayMove(p.Node(), c.reply);
        // A fatal assertion only leaves this helper, so a null node also skips the cases after it.
        ASSERT_NE(node, nullptr);
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(section(call), c.expected);
    }
}

}  // namespace

TEST(VerdictKeyLine, RookOrQueenAlongTheKeyFile)
{
    const Case cases[] = {
        {"QueenAlong", "Ka1 kh8 qd7", "d7d2", 3, kVerdictHopeless},
        {"RookAlong", "Ka1 kh8 rd7", "d7d3", 3, kVerdictHopeless},
        {"RookAcross", "Ka1 kh8 rd7", "d7h7", 3, kSectionPasses},
        {"RookOntoTheFile", "Ka1 kh8 rb7", "b7d7", 3, kSectionPasses},
        {"KingAlong", "Ka1 kd7", "d7d6", 3, kSectionPasses},
        {"PawnAlong", "Ka1 kh8 pd7", "d7d5", 3, kSectionPasses},
        {"OtherFile", "Ka1 kh8 rd7", "d7d3", 4, kSectionPasses},
        // A key file outside 0-7 matches no file (file 11 would alias d when masked).
        {"NoFile", "Ka1 kh8 rd7", "d7d3", 255, kSectionPasses},
        {"FileOffTheBoard", "Ka1 kh8 rd7", "d7d3", 11, kSectionPasses},
    };
    RunCases(cases, std::size(cases), VerdictKeyLine, false);
}

TEST(VerdictKeyDiagonal, BishopOrQueenAlongTheKeyDiagonal)
{
    // In the last case b8 is 57, h2 is 15, a2 is 8 and b1 is 1: 57 - 8 = 49 and 57 - 1 = 56 both
    // divide by 7, so divisibility alone would put the move on the diagonal.
    const Case cases[] = {
        {"QueenAlong", "Kh1 ka8 qc3", "c3f6", kDiagonalA1H8, kVerdictHopeless},
        {"BishopAlong", "Kh1 ka8 bc3", "c3e5", kDiagonalA1H8, kVerdictHopeless},
        {"BishopOff", "Kh1 ka8 bc3", "c3a5", kDiagonalA1H8, kSectionPasses},
        {"BishopOnto", "Kh1 ka8 bb4", "b4d6", kDiagonalA1H8, kSectionPasses},
        {"KingAlong", "Kh1 kd4", "d4e5", kDiagonalA1H8, kSectionPasses},
        {"RookOnTheDiagonalSquares", "Kh1 ka8 rc3", "c3c4", kDiagonalA1H8, kSectionPasses},
        {"NoDiagonal", "Kh1 ka8 bc3", "c3e5", -1, kSectionPasses},
        // a2 and b1 lie a multiple of 7 from b8 and h2 only across the board's edge.
        {"NotAcrossTheEdge", "Kh8 ka8 ba2", "a2b1", static_cast<int16_t>(Sq("b8") | (Sq("h2") << 8)), kSectionPasses},
    };
    RunCases(cases, std::size(cases), VerdictKeyDiagonal, true);
}

TEST(VerdictKeyLine, LoggingRecordsTheSectionBit)
{
    TestPosition p("Ka1 kh8 qd7", {.halfMoves = 6, .problem = true});
    p.Problem().m_byKeyLineFile = 3;
    TChessboard* node = PlayMove(p.Node(), "d7d2");
    ASSERT_NE(node, nullptr);
    node->heuristics = SH_KEYLINE;
    EXPECT_EQ(GetMoveHeuristicVerdict(*node, nullptr), kVerdictHopeless);
    // Cleared after the plain call, so that the value checked below comes from the logged one.
    p.Data().m_uiResponsibleHeuristic = 0;
    EXPECT_EQ(GetMoveHeuristicVerdictLogged(*node, nullptr), kVerdictHopeless);
    EXPECT_EQ(p.Data().m_uiResponsibleHeuristic, SH_KEYLINE);
}
