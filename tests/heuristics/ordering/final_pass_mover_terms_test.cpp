// The blocks of per-move terms of the final pass, each run alone on one made move with the facts
// the set-up would give.
#include "heuristics/ordering/final_pass_move.h"

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_surroundings_tests.h"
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
        TFinalPassFacts facts;
        facts.m_ucRunningPawn = Sq("b2");
        facts.m_ucRunningRank = 1;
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
        TFinalPassFacts facts;
        facts.m_ucRunningPawn = Sq("c3");
        facts.m_ucRunningRank = 2;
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
        TFinalPassFacts facts;
        facts.m_ucRunningPawn = Sq("b4");
        facts.m_ucRunningRank = 3;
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
        {"Nearer", "Ke1 kh8 pa6 pb5", "e1d2", "a6", -2},  // 9 -> 7
        {"Farther", "Ke1 kh8 pa6 pb5", "e1f1", "a6", 1},  // 9 -> 10
        {"ContestedHalved", "Ke1 kh8 pb5 ph4 pg5", "e1f2", "h4", -1},  // 6 -> 4, halved
        {"Uncontested", "Ke1 kh8 pb5 ph4", "e1f2", "h4", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        TFinalPassFacts facts;
        facts.m_ucRunningPawn = Sq("b5");
        facts.m_ucRunningRank = 4;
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
        {"StaysOff", "Kg1 Ra1 Rb2 ke8", "a1a7", true, 0},             // Z = 0
        {"OntoTheKingsFile", "Kg1 Ra1 Rb2 ke8", "b2e2", true, 4},     // Z = -1
        {"AwayFromTheKingsFile", "Kg1 Ra1 Rf2 ke8", "f2h2", true, -4},  // Z = 1
        {"RooksAligned", "Kg1 Ra1 Rb2 ke8", "b2b1", true, -4},        // Z = 1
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

}  // namespace
