#include "heuristics/position/single_queen_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "problems/chess_problem.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/brute_force_mate.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The record with its targets chosen: `target` in use.
void ChooseTarget(TThreadAnalysisData& data, const char* target)
{
    data.m_uiSingleQueenMateSquares[0] = target ? Sq(target) : kNoSingleQueenTarget;
    for (int i = 1; i < 4; ++i)
        data.m_uiSingleQueenMateSquares[i] = kNoSingleQueenTarget;
    data.m_ucSingleQueenMateStep = 0;
    data.m_ucSingleQueenMateState = kSingleQueenTargetsChosen;
}

uint8_t BlackMoves(const TChessboard& node, TMove* out)
{
    int count = 0;
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(node.squares[s]))
            count += GenerateBlackPieceMoves(node, static_cast<Square>(s), out + count);
    return static_cast<uint8_t>(count);
}

}  // namespace

TEST(ResetSingleQueenMateRecord, NoTargetIndexZeroTargetsOpen)
{
    TestPosition p("Ka1 kh8");
    ChooseTarget(p.Data(), "c3");
    p.Data().m_ucSingleQueenMateStep = 2;
    ResetSingleQueenMateRecord(p.Data());
    EXPECT_EQ(p.Data().m_uiSingleQueenMateSquares[0], 255);
    EXPECT_EQ(p.Data().m_ucSingleQueenMateStep, 0);
    EXPECT_EQ(p.Data().m_ucSingleQueenMateState, kSingleQueenTargetsOpen);
    EXPECT_EQ(CurrentSingleQueenTarget(p.Data()), kNoSingleQueenTarget);
}

// A black reply that moves a rook ends the line: -1 from the filter, no mate from the reply step.
TEST(FilterSingleQueenMateBlackReplies, RookMoveEndsTheLine)
{
    TestPosition p("Kc1 Qd4 kh8 ra7", {.halfMoves = 8, .problem = true});
    ChooseTarget(p.Data(), "h8");
    TMove replies[kMaxMoves];
    const uint8_t n = BlackMoves(p.Node(), replies);
    EXPECT_EQ(FilterSingleQueenMateBlackReplies(p.Node(), n, replies, Sq("h8")), -1);
    EXPECT_EQ(TrySingleQueenMateBlackReplies(p.Node()), kNodeNoMate);
}

// King moves only: the legal ones are counted and come first, the one farthest from the target
// first of all; illegal replies go last.
TEST(FilterSingleQueenMateBlackReplies, FarthestKingStepFirst)
{
    TestPosition p("Kc1 Qb6 kd5", {.halfMoves = 8, .problem = true});
    ChooseTarget(p.Data(), "h8");
    TMove replies[kMaxMoves];
    const uint8_t n = BlackMoves(p.Node(), replies);
    const int legal = FilterSingleQueenMateBlackReplies(p.Node(), n, replies, Sq("h8"));
    ASSERT_GT(legal, 1);
    EXPECT_LT(legal, n);
    // The sum of file and rank distances to h8 never grows along the legal replies.
    const auto distance = [](const TMove& m) { return (7 - FileOf(m.to)) + (7 - RankOf(m.to)); };
    for (int i = 1; i < legal; ++i)
        EXPECT_GE(distance(replies[i - 1]), distance(replies[i])) << MoveTexts(replies, legal)[i];
    for (int i = legal; i < n; ++i)
        EXPECT_EQ(replies[i].score, 255);
}

