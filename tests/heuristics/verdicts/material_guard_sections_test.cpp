#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

TEST(VerdictDontLetBlackQueenCheckTwice, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;                            // Black to move
        std::initializer_list<std::string_view> line;  // ends with the reply
        int8_t expected;
    };
    const Case cases[] = {
        {"SecondCheckFromANewSquare", "Kh1 ka8 qd8", {"d8d1", "h1h2", "d1d6"}, kVerdictHopeless},
        // A one-square step inside the board is judged; onto the edge it is not.
        {"OneStepInside", "Kh1 ka8 qf5", {"f5f1", "h1h2", "f1f2"}, kVerdictHopeless},
        {"OneStepOntoTheEdge", "Kh1 ka8 qf5", {"f5f1", "h1h2", "f1g1"}, kSectionPasses},
        {"FirstCheck", "Kh1 ka8 pa7 qf5", {"a7a6", "h1h2", "f5f4"}, kSectionPasses},
        // With two white queens a third check is required.
        {"TwoQueensNeedAThirdCheck", "Kh1 Qb1 Qc1 ka8 qd8", {"d8d1", "h1h2", "d1d6"}, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard* node = PlayLine(p.Node(), c.line);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(IsCheckCode(node->whiteKingCheck));
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictDontLetBlackQueenCheckTwice(call), c.expected);
    }
}

TEST(VerdictDontLoseAnyFigures, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // White's pieces besides pawns, king included, count as the start's
        std::initializer_list<std::string_view> line;
        uint8_t pawnOption;
        int8_t expected;
    };
    const Case cases[] = {
        // The knight is lost, the queen stands where White cannot reach, the king has room.
        {"OfficerLost", "Kh8 Ra1 Nc3 ke5 qd4", {"d4c3"}, 0, kVerdictHopeless},
        {"NoCapture", "Kh8 Ra1 Nc3 ke5 qd4", {"d4d5"}, 0, kSectionPasses},
        {"PawnOptionOfficersOnly", "Kh8 Ra1 Pc3 ke5 qd4", {"d4c3"}, 0, kSectionPasses},
        {"PawnBelowTheSixthRank", "Kh8 Ra1 Pc3 ke5 qd4", {"d4c3"}, 2, kSectionPasses},
        // Black takes back on the square where White has just taken a black bishop.
        {"Recapture", "Kh8 Ra1 Nc3 ke5 bd5 pe6 pa7", {"a7a6", "c3d5", "e6d5"}, 0, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8, .problem = true});
        p.Problem().m_byWhitePieces = static_cast<uint8_t>(1 + p.Node().whiteQueenCount + p.Node().whiteRookCount +
            p.Node().whiteBishopCount + p.Node().whiteKnightCount);
        p.Data().m_ucLoseNoFiguresMode = c.pawnOption;
        TChessboard* node = PlayLine(p.Node(), c.line);
        ASSERT_NE(node, nullptr);
        TMove reply = node->lastMove;
        TVerdictCall call{*node, &reply};
        EXPECT_EQ(VerdictDontLoseAnyFigures(call), c.expected);
        EXPECT_EQ(reply.flags & kReplyMarkTolerated, 0);
    }
}

// The officer-capture bit: objection while the black king has a flight, else nothing decided.
TEST(VerdictDontLoseAnyFigures, OfficerCaptureBitAsksForAFlight)
{
    for (const char* pieces : {"Kh8 Ra1 ke5 pa7", "Kc7 Bc5 ka8 pa7"}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, {.halfMoves = 8});
        TChessboard* node = PlayMove(p.Node(), "a7a6");
        ASSERT_NE(node, nullptr);
        node->stateFlags |= SF_OFFICERLOST;
        TVerdictCall call{*node, nullptr};
        const bool flight = node->blackKingFile == 4;
        EXPECT_EQ(VerdictDontLoseAnyFigures(call), flight ? kVerdictHopeless : kSectionPasses);
    }
}
