#include "heuristics/replies/black_reply_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

std::vector<TMove> Replies(std::initializer_list<const char*> texts)
{
    std::vector<TMove> list;
    for (const char* t : texts)
        list.push_back(MoveFromText(t));
    return list;
}

std::vector<std::string> Kept(const std::vector<TMove>& list, int count)
{
    return MoveTexts(list.data(), std::max(count, 0));
}

PositionOptions BlackToMove(uint16_t halfMoves)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.problem = true;
    o.keepOfficers = false;  // the lines below are played by hand
    return o;
}

// A sentinel refutation move, to see whether a builder stored one.
const TMove kSentinel = MakeMove(0, 1, 0, 42);

bool SameEntry(const TMove& a, const TMove& b)
{
    return a.from == b.from && a.to == b.to && a.flags == b.flags && a.score == b.score;
}

}  // namespace

TEST(ReplyScoreByte, ClampsBelowTheDroppedMark)
{
    struct Case {
        int16_t coarse, fine;
        int expected;
    };
    const Case cases[] = {
        {31, 3, 126},     // 127 is the dropped mark
        {0, 126, 126},    // the highest score kept as it is
        {-32, 0, -128},   // -128 stays
        {-32, -1, -128},  // -129 clamps
        {-2, -2, -10},    // a negative verdict alone
        {8192, 0, -128},  // 4 x 8192 wraps to -32768 in 16-bit arithmetic
        {100, 0, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coarse) + "," + std::to_string(c.fine));
        EXPECT_EQ(static_cast<int8_t>(ReplyScoreByte(c.coarse, c.fine)), c.expected);
    }
}

TEST(BuildBlackReplyList, ForcedMateSetIsNarrowedUnderItsOwnKeyAndRestored)
{
    TestPosition pos("Kh1 Rc2 ka8 pa7", BlackToMove(8));
    TThreadAnalysisData& data = pos.Data();
    data.FfmType = 3;
    data.m_bFigureUnblockDynamic = 0;
    data.m_bFfmCustom = 0;
    data.FfmWithOtherHeuristics = -1;
    data.m_bFfmPreliminaryPass = 0;
    TChessboard& node = pos.Node();

    // The key of the set 0x200 alone: 2 x (8 x (3 + 8 x 0) - 1) - 28 = 18.
    node.heuristics = SH_FINDFORCEDMATE;
    EXPECT_EQ(ComputeHeuristicsKey(node), 18);

    node.heuristics = SH_FINDFORCEDMATE | SH_SEASNAKE;
    node.heuristicsKey = 12345;
    std::vector<TMove> list = Replies({"a8b8", "a7a6"});
    EXPECT_EQ(BuildBlackReplyList(node, 2, list.data()), 2);
    EXPECT_EQ(node.heuristics, SH_FINDFORCEDMATE | SH_SEASNAKE);
    EXPECT_EQ(node.heuristicsKey, 12345);
    // The replies were made from the narrowed node: the last child keeps its set and key.
    const TChessboard& child = data.ChildSlot(node.halfMovesLeft);
    EXPECT_EQ(child.heuristics, SH_FINDFORCEDMATE);
    EXPECT_EQ(child.heuristicsKey, 18);

    // The verified form keeps the whole set for the call and writes neither field.
    list = Replies({"a8b8", "a7a6"});
    EXPECT_EQ(BuildBlackReplyListVerified(node, 2, list.data()), 2);
    EXPECT_EQ(node.heuristics, SH_FINDFORCEDMATE | SH_SEASNAKE);
    EXPECT_EQ(node.heuristicsKey, 12345);
    EXPECT_EQ(data.ChildSlot(node.halfMovesLeft).heuristics, SH_FINDFORCEDMATE | SH_SEASNAKE);
}

