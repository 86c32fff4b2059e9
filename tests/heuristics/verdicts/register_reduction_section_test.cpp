#include <gtest/gtest.h>

#include <cstring>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/filled_global_data.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

constexpr uint8_t kStoredNoMate = 0;

// The reply Kf8-g8 reaches Ke1 Rh7 kg8 pg6 pa4: without the far pawn a4 the global register,
// filled with "no mate", makes the reduction hopeless.
struct ReductionLine {
    TestPosition p{"Ke1 Rh7 kf8 pg6 pa4", {.halfMoves = 20}};
    TChessboard* node = PlayMove(p.Node(), "f8g8");
};

TChessboard WithoutFarPawn(const TChessboard& node)
{
    TChessboard reduced = node;
    reduced.squares[Sq("a4")] = 0;
    --reduced.blackPawnCount;
    return reduced;
}

}  // namespace

// Whatever the test does to the node, its 144 bytes are as before.
TEST(VerdictRegisterReduction, ObjectsAndRestoresTheWholeNode)
{
    ReductionLine line;
    ASSERT_NE(line.node, nullptr);
    TChessboard& node = *line.node;
    node.stateFlags |= SF_GLOBALREGISTER;
    const TChessboard reduced = WithoutFarPawn(node);
    const FilledGlobalData data(kStoredNoMate, {&reduced});
    const TChessboard before = node;
    TVerdictCall call{node, nullptr};
    EXPECT_EQ(VerdictRegisterReduction(call), kVerdictHopeless);
    EXPECT_EQ(std::memcmp(&before, &node, sizeof(TChessboard)), 0);
}

TEST(VerdictRegisterReduction, MaterialLimitsPass)
{
    struct Case {
        const char* name;
        const char* pieces;  // Black to move; the reply is Kf8-g8
    };
    const Case cases[] = {
        {"FourBlackPawns", "Ke1 Rh7 kf8 pg6 pa4 pb4 pc4"},
        {"TwoWhiteKnights", "Ke1 Rh7 Nb1 Nc1 kf8 pg6 pa4"},
        {"FiveOfficers", "Ke1 Rh7 Rh6 Bb1 kf8 bc8 nb8 pg6 pa4"},
        {"PawnBesideTheKing", "Ke1 Rh7 kf8 pf7 pa4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 20});
        TChessboard* node = PlayMove(p.Node(), "f8g8");
        ASSERT_NE(node, nullptr);
        node->stateFlags |= SF_GLOBALREGISTER;
        const TChessboard reduced = WithoutFarPawn(*node);
        const FilledGlobalData data(kStoredNoMate, {&reduced});
        TVerdictCall call{*node, nullptr};
        EXPECT_EQ(VerdictRegisterReduction(call), kSectionPasses);
    }
}

// The section runs from 18 half-moves left on (a node with White to move has 17 or 19) and records
// the shared reason for either bit.
TEST(VerdictRegisterReduction, RunsFromEighteenHalfMovesAndLogsTheSharedReason)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        uint32_t set;
        bool objects;
    };
    const Case cases[] = {
        {"SeventeenNever", 17, SH_REDUCTIONTOGLOBREGPOS, false},
        {"NineteenRuns", 19, SH_REDUCTIONTOGLOBREGPOS, true},
        {"ZugzwangTrianglesToo", 19, SH_ZUGZWANGTRIANGLES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReductionLine line;
        ASSERT_NE(line.node, nullptr);
        TChessboard& node = *line.node;
        node.stateFlags |= SF_GLOBALREGISTER;
        node.halfMovesLeft = c.halfMoves;
        node.heuristics = c.set;
        const TChessboard reduced = WithoutFarPawn(node);
        const FilledGlobalData data(kStoredNoMate, {&reduced});
        line.p.Data().m_uiResponsibleHeuristic = 0;
        const int8_t v = GetMoveHeuristicVerdictLogged(node, nullptr);
        if (c.objects) {
            EXPECT_EQ(v, kVerdictHopeless);
            EXPECT_EQ(line.p.Data().m_uiResponsibleHeuristic, kVerdictReasonSharedSection);
        } else {
            EXPECT_NE(line.p.Data().m_uiResponsibleHeuristic, kVerdictReasonSharedSection);
        }
    }
}
