// The blocks of per-move terms of the final pass, each run alone on one made move with the facts
// the set-up would give.
#include "heuristics/ordering/final_pass_move.h"

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/black_king_routes.h"
#include "heuristics/ordering/black_pawn_census.h"
#include "heuristics/ordering/final_pass_loop.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

struct TTerms {
    int fine;
    int coarse;
};

void ExpectTerms(const TTerms& t, const TTerms& expected)
{
    EXPECT_EQ(t.fine, expected.fine);
    EXPECT_EQ(t.coarse, expected.coarse);
}

// Makes `text` on the node's child slot and runs `block` on it from terms of 0.
template <typename Block>
TTerms Score(TChessboard& node, const char* text, TFinalPassFacts& facts, const TOrderingContext& ctx, Block block,
    uint8_t risk = 0)
{
    const TMove move = MoveFromText(text);
    TMove made = move;
    TChessboard& child = NextNodeSlot(node);
    EXPECT_NE(MakeWhiteMove(child, made), kMoveRefused) << text;
    const PieceCode captured = IsBlackPiece(node.squares[move.to]) ? node.squares[move.to] : 0;
    TFinalPassMove m{node, child, ctx, facts, move, node.squares[move.from], captured, risk,
        ScaledCaptureValue(node, captured, risk), 0, 0, false};
    block(m);
    return {m.fine, m.coarse};
}

TEST(ApplyKingTerms, EscapeFromARookCheck)
{
    const struct {
        const char* name;
        const char* pieces;
        const char* checker;
        const char* move;
        TTerms expected;
    } cases[] = {
        // Taking the checker.
        {"TakesTheChecker", "Ke1 Rh3 re2 ka8", "e2", "e1e2", {-1, 0}},
        // The king steps off the bishop's diagonal to a8: Black is in check after it.
        {"DiscoversCheck", "Kc6 Be4 rc1 ka8", "c1", "c6d6", {0, -1}},
        // e2 is covered by the king alone against the rook, and the bare black king keeps its
        // flights; the rook on d4 screens d8: no square counts.
        {"NoRecheckSquare", "Ke1 Rd4 re8 ka8", "e8", "e1d2", {-3, 0}},
        // e2: the king alone covers it against the rook and the black king; f8: nothing covers it.
        {"TwoRecheckSquares", "Ke1 re8 kd3", "e8", "e1f2", {1, 0}},
        // d8 counts (nothing covers it), e2 does not: no change.
        {"OneRecheckSquare", "Ke1 re8 ka8", "e8", "e1d2", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts;
        facts.m_ucCheckerCode = BLACK_ROOK;
        facts.m_ucCheckerFile = static_cast<uint8_t>(FileOf(Sq(c.checker)));
        facts.m_ucCheckerRank = static_cast<uint8_t>(RankOf(Sq(c.checker)));
        facts.m_ucKingWalkMode = 1;  // no approach terms after the escape
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, ApplyKingTerms);
        ExpectTerms(t, c.expected);
    }
}

TEST(ApplyKingTerms, NoEscapeTermsAgainstABlackKnight)
{
    // Black has a knight: the rook-check escape is not scored.
    TestPosition p("Ke1 re8 nh5 ka8", {.halfMoves = 9, .task = 9, .problem = true});
    TFinalPassFacts facts;
    facts.m_ucCheckerCode = BLACK_ROOK;
    facts.m_ucCheckerFile = 4;
    facts.m_ucCheckerRank = 7;
    facts.m_ucKingWalkMode = 1;
    TOrderingContext ctx;
    const TTerms t = Score(p.Node(), "e1d2", facts, ctx, ApplyKingTerms);
    EXPECT_EQ(t.fine, 0);
    EXPECT_EQ(t.coarse, 0);
}