// While the targets are open a black pawn may move as well.
TEST(FilterSingleQueenMateBlackReplies, PawnMovesOnlyWhileTargetsOpen)
{
    for (const uint8_t variant : {kSingleQueenTargetsChosen, kSingleQueenTargetsOpen}) {
        SCOPED_TRACE(variant);
        TestPosition p("Kc1 Qh1 ka8 pe5", {.halfMoves = 8, .problem = true});
        ChooseTarget(p.Data(), "a8");
        p.Data().m_ucSingleQueenMateState = variant;
        TMove replies[kMaxMoves];
        const uint8_t n = BlackMoves(p.Node(), replies);
        const int legal = FilterSingleQueenMateBlackReplies(p.Node(), n, replies, Sq("a8"));
        if (variant == kSingleQueenTargetsChosen)
            EXPECT_EQ(legal, -1);
        else
            EXPECT_GT(legal, 0);
    }
}

TEST(FilterSingleQueenMateBlackReplies, NoQueenNoPawnsFails)
{
    TestPosition p("Kc1 Rh1 ka8", {.halfMoves = 8, .problem = true});
    ChooseTarget(p.Data(), "a8");
    TMove replies[kMaxMoves];
    const uint8_t n = BlackMoves(p.Node(), replies);
    EXPECT_EQ(FilterSingleQueenMateBlackReplies(p.Node(), n, replies, Sq("a8")), -1);
}

// A king more than half the remaining half-moves from the target: the line is doubtful.
TEST(TrySingleQueenMateBlackReplies, KingTooFarFromTargetIsDoubtful)
{
    TestPosition p("Kc3 Qe4 ka1", {.halfMoves = 4, .problem = true});
    ChooseTarget(p.Data(), "h8");
    EXPECT_EQ(TrySingleQueenMateBlackReplies(p.Node()), kNodeUndecided);
}

TEST(OrderSingleQueenMateWhiteMoves, KingOnTargetWithMateInOne)
{
    TestPosition p("Kg6 Qb1 kh8", {.halfMoves = 3, .problem = true});
    ChooseTarget(p.Data(), "h8");
    TMove moves[kMaxMoves];
    const uint8_t n = GenerateWhitePieceMoves(p.Node(), Sq("b1"), moves);
    EXPECT_TRUE(OrderSingleQueenMateWhiteMoves(p.Node(), n, moves, Sq("h8")));
}

// Toward the target the queen goes for the square beyond the king: keys ascend as signed bytes.
TEST(OrderSingleQueenMateWhiteMoves, SortedBySignedKey)
{
    for (const uint8_t variant : {kSingleQueenTargetsChosen, kSingleQueenTargetsOpen}) {
        SCOPED_TRACE(variant);
        TestPosition p("Kc1 Qd1 ke5", {.halfMoves = 9, .problem = true});
        ChooseTarget(p.Data(), "h8");
        p.Data().m_ucSingleQueenMateState = variant;
        TMove moves[kMaxMoves];
        const uint8_t n = GenerateWhitePieceMoves(p.Node(), Sq("d1"), moves);
        EXPECT_FALSE(OrderSingleQueenMateWhiteMoves(p.Node(), n, moves, Sq("h8")));
        for (uint8_t i = 1; i < n; ++i)
            EXPECT_LE(static_cast<int8_t>(moves[i - 1].score), static_cast<int8_t>(moves[i].score));
    }
}

// Without exactly one queen: pawn double steps first, single steps next, other men last.
TEST(OrderSingleQueenMateWhiteMoves, PawnMovesWithoutQueen)
{
    TestPosition p("Kh1 Pe2 kh8", {.halfMoves = 9, .problem = true});
    ChooseTarget(p.Data(), "h8");
    TMove moves[kMaxMoves];
    uint8_t n = GenerateWhitePieceMoves(p.Node(), Sq("h1"), moves);
    n = static_cast<uint8_t>(n + GenerateWhitePieceMoves(p.Node(), Sq("e2"), moves + n));
    EXPECT_FALSE(OrderSingleQueenMateWhiteMoves(p.Node(), n, moves, Sq("h8")));
    const auto texts = MoveTexts(moves, n);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "e2e4");
    EXPECT_EQ(texts[1], "e2e3");
    EXPECT_EQ(moves[2].score, 32);
}

