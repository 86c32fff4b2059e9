#include "heuristics/replies/black_reply_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/evasions.h"
#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/reply_fixture.h"
#include "heuristics/replies/reply_stages.h"
#include "problems/chess_problem.h"
#include "support/notation.h"
#include "support/reply_stage_fixture.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black's replies as the compact searches hand them over.
std::vector<TMove> GeneratedReplies(TChessboard& node)
{
    std::vector<TMove> list(kMaxMoves);
    int count = 0;
    if (IsCheckCode(node.blackKingCheck)) {
        count = GenerateBlackCheckEvasions(node, list.data());
    } else {
        for (int s = 0; s < 64; ++s)
            if (IsBlackPiece(node.squares[s]))
                count += GenerateBlackPieceMoves(node, static_cast<Square>(s), list.data() + count);
    }
    list.resize(static_cast<size_t>(count));
    return list;
}

// The kept replies with their score bytes, or the verdict alone.
std::vector<std::string> Answer(int result, const std::vector<TMove>& list)
{
    std::vector<std::string> out{std::to_string(result)};
    for (int i = 0; i < result; ++i)
        out.push_back(MoveTexts(&list[static_cast<size_t>(i)], 1)[0] + ":" +
            std::to_string(static_cast<int8_t>(list[static_cast<size_t>(i)].score)));
    return out;
}

using TBuilder = int (*)(TChessboard&, int, TMove*);

// The heuristic set the last child of the node's slot was made under.
uint32_t ChildSet(TestPosition& pos) { return pos.Data().ChildSlot(pos.Node().halfMovesLeft).heuristics; }

// White king boxed in on h1: the rook's check on e1 mates.
constexpr const char* kBackRank = "Kh1 Ra4 Pg2 Ph2 kh8 re8 pa7";

struct NodeCase {
    const char* name;
    const char* position;
    uint16_t halfMoves;
    uint32_t heuristics;
};

// clang-format off
const NodeCase kNodes[] = {
    {"Promotions", "7k/n4P1B/4K3/8/R7/8/5p2/8", 6, 0},
    {"PromotionsBand", "7k/n4P1B/4K3/8/R7/8/5p2/8", 6, SH_DONTLETKINGOUTOFBAND},
    {"BishopAndRook", "5K2/b5P1/7k/8/8/5R2/8/8", 6, SH_SAVEQUEENROOK},
    {"KnightFork", "5n2/8/4N3/8/8/3Q4/1p2K2k/8", 8, SH_DONTLETPROMOTEDQUEENMOVE},
    {"PawnsAndBishop", "4k3/5p2/3R4/1P6/pp6/8/2K5/B7", 8, SH_KEYDIAGONAL},
    {"Opening", "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1", 8, 0},
    {"ThreePawns", "8/2P5/8/8/3R4/1Bpp4/1p5k/5K2", 10, SH_SWEEPINGWHITEROOK},
    {"Rooks", "8/8/4pp2/1K6/8/6R1/p4k2/R7", 10, SH_DONTLOSEANYFIGURES | SH_ASSERTBLACKKINGSURROUNDED},
    {"Knights", "8/3K2PQ/1P6/8/1B6/1b4P1/7R/4nkn1", 10, SH_DONTLETKINGOUTOFBAND_TWO},
    {"QueenAgainstRooks", "8/8/8/1q2R3/8/8/4R1K1/1k6", 12, SH_SAVEQUEENROOK},
    {"LoneBishop", "8/8/8/3k4/8/3K4/3P4/4B3", 14, SH_DONTLETKINGOUTOFBAND},
    {"Middlegame", "r3k2r/ppp2ppp/2n5/3qp3/3P4/2N2N2/PPP2PPP/R2QR1K1", 16, 0},
    {"RooksOnTheFifth", "1k6/3n4/8/3R1R2/8/7p/2K5/8", 18, SH_ASSERTBLACKKINGSURROUNDED},
    {"Mixed", "6r1/p3kP2/2P5/2P1n3/6p1/2Q5/3R4/1N4K1", 20, SH_DONTLETPROMOTEDFIGUREMOVE},
    {"Kingside", "8/6pk/6pp/8/8/8/5PPP/3Q2K1", 22, SH_FINDFORCEDMATE},
    {"CheckByRook", "R5k1/6pp/8/8/8/8/8/6K1", 8, 0},
    {"CheckByQueen", "3k4/8/8/8/7Q/8/8/3K4", 12, SH_DONTLETKINGOUTOFBAND},
    {"CheckByKnight", "1n2k3/3p4/5N2/8/8/8/8/4K3", 16, SH_SEASNAKE},
    {"DoubleRooks", "k7/8/8/8/8/8/1K6/R6R", 20, SH_DONTLETKINGOUTOFBAND_TWO},
};
// clang-format on

}  // namespace