TEST(ApplyKingTerms, PawnEndingDistanceKeys)
{
    // Keys are 16 x king distance + file distance + rank distance. The loose black pawn e5 is
    // 0x44 from e1; the white pawn a2 is 0x45 from e1.
    const struct {
        const char* name;
        const char* move;
        uint8_t blackKingKey;
        TTerms expected;
    } cases[] = {
        // d = 0x33: coarse 3 - 4, fine 3 - 4; a2 at 0x44 from e2 is nearer: fine -1 more.
        {"Nearer", "e1e2", 0x20, {-2, -1}},
        // The same, with the black king's key one step above: the white pawn is not looked at.
        {"NearerBlackKingStepAbove", "e1e2", 0x50, {-1, -1}},
        // d = 0x45: fine + 1; a2 at 0x56 from f1 is farther: fine + 1 more.
        {"Sideways", "e1f1", 0x50, {2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ke1 Pa2 kh8 pe5", {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts;
        facts.m_bPawnEnding = true;
        facts.m_lstLooseBlackPawns.squares[0] = Sq("e5");
        facts.m_lstLooseBlackPawns.count = 1;
        facts.m_ucLooseBlackKey = 0x44;
        facts.m_ucLooseBlackKingKey = c.blackKingKey;
        facts.m_lstLooseWhitePawns.squares[0] = Sq("a2");
        facts.m_lstLooseWhitePawns.count = 1;
        facts.m_ucLooseWhiteKey = 0x45;
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, ApplyKingTerms);
        ExpectTerms(t, c.expected);
    }
}

TEST(ApplyPawnTerms, LowerRanks)
{
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        uint16_t halfMoves;
        int flightClass;
        uint8_t risk;
        TTerms expected;
    } cases[] = {
        // Out of the black king's reach: g = -5; aa = 6 - 5, less 2 as the king is far (7 > 3 + 1).
        {"OutOfReach", "Ka1 Pa5 kh8", "a5a6", 9, 0, 0, {-1, -5}},
        // Caught by the king on rank 4: coarse -2.
        {"CaughtHigh", "Ka1 Pa4 kb6", "a4a5", 9, 0, 0, {0, -2}},
        // Caught on rank 3 or lower: coarse -1; the single step from rank 1 adds 0 + 1.
        {"SingleStepFromRankOne", "Ka1 Pe2 kh8", "e2e3", 11, 0, 0, {1, -1}},
        // Five moves to go but only 9 half-moves: nothing.
        {"TooFewHalfMoves", "Ka1 Pe2 kh8", "e2e3", 9, 0, 0, {0, 0}},
        // Nearer to the white king than to the black king, with a flight class: fine -6.
        {"NearerTheWhiteKing", "Kd4 Pe4 kf7", "e4e5", 9, 1, 0, {-6, -2}},
        {"NearerTheWhiteKingNoFlightClass", "Kd4 Pe4 kf7", "e4e5", 9, 0, 0, {0, -2}},
        // Material at risk: no pawn terms.
        {"MaterialAtRisk", "Ka1 Pa5 kh8", "a5a6", 9, 0, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .task = c.halfMoves, .problem = true});
        TFinalPassFacts facts;
        TOrderingContext ctx;
        ctx.m_cFlightClass = static_cast<int8_t>(c.flightClass);
        const TTerms t = Score(p.Node(), c.move, facts, ctx, ApplyPawnTerms, c.risk);
        ExpectTerms(t, c.expected);
    }
}

bool RunRaceTerms(TFinalPassMove& m) { return ApplyBlackPawnRaceTerms(m); }

// The black pawns' hold on the node, as the set-up finds it.
void SetBlackPawnsHold(TChessboard& node, TFinalPassFacts& facts)
{
    facts.m_bBlackPawnsHold = RateBlackKingPawnRoutes(node, facts.m_lstBlackPawnUnion) != 0;
}

// Facts with a running black pawn on `square`.
TFinalPassFacts RunningPawnFacts(const char* square)
{
    TFinalPassFacts facts;
    facts.m_ucRunningPawn = Sq(square);
    facts.m_ucRunningFile = static_cast<uint8_t>(FileOf(facts.m_ucRunningPawn));
    facts.m_ucRunningRank = static_cast<uint8_t>(RankOf(facts.m_ucRunningPawn));
    return facts;
}

TEST(ApplyBlackPawnRaceTerms, CheckGuardingThePromotionSquare)
{
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        TTerms expected;
    } cases[] = {
        // The rook checks along rank 0 with c1 and d1 empty: fine -1, coarse -4 (no black officer).
        {"RookOnTheFirstRank", "Ka8 Re4 kh1 pb2", "e4e1", {-1, -4}},
        // A black officer left: coarse -2 only.
        {"BlackOfficerLeft", "Ka8 Re4 kh1 pb2 nh8", "e4e1", {-1, -2}},
        // The rook on d1 is screened from b1 by a white piece on c1.
        {"LineToB1Blocked", "Ka8 Re4 Bc1 kh1 pb2", "e4e1", {-1, 0}},
        // The checker does not bear on b1: fine -1 only.
        {"CheckOffTheFile", "Ka8 Rd4 kh3 pb2", "d4d3", {-1, 0}},
        // A check from next to the king that Black can take: nothing.
        {"CheckerTaken", "Ka8 Rg4 kh1 pb2", "g4g1", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts = RunningPawnFacts("b2");
        facts.m_bNoOfficerReachesFile = true;
        SetBlackPawnsHold(p.Node(), facts);
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, RunRaceTerms);
        ExpectTerms(t, c.expected);
    }
}

