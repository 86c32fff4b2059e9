/*
 * Checks the sections that judge a Black reply by where the kings stand: how far apart they are
 * for the half-moves left, and how close the black king is to a corner. The section tests build
 * the node after the reply and then write the limit into the analysis data, which must happen
 * before the section is called. The test for promotion against a bare king works directly on a
 * root position, and the last test follows both sections through the logged verdict.
 */
#include <gtest/gtest.h>

#include <string>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/pawn_race_checks.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The node after Black's `reply` from the position (Black to move, `halfMoves` + 1 left).
struct ReplyNode {
    TestPosition p;
    // Constructors cannot use gtest's fatal assertions, so each test checks this for null before
    // using it.
    TChessboard* node = nullptr;

    ReplyNode(const char* pieces, const char* reply, uint16_t halfMoves)
        : p(pieces, {.halfMoves = static_cast<uint16_t>(halfMoves + 1)})
    {
        node = PlayMove(p.Node(), reply);
    }
};

}  // namespace

TEST(VerdictAreKingsNear, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        int16_t extraMoves;  // the second additional-move counter
        int8_t expected;
    };
    // From a1 the king on e5 is 4 files and 4 ranks away, within the budget of 4; on f6 it is 5
    // away and passes only once the extra move raises the budget to 5.
    const Case cases[] = {
        // 5 half-moves left and no extra move: a budget of 4.
        {"KingsFourApartPass", "Ka1 Rh1 ke5 pb7", "b7b6", 0, kSectionPasses},
        {"KingsFiveApartGoOn", "Ka1 Rh1 kf6 pb7", "b7b6", 0, kVerdictHopeless},
        {"ExtraMoveWidensBudget", "Ka1 Rh1 kf6 pb7", "b7b6", 1, kSectionPasses},
        // No flight test in a corner: the mate in one decides.
        {"CornerNoMateInOne", "Kc1 Rd1 kh8 pa7", "a7a6", 0, kVerdictHopeless},
        {"CornerMateInOne", "Ka1 Rd1 kh8 pg7 ph7 pa7", "a7a6", 0, kSectionAccepts},
        // Two officers beside the queen: the kings may stay apart.
        {"QueenWithOfficers", "Ka1 Qd1 Rc1 kh8 pa7", "a7a6", 0, kSectionPasses},
        // A pawn that promotes against the bare king in time.
        {"PromotesAgainstBareKing", "Ka1 Rc1 Rd1 Pb6 kh8", "h8g8", 0, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyNode r(c.pieces, c.reply, 5);
        ASSERT_NE(r.node, nullptr);
        r.p.Data().m_ashQuickerMateBounds[1] = c.extraMoves;
        TVerdictCall call{*r.node, nullptr};
        EXPECT_EQ(VerdictAreKingsNear(call), c.expected);
    }
}

TEST(VerdictKeepKingNearCorner, Cases)
{
    struct Case {
        const char* name;
        // Zero allows the corner alone, a positive value bounds the sum of file and rank distance,
        // and -1 bounds the larger of the two. From a1, c2 gives 2 + 1 = 3 and breaks a limit of
        // 2, while b2 has a larger distance of 1 and satisfies -1.
        int8_t limit;
        const char* blackKing;
        int8_t expected;
    };
    const Case cases[] = {
        {"CornerOnlyA1", 0, "a1", kSectionPasses},
        {"CornerOnlyB1", 0, "b1", kVerdictHopeless},
        {"SumTwoC1", 2, "c1", kSectionPasses},
        {"SumTwoC2", 2, "c2", kVerdictHopeless},
        {"MaxOneB2", -1, "b2", kSectionPasses},
        {"MaxOneC1", -1, "c1", kVerdictHopeless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pieces = std::string("Kh6 Rh5 pa7 k") + c.blackKing;
        ReplyNode r(pieces.c_str(), "a7a6", 5);
        ASSERT_NE(r.node, nullptr);
        r.p.Data().m_cKingNearCorner = c.limit;
        TVerdictCall call{*r.node, nullptr};
        EXPECT_EQ(VerdictKeepKingNearCorner(call), c.expected);
    }
}

// The king on h7 is outside a limit of 0, but Rg1-h1 mates. This section then merely passes, where
// the kings-near section accepts.
TEST(VerdictKeepKingNearCorner, OutOfBoundsButMateInOnePasses)
{
    ReplyNode r("Kf7 Rg1 kh7 pa7", "a7a6", 5);
    ASSERT_NE(r.node, nullptr);
    r.p.Data().m_cKingNearCorner = 0;
    TVerdictCall call{*r.node, nullptr};
    EXPECT_EQ(VerdictKeepKingNearCorner(call), kSectionPasses);
}

TEST(CanPromoteAgainstBareKingSoon, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    };
    // The pawn on b6 needs two White moves, which 3 half-moves allow (White, Black, White). Taking
    // the knight first costs a third White move, hence 5: the queen reaches d5 at once but not g5.
    const Case cases[] = {
        {"BareKingPawnOnRankIndexFive", "Ka1 Qd1 Rc1 Pb6 kh8", 3, true},
        {"OneOfficerOnly", "Ka1 Qd1 Pb6 kh8", 3, false},
        {"CaptureOfLastPieceWinsRace", "Ka1 Qd1 Rc1 Pb6 kh8 nd5", 5, true},
        {"LastPieceOutOfReach", "Ka1 Qd1 Rc1 Pb6 kh8 ng5", 5, false},
        {"TwoBlackPieces", "Ka1 Qd1 Rc1 Pb6 kh8 nd5 pa5", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        EXPECT_EQ(CanPromoteAgainstBareKingSoon(*p.root), c.expected);
    }
}

// Through the verdict: the sections record their own bits as reasons, and without a parent (a
// position shown at the start) the kings-near section does not run.
TEST(GetMoveHeuristicVerdictLogged, KingSectionsRecordTheirBits)
{
    struct Case {
        const char* name;
        uint32_t set;
        uint32_t reason;
    };
    const Case cases[] = {
        {"KingsNear", SH_AREKINGSNEAR, SH_AREKINGSNEAR},
        {"KingNearCorner", SH_KEEPKINGNEARCORNER, SH_KEEPKINGNEARCORNER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyNode r("Ka1 Rh1 kf6 pb7", "b7b6", 5);
        ASSERT_NE(r.node, nullptr);
        r.node->heuristics = c.set;
        r.p.Data().m_uiResponsibleHeuristic = 0;
        EXPECT_EQ(GetMoveHeuristicVerdictLogged(*r.node, nullptr), kVerdictHopeless);
        EXPECT_EQ(r.p.Data().m_uiResponsibleHeuristic, c.reason);
    }
    // Same kings and half-moves as above, but at the root with no reply played. Only the recorded
    // reason is checked, so the returned verdict is ignored.
    TestPosition shown("Ka1 Rh1 kf6 pb7", {.halfMoves = 5});
    shown.root->heuristics = SH_AREKINGSNEAR;
    shown.Data().m_uiResponsibleHeuristic = 0;
    GetMoveHeuristicVerdictLogged(*shown.root, nullptr);
    EXPECT_NE(shown.Data().m_uiResponsibleHeuristic, SH_AREKINGSNEAR);
}