// Count 0 makes no move, writes nothing and returns 0 in every basic form.
TEST(BuildBlackReplyListBasic, CountZeroWritesNothing)
{
    for (TBuilder build :
        {BuildBlackReplyListBasic, BuildBlackReplyListBasicVerified, BuildBlackReplyListBasicVerifiedLogged}) {
        TestPosition pos("Kh1 Rc2 ka8 pa7", BlackToMove(8));
        pos.Node().heuristics = SH_FINDFORCEDMATE | SH_SEASNAKE;
        pos.Node().heuristicsKey = 4321;
        const TMove sentinel = MakeMove(3, 5, 0, 42);
        std::vector<TMove> list(2, sentinel);
        EXPECT_EQ(build(pos.Node(), 0, list.data()), 0);
        for (const TMove& m : list)
            EXPECT_TRUE(m.Equals(sentinel) && m.score == 42);
        EXPECT_EQ(pos.Node().heuristics, SH_FINDFORCEDMATE | SH_SEASNAKE);
        EXPECT_EQ(pos.Node().heuristicsKey, 4321);
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
    }
}

// The basic forms have no check verdicts: the mating check is scored first like any check.
TEST(BuildBlackReplyListBasic, CheckingReplyWhiteCannotMeetIsScoredNotAVerdict)
{
    TestPosition pos(kBackRank, BlackToMove(14));
    pos.Problem().m_bNoMoveVerdicts = true;
    std::vector<TMove> list = Replies({"a7a6", "e8e1"});
    ASSERT_EQ(BuildBlackReplyListVerified(pos.Node(), 2, list.data()), -2);
    for (TBuilder build : {BuildBlackReplyListBasic, BuildBlackReplyListBasicVerified}) {
        list = Replies({"a7a6", "e8e1"});
        EXPECT_EQ(build(pos.Node(), 2, list.data()), 2);
        EXPECT_EQ(MoveTexts(list.data(), 1)[0], "e8e1");
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
    }
}

// The basic form is the large one in minimal mode without the blocked-figure stage: on the same
// nodes and replies, a large call inside a short-mate probe gives the same answer, order and
// bytes. The logged verified form answers as the plain verified one.
TEST(BuildBlackReplyListBasic, ScoresAsTheLargeFormInMinimalMode)
{
    for (const NodeCase& c : kNodes) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.position, BlackToMove(c.halfMoves));
        TChessboard& node = pos.Node();
        node.heuristics = c.heuristics;
        const std::vector<TMove> generated = GeneratedReplies(node);
        const int count = static_cast<int>(generated.size());

        std::vector<TMove> basic = generated;
        const int b = BuildBlackReplyListBasic(node, count, basic.data());
        std::vector<TMove> large = generated;
        pos.Data().m_bShortMateProbe = 1;
        const int l = BuildBlackReplyList(node, count, large.data());
        pos.Data().m_bShortMateProbe = 0;
        EXPECT_EQ(Answer(b, basic), Answer(l, large));
        EXPECT_NE(b, -2);

        std::vector<TMove> verified = generated;
        std::vector<TMove> logged = generated;
        const int v = BuildBlackReplyListBasicVerified(node, count, verified.data());
        const int g = BuildBlackReplyListBasicVerifiedLogged(node, count, logged.data());
        EXPECT_EQ(Answer(v, verified), Answer(g, logged));
        EXPECT_EQ(node.heuristics, c.heuristics);
    }
}