TEST(ApplyBlackPawnRaceTerms, CaptureThreatsAgainstTheRunningPawn)
{
    // Pawn c3 (rank 2): a white piece it may take on b2 gives 3, on d2 gives 2; with neither and
    // nothing holding the file below, 2; on rank 2 a goes to the coarse term.
    const struct {
        const char* name;
        const char* pieces;
        TTerms expected;
    } cases[] = {
        {"PieceOnTheLeft", "Kh1 Nb2 kh8 pc3", {0, 3}},
        {"PieceOnTheRight", "Kh1 Nd2 kh8 pc3", {0, 2}},
        {"FreeFile", "Kh1 kh8 pc3", {0, 2}},
        {"FileHeldBelow", "Kh1 Ra1 kh8 pc3", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts = RunningPawnFacts("c3");
        SetBlackPawnsHold(p.Node(), facts);
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), "h1g1", facts, ctx, RunRaceTerms);
        ExpectTerms(t, c.expected);
    }
}

TEST(ApplyBlackPawnRaceTerms, KingInFrontOfTheRunningPawn)
{
    // Pawn b4: the white king on c2 covers b3 (the front square), which Black does not attack.
    const struct {
        const char* name;
        bool noOfficerReachesFile;
        TTerms expected;
    } cases[] = {
        {"NoOfficerReachesTheFile", true, {0, -3}},
        {"AnOfficerReachesTheFile", false, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kd2 kh8 pb4", {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts = RunningPawnFacts("b4");
        facts.m_bNoOfficerReachesFile = c.noOfficerReachesFile;
        SetBlackPawnsHold(p.Node(), facts);
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), "d2c2", facts, ctx, RunRaceTerms);
        ExpectTerms(t, c.expected);
    }
}

TEST(ApplyBlackPawnRaceTerms, OtherBlackPawnsByTheKingsPath)
{
    // fine += the change of the white king's file-plus-rank distance to each other black pawn,
    // halved (towards zero) when a black pawn diagonally above may take on its square.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        const char* other;
        int fine;
    } cases[] = {
        {"Nearer", "Ke1 kh8 pa6 pb5", "e1d2", "a6", -2},               // 9 -> 7
        {"Farther", "Ke1 kh8 pa6 pb5", "e1f1", "a6", 1},               // 9 -> 10
        {"ContestedHalved", "Ke1 kh8 pb5 ph4 pg5", "e1f2", "h4", -1},  // 6 -> 4, halved
        {"Uncontested", "Ke1 kh8 pb5 ph4", "e1f2", "h4", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts = RunningPawnFacts("b5");
        facts.m_lstStopped.squares[0] = Sq(c.other);
        facts.m_lstStopped.count = 1;
        SetBlackPawnsHold(p.Node(), facts);
        TOrderingContext ctx;
        // The same move without the listed pawn gives the running pawn's own terms.
        TFinalPassFacts without = facts;
        without.m_lstStopped.count = 0;
        const TTerms base = Score(p.Node(), c.move, without, ctx, RunRaceTerms);
        const TTerms t = Score(p.Node(), c.move, facts, ctx, RunRaceTerms);
        EXPECT_EQ(t.fine - base.fine, c.fine);
        EXPECT_EQ(t.coarse, base.coarse);
    }
}

TEST(ApplyCommonTailTerms, PawnMoveWithMaterialAtRisk)
{
    // With two pawns and at most one minor piece, a pawn move that leaves material at risk
    // where every black move onto its target lets a pawn promote: coarse -= risk + 2.
    const struct {
        const char* name;
        const char* pieces;
        uint8_t risk;
        int coarse;
    } cases[] = {
        {"NothingLandsThere", "Kh1 Pa2 Pb2 kh8", 1, -3},
        {"RiskOfTwo", "Kh1 Pa2 Pb2 kh8", 2, -4},
        {"WithAKnight", "Kh1 Nd1 Pa2 Pb2 kh8", 1, -3},
        {"WithARook", "Kh1 Rd1 Pa2 Pb2 kh8", 1, 0},
        {"OnePawn", "Kh1 Pa2 kh8", 1, 0},
        {"NoRisk", "Kh1 Pa2 Pb2 kh8", 0, 0},
        {"TheKingTakesWithoutAPromotion", "Kh1 Pa2 Pc2 kb4", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts;
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), "a2a3", facts, ctx, ApplyCommonTailTerms, c.risk);
        ExpectTerms(t, {0, c.coarse});
    }
}

