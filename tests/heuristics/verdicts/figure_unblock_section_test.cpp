#include <gtest/gtest.h>

#include <initializer_list>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The node after Black's `reply` from the position (Black to move, `halfMoves` + 1 left), with
// the thread's blocked-figure list and the node's copy of it (the reply's figure moved along).
struct UnblockLine {
    TestPosition p;
    TMove reply;
    TChessboard* node = nullptr;

    UnblockLine(const char* pieces, const char* move, uint16_t halfMoves, std::initializer_list<const char*> listed,
        bool tracking = true)
        : p(pieces, {.halfMoves = static_cast<uint16_t>(halfMoves + 1)}), reply(MoveFromText(move))
    {
        TThreadAnalysisData& data = p.Data();
        data.m_bFigureUnblockDynamic = tracking ? 1 : 0;
        data.m_ucTrackedFigureCount = static_cast<uint8_t>(listed.size());
        int i = 0;
        for (const char* s : listed)
            data.m_aucTrackedFigureSquares[i++] = Sq(s);
        TChessboard& child = NextNodeSlot(p.Node());
        TMove made = reply;
        if (MakeBlackMove(child, made) != kMoveMade)
            return;
        node = &child;
        for (i = 0; i < 8; ++i) {
            const uint8_t s = i < static_cast<int>(listed.size()) ? data.m_aucTrackedFigureSquares[i] : 255;
            node->blockedFigures[i] = s == reply.from ? reply.to : s;
        }
        node->heuristics = SH_DONTLETFIGUREUNBLOCK;
    }
    int8_t Section()
    {
        TVerdictCall call{*node, &reply};
        return VerdictDontLetFigureUnblock(call);
    }
};

}  // namespace

TEST(VerdictDontLetFigureUnblock, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        uint16_t halfMoves;
        std::initializer_list<const char*> listed;
        bool tracking;
        int8_t expected;
        bool marked;
        uint32_t extra = 0;  // further bits of the node's set
    };
    const Case cases[] = {
        // The entry's test of White without officers.
        {"NoOfficersPawnOnFourthRank", "Kg1 Pa4 kh8 pg7", "g7g6", 5, {}, true, kVerdictHopeless, false},
        {"NoOfficersPawnOnFifthBlackKingMoves", "Kg1 Pa5 kh8 pg7", "g7g6", 5, {}, true, kVerdictHopeless, false},
        {"NoOfficersPawnOnSixth", "Kg1 Pa6 kh8 pg7", "g7g6", 5, {}, true, kSectionPasses, false},
        // Tracking mode, a listed rook.
        {"RookOneStep", "Kg1 Qd1 kh8 ra8 pg7 ph6", "a8a7", 5, {"a8"}, true, kSectionPasses, false},
        {"RookFarToPawnCapture", "Kg1 Qd1 Pb2 kh8 ra8 pg7 ph6", "a8a3", 5, {"a8"}, true, kSectionPasses, true},
        // Far and safe: Qd8 mates by check, so the check chain holds and the next entry decides;
        // or nothing mates (objection).
        {"RookFarBackRankMate", "Kg1 Qd1 kh8 ra8 pg7 ph7", "a8a2", 5, {"a8"}, true, kSectionPasses, false},
        {"RookFarNoMate", "Kg1 Qd1 kh8 ra8 pg7 ph6", "a8a2", 5, {"a8"}, true, kVerdictHopeless, false},
        {"UnlistedRook", "Kg1 Qd1 kh8 ra8 pg7 ph6", "a8a2", 5, {"b8"}, true, kSectionPasses, false},
        // Static mode, a listed knight leaving its square.
        {"StaticToAttackedUndefended", "Kg1 Rc1 kh8 pg7 ph6 nb8", "b8c6", 3, {"b8"}, false, kSectionPasses, false},
        {"StaticToUnattacked", "Kg1 Rc1 kh8 pg7 ph6 nb8", "b8a6", 3, {"b8"}, false, kVerdictHopeless, false},
        // Minor branch: a knight stepping to the edge without capture, sweeping rook clear.
        {"MinorToEdge", "Kg1 Qd1 kh8 pg7 ph6 nb8", "b8a6", 5, {"b8"}, true, kSectionPasses, false},
        // The same with the sweeping rook set, or after taking a white officer: judged, and with
        // fewer than 7 half-moves left a probe without a mate gives 1 at once.
        {"MinorToEdgeSweepingRook", "Kg1 Qd1 kh8 pg7 ph6 nb8", "b8a6", 5, {"b8"}, true, kVerdictHopeless, false,
            SH_SWEEPINGWHITEROOK},
        {"MinorTakesOfficerOnEdge", "Kg1 Qd1 Ra6 kh8 pg7 ph6 nb8", "b8a6", 5, {"b8"}, true, kVerdictHopeless, false},
        // A knight landing where a white pawn takes it is tolerated and marked.
        {"MinorToPawnCapture", "Kg1 Qd1 Pd5 kh8 pg7 ph6 nb8", "b8c6", 5, {"b8"}, true, kSectionPasses, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnblockLine line(c.pieces, c.reply, c.halfMoves, c.listed, c.tracking);
        ASSERT_NE(line.node, nullptr);
        line.node->heuristics |= c.extra;
        EXPECT_EQ(line.Section(), c.expected);
        EXPECT_EQ((line.reply.flags & MOVE_WHITE_MARK) != 0, c.marked);
    }
}