// Mate in two from the task's root: the search finds the queen's mate, and with every solution
// asked for it lists each mating first move once.
TEST(TrySingleQueenMate, FindsTheMateAtTheRoot)
{
    TestPosition p("Kg6 Qb1 kh8", {.halfMoves = 3, .problem = true});
    p.Problem().m_byRunMode = 0;
    p.Node().heuristics = SH_SINGLEQUEENMATE;
    ChooseTarget(p.Data(), "h8");
    EXPECT_EQ(TrySingleQueenMate(p.Node()), kNodeMate);
    const auto texts = MoveTexts(p.Data().m_vRootSolutions.data(), static_cast<int>(p.Data().m_vRootSolutions.size()));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "b1b8"), texts.end()) << testing::PrintToString(texts);
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// A task of one half-move: the root answers a mate only with its mating move listed.
TEST(TrySingleQueenMate, TaskOfOneHalfMoveListsTheMatingMove)
{
    TestPosition p("Kg6 Qb1 kh8", {.halfMoves = 1, .problem = true});
    p.Problem().m_byRunMode = 0;
    p.Node().heuristics = SH_SINGLEQUEENMATE;
    ChooseTarget(p.Data(), "h8");
    EXPECT_EQ(TrySingleQueenMate(p.Node()), kNodeMate);
    EXPECT_EQ(MoveTexts(p.Data().m_vRootSolutions.data(), static_cast<int>(p.Data().m_vRootSolutions.size())),
        std::vector<std::string>{"b1b8"});

    TestPosition none("Ka1 Qb1 ke5", {.halfMoves = 1, .problem = true});
    none.Node().heuristics = SH_SINGLEQUEENMATE;
    ChooseTarget(none.Data(), "e5");
    EXPECT_EQ(TrySingleQueenMate(none.Node()), kNodeNoMate);
    EXPECT_TRUE(none.Data().m_vRootSolutions.empty());
}

TEST(TrySingleQueenMate, NoMateWhenTheKingEscapes)
{
    TestPosition p("Ka1 Qb1 ke5", {.halfMoves = 3, .problem = true});
    p.Node().heuristics = SH_SINGLEQUEENMATE;
    ChooseTarget(p.Data(), "e5");
    EXPECT_NE(TrySingleQueenMate(p.Node()), kNodeMate);
    EXPECT_TRUE(p.Data().m_vRootSolutions.empty());
}

// The search chooses its own targets and finds mates that the exact search by the rules confirms.
// (With the black king free in the open it may miss a mate: its targets are mate squares of the
// single-queen frame.)
TEST(TrySingleQueenMate, SolutionsAreExactMates)
{
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
    };
    for (const Case c : {Case{"Kg6 Qa2 kh8", 3}, Case{"Kc2 Qe4 ka1", 5}, Case{"Kf7 Qa1 kh7", 5}}) {
        SCOPED_TRACE(c.pieces);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .problem = true});
        p.Problem().m_byRunMode = 0;
        p.Node().heuristics = SH_SINGLEQUEENMATE;
        ResetSingleQueenMateRecord(p.Data());
        ASSERT_TRUE(BruteWhiteMates(p.Node(), c.halfMoves));
        EXPECT_EQ(TrySingleQueenMate(p.Node()), kNodeMate);
        ASSERT_FALSE(p.Data().m_vRootSolutions.empty());
        for (const TMove& m : std::vector<TMove>(p.Data().m_vRootSolutions)) {
            SCOPED_TRACE(MoveTexts(&m, 1).front());
            TChessboard& child = NextNodeSlot(p.Node());
            TMove move = m;
            ASSERT_EQ(MakeWhiteMoveQuickGui(child, move), kMoveMade);
            EXPECT_TRUE(BruteBlackIsMated(child, c.halfMoves - 1));
        }
    }
}