TEST(ApplyCommonTailTerms, TwoRooksKeepTheKingOnItsEdge)
{
    // Black king on rank 8: t = the rook's from file at least 2 off the king's, u = its to file at
    // least 3 off; Z = [t = 0] + rooks aligned after - [u = 0] - rooks aligned before.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        bool flag;
        int coarse;
    } cases[] = {
        {"StaysOff", "Kg1 Ra1 Rb2 ke8", "a1a7", true, 0},               // Z = 0
        {"OntoTheKingsFile", "Kg1 Ra1 Rb2 ke8", "b2e2", true, 4},       // Z = -1
        {"AwayFromTheKingsFile", "Kg1 Ra1 Rf2 ke8", "f2h2", true, -4},  // Z = 1
        {"RooksAligned", "Kg1 Ra1 Rb2 ke8", "b2b1", true, -4},          // Z = 1
        {"KingInTheCorner", "Kg1 Ra1 Rb2 kh8", "b2e2", true, 0},
        {"WithoutTheFlag", "Kg1 Ra1 Rb2 ke8", "b2e2", false, 0},
        {"WithAQueen", "Kg1 Qc3 Ra1 Rb2 ke8", "b2e2", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        if (c.flag)
            p.Node().heuristics |= SH_DONTLETKINGOUTOFBAND_TWO;
        TFinalPassFacts facts;
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, ApplyCommonTailTerms);
        EXPECT_EQ(t.fine, 0);
        EXPECT_EQ(t.coarse, c.coarse);
    }
}

TEST(ApplyBreakthroughTerms, BlackPawnPushesBelow)
{
    // The black pawn on c4 pushes to c3: +2 when no white officer can then reach its file below.
    const struct {
        const char* name;
        const char* pieces;
        int coarse;
    } cases[] = {
        {"NoOfficer", "Kh1 kh8 pc4", 2},
        {"RookReachesTheFile", "Kh1 Rh2 kh8 pc4", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts;
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), "h1g1", facts, ctx, ApplyBreakthroughTerms);
        EXPECT_EQ(t.fine, 0);
        EXPECT_EQ(t.coarse, c.coarse);
    }
}

// The key the whole pass gives `text` alone, with the black king band of the facts at 2.
int PassKeyOf(TChessboard& node, const char* text)
{
    TMove moves[1] = {MoveFromText(text)};
    TOrderingContext ctx;
    ctx.m_nCount = 1;
    TFinalPassFacts facts;
    facts.m_ucBlackKingBand = 2;
    facts.m_ucKnightSquare = Sq("e5");
    RunFinalPassLoop(node, ctx, facts, moves);
    return static_cast<int8_t>(moves[0].score);
}

TEST(RunFinalPassLoop, QueenApproachAndDiagonalScope)
{
    // fine = -(file-plus-rank gain towards h8) + w / 2, w = v - floor((n - c) / 2), with c = 7
    // diagonal moves from c1 and v, n those of the target.
    const struct {
        const char* move;
        int expected;
    } cases[] = {
        {"c1e3", -6},  // o = 4; v = 1 - 3, n = 11: w = -4
        {"c1c2", -2},  // o = 1; v = 2 - 3, n = 9: w = -2
        {"c1g5", -9},  // o = 8; v = 2 - 3, n = 9: w = -2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        TestPosition p("Ke1 Qc1 kh8 pa6", {.halfMoves = 9, .task = 9, .problem = true});
        EXPECT_EQ(PassKeyOf(p.Node(), c.move), c.expected);
    }
}

TEST(RunFinalPassLoop, BishopAgainstTheCaptureKnight)
{
    // Knight on e5: a target three squares off it on its file or rank costs
    // (edge of file + edge of rank + 2) / 2, leaving such a square gains the same; no scope terms.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        bool captureKnight;
        int expected;
    } cases[] = {
        {"OntoTheKnightsFile", "Ka1 Bd1 kh8 ne5", "d1e2", true, -3},
        {"OffTheKnightsRank", "Ka1 Bb5 kh8 ne5", "b5a4", true, 3},
        {"ElsewhereNoScope", "Ka1 Bd1 kh8 ne5", "d1c2", true, 0},
        // Without the heuristic the scope terms apply: v = 2 - 3, c = 7, n = 9: w = -2.
        {"ElsewhereWithoutTheHeuristic", "Ka1 Bd1 kh8 ne5", "d1c2", false, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        if (c.captureKnight)
            p.Node().heuristics |= SH_CAPTUREKNIGHT;
        EXPECT_EQ(PassKeyOf(p.Node(), c.move), c.expected);
    }
}