// Only illegal replies are dropped: every legal reply of the nodes is kept (or the call answers
// with a verdict).
TEST(BuildBlackReplyListBasic, DropsOnlyIllegalReplies)
{
    for (const NodeCase& c : kNodes) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.position, BlackToMove(c.halfMoves));
        pos.Node().heuristics = c.heuristics;
        std::vector<TMove> list = GeneratedReplies(pos.Node());
        const int count = static_cast<int>(list.size());
        int legal = 0;
        for (int i = 0; i < count; ++i) {
            TMove made = list[static_cast<size_t>(i)];
            legal += MakeBlackMove(NextNodeSlot(pos.Node()), made, false) == kMoveMade;
        }
        const int kept = BuildBlackReplyListBasic(pos.Node(), count, list.data());
        if (kept >= 0) {
            EXPECT_EQ(kept, legal);
        }
    }
}

// With the figure-unblocking heuristic in the set the large form adds its blocked-figure term;
// the basic form scores as without the heuristic.
TEST(BuildBlackReplyListBasic, HasNoBlockedFigureStage)
{
    // The rook in the corner is tracked; the knight beside it frees it by leaving.
    TestPosition pos("Kh1 kh3 ra8 nb8 pa7", BlackToMove(16));
    TChessboard& node = pos.Node();
    TThreadAnalysisData& data = pos.Data();
    data.m_ucTrackedFigureCount = 1;
    data.m_aucTrackedFigureSquares[0] = Sq("a8");
    node.blockedFigures[0] = Sq("a8");
    const std::vector<TMove> generated = GeneratedReplies(node);
    const int count = static_cast<int>(generated.size());
    std::vector<TMove> without = generated;
    const int w = BuildBlackReplyListBasic(node, count, without.data());
    node.heuristics = SH_DONTLETFIGUREUNBLOCK;
    std::vector<TMove> with = generated;
    const int b = BuildBlackReplyListBasic(node, count, with.data());
    EXPECT_EQ(Answer(b, with), Answer(w, without));
    std::vector<TMove> large = generated;
    pos.Data().m_bShortMateProbe = 1;
    const int l = BuildBlackReplyList(node, count, large.data());
    pos.Data().m_bShortMateProbe = 0;
    EXPECT_NE(Answer(l, large), Answer(b, with));
}

// The promotion stage without the hanging test: one promotion alone in the list, scored
// 4 x coarse + fine.
TEST(BuildBlackReplyListBasic, PromotionScores)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint32_t heuristics;
        int byte;
    };
    const Case cases[] = {
        // Fine -2 -2 (19 or more half-moves left), coarse -4 -1 -2 (two white officers).
        {"QueenUnderTheQueenHeuristic", "Ka8 Bh1 Rh3 ke5 pb2", "b2b1=12", SH_DONTLETPROMOTEDQUEENMOVE, -32},
        // The same queen where White takes it for nothing: scored alike, no hanging test.
        {"HangingQueen", "Ka8 Bh1 Rd1 ke5 pb2", "b2b1=12", SH_DONTLETPROMOTEDQUEENMOVE, -32},
        // A knight costs its weight 3 without queens and rooks, 2 with a white rook; fine -2.
        {"KnightWithoutHeavyPieces", "Ka8 Bh1 Bg1 ke5 pb2", "b2b1=16", 0, -14},
        {"KnightBesideAWhiteRook", "Ka8 Bh1 Rh3 ke5 pb2", "b2b1=16", 0, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.position, BlackToMove(24));
        pos.Node().heuristics = c.heuristics;
        pos.Node().stateFlags &= ~SF_LONGTASKMARGIN;
        std::vector<TMove> list = Replies({c.move});
        ASSERT_EQ(BuildBlackReplyListBasic(pos.Node(), 1, list.data()), 1);
        EXPECT_EQ(static_cast<int8_t>(list[0].score), c.byte);
    }
}