// On blocked single-queen frames (the black rook and bishop shut in on a1 and b1, every black
// pawn blocked) the search and the exact search by the rules agree on the answer and, with every
// solution asked for, on the set of mating first moves.
TEST(TrySingleQueenMate, AgreesWithTheExactSearchOnBlockedFrames)
{
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
    };
    const std::string frame = "Kc1 ra1 bb1 pa2 pc2 ph7 Ph6 ";
    const Case cases[] = {
        {"kh8 Qd3", 3},
        {"kh8 Qa4", 3},
        {"kg8 Qe2", 3},
        {"kg8 Qb3", 5},
        {"kh8 Qe2", 5},
    };
    for (const Case& c : cases) {
        const std::string pieces = frame + c.pieces;
        SCOPED_TRACE(pieces + " / " + std::to_string(c.halfMoves));
        TestPosition p(pieces.c_str(), {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .problem = true});
        p.Problem().m_byRunMode = 0;
        p.Node().heuristics = SH_SINGLEQUEENMATE;
        ResetSingleQueenMateRecord(p.Data());

        std::vector<std::string> keys;
        TMove moves[kMaxSideMoves];
        const int count = GenerateAllWhiteMoves(p.Node(), moves);
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(p.Node());
            TMove move = moves[i];
            if (MakeWhiteMoveQuickGui(child, move) != kMoveRefused && BruteBlackIsMated(child, c.halfMoves - 1))
                keys.push_back(MoveTexts(&moves[i], 1).front());
        }
        std::sort(keys.begin(), keys.end());

        const int8_t answer = TrySingleQueenMate(p.Node());
        EXPECT_EQ(answer == kNodeMate, !keys.empty()) << static_cast<int>(answer);
        std::vector<std::string> found =
            MoveTexts(p.Data().m_vRootSolutions.data(), static_cast<int>(p.Data().m_vRootSolutions.size()));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, keys) << static_cast<int>(answer);
    }
}

// Below the root a mating node is stored as a mate only in a task of more than 9 half-moves and
// with more than 2 half-moves left; a doubtful node (the king too far from its target) goes to
// the sub-register of its heuristic set under the same conditions.
TEST(TrySingleQueenMateRecursive, StoresOnlyInLongTasksWithThreeHalfMovesLeft)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint16_t task;
        int8_t answer;
        bool stored;
    };
    const char* mate = "Kc1 ra1 bb1 pa2 pc2 ph7 Ph6 kg8 Qe2";
    const char* far = "Kc1 ra1 bb1 pa2 pc2 ph7 Ph6 kd5 Qe2";
    const Case cases[] = {
        {"MateTaskOfTen", mate, 3, 10, kNodeMate, true},
        {"MateTaskOfNine", mate, 3, 9, kNodeMate, false},
        {"MateOneHalfMoveLeft", "Kc1 ra1 bb1 pa2 pc2 ph7 Ph6 kg8 Qe7", 1, 10, kNodeMate, false},
        {"DoubtfulTaskOfTen", far, 3, 10, kNodeUndecided, true},
        {"DoubtfulTaskOfNine", far, 3, 9, kNodeUndecided, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .task = c.task, .problem = true});
        TChessboard& node = p.Node();
        node.heuristics = SH_SINGLEQUEENMATE;
        ChooseTarget(p.Data(), "h8");
        EXPECT_EQ(TrySingleQueenMateRecursive(node), c.answer);
        if (c.answer == kNodeMate) {
            TRegisterItemValue value{};
            const bool found = FindOwnTableEntry(node, value);
            EXPECT_EQ(found, c.stored);
            if (found) {
                EXPECT_EQ(value.MovesMate, c.halfMoves);
            }
        } else {
            EXPECT_EQ(p.Problem().m_regTemporary.Lookup(c.halfMoves, node.squares, node.heuristics, node.heuristicsKey),
                c.stored ? TAggregatedTemporaryChessboardRegister::kDoubtful
                         : TAggregatedTemporaryChessboardRegister::kUnknown);
        }
    }
}