TEST(RunFinalPassLoop, WhiteKingApproachRouteForEveryMover)
{
    // After the rook's e1e2 (its stretched approach gives -2) the child has 8 half-moves left,
    // room for a king route of 5 squares: from d4 to h8 it takes 4 steps, fine += 8 x (4 - k)
    // with k the node's steps (12 when it had none); from a1 there is none, fine += 8 x (12 - k)
    // when k >= 1.
    const struct {
        const char* pieces;
        int8_t nodeSteps;
        int expected;
    } cases[] = {
        {"Kd4 Re1 kh8", 4, -2},
        {"Kd4 Re1 kh8", 5, -10},
        {"Kd4 Re1 kh8", -1, -66},
        {"Ka1 Re1 kh8", 7, 38},
        {"Ka1 Re1 kh8", -1, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " k " << static_cast<int>(c.nodeSteps));
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        p.Node().heuristics |= SH_AREKINGSNEAR | SH_ONECOLORPLAYPOSSIBLE;
        TMove moves[1] = {MoveFromText("e1e2")};
        TOrderingContext ctx;
        ctx.m_nCount = 1;
        TFinalPassFacts facts;
        facts.m_cKingApproachSteps = c.nodeSteps;
        RunFinalPassLoop(p.Node(), ctx, facts, moves);
        EXPECT_EQ(static_cast<int8_t>(moves[0].score), c.expected);
    }
}

TEST(ApplyBlackPawnRaceTerms, QueenPromotionWhileThePawnIsThreatened)
{
    // Pawn b2 with the knight on a1 to take: a = 4, to the coarse term. A queen promotion that
    // Black cannot challenge adds 2 to the fine term. Nothing reaches b1, so the hold gives
    // coarse -1. The extra 3 of a promotion White copes with is not given: no White move answers
    // b2-b1 (the knight on a1 neither reaches nor covers b1).
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        TTerms expected;
    } cases[] = {
        {"QueenUnchallenged", "Kh5 Na1 Pe7 kh3 pb2", "e7e8=12", {2, 3}},
        {"RookPromotion", "Kh5 Na1 Pe7 kh3 pb2", "e7e8=8", {0, 3}},
        // The black king stands next to e7: the promotion is challenged.
        {"QueenChallenged", "Kh5 Na1 Pe7 kd6 pb2", "e7e8=12", {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts = RunningPawnFacts("b2");
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, RunRaceTerms);
        ExpectTerms(t, c.expected);
    }
}

TEST(ApplyBlackPawnRaceTerms, SecondRankPawnHeld)
{
    // Pawn b2: coarse += held - e, fine += 6 (held - e) when Black has no officer and White two;
    // a held, unattacked pawn that White attacks, far from the black king, costs coarse 2 more.
    // White holds b1 in every case, so the capture threats give nothing.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        bool held;
        bool attacked;
        TTerms expected;
    } cases[] = {
        // Two rooks reach b1 (the one on b8 with b2 lifted): e = 0.
        {"TwoGuards", "Kh7 Rb8 Rd1 kf5 pb2", "h7h8", true, false, {6, -1}},
        {"TwoGuardsPawnAttacked", "Kh7 Rb8 Rd1 kf5 pb2", "h7h8", true, true, {6, 1}},
        {"TwoGuardsNotHeld", "Kh7 Rb8 Rd1 kf5 pb2", "h7h8", false, false, {0, 0}},
        // King and rook reach b1; one officer: no fine term.
        {"KingAndRook", "Kc2 Rd1 kf5 pb2", "d1e1", true, false, {0, -1}},
        // A white knight stands in front of the pawn: e = 1.
        {"FrontSquareTaken", "Kh7 Nb1 Rd1 kf5 pb2", "h7h8", false, false, {-6, -1}},
        // The king alone reaches b1, which the black king defends: e = 0.
        {"LoneKingOnADefendedSquare", "Kc3 ka2 pb2", "c3c2", false, false, {0, 0}},
        // The king alone reaches b1 and nothing defends it; no block leaves Black without moves.
        {"LoneKingOnAFreeSquare", "Kc3 kh8 pb2", "c3c2", false, false, {0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts = RunningPawnFacts("b2");
        facts.m_bRunningPawnHeld = c.held;
        facts.m_bRunningPawnAttacked = c.attacked;
        SetBlackPawnsHold(p.Node(), facts);
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, RunRaceTerms);
        ExpectTerms(t, c.expected);
        EXPECT_FALSE(facts.m_bRestartDone);
    }
}