TEST(BuildBlackReplyList, SetWithoutForcedMateIsNeverWritten)
{
    TestPosition pos("Kh1 Rc2 ka8 pa7", BlackToMove(8));
    TChessboard& node = pos.Node();
    node.heuristics = SH_SEASNAKE;
    node.heuristicsKey = 77;
    std::vector<TMove> list = Replies({"a8b8", "a7a6"});
    EXPECT_EQ(BuildBlackReplyList(node, 2, list.data()), 2);
    EXPECT_EQ(node.heuristics, SH_SEASNAKE);
    EXPECT_EQ(node.heuristicsKey, 77);
    EXPECT_EQ(pos.Data().ChildSlot(node.halfMovesLeft).heuristicsKey, 77);
}

TEST(BuildBlackReplyList, ReEntryMarkerNamesTheOutermostNode)
{
    TestPosition pos("Kh1 Rc2 ka8 pa7", BlackToMove(8));
    TThreadAnalysisData& data = pos.Data();
    TChessboard& node = pos.Node();
    std::vector<TMove> list = Replies({"a8b8", "a7a6"});

    // Outermost call: the byte is 1 while it runs and 0 afterwards, the pointer its node.
    EXPECT_EQ(BuildBlackReplyListVerified(node, 2, list.data()), 2);
    EXPECT_EQ(data.m_bInBlackReplyBuilder, 0);
    EXPECT_EQ(data.m_pBlackReplyBuilderNode, &node);

    // Nested inside another builder: the outer node stays, the byte stays 1.
    TChessboard outer = node;
    data.m_bInBlackReplyBuilder = 1;
    data.m_pBlackReplyBuilderNode = &outer;
    list = Replies({"a8b8", "a7a6"});
    EXPECT_EQ(BuildBlackReplyList(node, 2, list.data()), 2);
    EXPECT_EQ(data.m_bInBlackReplyBuilder, 1);
    EXPECT_EQ(data.m_pBlackReplyBuilderNode, &outer);
    data.m_bInBlackReplyBuilder = 0;
}

TEST(TBlackReplyBuilderScope, RestoresByteSetAndKeyWhenAStageThrows)
{
    TestPosition pos("Kh1 Rc2 ka8 pa7", BlackToMove(8));
    TThreadAnalysisData& data = pos.Data();
    TChessboard& node = pos.Node();
    node.heuristics = SH_FINDFORCEDMATE | SH_SEASNAKE;
    node.heuristicsKey = 99;
    try {
        TBlackReplyBuilderScope scope(node, true);
        EXPECT_EQ(data.m_bInBlackReplyBuilder, 1);
        EXPECT_EQ(data.m_pBlackReplyBuilderNode, &node);
        node.heuristics = SH_FINDFORCEDMATE;  // as the entry narrows it
        node.heuristicsKey = 18;
        throw std::runtime_error("a search below the builder failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(data.m_bInBlackReplyBuilder, 0);
    EXPECT_EQ(node.heuristics, SH_FINDFORCEDMATE | SH_SEASNAKE);
    EXPECT_EQ(node.heuristicsKey, 99);

    // Without the restore (the verified forms) set and key stay as they are.
    try {
        TBlackReplyBuilderScope scope(node, false);
        node.heuristics = SH_FINDFORCEDMATE;
        throw std::runtime_error("again");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(data.m_bInBlackReplyBuilder, 0);
    EXPECT_EQ(node.heuristics, SH_FINDFORCEDMATE);
}

TEST(BuildBlackReplyList, KeyWhiteFigureTargetFollowsTheKeySquare)
{
    TestPosition pos("Kh1 Rc2 ka8 pa7", BlackToMove(8));
    TThreadAnalysisData& data = pos.Data();
    std::vector<TMove> list = Replies({"a8b8", "a7a6"});
    // Without SH_KEYWHITEFIGURE in the set the target is none, stored only while a key square is set.
    data.m_ucKeyWhiteFigureSquare = 255;
    data.m_ucKeyFigureReplySquare = 5;
    BuildBlackReplyList(pos.Node(), 2, list.data());
    EXPECT_EQ(data.m_ucKeyFigureReplySquare, 5);
    data.m_ucKeyWhiteFigureSquare = Sq("c2");
    BuildBlackReplyList(pos.Node(), 2, list.data());
    EXPECT_EQ(data.m_ucKeyFigureReplySquare, kNoSquare);
}

TEST(BuildBlackReplyList, IllegalRepliesAreCutLegalOnesKept)
{
    // The rook on e7 is pinned to its king along the e-file.
    TestPosition pos("Kh1 Re1 ke8 re7 pa7", BlackToMove(8));
    std::vector<TMove> list = Replies({"e7d7", "a7a6", "e7f7", "e8d8", "e7e6"});
    const int n = BuildBlackReplyList(pos.Node(), 5, list.data());
    ASSERT_EQ(n, 3);
    std::vector<std::string> kept = Kept(list, n);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"a7a6", "e7e6", "e8d8"}));
    EXPECT_EQ(list[3].score, kDroppedMoveScore);
    EXPECT_EQ(list[4].score, kDroppedMoveScore);
}

