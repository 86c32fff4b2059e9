#include "heuristics/ordering/final_pass_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "board/make_move.h"
#include "heuristics/ordering/final_pass_key.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

std::vector<TMove> MovesOf(std::initializer_list<const char*> texts)
{
    std::vector<TMove> moves;
    for (const char* text : texts)
        moves.push_back(MoveFromText(text));
    return moves;
}

int KeyOf(const std::vector<TMove>& moves, const char* text)
{
    const TMove wanted = MoveFromText(text);
    for (const TMove& m : moves)
        if (m.Equals(wanted))
            return static_cast<int8_t>(m.score);
    ADD_FAILURE() << "no move " << text;
    return 0;
}

TEST(RunFinalPassLoop, IllegalMoveGetsTheLastKeyAndLowersTheResult)
{
    // The rook on e2 is pinned: e2d2 leaves the white king in check.
    TestPosition p("Ke1 Re2 kh8 re7", {.halfMoves = 9, .task = 9, .problem = true});
    std::vector<TMove> moves = MovesOf({"e2d2", "e2e7", "e1f1"});
    TOrderingContext ctx;
    ctx.m_nCount = static_cast<int>(moves.size());
    TFinalPassFacts facts;
    EXPECT_EQ(RunFinalPassLoop(p.Node(), ctx, facts, moves.data()), 2);
    EXPECT_EQ(static_cast<int8_t>(moves[2].score), kFinalKeyIllegal);
    EXPECT_TRUE(moves[2].Equals(MoveFromText("e2d2")));
    // The rook capture wins the rook back at no risk: the better key.
    EXPECT_LT(KeyOf(moves, "e2e7"), KeyOf(moves, "e1f1"));
}

TEST(RunFinalPassLoop, SortIndicationsOnlyUnderTheBias)
{
    for (const bool bias : {false, true}) {
        SCOPED_TRACE(bias ? "bias" : "no bias");
        TestPosition p("Ke1 Rh2 ka8", {.halfMoves = 9, .task = 9, .problem = true});
        TSortIndication entry;
        entry.to = Sq("h7");
        p.Problem().m_sortIndicationsRun[1].push_back(entry);
        std::vector<TMove> moves = MovesOf({"h2h1", "h2h7"});
        TOrderingContext ctx;
        ctx.m_nCount = 2;
        ctx.m_bBias = bias;
        ctx.m_bSortIndications = true;
        ctx.m_shIndicationDepth = 1;
        TFinalPassFacts facts;
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        EXPECT_EQ(ctx.m_bIndicationKey, bias);
        if (bias) {
            EXPECT_EQ(KeyOf(moves, "h2h7"), kFinalKeyForced);
            EXPECT_TRUE(moves[0].Equals(MoveFromText("h2h7")));
        } else {
            EXPECT_GT(KeyOf(moves, "h2h7"), kFinalKeyForced);
        }
    }
}

TEST(RunFinalPassLoop, RefusingIndicationGivesTheWorstOrdinaryKey)
{
    TestPosition p("Ke1 Rh2 ka8", {.halfMoves = 9, .task = 9, .problem = true});
    TSortIndication entry;
    entry.to = Sq("h7");
    entry.negation = 1;
    // Entries of depth 0 are tried after those of the indication depth.
    p.Problem().m_sortIndicationsRun[0].push_back(entry);
    std::vector<TMove> moves = MovesOf({"h2h7", "h2h1"});
    TOrderingContext ctx;
    ctx.m_nCount = 2;
    ctx.m_bBias = true;
    ctx.m_bSortIndications = true;
    ctx.m_shIndicationDepth = 3;
    TFinalPassFacts facts;
    RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
    EXPECT_EQ(KeyOf(moves, "h2h7"), kFinalKeyWorst);
    EXPECT_TRUE(moves[1].Equals(MoveFromText("h2h7")));
}