TEST(ApplyBlackPawnRaceTerms, BlackKingRoutesAgainstTheHold)
{
    // No running pawn; the black pawns held before the move and White has two officers, so the
    // routes are not rated after it: diff = -1, read on the child. y and z weigh the kings'
    // distances to d4 as min + 2 max of the file and rank distances.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        uint8_t rookStop;
        TTerms expected;
    } cases[] = {
        // y = 11 >= z = 4: coarse += 8.
        {"WhiteKingNoNearer", "Kh1 Na1 Nh8 kd6 pd4", "h8g6", 0, {0, 8}},
        // y = 4 < z - 3 = 9: fine += 4.
        {"WhiteKingFarAhead", "Kd2 Na1 Nh3 kh8 pd4", "h3g5", 0, {4, 0}},
        // The same with a rook-stop square and the white king below the black one: fine += 1.
        {"RookStop", "Kd2 Na1 Nh3 kh8 pd4", "h3g5", Sq("d1"), {1, 0}},
        // A capture two king steps from the black king: fine += 20.
        {"CaptureNearTheBlackKing", "Kd2 Na1 Ng4 kh8 pd4 pf6", "g4f6", 0, {20, 0}},
        // y = 4, z = 6: fine += 20.
        {"WhiteKingJustAhead", "Kd2 Na1 Nh3 kd7 pd4", "h3g5", 0, {20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts;
        facts.m_lstStopped.squares[0] = Sq("a8");  // not looked at without a running pawn
        facts.m_lstStopped.count = 1;
        facts.m_lstBlackPawnUnion.squares[0] = Sq("d4");
        facts.m_lstBlackPawnUnion.count = 1;
        facts.m_bBlackPawnsHold = true;
        facts.m_ucRookStopSquare = c.rookStop;
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, RunRaceTerms);
        ExpectTerms(t, c.expected);
        // Without the hold the move changes nothing.
        facts.m_bBlackPawnsHold = false;
        ExpectTerms(Score(p.Node(), c.move, facts, ctx, RunRaceTerms), {0, 0});
    }
}

TEST(ApplyBreakthroughTerms, BlackPawnRepliesThatGetThrough)
{
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        bool wrongRookPawn;
        int coarse;
    } cases[] = {
        // With the wrong rook pawn marked, the push e4-e3 refutes at once: +8.
        {"PushRefutes", "Kb6 Bc1 Pa5 ka8 pe4", "c1b2", true, 8},
        // Unmarked, the push is made and the bishop reaches e1 in two moves: nothing.
        {"PushMade", "Kb6 Bc1 Pa5 ka8 pe4", "c1b2", false, 0},
        // b1=Q and nothing of White's reaches b1: +3.
        {"PromotionOutOfReach", "Kf6 Nf1 kh8 pb2", "f1h2", false, 3},
        // The knight on d2 reaches b1: nothing.
        {"PromotionReached", "Kf6 Nf1 kh8 pb2", "f1d2", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        if (c.wrongRookPawn)
            p.Node().stateFlags |= SF_WRONGROOKPAWN;
        TFinalPassFacts facts;
        TOrderingContext ctx;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, ApplyBreakthroughTerms);
        ExpectTerms(t, {0, c.coarse});
    }
}

TEST(ApplyPawnCensusTerms, CoarseTermsByTheCapture)
{
    // d = -1 for a capture of a black pawn. On rank 0 or 1 or on a black pawn list: coarse 4d,
    // then -2 (-1 with a pawn of the union below the target) when the file below is empty and
    // not attacked by White; elsewhere coarse 3d, or fine 6d when the white king takes straight
    // up with a listed pawn below.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        const char* listed;  // on the promoting list, or nullptr
        const char* union_;  // on the black pawn union, or nullptr
        bool rookVersusPawns;
        int coarse;
    } cases[] = {
        {"SecondRankFileFree", "Kh1 Rg2 kh6 pb2 pd5", "g2b2", nullptr, nullptr, false, -6},
        {"SecondRankFileCovered", "Kh1 Rg2 Nc3 kh6 pb2 pd5", "g2b2", nullptr, nullptr, false, -4},
        // With b2 lifted the rook on b8 covers the file below.
        {"SecondRankTakenDownTheFile", "Kh1 Rb8 kh6 pb2 pd5", "b8b2", nullptr, nullptr, false, -4},
        {"SecondRankWithCheck", "Kd4 Rb8 kg2 pb2 pd6", "b8b2", nullptr, nullptr, false, -4},
        {"ListedPawn", "Kh1 Ra4 kh6 pd4 pa6", "a4d4", "d4", nullptr, false, -6},
        {"ListedPawnUnionBelow", "Kh1 Ra4 kh6 pd4 pa6 pc3", "a4d4", "d4", "c3", false, -5},
        {"UnlistedPawn", "Kh1 Rd8 kh6 pd4 pa6", "d8d4", nullptr, nullptr, false, -3},
        {"KingTakesStraightUp", "Kd3 kh6 pd4 pa6 pa2", "d3d4", "a2", nullptr, false, 0},
        {"QuietMove", "Kh1 Rb8 kh6 pb2 pd5", "h1g1", nullptr, nullptr, false, 0},
        // Rook against pawns: +4 unless the move takes a pawn.
        {"RookVersusPawnsQuiet", "Kh1 Rg2 kh6 pb2 pd5", "h1g1", nullptr, nullptr, true, 4},
        {"RookVersusPawnsCapture", "Kh1 Rg2 kh6 pb2 pd5", "g2b2", nullptr, nullptr, true, -6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts;
        if (c.listed) {
            facts.m_lstPromoting.squares[0] = Sq(c.listed);
            facts.m_lstPromoting.count = 1;
        }
        if (c.union_) {
            facts.m_lstBlackPawnUnion.squares[0] = Sq(c.union_);
            facts.m_lstBlackPawnUnion.count = 1;
        }
        facts.m_bRookVersusPawns = c.rookVersusPawns;
        facts.m_ucCensusAttackers = CountAttackedBlackPawns(p.Node(), facts.m_census);
        TOrderingContext ctx;
        ctx.m_cFlightClass = 1;
        const TTerms t = Score(p.Node(), c.move, facts, ctx, ApplyPawnCensusTerms);
        EXPECT_EQ(t.coarse, c.coarse);
        // Flight class 0: no census.
        ctx.m_cFlightClass = 0;
        ExpectTerms(Score(p.Node(), c.move, facts, ctx, ApplyPawnCensusTerms), {0, 0});
    }
}