TEST(BuildBlackReplyList, AllIllegalYieldsNothing)
{
    TestPosition pos("Kh1 Re1 ke8 re7", BlackToMove(8));
    for (auto build : {BuildBlackReplyList, BuildBlackReplyListVerified, BuildBlackReplyListVerifiedStoreRefutation}) {
        std::vector<TMove> list = Replies({"e7d7", "e7f7", "e7a7"});
        EXPECT_EQ(build(pos.Node(), 3, list.data()), 0);
        for (const TMove& m : list)
            EXPECT_EQ(m.score, kDroppedMoveScore);
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
    }
    std::vector<TMove> none;
    EXPECT_EQ(BuildBlackReplyList(pos.Node(), 0, none.data()), 0);
}

TEST(BuildBlackReplyList, RefutingReplyComesFirst)
{
    // Taking the bishop leaves White a lone knight against king and rook: make-move refutes.
    TestPosition pos("Kh1 Bd4 Nb1 ke8 rd8", BlackToMove(8));
    // The closing material tests would end the list at its first reply: this is about make-move.
    pos.Problem().m_bNoMoveVerdicts = true;
    for (auto build : {BuildBlackReplyList, BuildBlackReplyListVerifiedStoreRefutation}) {
        pos.Problem().RefutationMove()->store(kSentinel);
        std::vector<TMove> list = Replies({"e8f8", "e8e7", "d8d4", "e8f7"});
        list[3].score = 9;
        EXPECT_EQ(build(pos.Node(), 4, list.data()), 1);
        EXPECT_EQ(MoveTexts(list.data(), 1)[0], "d8d4");
        EXPECT_EQ(list[3].score, 9);  // not reached
        // Result 1 stores nothing.
        EXPECT_TRUE(SameEntry(pos.Problem().RefutationMove()->load(), kSentinel));
        EXPECT_EQ(pos.Data().m_bInBlackReplyBuilder, 0);
    }
}

namespace {

// Plays the moves by hand from the end of the position's line (White and Black in turn); returns
// the last node.
TChessboard& PlayLineByHand(TestPosition& pos, std::initializer_list<std::pair<const char*, const char*>> moves)
{
    for (const auto& m : moves)
        pos.PlayByHand(m.first, m.second);
    return *pos.last;
}

PositionOptions WhiteRoot(uint16_t halfMoves)
{
    PositionOptions o;
    o.halfMoves = halfMoves;
    o.problem = true;
    o.keepOfficers = false;
    return o;
}

void SetQuickMode(TestPosition& pos, bool quick) { pos.Problem().m_bQuickModeOff.store(quick ? 0 : 1); }

}  // namespace