TEST(VerdictDontLetFigureUnblock, StoresTheMovedFigureIndex)
{
    UnblockLine line("Kg1 Qd1 kh8 ra8 nb8 pg7 ph6", "a8a7", 5, {"b8", "a8"});
    ASSERT_NE(line.node, nullptr);
    EXPECT_EQ(line.Section(), kSectionPasses);
    EXPECT_EQ(line.p.Data().m_ucVerdictScratch, 1);
}

TEST(VerdictDontLetFigureUnblock, CheckProbeWithoutForcingCheckObjects)
{
    // Nine half-moves left and no other figure escaped: the check probe is the short forced-mate
    // search on a copy. White's only check, Qd8+, is taken by the rook: no mate, no partial line.
    UnblockLine line("Kg1 Qd1 Pa2 Pb2 kh8 ra8 nb8 pg7 ph6 pa7", "a8c8", 9, {"a8", "b8"});
    ASSERT_NE(line.node, nullptr);
    TVerdictCall call{*line.node, &line.reply};
    EXPECT_EQ(VerdictDontLetFigureUnblock(call), kVerdictHopeless);
    EXPECT_FALSE(call.doubtful);
}

TEST(VerdictDontLetFigureUnblock, WeakPositionLeavesListedPawnsAlone)
{
    // Two black officers, so the set-up flag does not end the section at its first step.
    UnblockLine line("Kg1 Qd1 Rf1 kh8 rg8 nb8 pg7 ph6 pc7", "c7c5", 5, {"c7"});
    ASSERT_NE(line.node, nullptr);
    const int8_t strict = line.Section();
    line.p.Data().m_bSaveQueenRookPawnCase = 1;
    EXPECT_EQ(line.Section(), kSectionPasses);
    EXPECT_NE(strict, kSectionPasses);
}

TEST(VerdictDontLetFigureUnblock, HeavyBlockadeReleaseUnlistsTheFigureInTheParent)
{
    TestPosition p("Kg1 Qd1 Rf1 kh8 pg7 ph6 nb8", {.halfMoves = 7});
    TThreadAnalysisData& data = p.Data();
    data.m_ucTrackedFigureCount = 1;
    data.m_aucTrackedFigureSquares[0] = Sq("b8");
    TChessboard* parent = PlayMove(p.Node(), "g1h1");  // a quiet White move
    ASSERT_NE(parent, nullptr);
    parent->blockedFigures[0] = Sq("b8");
    TChessboard* node = PlayMove(*parent, "b8c6");
    ASSERT_NE(node, nullptr);
    node->blockedFigures[0] = Sq("c6");
    node->heuristics = SH_DONTLETFIGUREUNBLOCK;
    TVerdictCall call{*node, nullptr};
    EXPECT_EQ(VerdictDontLetFigureUnblock(call), kSectionPasses);
    EXPECT_EQ(parent->blockedFigures[0], 255);
}

TEST(GetMoveHeuristicVerdictLogged, FigureUnblockRecordsItsBit)
{
    UnblockLine line("Kg1 Qd1 kh8 ra8 pg7 ph6", "a8a2", 5, {"a8"});
    ASSERT_NE(line.node, nullptr);
    line.p.Data().m_uiResponsibleHeuristic = 0;
    EXPECT_EQ(GetMoveHeuristicVerdictLogged(*line.node, &line.reply), kVerdictHopeless);
    EXPECT_EQ(line.p.Data().m_uiResponsibleHeuristic, SH_DONTLETFIGUREUNBLOCK);
}

// The knight, sole defender of the key blocker on h5, steps between it and the king on the key
// figure's file: with SH_KEYWHITEFIGURE the reply is not judged.
TEST(VerdictDontLetFigureUnblock, KeyBlockerShieldIsNotJudged)
{
    for (const bool keyFigure : {true, false}) {
        SCOPED_TRACE(keyFigure);
        UnblockLine line("Kb1 Rh1 kh8 nh5 nf6", "f6h7", 5, {"f6"});
        ASSERT_NE(line.node, nullptr);
        TThreadAnalysisData& data = line.p.Data();
        data.m_ucKeyWhiteFigureSquare = Sq("h1");
        data.m_bKeyFigureIsRook = 1;
        data.m_ucKeyPinnedSquare = Sq("h5");
        line.node->heuristics |= SH_SWEEPINGWHITEROOK | (keyFigure ? SH_KEYWHITEFIGURE : 0);
        EXPECT_EQ(line.Section(), keyFigure ? kSectionPasses : kVerdictHopeless);
    }
}