TEST(RunFinalPassLoop, RookApproachStretchedWithoutARunningPawn)
{
    const struct {
        const char* name;
        bool runningPawn;
        int closer3;  // h2h5: three squares nearer to the black king
        int closer5;  // h2h7: five squares nearer
    } cases[] = {
        {"NoRunningPawn", false, -6, -9},
        {"RunningPawn", true, -3, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Rh2 ke8", {.halfMoves = 9, .task = 9, .problem = true});
        std::vector<TMove> moves = MovesOf({"h2h5", "h2h7"});
        TOrderingContext ctx;
        ctx.m_nCount = 2;
        TFinalPassFacts facts;
        if (c.runningPawn) {
            facts.m_ucRunningPawn = Sq("a4");
            // As the set-up finds it with no black pawn to walk to.
            facts.m_bBlackPawnsHold = true;
        }
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        EXPECT_EQ(KeyOf(moves, "h2h5"), c.closer3);
        EXPECT_EQ(KeyOf(moves, "h2h7"), c.closer5);
    }
}

TEST(StretchApproach, Cases)
{
    const struct {
        int o;
        bool stretch;
        int expected;
    } cases[] = {{3, true, 6}, {5, true, 9}, {-2, true, -4}, {-6, true, -10}, {0, true, 0}, {5, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.o);
        EXPECT_EQ(StretchApproach(c.o, c.stretch), c.expected);
    }
}

TEST(RunFinalPassLoop, DiagonalMoverOffTheKingDiagonalInTheCorner)
{
    // The bishop on c6 sees the cornered king on a8; leaving the diagonal costs 5, staying 1.
    TestPosition p("Ke1 Bc6 ka8 ph5", {.halfMoves = 9, .task = 9, .problem = true});
    std::vector<TMove> moves = MovesOf({"c6d5", "c6e4", "c6d7"});
    TOrderingContext ctx;
    ctx.m_nCount = 3;
    TFinalPassFacts facts;
    facts.m_bBlackKingCornered = true;
    RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
    EXPECT_EQ(KeyOf(moves, "c6d5"), 4);
    EXPECT_EQ(KeyOf(moves, "c6e4"), 4);
    EXPECT_EQ(KeyOf(moves, "c6d7"), 20);
}

TEST(RunFinalPassLoop, KnightApproach)
{
    const struct {
        const char* name;
        const char* pieces;
        int expected;  // b1c3 comes two king steps nearer to h8
    } cases[] = {
        {"WithAWhiteRook", "Ka1 Rg1 Nb1 kh8 pa7", -16},
        {"WithoutRookOrQueen", "Ka1 Bg1 Nb1 kh8 pa7", -14},
        {"BlackRookOnlyTheSign", "Ka1 Rg1 Nb1 kh8 rh7", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        std::vector<TMove> moves = MovesOf({"b1c3"});
        TOrderingContext ctx;
        ctx.m_nCount = 1;
        TFinalPassFacts facts;
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        EXPECT_EQ(KeyOf(moves, "b1c3"), c.expected);
    }
}

TEST(RunFinalPassLoop, PromotionFromTheSeventhRank)
{
    TestPosition p("Kc1 Pb7 Ph2 Pg2 ke5 pa5 pg7 pf7", {.halfMoves = 9, .task = 9, .problem = true});
    std::vector<TMove> moves = MovesOf({"b7b8=12", "b7b8=16"});
    TOrderingContext ctx;
    ctx.m_nCount = 2;
    TFinalPassFacts facts;
    RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
    // The queen: fine -1, coarse -3 - 5; the knight: coarse -3.
    EXPECT_EQ(KeyOf(moves, "b7b8=12"), -33);
    EXPECT_EQ(KeyOf(moves, "b7b8=16"), -12);
}

TEST(RunFinalPassLoop, OppositeBishopsFavourTheBlackBishopsColour)
{
    const auto keys = [](bool oppositeBishops) {
        TestPosition p("Ka1 Bd1 kh6 bb8 pa5", {.halfMoves = 9, .task = 9, .problem = true});
        if (oppositeBishops)
            p.Node().stateFlags |= SF_OPPOSITEBISHOPS;
        std::vector<TMove> moves = MovesOf({"a1b2", "a1a2", "d1e2"});
        TOrderingContext ctx;
        ctx.m_nCount = 3;
        TFinalPassFacts facts;
        facts.m_ucBlackKingBand = 3;
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        return std::array{KeyOf(moves, "a1b2"), KeyOf(moves, "a1a2"), KeyOf(moves, "d1e2")};
    };
    const auto plain = keys(false);
    const auto opposite = keys(true);
    EXPECT_EQ(opposite[0] - plain[0], 4);   // onto the black bishop's colour
    EXPECT_EQ(opposite[1] - plain[1], -8);  // off it
    EXPECT_EQ(opposite[2] - plain[2], 0);   // the white bishop keeps to its own colour freely
}

int KeyOfKingMove(TFinalPassFacts& facts)
{
    TestPosition p("Kc1 Ph2 Pg2 ke5 pa5 pg7 pf7", {.halfMoves = 9, .task = 9, .problem = true});
    std::vector<TMove> moves = MovesOf({"c1d1"});
    TOrderingContext ctx;
    ctx.m_nCount = 1;
    RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
    return static_cast<int8_t>(moves[0].score);
}

TEST(RunFinalPassLoop, WinningListsOfTheSetUp)
{
    TFinalPassFacts plain;
    const int base = KeyOfKingMove(plain);
    const TMove move = MoveFromText("c1d1");
    const TMove other = MoveFromText("c1b1");
    const struct {
        const char* name;
        int list;  // 0 long wins, 1 winning captures, 2 bare-king captures
        bool listed;
        int change;
    } cases[] = {
        {"LongWin", 0, true, -20},
        {"WinningCaptureWithoutCapture", 1, true, -36},
        {"BareKingCapture", 2, true, -8},
        {"OtherMoveListed", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFinalPassFacts facts;
        const TMove entry = c.listed ? move : other;
        if (c.list == 0)
            facts.m_aLongWinMoves[facts.m_ucLongWinCount++] = entry;
        else if (c.list == 1)
            facts.m_aWinningCaptures[facts.m_ucWinningCaptureCount++] = entry;
        else
            facts.m_aBareKingCaptures[facts.m_ucBareKingCaptureCount++] = entry;
        EXPECT_EQ(KeyOfKingMove(facts) - base, c.change);
    }
}

TEST(RunFinalPassLoop, LonePawnAttackedByBlack)
{
    // The pawn on e4 is attacked by the pawn on d5 and covered by nothing.
    const auto keys = [](bool lonePawnFacts) {
        TestPosition p("Ka1 Pe4 kh8 pd5 pa5", {.halfMoves = 9, .task = 9, .problem = true});
        std::vector<TMove> moves = MovesOf({"e4e5", "a1b2"});
        TOrderingContext ctx;
        ctx.m_nCount = 2;
        TFinalPassFacts facts;
        facts.m_ucBlackKingBand = 3;
        if (lonePawnFacts) {
            facts.m_ucFreestWhitePawn = Sq("e4");
            facts.m_bBlackKingCrowdSmall = true;
            facts.m_bFreestAttackedByBlack = true;
        }
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        return std::pair{KeyOf(moves, "e4e5"), KeyOf(moves, "a1b2")};
    };
    const auto plain = keys(false);
    const auto lone = keys(true);
    // The push leaves Black's reach: coarse -4. The king move leaves the pawn where it was.
    EXPECT_EQ(lone.first - plain.first, -16);
    EXPECT_EQ(lone.second - plain.second, 0);
}

TEST(DoesSortIndicationMatch, Fields)
{
    const struct {
        const char* name;
        const char* move;
        uint8_t captureMark;
        uint8_t from;  // kNoSquare: none named
        uint8_t piece;
        uint8_t checks;
        bool expected;
    } cases[] = {
        {"CaptureMarkOneTakesCapture", "d1d7", 1, kNoSquare, 0, 0, true},
        {"CaptureMarkOneRefusesQuiet", "d1d6", 1, kNoSquare, 0, 0, false},
        {"CaptureMarkZeroTakesQuiet", "d1d6", 0, kNoSquare, 0, 0, true},
        {"CaptureMarkZeroRefusesCapture", "d1d7", 0, kNoSquare, 0, 0, false},
        {"EitherTakesCapture", "d1d7", 255, kNoSquare, 0, 0, true},
        {"EitherTakesQuiet", "d1d6", 255, kNoSquare, 0, 0, true},
        {"OtherFromSquare", "d1d6", 255, Sq("a1"), 0, 0, false},
        {"SameFromSquare", "d1d6", 255, Sq("d1"), 0, 0, true},
        {"OtherPiece", "d1d6", 255, kNoSquare, WHITE_QUEEN, 0, false},
        {"SamePiece", "d1d6", 255, kNoSquare, WHITE_ROOK, 0, true},
        {"CheckAsked", "d1d6", 255, kNoSquare, 0, 1, false},
        {"CheckGiven", "d1d8", 255, kNoSquare, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Rd1 kh8 nd7");
        const TMove move = MoveFromText(c.move);
        TMove made = move;
        TChessboard& child = NextNodeSlot(p.Node());
        ASSERT_NE(MakeWhiteMove(child, made), kMoveRefused);
        TSortIndication entry;
        entry.to = move.to;
        entry.from = c.from;
        entry.captureMark = c.captureMark;
        entry.piece = c.piece;
        entry.checks = c.checks;
        EXPECT_EQ(DoesSortIndicationMatch(entry, p.Node(), child, move), c.expected);
    }
}

TEST(ScaledCaptureValue, Cases)
{
    const struct {
        const char* name;
        const char* pieces;
        PieceCode captured;
        uint8_t risk;
        int expected;
    } cases[] = {
        {"KnightWithKingAndPawnOnly", "Ke1 Pd4 kh8 ne5", BLACK_KNIGHT, 0, 9},
        {"MaterialAtRisk", "Ke1 Pd4 kh8 ne5", BLACK_KNIGHT, 1, 3},
        {"SecondWhitePiece", "Ke1 Pd4 Ra1 kh8 ne5", BLACK_KNIGHT, 0, 3},
        {"KingAloneTakesARook", "Ke1 kh8 rd2", BLACK_ROOK, 0, 15},
        {"NoCapture", "Ke1 Pd4 kh8", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces);
        EXPECT_EQ(ScaledCaptureValue(node, c.captured, c.risk), c.expected);
    }
}

TEST(BalanceCaptureValue, Cases)
{
    const struct {
        const char* name;
        uint8_t risk;
        uint8_t value;
        bool safePromotion;
        int expected;
    } cases[] = {
        {"SmallRiskKeepsTheValue", 1, 3, false, 3},
        {"NoCaptureStaysZero", 5, 0, true, 0},
        {"RiskCoversTheCapture", 5, 3, false, 1},
        {"RiskCoversAPawnDespitePromotion", 3, 1, true, 1},
        {"PromotionBacksTheCapture", 5, 3, true, 5},
        {"CaptureAboveTheRisk", 3, 5, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BalanceCaptureValue(c.risk, c.value, c.safePromotion), c.expected);
    }
}

}  // namespace

namespace {

TEST(RunFinalPassLoop, SortIndicationCaptureField)
{
    // Rook takes the pawn on h7, or goes quietly to h5; the entry names the target only.
    const struct {
        const char* name;
        uint8_t captureMark;
        bool capture;  // the move tried
        bool matches;
    } cases[] = {
        {"CaptureMarkOnCapture", 1, true, true},
        {"CaptureMarkOnQuietMove", 1, false, false},
        {"QuietMarkOnQuietMove", 0, false, true},
        {"QuietMarkOnCapture", 0, true, false},
        {"EitherOnCapture", 255, true, true},
        {"EitherOnQuietMove", 255, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.capture ? "Ke1 Rh2 ka8 ph7" : "Ke1 Rh2 ka8 pa7", {.halfMoves = 9, .task = 9, .problem = true});
        const char* text = c.capture ? "h2h7" : "h2h5";
        TSortIndication entry;
        entry.to = Sq(c.capture ? "h7" : "h5");
        entry.captureMark = c.captureMark;
        p.Problem().m_sortIndicationsRun[0].push_back(entry);
        std::vector<TMove> moves = MovesOf({text});
        TOrderingContext ctx;
        ctx.m_nCount = 1;
        ctx.m_bBias = true;
        ctx.m_bSortIndications = true;
        TFinalPassFacts facts;
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        EXPECT_EQ(KeyOf(moves, text) == kFinalKeyForced, c.matches);
        EXPECT_EQ(ctx.m_bIndicationKey, c.matches);
    }
}

TEST(RunFinalPassLoop, PreferredMoveUnderTheSignBitAndTheBias)
{
    const struct {
        const char* name;
        bool bias;
        bool signBit;
        uint8_t kingSquare;  // the stored black king square
        bool preferred;
    } cases[] = {
        {"Preferred", true, true, 255, true},
        {"KingOnTheStoredSquare", true, true, Sq("a8"), true},
        {"KingElsewhere", true, true, Sq("b8"), false},
        {"NoSignBit", true, false, 255, false},
        {"NoBias", false, true, 255, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ke1 Rh2 ka8", {.halfMoves = 9, .task = 9, .problem = true});
        if (c.signBit)
            p.Node().stateFlags |= 0x8000;
        p.Problem().m_arrPreferredPieces[Sq("h2")] = WHITE_ROOK;
        p.Problem().m_arrPreferredTargets[Sq("h2")] = Sq("h6");
        p.Problem().m_byPreferredKingSquare = c.kingSquare;
        std::vector<TMove> moves = MovesOf({"h2h5", "h2h6"});
        TOrderingContext ctx;
        ctx.m_nCount = 2;
        ctx.m_bBias = c.bias;
        TFinalPassFacts facts;
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        EXPECT_EQ(KeyOf(moves, "h2h6") == kFinalKeyForced, c.preferred);
        EXPECT_EQ(ctx.m_bIndicationKey, c.preferred);
    }
}

TEST(RunFinalPassLoop, PawnPairFilesBelowBothPawns)
{
    // Black's pawn pair stands on files g and h; the pair bit names file g in the thread data.
    const struct {
        const char* name;
        const char* move;
        int change;  // of the key by the pair term
    } cases[] = {
        {"KnightOntoFileG", "e5g4", -22},
        {"KnightOntoFileH", "f2h3", -22},
        {"PawnPushAlongFileH", "h2h3", 0},
        {"KingStaysOffThePairFiles", "a1b1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = [&](bool pairBit) {
            TestPosition p("Ka1 Ne5 Nf2 Ph2 kc8 pg6 ph6", {.halfMoves = 9, .task = 9, .problem = true});
            if (pairBit) {
                p.Node().stateFlags |= SF_BLACKPAWNPAIR;
                p.Node().analysisData->m_ucBlackPawnDuoFile = 6;
            }
            std::vector<TMove> moves = MovesOf({c.move});
            TOrderingContext ctx;
            ctx.m_nCount = 1;
            TFinalPassFacts facts;
            RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
            return KeyOf(moves, c.move);
        };
        // The fine term moves the key one for one.
        EXPECT_EQ(key(true) - key(false), c.change);
    }
}

TEST(RunFinalPassLoop, RestartCountsTheIllegalMovesOnce)
{
    const struct {
        const char* name;
        const char* pieces;
        bool restart;
    } cases[] = {
        // The knight is White's only guard of a1 and stepping there leaves the boxed king no
        // flight: the first scored move restarts the pass.
        {"KnightBlocksTheCorner", "Kf7 Pg6 Nb3 Pc2 kh8 pa2", true},
        // Nothing of White's reaches a1: there is no block to try.
        {"NothingReachesThePromotionSquare", "Kf7 Pg6 Pc2 kh8 pa2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
        std::vector<TMove> moves = MovesOf({"f7g8", "c2c3", "c2c4"});
        TOrderingContext ctx;
        ctx.m_nCount = 3;
        TFinalPassFacts facts;
        facts.m_ucRunningPawn = Sq("a2");
        facts.m_ucRunningFile = 0;
        facts.m_ucRunningRank = 1;
        EXPECT_EQ(RunFinalPassLoop(p.Node(), ctx, facts, moves.data()), 2);
        EXPECT_EQ(facts.m_bRestartDone, c.restart);
        EXPECT_EQ(static_cast<int8_t>(moves[2].score), kFinalKeyIllegal);
    }
}

TEST(RunFinalPassLoop, FreeKingCaptureCountsAsADiagonalStep)
{
    // The kings stand 5 apart (path 8). With bit 0x100 the fine part is 5 (l - D) + 5 (m - P) / 2,
    // without it the coarse part m + 2 (l - D) - P: a free capture reads l = D - 1, m = P - 2.
    const struct {
        const char* move;
        int change;  // key with the bit less key without it
    } cases[] = {
        {"e3d4", -10 - 4 * -4}, {"e3f4", -10 - 4 * -4}, {"e3e2", 7 - 4 * 3},  // a quiet step away: l = 6, m = 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        const auto key = [&](bool smallForce) {
            TestPosition p("Ke3 Pd3 Pf3 kh8 pd4 pf4", {.halfMoves = 9, .task = 9, .problem = true});
            if (smallForce)
                p.Node().stateFlags |= SF_SMALLATTACKFORCE;
            std::vector<TMove> moves = MovesOf({c.move});
            TOrderingContext ctx;
            ctx.m_nCount = 1;
            TFinalPassFacts facts;
            facts.m_ucKingDistance = 5;
            facts.m_ucKingPathLength = 8;
            RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
            return KeyOf(moves, c.move);
        };
        EXPECT_EQ(key(true) - key(false), c.change);
    }
}

TEST(RunFinalPassLoop, KingWalkMaps)
{
    // King-walk mode with target a5: the walk map names the king's next square on its route.
    const struct {
        const char* name;
        const char* move;
        const char* walk;  // walk map entry of a5; nullptr: no targets at all
        bool wide;         // a second target, and a5 reachable
        int change;        // of the key against the mode without targets
    } cases[] = {
        {"OntoTheRouteSquare", "e1e2", "e2", false, -16},
        {"OntoTheRouteSquareReachableAndWide", "e1e2", "e2", true, -8},
        {"AStepAwayFromTheRoute", "e1f1", "c3", false, 8},
        {"AStepAwayReachableAndWide", "e1f1", "c3", true, 4},
    };
    const auto key = [](const char* move, const char* walk, bool wide) {
        TestPosition p("Ke1 kh8 pa5 ph5", {.halfMoves = 9, .task = 9, .problem = true});
        std::vector<TMove> moves = MovesOf({move});
        TOrderingContext ctx;
        ctx.m_nCount = 1;
        TFinalPassFacts facts;
        facts.m_ucKingWalkMode = 1;
        if (walk) {
            facts.m_lstWalkTargetsA.Add(Sq("a5"));
            facts.m_aWalkMap[Sq("a5")] = Sq(walk);
            if (wide) {
                facts.m_lstWalkTargetsB.Add(Sq("h5"));
                facts.m_lstReachableTargets.Add(Sq("a5"));
            }
        }
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        return KeyOf(moves, move);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key(c.move, c.walk, c.wide) - key(c.move, nullptr, false), c.change);
    }
}

TEST(RunFinalPassLoop, RookStopSquareKingTerms)
{
    // Rook-stop file c; the white king on e3, the black king on g5 (rank 4).
    const struct {
        const char* move;
        int change;  // of the key against no rook-stop square
    } cases[] = {
        {"e3e2", 4 * 5 + 4 * 2},  // down to the second rank: coarse +5, fine 4 x 2 files off
        {"e3d3", 4 * 3},          // along the third rank: fine 4 x 3 files off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        const auto key = [&](uint8_t rookStop) {
            TestPosition p("Ke3 Rh1 kg5 pa5", {.halfMoves = 9, .task = 9, .problem = true});
            std::vector<TMove> moves = MovesOf({c.move});
            TOrderingContext ctx;
            ctx.m_nCount = 1;
            TFinalPassFacts facts;
            facts.m_ucRookStopSquare = rookStop;
            RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
            return KeyOf(moves, c.move);
        };
        EXPECT_EQ(key(Sq("c1")) - key(0), c.change);
    }
}

TEST(RunFinalPassLoop, LoneQueenAgainstTheRunawayPawn)
{
    // The runaway pawn on b3, undefended; the square in front of it is b2.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        int change;  // of the key against positions without the lone-queen class
    } cases[] = {
        {"TakesThePawnSafely", "Ke1 Qc4 kh8 pb3", "c4b3", -20},
        {"ChecksOffThePawnsLines", "Ke1 Qc4 kh8 pb3", "c4h4", 0},
        {"QuietOffThePawnsLines", "Ke1 Qc4 kh8 pb3", "c4e6", 0},
        {"LeavesTheFrontSquare", "Ke1 Qb2 kh8 pb3", "b2c1", 4},
        {"TakesFromTheFrontSquare", "Ke1 Qb2 kh8 pb3", "b2b3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = [&](int8_t loneQueenClass) {
            TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
            std::vector<TMove> moves = MovesOf({c.move});
            TOrderingContext ctx;
            ctx.m_nCount = 1;
            ctx.m_cLoneQueenClass = loneQueenClass;
            TFinalPassFacts facts;
            facts.m_ucRunawayFront = Sq("b2");
            facts.m_bRunawayUndefended = true;
            RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
            return KeyOf(moves, c.move);
        };
        EXPECT_EQ(key(1) - key(0), c.change);
    }
}

TEST(RunFinalPassLoop, LoneRookCaseKingTerms)
{
    // Rook-case files b and f; the approach terms are kept out by the rook-pawn pattern in both runs.
    const struct {
        const char* name;
        const char* pieces;
        const char* move;
        int change;  // of the key against the same node outside the lone-rook case
    } cases[] = {
        {"BetweenTheFiles", "Kd1 Ra8 ke6 pb5 pf5", "d1c2", -8},
        {"BetweenTheFilesBesideTheKing", "Kd1 Ra8 ke6 pb5 pf5", "d1d2", -16},
        {"OutsideFarBelowTheKing", "Kg1 Ra8 ke6 pb5 pf5", "g1h2", 4},
        {"OutsideCloseBelowTheKing", "Kg3 Ra8 ke6 pb5 pf5", "g3h4", 12},
        {"BlackKingNotAbove", "Kd5 Ra8 ke3 pb5 pf5", "d5c6", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = [&](bool loneRook) {
            TestPosition p(c.pieces, {.halfMoves = 9, .task = 9, .problem = true});
            std::vector<TMove> moves = MovesOf({c.move});
            TOrderingContext ctx;
            ctx.m_nCount = 1;
            ctx.m_bRookPawnPattern = true;
            TFinalPassFacts facts;
            facts.m_bLoneRookCase = loneRook;
            facts.m_aRookCaseFiles[0] = 1;
            facts.m_aRookCaseFiles[1] = 5;
            RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
            return KeyOf(moves, c.move);
        };
        EXPECT_EQ(key(true) - key(false), c.change);
    }
}

TEST(RunFinalPassLoop, FreestPawnBlockedByItsOwnKnight)
{
    // The knight on b8 stands in front of the freest pawn b7; Black cannot reach b8.
    const struct {
        const char* move;
        int change;  // of the key against the pawn not counted as blocked
    } cases[] = {
        {"b8a6", -4},  // the knight clears the square
        {"b8d7", -8},  // and checks
        {"h1g1", 0},   // another piece
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        const auto key = [&](bool blocked) {
            TestPosition p("Kh1 Pb7 Nb8 kf8 ph5", {.halfMoves = 9, .task = 9, .problem = true});
            std::vector<TMove> moves = MovesOf({c.move});
            TOrderingContext ctx;
            ctx.m_nCount = 1;
            TFinalPassFacts facts;
            facts.m_ucFreestWhitePawn = Sq("b7");
            facts.m_bFreestBlocked = blocked;
            RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
            return KeyOf(moves, c.move);
        };
        EXPECT_EQ(key(true) - key(false), c.change);
    }
}

TEST(RunFinalPassLoop, TakingTheLastBlackPawnWithAFlightClass)
{
    // With a flight class the rook's approach term (here 2 stretched to 4) is left out and taking
    // the last black pawn lowers the coarse term by 4.
    const auto key = [](int8_t flightClass) {
        TestPosition p("Ke1 Ra1 kc8 pa3", {.halfMoves = 9, .task = 9, .problem = true});
        std::vector<TMove> moves = MovesOf({"a1a3"});
        TOrderingContext ctx;
        ctx.m_nCount = 1;
        ctx.m_cFlightClass = flightClass;
        TFinalPassFacts facts;
        RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
        return KeyOf(moves, "a1a3");
    };
    EXPECT_EQ(key(1) - key(0), -4 * 4 + 4);
}

TEST(RunFinalPassLoop, FreestPawnLeftToTheBlackKing)
{
    // The black king takes the freest pawn on e5 at once; bit 0x8 of the first state word asks.
    const struct {
        const char* name;
        bool otherPawnMove;
        int change;  // of the key against the bit clear
    } cases[] = {
        {"OnlyPawn", false, 8},
        {"AnotherPawnCanMove", true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = [&](bool bit) {
            TestPosition p("Ka1 Pe5 Pb2 ke6 ph5 pa6", {.halfMoves = 9, .task = 9, .problem = true});
            if (bit)
                p.Node().stateFlags |= SF_FEWBLACKNEIGHBOURS;
            std::vector<TMove> moves = MovesOf({"a1b1"});
            TOrderingContext ctx;
            ctx.m_nCount = 1;
            TFinalPassFacts facts;
            facts.m_ucFreestWhitePawn = Sq("e5");
            facts.m_bOtherPawnMove = c.otherPawnMove;
            RunFinalPassLoop(p.Node(), ctx, facts, moves.data());
            return KeyOf(moves, "a1b1");
        };
        EXPECT_EQ(key(true) - key(false), c.change);
    }
}

}  // namespace