TEST(BuildBlackReplyList, CastlingRightsKeepARookReturnFromRepeating)
{
    struct Case {
        const char* name;
        const char* position;
        int expected;
    };
    // The white knight goes b1-c3-b1 while the h8 rook goes to g8 and back. With the king on e8
    // the h8 rook has lost its right (2 against 3), so no earlier position is equal; with the king
    // on d8 the root position repeats.
    const Case cases[] = {
        {"KingAtHome", "Ka1 Nb1 ke8 ra8 rh8", 2},
        {"KingAway", "Ka1 Nb1 kd8 ra8 rh8", kNodeRepetition},
    };
    // The basic form shares the repetition stage.
    for (auto build : {BuildBlackReplyList, BuildBlackReplyListBasic}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TestPosition pos(c.position, WhiteRoot(9));
            SetQuickMode(pos, true);
            TChessboard& node = PlayLineByHand(pos, {{"b1", "c3"}, {"h8", "g8"}, {"c3", "b1"}});
            ASSERT_EQ(node.halfMovesLeft, 6);
            std::vector<TMove> list = Replies({"g8h8", "a8b8"});
            EXPECT_EQ(build(node, 2, list.data()), c.expected);
            if (c.expected == kNodeRepetition) {
                EXPECT_GE(pos.Data().m_ausPlyValue[node.halfMovesLeft], 9);
            }
        }
    }
}

TEST(BuildBlackReplyListVerifiedStoreRefutation, QuickModeRepetitionEndsAtOnceAndIsStored)
{
    TestPosition pos("Ka1 Nb1 kd8 ra8 rh8", WhiteRoot(9));
    SetQuickMode(pos, true);
    // A lone knight cannot mate: the closing material tests would judge the first reply.
    pos.Problem().m_bNoMoveVerdicts = true;
    TChessboard& node = PlayLineByHand(pos, {{"b1", "c3"}, {"h8", "g8"}, {"c3", "b1"}});
    pos.Problem().RefutationMove()->store(kSentinel);
    std::vector<TMove> list = Replies({"a8b8", "g8h8", "a8a7"});
    list[1].score = 17;
    list[2].score = 23;
    EXPECT_EQ(BuildBlackReplyListVerifiedStoreRefutation(node, 3, list.data()), kNodeRepetition);
    EXPECT_TRUE(SameEntry(pos.Problem().RefutationMove()->load(), list[1]));
    EXPECT_EQ(list[2].score, 23);  // the call ended before it
    EXPECT_GE(pos.Data().m_ausPlyValue[node.halfMovesLeft], 9);
}

namespace {

// Outside quick repetition mode, a node with 20 half-moves left whose reply returns the black rook
// to h8: four half-moves after the root (near) or six (far).
struct RepetitionLine {
    explicit RepetitionLine(bool far) : pos("Kh1 Ra2 kd5 rh8 pb7", WhiteRoot(far ? 25 : 23))
    {
        SetQuickMode(pos, false);
        if (far)
            node = &PlayLineByHand(pos, {{"a2", "b2"}, {"h8", "g8"}, {"b2", "c2"}, {"g8", "f8"}, {"c2", "a2"}});
        else
            node = &PlayLineByHand(pos, {{"a2", "b2"}, {"h8", "g8"}, {"b2", "a2"}});
        pos.Problem().RefutationMove()->store(kSentinel);
    }
    TestPosition pos;
    TChessboard* node = nullptr;
};

}  // namespace

TEST(BuildBlackReplyList, FarRepetitionScoresLowAndGoesOn)
{
    RepetitionLine line(true);
    ASSERT_EQ(line.node->halfMovesLeft, 20);
    std::vector<TMove> list = Replies({"b7b6", "f8h8", "d5e5"});
    const int n = BuildBlackReplyListVerifiedStoreRefutation(*line.node, 3, list.data());
    ASSERT_EQ(n, 3);
    EXPECT_EQ(MoveTexts(list.data(), 1)[0], "f8h8");
    EXPECT_EQ(static_cast<int8_t>(list[0].score), -128);
    // A far repetition stores nothing.
    EXPECT_TRUE(SameEntry(line.pos.Problem().RefutationMove()->load(), kSentinel));
}

