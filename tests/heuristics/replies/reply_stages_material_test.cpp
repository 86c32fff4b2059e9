#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/reply_stages.h"
#include "support/notation.h"
#include "support/reply_stage_fixture.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

struct ScoreCase {
    const char* name;
    const char* position;
    const char* move;
    uint16_t halfMoves;
    uint32_t stateFlags;
    uint32_t heuristics;
    int coarse;
    int fine;
};

}  // namespace

TEST(ScoreCaptures, WeighsWhatTheReplyTakes)
{
    const ScoreCase cases[] = {
        // A pawn away from the seventh rank: the weight, and fine +3 with state bit 0x0002 clear.
        {"PawnElsewhere", "Kh1 Nb1 Pd4 Pa2 kh8 pe5", "e5d4", 20, 0, 0, -1, 3},
        // With it set and the king on the edge with three flights, White cannot settle on d4: coarse -3.
        {"PawnElsewhereLongTask", "Kh1 Nb1 Pd4 Pa2 kh8 pe5", "e5d4", 20, SF_LONGTASKMARGIN, 0, -1 - 3, 0},
        // A seventh-rank pawn that could push safely: fine -10 without White's heavy pieces; White
        // has no officer and cannot reach b7, so the freest-pawn term adds fine -1.
        {"SeventhRankPawn", "Kh1 Pb7 Pe2 Pf2 kc6", "c6b7", 20, 0, 0, -1, -11},
        {"SeventhRankPawnWithRook", "Kh1 Ra1 Pb7 kc6", "c6b7", 20, 0, 0, -1, -6},
        {"SeventhRankPawnWithQueen", "Kh1 Qa1 Pb7 kc6", "c6b7", 20, 0, 0, -1, 0},
        // White's only rook: fine -2, and coarse -11 with no pawn and at most one minor piece.
        {"LastRook", "Kh1 Rd4 Nb1 kh8 pe5 pa7", "e5d4", 20, 0, 0, -3 - 11, -2},
        // Under SH_FINDFORCEDMATE with a white pawn left that cannot promote: coarse -7.
        {"LastRookForcedMate", "Kh1 Rd4 Pa2 kh8 pe5", "e5d4", 20, 0, SH_FINDFORCEDMATE, -3 - 7, 0},
        {"LastRookForcedMateNoPawn", "Kh1 Rd4 Nb1 kh8 pe5 pa7", "e5d4", 20, 0, SH_FINDFORCEDMATE, -3 - 11, 0},
        // A queen taken under SH_FINDFORCEDMATE with no checking promotion left: coarse -11.
        {"QueenForcedMate", "Kh1 Qd4 Ra1 kh8 pe5", "e5d4", 20, 0, SH_FINDFORCEDMATE, -4 - 11, 0},
        // A pawn on b7 promotes with check on b8 along the rank: the one-heavy-piece rule instead.
        {"QueenForcedMateCheckingPromotion", "Kh1 Qd4 Pb7 kh8 pe5", "e5d4", 20, 0, SH_FINDFORCEDMATE, -4, -6},
        // Near the surrounded king White keeps no promotion: coarse -5 once. Without queens and
        // rooks the knight weighs 3.
        {"SurroundedKing", "Kh1 Nd4 Pg2 Ph2 kd6 pe5", "e5d4", 20, 0, SH_ASSERTBLACKKINGSURROUNDED, -3 - 5, 0},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f(c.position, c.move, c.halfMoves, c.stateFlags, c.heuristics);
        ScoreCaptures(f.call, f.pass, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}

TEST(ScoreCaptures, KeepsTheWeightWithTheReply)
{
    StageFixture f("Kh1 Nd4 Rb1 kh8 pe5", "e5d4");
    ScoreCaptures(f.call, f.pass, f.r);
    EXPECT_EQ(f.r.captureWeight, 2);
    StageFixture quiet("Kh1 Nd4 Rb1 kh8 pe5", "h8g8");
    ScoreCaptures(quiet.call, quiet.pass, quiet.r);
    EXPECT_EQ(quiet.r.captureWeight, 0);
    EXPECT_EQ(quiet.r.coarse, 0);
}

TEST(ScoreApproachAndPromotion, ScoresPromotions)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint32_t heuristics;
        int coarse;
        int fine;
        bool probe;
    };
    const Case cases[] = {
        // A safe queen with SH_SAVEQUEEN/ROOK, 20 half-moves and two white officers.
        {"SafeQueenSaveQueenRook", "Kh8 Ra5 Nh5 kd4 pb2", "b2b1=12", SH_SAVEQUEENROOK, -11, -4, false},
        // White takes the new queen for nothing: fine -3 and nothing else.
        {"HangingQueen", "Kh8 Rh1 Ra6 kd5 pb2", "b2b1=12", SH_SAVEQUEENROOK, 0, -3, false},
        // A knight with SH_DONTLETPROMOTEDFIGUREMOVE on a square White does not attack.
        {"KnightUnattacked", "Kh8 Ra5 kd4 pb2", "b2b1=16", SH_DONTLETPROMOTEDFIGUREMOVE, -2, -4, false},
        // A checking queen that does not hang: the caller's probe and check term.
        {"CheckingQueen", "Kh1 Ra5 Nc4 kd4 pb2", "b2b1=12", 0, -4, -4, true},
        // The same check that White takes for nothing: no probe.
        {"CheckingQueenHangs", "Kh1 Ra6 Na3 kd5 pb2", "b2b1=12", 0, 0, -3, false},
        // A knight coming next to its king: fine +1.
        {"Approach", "Kh1 Ra5 kd4 nb1", "b1c3", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f(c.position, c.move, 20, 0, c.heuristics);
        EXPECT_EQ(ScoreApproachAndPromotion(f.call, f.r), c.probe);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}

TEST(ScoreBlackPawnReply, GuardAndPromotionTerms)
{
    const ScoreCase cases[] = {
        // To rank 2 with five half-moves left in the child: the guard passes (1 + 1 <= 2);
        // fine -2, then -6 for a safe step with the promotion square free.
        {"GuardPasses", "Kh8 Ra7 kd5 pb3", "b3b2", 6, 0, 0, 0, -8},
        // With three half-moves left (2 > 1) only the tail applies.
        {"GuardStops", "Kh8 Ra7 kd5 pb3", "b3b2", 4, 0, 0, 0, 0},
        // White attacks the promotion square, Black guards it: fine -2, -6 + 1.
        {"PromotionSquareAttackedAndGuarded", "Kh8 Rh1 kc2 pb3", "b3b2", 10, 0, 0, 0, -7},
        // A white piece below: blocked, fine +4 with fewer than three officers.
        {"Blocked", "Kh8 Nb1 kd5 pb4", "b4b3", 20, 0, 0, 0, 4},
        // State bit 0x0002: coarse -1; to rank 2, fine -2; both squares guarded, coarse -4.
        {"LongTaskSecondRank", "Kh8 Ra7 kc2 pb3", "b3b2", 16, SF_LONGTASKMARGIN, 0, -1 - 4, -2},
        // The tail: a pawn leaving its king's side, from a square White does not attack.
        {"TailLeavesTheKing", "Kh1 Ra1 kg8 pf7", "f7f6", 6, 0, 0, -1, 0},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f(c.position, c.move, c.halfMoves, c.stateFlags, c.heuristics);
        ScoreBlackPawnReply(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}

TEST(ScoreListedPromotingPawns, CodesAndPathTerms)
{
    // List A holds b3 with code 2; White cannot reach b3 after the reply (v = 0): fine -4. The
    // knight steps in front of the pawn: +2.
    StageFixture f("Kh8 Ra8 kd5 pb3 nd1", "d1b2");
    f.call.setup.listA.Add(Sq("b3"));
    f.call.setup.codes[0] = 2;
    f.call.setup.codesValid = true;
    ScoreListedPromotingPawns(f.call, f.r);
    EXPECT_EQ(f.r.fine, -4 + 2);
    // The pawn itself steps on: its new square is judged, and no path term.
    StageFixture g("Kh8 Ra8 kd5 pb3 nd1", "b3b2");
    g.call.setup.listA.Add(Sq("b3"));
    g.call.setup.codes[0] = 1;
    g.call.setup.codesValid = true;
    ScoreListedPromotingPawns(g.call, g.r);
    EXPECT_EQ(g.r.fine, -2);
    // Without the codes the stage does nothing.
    StageFixture h("Kh8 Ra8 kd5 pb3 nd1", "d1b2");
    h.call.setup.listA.Add(Sq("b3"));
    ScoreListedPromotingPawns(h.call, h.r);
    EXPECT_EQ(h.r.fine, 0);
}
