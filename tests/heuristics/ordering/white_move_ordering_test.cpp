/*
 * Checks how White's moves are ordered, from small helpers such as the cut of the worst moves and
 * the key comparers up to the whole OrderWhiteMoves call. The stages in between are called singly,
 * with a TOrderingContext carrying the move count and the findings: the endgame data stage, the
 * node features, the choice between preliminary and final pass, and the set-up of the preliminary
 * pass. The endgame data tests feed their stage through the global SavedTablebaseData, so a
 * fixture empties it and restores the changed options around each test.
 */
#include "heuristics/ordering/white_move_ordering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/ordering_context.h"
#include "heuristics/position/white_piece_moves.h"
#include "problems/program_options.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "tablebase/saved_tablebase_data.h"

namespace {

// ---- Frame ----

TEST(CutWorstWhiteMoves, KeepsFourFifthsFromTwentyFiveOn)
{
    // Four fifths of 25 would be 20, yet 25 are expected: the cut does not go below 25 moves, and
    // shorter lists pass whole. With 40 and 100 moves the plain fraction shows, 32 and 80.
    TChessboard node = BoardOf("Ke1 ke8");
    node.heuristics = SH_SKIPWORSTWHITEMOVES;
    const int cases[][2] = {{0, 0}, {24, 24}, {25, 25}, {31, 25}, {40, 32}, {100, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(CutWorstWhiteMoves(node, c[0]), c[1]);
    }
    // The cut depends on the heuristic flag; without it even 100 moves stay.
    node.heuristics = 0;
    EXPECT_EQ(CutWorstWhiteMoves(node, 100), 100);
}

TEST(CompareMoveKeys, SortUnsignedAndSignedKeysAscending)
{
    // The comparers disagree on the two keys with the top bit set: 0x81 and 255 go last as
    // unsigned 129 and 255, but first as signed -127 and -1. The four keys differ because qsort
    // promises no order among equal ones.
    std::vector<TMove> moves = {MakeMove(0, 1, 0, 0x81), MakeMove(0, 2, 0, 3), MakeMove(0, 3, 0, 0),
        MakeMove(0, 4, 0, 255)};
    std::qsort(moves.data(), moves.size(), sizeof(TMove), CompareMoveKeysUnsigned);
    EXPECT_EQ(moves[0].score, 0);
    EXPECT_EQ(moves[1].score, 3);
    EXPECT_EQ(moves[2].score, 0x81);
    EXPECT_EQ(moves[3].score, 255);
    std::qsort(moves.data(), moves.size(), sizeof(TMove), CompareMoveKeysSigned);
    EXPECT_EQ(moves[0].score, 0x81);  // -127, the best final key
    EXPECT_EQ(moves[1].score, 255);   // -1
    EXPECT_EQ(moves[2].score, 0);
    EXPECT_EQ(moves[3].score, 3);
}

TEST(LongestRunOfEqualKeys, Cases)
{
    // An empty list still answers 1. RunBeyondN holds four equal keys, but n = 3 admits only 1, 2,
    // 2, hence 2. Only neighbours are compared, so equal keys that stand apart do not add up; a
    // caller that wants whole groups has to sort first.
    const struct {
        const char* name;
        std::vector<uint8_t> keys;
        int n;
        int expected;
    } cases[] = {
        {"Empty", {}, 0, 1},
        {"One", {5}, 1, 1},
        {"AllDifferent", {1, 2, 3}, 3, 1},
        {"RunInTheMiddle", {1, 4, 4, 4, 2, 2}, 6, 3},
        {"RunBeyondN", {1, 2, 2, 2, 2}, 3, 2},
        {"EqualButApart", {7, 1, 7, 1}, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty case data() may be null, so n = 0 has to be answered without reading a
        // move.
        std::vector<TMove> moves;
        for (uint8_t k : c.keys)
            moves.push_back(MakeMove(0, 1, 0, k));
        EXPECT_EQ(LongestRunOfEqualKeys(moves.data(), c.n), c.expected);
    }
}

TEST(IsCheckingWhiteMove, AnswersForCheckQuietAndIllegalMoves)
{
    TestPosition p("Ke1 Ra1 Bc1 ke8 rh4");
    // From a8 the rook sees the king on e8 across the empty squares b8, c8 and d8; from a2 it has
    // no line to him.
    EXPECT_TRUE(IsCheckingWhiteMove(p.Node(), MoveFromText("a1a8")));
    EXPECT_FALSE(IsCheckingWhiteMove(p.Node(), MoveFromText("a1a2")));
    // The king may not step onto the rook's rank.
    EXPECT_FALSE(IsCheckingWhiteMove(p.Node(), MoveFromText("e1e2")));
}

// ---- Endgame data ----

// The saved tablebase answers and the options the stage reads, restored after each test.
class OrderingEndgameDataTest : public testing::Test {
protected:
    // The old option values are read before they are overwritten, so that TearDown can put them
    // back. With LichessLevels at 1 the stage runs at the root but not one move below it, unless
    // the problem brings its own levels.
    void SetUp() override
    {
        ClearSavedTablebaseData();
        m_levels = LichessLevels;
        m_ratio = MaxMemRatioForPrecalculatedData;
        LichessLevels = 1;
        MaxMemRatioForPrecalculatedData = 0;
    }
    // GoogleTest calls this even after a failed ASSERT in the test body, so neither saved answers
    // nor changed options reach the next test.
    void TearDown() override
    {
        ClearSavedTablebaseData();
        LichessLevels = m_levels;
        MaxMemRatioForPrecalculatedData = m_ratio;
    }
    // Saves an answer for the node's position: the moves with their dtm (as the service gives it
    // for the position after the move, so a White win is negative) and dtz.
    static void SaveAnswer(const TChessboard& node, const std::vector<std::pair<TMove, int16_t>>& moves,
        uint8_t firstDtz = 10)
    {
        TTablebaseReply reply;
        reply.result = 1;
        reply.dtm = 5;
        reply.dtz = 1;
        // Each move gets a dtz one higher than the move before, so a test can tell from a key
        // which move it belongs to: starting at 10, the third move has 12.
        uint8_t dtz = firstDtz;
        for (const auto& [move, dtm] : moves) {
            TTablebaseMove m = {};
            m.from = move.from;
            m.to = move.to;
            m.promotion = move.Promotion();
            // A dtm of 0 stands for a draw. The marker for a win of unknown distance is replaced
            // by kTablebaseUnknownDtm in the next step, so the win is then told by the result
            // alone.
            m.result = dtm == 0 ? 0 : -1;
            m.SetDtm(dtm == kTablebaseWinUnknownDistance ? kTablebaseUnknownDtm : dtm);
            m.dtz = dtz++;
            reply.moves.push_back(m);
        }
        reply.moveCount = static_cast<int16_t>(reply.moves.size());
        // The lock guards the map, which is global. The key is built from the node, so the
        // position must be complete before its answer is saved.
        std::lock_guard lock(SavedTablebaseDataLock);
        SavedTablebaseData[TablebaseKey(node, 0)] = reply;
    }
    int16_t m_levels = 0;
    uint8_t m_ratio = 0;
};

constexpr const char* kQueenEnding = "Kc3 Qd4 ka8";

TEST_F(OrderingEndgameDataTest, TimelyMateReturnsAtOnceWithoutCut)
{
    TestPosition p(kQueenEnding, {.halfMoves = 13, .task = 13, .problem = true});
    TChessboard& node = p.Node();
    node.heuristics = SH_SKIPWORSTWHITEMOVES;
    TMove moves[kMaxMoves];
    const int count = GenerateWhiteMovesBounded(node, moves);
    // CutWorstWhiteMoves passes 25 moves or fewer whole, so with a shorter list an unchanged count
    // would not show that the cut was left out.
    ASSERT_GE(count, 26);
    // Every move mates within the 13 half-moves left: 26 or more stay, more than the cut keeps.
    std::vector<std::pair<TMove, int16_t>> answer;
    for (int i = 0; i < count; ++i)
        answer.push_back({moves[i], -4});
    SaveAnswer(node, answer);
    int mate = 0;
    // A leftover value: the early return must still reset the forcing count to 0, and the nesting
    // checked below must be back at 0 too.
    uint8_t forcing = 7;
    const int result = OrderWhiteMoves(node, count, moves, mate, forcing, 0, nullptr);
    EXPECT_EQ(result, count);
    EXPECT_EQ(mate, count);
    EXPECT_EQ(forcing, 0);
    EXPECT_EQ(p.Data().m_ucOrderingNesting, 0);
    // The preliminary set-up never ran: the list was not handed to the thread.
    EXPECT_EQ(p.Data().m_pHandedMoves, nullptr);
}

TEST_F(OrderingEndgameDataTest, OrdinaryReturnLeavesNestingAndTheOuterHandedListAsFound)
{
    TestPosition p("Kc3 Rh1 Rg1 ka8", {.halfMoves = 13, .task = 13, .problem = true});
    TMove moves[kMaxMoves];
    const int count = GenerateWhiteMovesBounded(p.Node(), moves);
    // As inside an outer ordering that handed its own list over.
    TMove outer[1] = {MoveFromText("a1a2")};
    p.Data().m_ucOrderingNesting = 3;
    p.Data().m_pHandedMoves = outer;
    p.Data().m_ucHandedMoveCount = 1;
    // Stale values again, for mate, forcing and blocked alike. The call has to write all three
    // itself, also when it finds no mate and nothing blocked.
    int mate = 5;
    uint8_t forcing = 5;
    uint8_t blocked = 9;
    EXPECT_EQ(OrderWhiteMoves(p.Node(), count, moves, mate, forcing, 0, &blocked), count);
    EXPECT_EQ(mate, 0);
    // Each move the preliminary pass marks as forcing is counted once.
    int marked = 0;
    // Bit 0x80 of the flags is the forcing mark. Counting it in the finished list gives a second
    // figure, independent of the counter the call returned.
    for (int i = 0; i < count; ++i)
        marked += (moves[i].flags & 0x80) ? 1 : 0;
    // Without this line the comparison below would also pass with no move marked, as 0 equals 0.
    EXPECT_GT(forcing, 0);
    EXPECT_EQ(forcing, marked);
    EXPECT_EQ(blocked, 0);
    // The preliminary set-up hands its own list to the thread data. If pointer and count were not
    // put back, the outer ordering would go on with the moves of another call.
    EXPECT_EQ(p.Data().m_ucOrderingNesting, 3);
    EXPECT_EQ(p.Data().m_pHandedMoves, outer);
    EXPECT_EQ(p.Data().m_ucHandedMoveCount, 1);
}

TEST_F(OrderingEndgameDataTest, StageRunsOnlyWithFewMenEnoughHalfMovesAndWithinTheLevels)
{
    // The moves played follow from the half-moves: 15 left of 17 means (17 - 15) / 2 = 1. They
    // must be fewer than the levels, where -1 leaves the fixture's global 1 in force. The
    // half-moves needed grow by two with each move played: 13 at the root, 15 one move below, 17
    // two below, so 15 of 19 is too few even with three levels.
    const struct {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint16_t task;
        int16_t problemLevels;
        bool preparation;  // a problem search only prepares the heuristics
        // The stage looks the register up, clearing the inherited mark, when it runs; not at the
        // root of a heuristics preparation.
        bool runs;
    } cases[] = {
        {"SevenMenAtTheRoot", "Kc3 Qd4 Rh1 Bb1 Nb2 ka8 pa7", 13, 13, -1, false, true},
        {"EightMen", "Kc3 Qd4 Rh1 Bb1 Nb2 ka8 pa7 ph7", 13, 13, -1, false, false},
        {"TooFewHalfMoves", kQueenEnding, 11, 11, -1, false, false},
        {"BelowTheRoot", kQueenEnding, 15, 17, -1, false, false},
        {"BelowTheRootWithTheProblemsLevels", kQueenEnding, 15, 17, 2, false, true},
        {"RootWhilePreparing", kQueenEnding, 13, 13, 2, true, false},
        {"BelowTheRootWhilePreparing", kQueenEnding, 15, 17, 2, true, true},
        // Two moves played need 17 half-moves left.
        {"ProblemsLevelsButTooFewHalfMoves", kQueenEnding, 15, 19, 3, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .task = c.task, .problem = true});
        p.Problem().m_shLichessLevels = c.problemLevels;
        p.Data().m_bSearchProblemsPass = c.preparation ? 1 : 0;
        TChessboard& node = p.Node();
        // No answer is saved here, so the stage returns false whether it ran or not. The flag is
        // set beforehand because its clearing is the visible trace of a run.
        node.stateFlags |= SF_GLOBALREGISTER;
        TOrderingContext ctx;
        TMove moves[kMaxMoves];
        ctx.m_nCount = GenerateWhiteMovesBounded(node, moves);
        int mate = 0;
        EXPECT_FALSE(RunEndgameDataStage(node, ctx, moves, mate));
        EXPECT_EQ((node.stateFlags & SF_GLOBALREGISTER) == 0, c.runs);
    }
}

TEST_F(OrderingEndgameDataTest, MatingMovesStandFirstAndEveryKeptMoveKeepsItsKey)
{
    TestPosition p(kQueenEnding, {.halfMoves = 13, .task = 13, .problem = true});
    TChessboard& node = p.Node();
    const TMove slowWin = MoveFromText("c3b4"), draw = MoveFromText("d4g1"), unknown1 = MoveFromText("d4d5"),
                mate1 = MoveFromText("d4e4"), unknown2 = MoveFromText("d4c4"), mate2 = MoveFromText("c3b3"),
                loss = MoveFromText("d4d8");
    // dtz 10, 11, ... in this order.
    SaveAnswer(node,
        {{slowWin, -20}, {draw, 0}, {unknown1, kTablebaseWinUnknownDistance}, {mate1, -6},
            {unknown2, kTablebaseWinUnknownDistance}, {mate2, -2}, {loss, 3}});
    // Of these eight moves the mates at 6 and 2 fit into the 13 half-moves left and are counted.
    // The win at 20 is too slow and goes, as do the draw, the loss and c3c2, which the answer does
    // not name. The two wins of unknown distance stay behind the mates, making 2 + 2 = 4.
    TMove moves[] = {slowWin, draw, unknown1, mate1, unknown2, mate2, loss, MoveFromText("c3c2")};
    TOrderingContext ctx;
    ctx.m_nCount = 8;
    int mate = 0;
    ASSERT_TRUE(RunEndgameDataStage(node, ctx, moves, mate));
    EXPECT_EQ(mate, 2);
    ASSERT_EQ(ctx.m_nCount, 4);
    // The order inside each pair is left open; only the mates' place before the unknown wins is
    // fixed.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(moves[i].Equals(mate1) || moves[i].Equals(mate2)) << MoveTexts(moves + i, 1)[0];
    for (int i = 2; i < 4; ++i)
        EXPECT_TRUE(moves[i].Equals(unknown1) || moves[i].Equals(unknown2)) << MoveTexts(moves + i, 1)[0];
    EXPECT_TRUE(ctx.m_bTablebaseScoresValid);
    // The scores are the dtz values SaveAnswer dealt out from 10: the third move has 12, the sixth
    // 15. The draw had 11 there but must come back without a score.
    EXPECT_EQ(ctx.TablebaseScoreOf(unknown1), 12);
    EXPECT_EQ(ctx.TablebaseScoreOf(mate1), 13);
    EXPECT_EQ(ctx.TablebaseScoreOf(unknown2), 14);
    EXPECT_EQ(ctx.TablebaseScoreOf(mate2), 15);
    EXPECT_EQ(ctx.TablebaseScoreOf(draw), kNoTablebaseScore);
    // Moving entries about must not part a move from its key, so each one is compared with the
    // context's score for that same move.
    for (int i = 0; i < ctx.m_nCount; ++i)
        EXPECT_EQ(moves[i].score, ctx.TablebaseScoreOf(moves[i]));
}

TEST(FilterMovesByTablebaseWins, DropsDrawsAndSlowWinsWhenNothingWinsInTime)
{
    TChessboard node = BoardOf(kQueenEnding, {.halfMoves = 9});
    const TMove draw = MoveFromText("d4g1"), slow = MoveFromText("c3b4"), unlisted = MoveFromText("c3c2"),
                lost = MoveFromText("d4d8");
    // The map is keyed by distance, with a set of moves under each key; wins are positive here,
    // unlike in SaveAnswer. The draw under 0 goes, and so does the win under 21, which exceeds the
    // 9 half-moves left. The unlisted move and the one under -32767 stay, in their old order.
    TTablebaseScoreMap scores;
    scores[0].insert({draw.from, draw.to, 0, 0});
    scores[21].insert({slow.from, slow.to, 0, 0});
    scores[-32767].insert({lost.from, lost.to, 0, 0});
    TMove moves[] = {draw, unlisted, slow, lost};
    const TTablebaseWinsFilter r = FilterMovesByTablebaseWins(node, moves, 4, scores);
    EXPECT_EQ(r.wins, 0);
    ASSERT_EQ(r.count, 2);
    EXPECT_TRUE(moves[0].Equals(unlisted));
    EXPECT_TRUE(moves[1].Equals(lost));
}

TEST(FilterMovesByTablebase, AnswerNamingNoListedMoveLeavesTheList)
{
    TChessboard node = BoardOf(kQueenEnding, {.halfMoves = 13});
    TTablebaseScoreMap scores;
    // d4h8 is in the answer but not in the first list. Keeping only named moves would leave White
    // with none, so that list must come back whole.
    const TMove other = MoveFromText("d4h8");
    scores[5].insert({other.from, other.to, 0, 3});
    TMove moves[] = {MoveFromText("d4d5"), MoveFromText("c3c2")};
    EXPECT_EQ(FilterMovesByTablebase(node, moves, 2, scores), 2);
    // Now the named move is listed and alone survives. Its key becomes the entry's last value, 3,
    // not the 5 it is filed under.
    TMove listed[] = {MoveFromText("d4d5"), other};
    ASSERT_EQ(FilterMovesByTablebase(node, listed, 2, scores), 1);
    EXPECT_TRUE(listed[0].Equals(other));
    EXPECT_EQ(listed[0].score, 3);
}

// ---- Promotion race ----

TEST(MarkPromotionRace, BlackToMoveWithoutWhitePawnsIsMarkedOnlyWithAFlight)
{
    // In the first case the king on f6 can step away after the capture. In the second a7 and b7
    // are covered by the king on b6 and b8 by the rook on h8.
    const struct {
        const char* name;
        const char* pieces;
        const char* capture;
        bool marked;
    } cases[] = {
        {"Flight", "Kc3 Rh1 kf6 nh5", "h1h5", true},
        // The rook's check along the eighth rank leaves the king on a8 no square.
        {"NoFlight", "Kb6 Rh1 ka8 nh8", "h1h8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9});
        TChessboard* child = PlayMove(p.Node(), c.capture);
        ASSERT_NE(child, nullptr);
        ASSERT_FALSE(child->IsWhiteToMove());
        // Cleared first, so that a mark found afterwards can only come from the direct call below.
        child->stateFlags &= ~SF_LONGTASKMARGIN;
        MarkPromotionRace(*child);
        EXPECT_EQ((child->stateFlags & SF_LONGTASKMARGIN) != 0, c.marked);
    }
}

TEST(MarkPromotionRace, PawnCapturesAmongManyPiecesLeaveTheNodeUnmarked)
{
    // Everything else of the gate holds: at most twelve men, two officers a side, no queen or rook.
    TestPosition p("Kc3 Bb1 Nf4 kf6 bb8 nh8 ph5 pa7 pb7", {.halfMoves = 9, .task = 9});
    // The knight takes a pawn here, where the cases above take a knight. Eight men remain, with
    // two officers on each side.
    TChessboard* child = PlayMove(p.Node(), "f4h5");
    ASSERT_NE(child, nullptr);
    MarkPromotionRace(*child);
    EXPECT_EQ(child->stateFlags & SF_LONGTASKMARGIN, 0u);
}

TEST(MarkPromotionRace, MarkHoldsInTheSubtree)
{
    TestPosition p("Kc3 Rh1 kf6 nh5 bb8", {.halfMoves = 9, .task = 9});
    TChessboard* marked = PlayMove(p.Node(), "h1h5");
    ASSERT_NE(marked, nullptr);
    MarkPromotionRace(*marked);
    ASSERT_NE(marked->stateFlags & SF_LONGTASKMARGIN, 0u);
    // White takes the bishop as well, which leaves Black a bare king. The mark set two half-moves
    // earlier must come down to this node all the same.
    TChessboard* below = PlayLine(*marked, {"b8e5", "h5e5"});
    ASSERT_NE(below, nullptr);
    EXPECT_NE(below->stateFlags & SF_LONGTASKMARGIN, 0u);
    // A second call on a node already marked must not take the mark away.
    MarkPromotionRace(*below);
    EXPECT_NE(below->stateFlags & SF_LONGTASKMARGIN, 0u);
}

// ---- Node features ----

TEST(IsBlackRookOrQueenOnAny, Cases)
{
    const TChessboard node = BoardOf("Ke1 ke8 ra8 qd8 nb8 Rh1");
    // The order matters, as the count argument admits the squares from the front: with 2 the rook
    // on a8 is in the array but not looked at, with 3 it is found. A count of 0 gives false.
    const uint8_t squares[] = {Sq("b8"), Sq("h1"), Sq("a8"), Sq("d8")};
    EXPECT_FALSE(IsBlackRookOrQueenOnAny(node, 0, squares));
    EXPECT_FALSE(IsBlackRookOrQueenOnAny(node, 2, squares));  // a knight and a white rook
    EXPECT_TRUE(IsBlackRookOrQueenOnAny(node, 3, squares));
    const uint8_t queen[] = {Sq("d8")};
    EXPECT_TRUE(IsBlackRookOrQueenOnAny(node, 1, queen));
}

TEST(ComputeNodeFeatures, BiasFollowsTheSignBitAndTheSortIndications)
{
    // Either source is enough for the bias, but the sign bit, 0x8000 of the state flags, does not
    // count inside a quicker-mate search.
    const struct {
        const char* name;
        bool signBit;
        bool quickerMate;
        bool indications;
        bool bias;
    } cases[] = {
        {"Neither", false, false, false, false},
        {"SignBit", true, false, false, true},
        {"SignBitInQuickerMate", true, true, false, false},
        {"Indications", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kc3 Rh1 ka8 pa7", {.halfMoves = 9, .task = 9, .problem = true});
        if (c.signBit)
            p.Node().stateFlags |= 0x8000;
        p.Data().m_ucQuickerMateNesting = c.quickerMate ? 1 : 0;
        // With 9 of 9 half-moves left the node is the root, where the indication depth is 1. The
        // entry therefore has to go into slot 1 to be found.
        if (c.indications)
            p.Problem().m_sortIndicationsRun[1].push_back(TSortIndication{});
        TOrderingContext ctx;
        ComputeNodeFeatures(p.Node(), ctx, nullptr);
        EXPECT_EQ(ctx.m_bBias, c.bias);
        EXPECT_EQ(ctx.m_bSortIndications, c.indications);
        EXPECT_EQ(ctx.m_shIndicationDepth, 1);
    }
}

// ---- Route test ----

TEST(ChooseOrderingPass, LoneRookAgainstAnEdgeKing)
{
    // From f3 to a8 it is five files and five ranks, from e4 four and four. A lone rook with the
    // kings five apart gets the final pass, unless two black men stand beside their king. At four
    // it gets the preliminary pass, unless SH_CAPTUREKNIGHT or the quick hint asks for the final
    // one; with a second rook the hint has no effect.
    const struct {
        const char* name;
        const char* pieces;
        uint32_t heuristics;
        uint8_t quickHint;
        OrderingPass pass;
    } cases[] = {
        {"KingsFiveApart", "Kf3 Rh1 ka8", 0, 0, OrderingPass::Final},
        {"KingsFourApart", "Ke4 Rh1 ka8", 0, 0, OrderingPass::Preliminary},
        {"KingsFourApartWithAKnight", "Ke4 Rh1 Nb1 ka8", 0, 0, OrderingPass::Preliminary},
        {"TwoBlackNeighbours", "Kf3 Rh1 ka8 nb8 bb7", 0, 0, OrderingPass::Preliminary},
        {"CaptureKnight", "Ke4 Rh1 ka8", SH_CAPTUREKNIGHT, 0, OrderingPass::Final},
        {"QuickHint", "Ke4 Rh1 ka8", 0, 1, OrderingPass::Final},
        {"TwoRooksIgnoreTheHint", "Ke4 Rh1 Rg1 ka8", 0, 1, OrderingPass::Preliminary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9});
        TChessboard& node = p.Node();
        ASSERT_EQ(node.BlackKingEdgeDistance(), 0);
        node.heuristics = c.heuristics;
        TOrderingContext ctx;
        // This has to come first, because it fills the context that ChooseOrderingPass is given.
        ASSERT_FALSE(ComputeNodeFeatures(node, ctx, nullptr));
        EXPECT_EQ(ChooseOrderingPass(node, ctx, c.quickHint), c.pass);
    }
}

// ---- Preliminary set-up ----

TEST(PreparePreliminaryPass, QuickEvaluationEndsAboveFortyOneHalfMoves)
{
    // White is to move with an odd number of half-moves left, so 41 and 43 are neighbouring turns
    // and the limit is tested from both sides. With the sweeping rook it lies lower, between 15
    // and 17.
    const struct {
        const char* name;
        uint16_t halfMoves;
        uint32_t heuristics;
        bool quick;
    } cases[] = {
        {"FortyOne", 41, 0, true},
        {"FortyThree", 43, 0, false},
        {"SweepingRookAtSeventeen", 17, SH_SWEEPINGWHITEROOK, false},
        {"SweepingRookAtFifteen", 15, SH_SWEEPINGWHITEROOK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kc3 Rh1 ka8", {.halfMoves = c.halfMoves, .task = c.halfMoves});
        p.Node().heuristics = c.heuristics;
        TMove moves[kMaxMoves];
        TOrderingContext ctx;
        ctx.m_nCount = GenerateWhiteMovesBounded(p.Node(), moves);
        PreparePreliminaryPass(p.Node(), ctx, moves);
        EXPECT_EQ(ctx.m_bQuickEvaluation, c.quick);
        // The thread data points at the caller's array rather than at a copy, so the array must
        // stay alive as long as the pointer is in use.
        EXPECT_EQ(p.Data().m_pHandedMoves, moves);
        EXPECT_EQ(p.Data().m_ucHandedMoveCount, ctx.m_nCount);
        // There is no black pawn on this board, and 8 is the answer for that.
        EXPECT_EQ(ctx.m_ucFirstBlackPawnRank, 8);
    }
}

TEST(FindPassingSeventhRankPawn, PinnedPawnOnTheSeventhRank)
{
    // The first four cases form two pairs. With the king on a7 and the rook on h7 the pawn is
    // pinned along the seventh rank; with b1 and h6 it is free. The knight on d8 blocks the push,
    // so only the capture on e8 is left to decide. In the last two the black rook on d8 blocks the
    // push, pins the pawn along the file and guards e8.
    const struct {
        const char* name;
        const char* pieces;
        const char* passing;  // null: none
    } cases[] = {
        {"FreePush", "Kb1 Pd7 rh6 kh1", "d7"},
        {"PinnedPush", "Ka7 Pd7 rh7 kh1", nullptr},
        {"PinnedSafeCapture", "Ka7 Pd7 Nd8 ne8 rh7 kh1", nullptr},
        {"FreeSafeCapture", "Kb1 Pd7 Nd8 ne8 rh6 kh1", "d7"},
        // Pinned along its file: e8 is guarded by the rook on d8, but the pawn on f7 supports the
        // capture, and that rule has no pin screen.
        {"PinnedSupportedCapture", "Kd1 Pd7 Pf7 rd8 ne8 kh3", "d7"},
        {"PinnedUnsupportedCapture", "Kd1 Pd7 rd8 ne8 kh3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9});
        EXPECT_EQ(FindPassingSeventhRankPawn(p.Node()), c.passing ? Sq(c.passing) : kNoSquare);
    }
}

}  // namespace