TEST(BuildBlackReplyList, NearRepetitionEndsAfterTheLoop)
{
    RepetitionLine line(false);
    ASSERT_EQ(line.node->halfMovesLeft, 20);
    TThreadAnalysisData& data = line.pos.Data();
    std::vector<TMove> list = Replies({"b7b6", "g8h8", "d5e5"});
    list[2].score = 33;
    EXPECT_EQ(BuildBlackReplyList(*line.node, 3, list.data()), kNodeRepetition);
    EXPECT_EQ(static_cast<int8_t>(list[0].score), -1);  // scored before the repetition: a pawn step
    EXPECT_EQ(list[2].score, 33);                       // not scored after it
    // Each reply's make-move clears the node's entry; the verdict raises it to the repetition.
    EXPECT_EQ(data.m_ausPlyValue[20], 23);
}

TEST(BuildBlackReplyListVerifiedStoreRefutation, LastNearRepetitionIsTheStoredRefutation)
{
    RepetitionLine line(false);
    // The same reply twice, told apart by its score byte: each near repetition stores its entry.
    std::vector<TMove> list = Replies({"g8h8", "b7b6", "g8h8", "d5e5"});
    list[0].score = 11;
    list[2].score = 22;
    EXPECT_EQ(BuildBlackReplyListVerifiedStoreRefutation(*line.node, 4, list.data()), kNodeRepetition);
    EXPECT_TRUE(SameEntry(line.pos.Problem().RefutationMove()->load(), list[2]));
    EXPECT_EQ(line.pos.Problem().RefutationMove()->load().score, 22);

    // The verified form without the store gives the same answer and leaves the move alone.
    line.pos.Problem().RefutationMove()->store(kSentinel);
    list = Replies({"g8h8", "b7b6", "g8h8", "d5e5"});
    EXPECT_EQ(BuildBlackReplyListVerified(*line.node, 4, list.data()), kNodeRepetition);
    EXPECT_TRUE(SameEntry(line.pos.Problem().RefutationMove()->load(), kSentinel));
}

TEST(BuildBlackReplyList, ShortLineOutsideQuickModeSkipsTheRepetitionStage)
{
    // With 12 half-moves left the stage does not run: the returning rook is an ordinary reply.
    TestPosition pos("Kh1 Ra2 kd5 rh8 pb7", WhiteRoot(15));
    SetQuickMode(pos, false);
    TChessboard& node = PlayLineByHand(pos, {{"a2", "b2"}, {"h8", "g8"}, {"b2", "a2"}});
    ASSERT_EQ(node.halfMovesLeft, 12);
    std::vector<TMove> list = Replies({"b7b6", "g8h8"});
    EXPECT_EQ(BuildBlackReplyList(node, 2, list.data()), 2);
    // The returning rook checks (fine -6), reaches the white king's file (fine -1) and goes
    // first; no repetition mark.
    EXPECT_EQ(Kept(list, 2), (std::vector<std::string>{"g8h8", "b7b6"}));
    EXPECT_EQ(static_cast<int8_t>(list[0].score), -7);
    EXPECT_EQ(list[1].score, 0);
}

namespace {

// The position after a move played by hand on `from`, linked to it, with `halfMoves` left.
TChessboard MovedByHand(TChessboard& from, const char* a, const char* b, uint16_t halfMoves)
{
    TChessboard n = from;
    n.parent = &from;
    n.squares[Sq(b)] = n.squares[Sq(a)];
    n.squares[Sq(a)] = 0;
    n.lastMove = MakeMove(Sq(a), Sq(b));
    n.halfMovesLeft = halfMoves;
    return n;
}

}  // namespace