TEST(ApplyPawnCensusTerms, NodeCountsCappedByTheLostPawn)
{
    // fine += 5W + 3A: A is capped to 3 - d once d + A >= 4, W to 2 - d once d + W >= 3.
    const struct {
        const char* move;  // a quiet move (d = 0) or a pawn capture (d = -1)
        int attackers;
        int won;
        int change;  // against A = W = 0
    } cases[] = {
        {"h1g1", 2, 0, 6},
        {"h1g1", 3, 0, 9},
        {"h1g1", 6, 0, 9},
        {"h1g1", 0, 2, 10},
        {"h1g1", 0, 5, 10},
        {"b8b2", 3, 0, 9},
        {"b8b2", 4, 0, 12},
        {"b8b2", 5, 0, 12},
        {"b8b2", 0, 2, 10},
        {"b8b2", 0, 3, 15},
        {"b8b2", 0, 4, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move << " A " << c.attackers << " W " << c.won);
        TestPosition p("Kh1 Rb8 kh6 pb2 pd5", {.halfMoves = 9, .task = 9, .problem = true});
        TOrderingContext ctx;
        ctx.m_cFlightClass = 1;
        TFinalPassFacts facts;
        const TTerms base = Score(p.Node(), c.move, facts, ctx, ApplyPawnCensusTerms);
        facts.m_ucCensusAttackers = static_cast<uint8_t>(c.attackers);
        facts.m_census.won = static_cast<uint8_t>(c.won);
        const TTerms t = Score(p.Node(), c.move, facts, ctx, ApplyPawnCensusTerms);
        EXPECT_EQ(t.fine - base.fine, c.change);
        EXPECT_EQ(t.coarse, base.coarse);
    }
}

TEST(ApplyPawnCensusTerms, CaptureOfALowUnionPawn)
{
    // Taking b2 (below square 24) from the black pawn union costs 11 more on the fine term,
    // unless there is a rook-stop square.
    for (const uint8_t rookStop : {uint8_t{0}, uint8_t{Sq("c1")}}) {
        SCOPED_TRACE(static_cast<int>(rookStop));
        TestPosition p("Kh1 Rb8 Nd2 kh6 pb2 pd5", {.halfMoves = 9, .task = 9, .problem = true});
        TOrderingContext ctx;
        ctx.m_cFlightClass = 1;
        TFinalPassFacts facts;
        facts.m_ucRookStopSquare = rookStop;
        const TTerms base = Score(p.Node(), "b8b2", facts, ctx, ApplyPawnCensusTerms);
        facts.m_lstBlackPawnUnion.squares[0] = Sq("b2");
        facts.m_lstBlackPawnUnion.count = 1;
        const TTerms t = Score(p.Node(), "b8b2", facts, ctx, ApplyPawnCensusTerms);
        EXPECT_EQ(t.fine - base.fine, rookStop == 0 ? -11 : 0);
    }
}