// A FindForcedMate node with the sea snake: the basic form narrows the set to SH_FINDFORCEDMATE
// for the call, so the sea snake's -20 for taking an officer is missing; the verified form keeps
// the whole set. Both leave set and key as they found them.
TEST(BuildBlackReplyListBasic, ForcedMateSetHidesTheSeaSnakeOnlyInTheUnverifiedForm)
{
    // White keeps a rook: the king's capture is no material draw.
    TestPosition pos("Kh1 Rh2 Nb8 ka8 pa7", BlackToMove(8));
    TChessboard& node = pos.Node();
    pos.Problem().m_bNoMoveVerdicts = true;
    node.heuristics = SH_FINDFORCEDMATE | SH_SEASNAKE;
    node.heuristicsKey = 12345;
    std::vector<TMove> basic = Replies({"a8b8"});
    ASSERT_EQ(BuildBlackReplyListBasic(node, 1, basic.data()), 1);
    EXPECT_EQ(ChildSet(pos), SH_FINDFORCEDMATE);
    EXPECT_EQ(node.heuristics, SH_FINDFORCEDMATE | SH_SEASNAKE);
    EXPECT_EQ(node.heuristicsKey, 12345);
    std::vector<TMove> verified = Replies({"a8b8"});
    ASSERT_EQ(BuildBlackReplyListBasicVerified(node, 1, verified.data()), 1);
    EXPECT_EQ(ChildSet(pos), SH_FINDFORCEDMATE | SH_SEASNAKE);
    EXPECT_EQ(node.heuristics, SH_FINDFORCEDMATE | SH_SEASNAKE);
    EXPECT_EQ(node.heuristicsKey, 12345);
    EXPECT_EQ(static_cast<int8_t>(verified[0].score), static_cast<int8_t>(basic[0].score) - 80);
}

// The partial FindForcedMate check of the basic form: -1, and the node's set and key as on entry.
TEST(BuildBlackReplyListBasic, PartialForcedMateCheckRestoresSetAndKey)
{
    TestPosition pos("Kh1 Ra1 kd5 ph7", BlackToMove(20));
    TThreadAnalysisData& data = pos.Data();
    data.FfmWithOtherHeuristics = -1;
    data.m_bFfmCustom = 0;
    TChessboard& node = pos.Node();
    node.heuristics = SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED;
    node.heuristicsKey = 999;
    node.relaxationStage = 1;
    std::vector<TMove> list = Replies({"h7h6", "h7h5"});
    EXPECT_EQ(BuildBlackReplyListBasic(node, 2, list.data()), -1);
    EXPECT_EQ(node.heuristics, SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED);
    EXPECT_EQ(node.heuristicsKey, 999);
    EXPECT_EQ(data.m_bInBlackReplyBuilder, 0);
}

// 16 half-moves left, 12 played, three officers: the basic verified form applies the material
// test of the probe guard always and probes nothing (the probe depth is never reset); the large
// verified form, outside its reduced mode, goes on to stage A.
TEST(BuildBlackReplyListBasicVerified, ProbeGuardAlwaysAppliesTheMaterialTest)
{
    TestPosition pos("Kc2 Nd2 Bc3 Ph2 ka2 qb8", BlackToMove(16, 28));
    pos.Node().relaxationStage = 1;
    pos.Node().heuristics = SH_AREKINGSNEAR;
    pos.Problem().m_bNoMoveVerdicts = true;
    constexpr uint16_t kUntouched = 77;
    pos.Data().m_usShortMateProbeDepth = kUntouched;
    std::vector<TMove> list = Replies({"b8b7", "b8h8", "b8e5"});
    EXPECT_EQ(BuildBlackReplyListBasicVerified(pos.Node(), 3, list.data()), 3);
    EXPECT_EQ(pos.Data().m_usShortMateProbeDepth, kUntouched);
    list = Replies({"b8b7", "b8h8", "b8e5"});
    BuildBlackReplyListVerified(pos.Node(), 3, list.data());
    EXPECT_NE(pos.Data().m_usShortMateProbeDepth, kUntouched);
}

