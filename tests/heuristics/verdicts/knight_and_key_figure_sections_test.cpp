#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

TEST(VerdictCaptureKnight, LoneKnightMode)
{
    struct Case {
        const char* name;
        const char* pieces;  // Black to move; the reply is always b5-d4
        int8_t expected;
    };
    const Case cases[] = {
        // Knight-to-king differences 4 and 3, edge distances 3 and 3, the white king 3 away.
        {"FarFromBothKings", "Ka1 Qe1 kh7 nb5", kVerdictHopeless},
        {"WhiteKingTwoAway", "Kb2 Qe1 kh7 nb5", kSectionPasses},
        {"BlackKingInTheCorner", "Ka1 Qe1 kh8 nb5", kSectionPasses},
        {"AnyBlackPawn", "Ka1 Qe1 kh7 nb5 pa7", kSectionPasses},
        {"TwoWhiteOfficers", "Ka1 Qe1 Bc1 kh7 nb5", kSectionPasses},
        // The rook alone is White's officer, on the knight's rank.
        {"RookOnTheKnightsRank", "Ka1 Ra4 kh7 nb5", kSectionPasses},
        {"RookElsewhere", "Ka1 Rg1 kh7 nb5", kVerdictHopeless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard* node = PlayMove(p.Node(), "b5d4");
        ASSERT_NE(node, nullptr);
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictCaptureKnight(call), c.expected);
    }
}

// A stale first rook entry: without kept squares the rook is looked up on the board.
TEST(VerdictCaptureKnight, LoneKnightModeReadsTheRookFromTheBoardWhenNotKept)
{
    TestPosition p("Ka1 Ra4 kh7 nb5", {.halfMoves = 8});
    TChessboard* node = PlayMove(p.Node(), "b5d4");
    ASSERT_NE(node, nullptr);
    node->whiteRookSquares[0] = Sq("g1");
    node->officerSquaresKept = 0;
    TVerdictCall call{*node, nullptr};
    EXPECT_EQ(VerdictCaptureKnight(call), kSectionPasses);
}

TEST(VerdictCaptureKnight, LoggingRecordsTheSectionBit)
{
    TestPosition p("Ka1 Qe1 kh7 nb5", {.halfMoves = 8});
    TChessboard* node = PlayMove(p.Node(), "b5d4");
    ASSERT_NE(node, nullptr);
    node->heuristics = SH_CAPTUREKNIGHT;
    p.Data().m_uiResponsibleHeuristic = 0;
    EXPECT_EQ(GetMoveHeuristicVerdictLogged(*node, nullptr), kVerdictHopeless);
    EXPECT_EQ(p.Data().m_uiResponsibleHeuristic, SH_CAPTUREKNIGHT);
}

TEST(VerdictCaptureKnight, HalfChangeMode)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> line;
        bool listed;  // the knight's square in the node's blocked-figure list
        int8_t expected;
    };
    const Case cases[] = {
        {"OtherHalfOutOfReach", {"b8d7", "h1g1", "d7f6"}, false, kVerdictHopeless},
        {"ListedKnightIgnored", {"b8d7", "h1g1", "d7f6"}, true, kSectionPasses},
        {"SameHalf", {"b8d7", "h1g1", "d7b6"}, false, kSectionPasses},
        // The rook reaches f6 along the rank.
        {"WhiteReachesTheSquare", {"b8d7", "b1b6", "d7f6"}, false, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kh1 Rb1 ka8 nb8", {.halfMoves = 8});
        p.Data().m_bCaptureKnightAux = 1;
        TChessboard* node = PlayLine(p.Node(), c.line);
        ASSERT_NE(node, nullptr);
        if (c.listed)
            node->blockedFigures[3] = node->lastMove.to;
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictCaptureKnight(call), c.expected);
    }
}

TEST(VerdictKeyWhiteFigure, RecordedFigure)
{
    struct Case {
        const char* name;
        const char* pieces;  // Black to move; the key figure the rook on e1, its blocker square e5
        const char* reply;
        int8_t expected;
    };
    const Case cases[] = {
        // Black takes the key figure: the mate in one decides, acceptance included.
        {"TakenNoMate", "Kh2 Re1 Pe4 kh8 pg7 ph7 qa5", "a5e1", kVerdictHopeless},
        {"TakenMateInOne", "Kh2 Re1 Qb7 Pe4 kh8 pg7 ph7 qa5", "a5e1", kSectionAccepts},
        {"OntoTheBlockerSquare", "Kh2 Re1 kh8 pg7 ph7 ra5", "a5e5", kSectionPasses},
        {"NotBetween", "Kh2 Re1 kh8 pg7 ph7 ra5", "a5a4", kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        p.Data().m_ucKeyWhiteFigureSquare = Sq("e1");
        p.Data().m_ucKeyPinnedSquare = Sq("e5");
        TChessboard* node = PlayMove(p.Node(), c.reply);
        ASSERT_NE(node, nullptr);
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictKeyWhiteFigure(call), c.expected);
    }
}

// No key figure recorded and no capture of the piece White has just moved: nothing to judge.
TEST(VerdictKeyWhiteFigure, NoneRecordedWithoutRecapturePasses)
{
    TestPosition p("Kh2 Re1 kh8 pg7 ph7 ra5", {.halfMoves = 8});
    TChessboard* node = PlayLine(p.Node(), {"a5a4", "e1e2", "a4e4"});
    ASSERT_NE(node, nullptr);
    TVerdictCall call{*node, nullptr};
    EXPECT_EQ(VerdictKeyWhiteFigure(call), kSectionPasses);
}