TEST(ApplyPawnCensusTerms, KingReachNotComparedForACaptureAtThatDistance)
{
    // fine += 2 (child's kingReach - node's) + (child's kingReachAny - node's), each left out for
    // a capture whose target stands exactly the node's reach away from the white king (b2 is 6
    // from h1).
    TestPosition p("Kh1 Rg2 kh6 pb2 pd5", {.halfMoves = 9, .task = 9, .problem = true});
    TOrderingContext ctx;
    ctx.m_cFlightClass = 1;
    const auto fineWith = [&](const char* move, uint8_t reach, uint8_t reachAny) {
        TFinalPassFacts facts;
        facts.m_census.kingReach = reach;
        facts.m_census.kingReachAny = reachAny;
        return Score(p.Node(), move, facts, ctx, ApplyPawnCensusTerms).fine;
    };
    // A quiet move compares both reaches whatever they are.
    EXPECT_EQ(fineWith("h1g1", 3, 8) - fineWith("h1g1", 4, 8), 2);
    EXPECT_EQ(fineWith("h1g1", 8, 6) - fineWith("h1g1", 8, 7), 1);
    // The capture's own reaches, from the child.
    TMove move = MoveFromText("g2b2");
    TChessboard& child = NextNodeSlot(p.Node());
    ASSERT_NE(MakeWhiteMove(child, move), kMoveRefused);
    TBlackPawnCensus after;
    CountAttackedBlackPawns(child, after);
    ASSERT_NE(after.kingReach, 6);
    ASSERT_NE(after.kingReachAny, 6);
    EXPECT_EQ(fineWith("g2b2", 6, 8) - fineWith("g2b2", 7, 8), 2 * (7 - after.kingReach));
    EXPECT_EQ(fineWith("g2b2", 8, 6) - fineWith("g2b2", 8, 7), 7 - after.kingReachAny);
    EXPECT_EQ(fineWith("g2b2", 4, 8) - fineWith("g2b2", 5, 8), 2);
}

TEST(ApplyPawnCensusTerms, LowPawnsOnlyWithoutARookStop)
{
    // fine += 8 lost + 2 wonLow + attackedLow of the node (less the child's), only without a
    // rook-stop square.
    const struct {
        uint8_t lost;
        uint8_t wonLow;
        uint8_t attackedLow;
        int change;
    } cases[] = {
        {1, 0, 0, 8},
        {0, 1, 0, 2},
        {0, 0, 1, 1},
        {2, 1, 3, 21},
    };
    for (const auto& c : cases) {
        for (const uint8_t rookStop : {uint8_t{0}, uint8_t{Sq("c1")}}) {
            SCOPED_TRACE(testing::Message()
                << int{c.lost} << " " << int{c.wonLow} << " " << int{c.attackedLow} << " stop " << int{rookStop});
            TestPosition p("Kh1 Rg2 kh6 pb2 pd5", {.halfMoves = 9, .task = 9, .problem = true});
            TOrderingContext ctx;
            ctx.m_cFlightClass = 1;
            TFinalPassFacts facts;
            facts.m_ucRookStopSquare = rookStop;
            const TTerms base = Score(p.Node(), "h1g1", facts, ctx, ApplyPawnCensusTerms);
            facts.m_census.lost = c.lost;
            facts.m_census.wonLow = c.wonLow;
            facts.m_census.attackedLow = c.attackedLow;
            const TTerms t = Score(p.Node(), "h1g1", facts, ctx, ApplyPawnCensusTerms);
            EXPECT_EQ(t.fine - base.fine, rookStop == 0 ? c.change : 0);
        }
    }
}

TEST(ApplyPawnCensusTerms, KingNextToAPawnTheOfficerCatches)
{
    // The king steps in front of d4, a pawn-stop square the rook on d7 catches within two half-moves:
    // the child's attackers and won lose one and its reaches rise to the node's (8).
    TestPosition p("Ke2 Rd7 kh8 pd4 pa6", {.halfMoves = 9, .task = 9, .problem = true});
    TMove move = MoveFromText("e2d3");
    TChessboard& child = NextNodeSlot(p.Node());
    ASSERT_NE(MakeWhiteMove(child, move), kMoveRefused);
    TBlackPawnCensus after;
    ASSERT_EQ(CountAttackedBlackPawns(child, after), 2);
    ASSERT_EQ(after.won, 1);
    ASSERT_EQ(after.kingReach, 1);
    ASSERT_EQ(after.kingReachAny, 1);
    TOrderingContext ctx;
    ctx.m_cFlightClass = 1;
    TFinalPassFacts facts;
    facts.m_lstPawnStop.squares[0] = Sq("d4");
    facts.m_lstPawnStop.count = 1;
    const TTerms without = Score(p.Node(), "e2d3", facts, ctx, ApplyPawnCensusTerms);
    facts.m_aPawnStopMap[Sq("d4")] = 1;
    const TTerms with = Score(p.Node(), "e2d3", facts, ctx, ApplyPawnCensusTerms);
    // -3 (1 - 2) - 5 (0 - 1) + 2 (8 - 1) + (8 - 1).
    EXPECT_EQ(with.fine - without.fine, 29);
    EXPECT_EQ(with.coarse, without.coarse);
    // A rook move is not looked at.
    EXPECT_EQ(Score(p.Node(), "d7c7", facts, ctx, ApplyPawnCensusTerms).fine, [&] {
        facts.m_aPawnStopMap[Sq("d4")] = 0;
        return Score(p.Node(), "d7c7", facts, ctx, ApplyPawnCensusTerms).fine;
    }());
}

}  // namespace