// A queen promotion that White takes for nothing, with check and the white king short of
// flights: the basic forms offer it to the short-mate probe (their promotion stage has no hanging
// test); the large form outside its reduced mode ends the stage with fine -3.
TEST(ScoreApproachAndPromotion, BasicFormOffersAHangingCheckingPromotionToTheProbe)
{
    // Qb1+ on b1 is attacked by the knight and the king and not defended.
    for (const bool basic : {true, false}) {
        SCOPED_TRACE(basic);
        StageFixture f("Kc2 Nd2 Bc3 ka3 pb2", "b2b1=12", 14);
        f.call.minimal = f.call.reduced = basic;
        ASSERT_TRUE(IsCheckCode(f.r.child->whiteKingCheck));
        EXPECT_EQ(ScoreApproachAndPromotion(f.call, f.r), basic);
        EXPECT_EQ(f.r.fine, basic ? -2 : -3);
    }
}

// The knight's check term against the white queen, with the safety condition waived as the basic
// form waives it: the knight on a square White attacks still counts.
TEST(ScoreAttackOnWhiteQueen, BasicFormWaivesTheKnightsSafety)
{
    struct Case {
        const char* name;
        const char* position;
        uint32_t stateFlags;
        bool minimal;
        int coarse, fine;
    };
    // Nd3+ forks Ke1 and Qb4 on a square the bishop on f1 covers.
    const Case cases[] = {
        // Fine -2, then coarse -4 with two white officers in the child.
        {"TwoOfficers", "Ke1 Qb4 Bf1 kh1 nb2", 0, true, -4, -2},
        {"TwoOfficersLongTask", "Ke1 Qb4 Bf1 kh1 nb2", SF_LONGTASKMARGIN, true, -5, 0},
        {"ThreeOfficers", "Ke1 Qb4 Bf1 Bh6 kh1 nb2", 0, true, -3, -2},
        // Outside minimal mode the unsafe knight gets nothing.
        {"LargeFormOutsideMinimalMode", "Ke1 Qb4 Bf1 kh1 nb2", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LateStageFixture f(c.position, "b2d3", 20, true);
        TChessboard& node = f.pos.Node();
        node.stateFlags = (node.stateFlags & ~SF_LONGTASKMARGIN) | c.stateFlags;
        f.call.minimal = f.call.reduced = c.minimal;
        ASSERT_TRUE(IsCheckCode(f.r.child->whiteKingCheck));
        ScoreAttackOnWhiteQueen(f.call, f.r);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}

// The king stage with the basic forms' call values (minimal and reduced mode): the band edge and
// the edge delta only; SH_SAVEQUEEN/ROOK and SH_FINDFORCEDMATE add nothing.
TEST(ScoreBlackKingReply, BasicFormTerms)
{
    struct Case {
        const char* name;
        const char* position;
        const char* move;
        uint32_t stateFlags;
        uint32_t heuristics;
        int edgeValue;
        int coarse, fine;
    };
    const Case cases[] = {
        // From the corner (E0 = 20) to edge class 1: c = -20, d = -28.
        {"CornerToClassOne", "Kh1 Rg2 ka8", "a8b7", SF_LONGTASKMARGIN, 0, 20, 0, -28},
        // The band edge from c3: -4 - (2 + 2); the edge delta is 0 with E0 = 0.
        {"BandEdgeFromC3", "Kh8 Rg7 kc3", "c3b2", 0, SH_DONTLETKINGOUTOFBAND, 0, 0, -8},
        {"SaveQueenRookAndForcedMate", "Kh8 Rg7 kc3", "c3b2", 0, SH_SAVEQUEENROOK | SH_FINDFORCEDMATE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageFixture f(c.position, c.move, 20, c.stateFlags, c.heuristics);
        f.call.minimal = f.call.reduced = true;
        f.pass.edgeValue = static_cast<int8_t>(c.edgeValue);
        ASSERT_EQ(f.r.child->BlackKingEdgeDistance(), 1);
        ScoreBlackKingReply(f.call, f.pass, f.r);
        EXPECT_EQ(f.pass.kingReplies, 1);
        EXPECT_EQ(f.r.coarse, c.coarse);
        EXPECT_EQ(f.r.fine, c.fine);
    }
}