// A repetition of a position with 599 half-moves left, met at a node with 14: the position with
// 599 half-moves left has no node-stack slot above it (the stack ends at 599), so it is found by
// the walk up the line. It repeats nothing earlier, so the reply gets no verdict.
TEST(BuildBlackReplyList, RepetitionOfATaskOf599HalfMovesStaysInsideTheNodeStack)
{
    TestPosition pos("Kh1 Ra2 kd5 rh8 pb7", WhiteRoot(15));
    SetQuickMode(pos, false);
    pos.Problem().m_shOriginalPlies = 599;
    TChessboard start = pos.Node();
    start.parent = nullptr;
    start.halfMovesLeft = 599;
    start.taskHalfMoves = 599;
    TChessboard afterWhite = MovedByHand(start, "a2", "b2", 598);
    TChessboard afterBlack = MovedByHand(afterWhite, "h8", "g8", 597);
    TChessboard node = MovedByHand(afterBlack, "b2", "a2", 14);
    std::vector<TMove> list = Replies({"b7b6", "g8h8"});
    EXPECT_EQ(BuildBlackReplyList(node, 2, list.data()), 2);
    // The returning rook checks (fine -6), reaches the white king's file (fine -1) and goes
    // first; no repetition mark.
    EXPECT_EQ(Kept(list, 2), (std::vector<std::string>{"g8h8", "b7b6"}));
    EXPECT_EQ(static_cast<int8_t>(list[0].score), -7);
    EXPECT_EQ(static_cast<int8_t>(list[1].score), -1);  // a pawn step far from the first rank
}

// The king steps into attack are dropped as make-move drops them, and every other reply keeps
// the score it gets in the list without those steps; the large forms deep in a long task, where
// the stages that need 14 or more half-moves run, and the basic form. No reply refutes White's
// move at once (White keeps a rook), so every list is sorted and cut.
TEST(BuildBlackReplyList, KingStepsIntoAttackAreDroppedAndTheOtherScoresStay)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
    };
    const Case cases[] = {
        {"QueenTwoSquaresOff", "Ka1 Qd4 Rh1 ke6 pa7", 16},
        {"RookCheckAlongTheRank", "Kh1 Ra6 Rb2 ke6 nc7 pg7", 20},
        {"KingsOppositeWithABishop", "Ke4 Bg4 Rh1 ke6 pb7 nb8", 24},
        {"PinnedDefender", "Kh1 Qe1 Rf1 ke7 be6 ph7", 14},
    };
    using Builder = int (*)(TChessboard&, int, TMove*);
    const Builder builders[] = {BuildBlackReplyList, BuildBlackReplyListVerified, BuildBlackReplyListBasic};
    for (const Case& c : cases) {
        for (const Builder build : builders) {
            SCOPED_TRACE(c.name);
            TestPosition pos(c.pieces, BlackToMove(c.halfMoves));
            TChessboard& node = pos.Node();
            TMove moves[kMaxSideMoves];
            const int count = GenerateAllBlackMoves(node, moves);
            std::vector<TMove> full(moves, moves + count), others;
            for (const TMove& m : full)
                if (TestBlackKingStep(node, m) != BlackKingStep::IntoAttack)
                    others.push_back(m);
            ASSERT_LT(others.size(), full.size());
            const int kept = build(node, count, full.data());
            const int keptOthers = build(node, static_cast<int>(others.size()), others.data());
            ASSERT_GT(kept, 0);
            ASSERT_EQ(kept, keptOthers);
            for (int i = kept; i < count; ++i)
                EXPECT_EQ(full[i].score, kDroppedMoveScore);
            // The same moves with the same scores; equal scores may come in either order.
            auto scored = [](const std::vector<TMove>& list, int n) {
                std::vector<std::string> texts = MoveTexts(list.data(), n);
                for (int i = 0; i < n; ++i)
                    texts[i].append(" ").append(std::to_string(static_cast<int8_t>(list[i].score)));
                std::sort(texts.begin(), texts.end());
                return texts;
            };
            EXPECT_EQ(scored(full, kept), scored(others, kept));
            for (int i = 1; i < kept; ++i)
                EXPECT_LE(static_cast<int8_t>(full[i - 1].score), static_cast<int8_t>(full[i].score));
        }
    }
}
