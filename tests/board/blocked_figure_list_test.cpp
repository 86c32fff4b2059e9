/*
 * Checks how a list of blocked black figures is built, kept in step and queried. The list lives in
 * two places: the thread data holds the count, the squares and each entry's square at the root,
 * while the board node holds an eight-slot array and a heuristic bit. The helpers fill only the
 * thread side; applying, setting or adding squares must then bring the node into line with it. The
 * query tests cover index lookup, adjacency, touching and counts by kind, including where an
 * answer comes from stored data and not from the board. Half-moves count down from the root, so a
 * smaller number means a node further down the line.
 */
#include "board/blocked_figure_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/test_position.h"

namespace {

// Writes only the thread's count and squares. The node's own array and heuristic bit stay as they
// were, so a test that needs them must call ApplyBlockedFigureList or set them itself.
void SetThreadList(TThreadAnalysisData& data, std::initializer_list<const char*> squares)
{
    // The count doubles as the write index, so it has to start from zero for a second call to
    // replace the list and not extend it.
    data.m_ucTrackedFigureCount = 0;
    for (const char* s : squares)
        data.m_aucTrackedFigureSquares[data.m_ucTrackedFigureCount++] = Sq(s);
}

void SetExtraSquares(TThreadAnalysisData& data, std::initializer_list<const char*> squares)
{
    data.m_ucExtraBlockedCount = 0;
    for (const char* s : squares)
        data.m_aucExtraBlockedSquares[data.m_ucExtraBlockedCount++] = Sq(s);
}

}  // namespace

// The list names squares as they are at the node, so the root square has to be found by walking
// the played moves backwards: e6 came from d7, and d7 from c8.
TEST(ApplyBlockedFigureList, TracesEachListedSquareBackToItsRootSquare)
{
    // Eight half-moves at the root less two moves played by hand give the 6 expected below as the
    // list's ply.
    TestPosition p("Ke1 ke8 bc8 pa7", {.halfMoves = 8, .task = 8});
    p.PlayByHand("c8", "d7");
    TChessboard& node = p.PlayByHand("d7", "e6");
    SetThreadList(p.Data(), {"e6", "a7"});
    ApplyBlockedFigureList(node);
    EXPECT_EQ(p.Data().m_aucTrackedFigureInfo[0], Sq("c8"));
    EXPECT_EQ(p.Data().m_aucTrackedFigureInfo[1], Sq("a7"));  // untouched: its own origin
    EXPECT_EQ(p.Data().m_bTrackedAtRoot, 0);
    EXPECT_EQ(p.Data().m_usTrackedListPly, 6);
    EXPECT_EQ(p.Data().m_ucBlockedFigureEvents, 1);  // the bishop
}

// Starts with two entries and offers four extras: b7 is listed already and the second c7 repeats
// the first, so only c7 and h8 go in and the count becomes 2 + 2 = 4.
TEST(ApplyBlockedFigureList, AppendsExtraSquaresOnceWhileThereIsRoom)
{
    TestPosition p("Ke1 ke8 pa7 pb7 nc7 rh8", {.halfMoves = 9, .task = 9});
    TThreadAnalysisData& data = p.Data();
    SetThreadList(data, {"a7", "b7"});
    SetExtraSquares(data, {"b7", "c7", "h8", "c7"});
    ApplyBlockedFigureList(p.Node());
    ASSERT_EQ(data.m_ucTrackedFigureCount, 4);
    // Slots past the count must hold kNoSquare, because the whole eight-byte array is compared and
    // not just the four used entries.
    const uint8_t expected[8] = {Sq("a7"), Sq("b7"), Sq("c7"), Sq("h8"), kNoSquare, kNoSquare, kNoSquare, kNoSquare};
    EXPECT_EQ(std::memcmp(p.Node().blockedFigures, expected, 8), 0);
    EXPECT_EQ(data.m_aucTrackedFigureSquares[2], Sq("c7"));
    EXPECT_EQ(data.m_aucTrackedFigureInfo[3], Sq("h8"));  // at the root: the square itself
    EXPECT_EQ(data.m_ucBlockedFigureEvents, 1);           // the appended knight
    // The pawns on a7 and b7 set this flag, which later decides whether AddBlockedFigureSquare
    // accepts a pawn below the root.
    EXPECT_EQ(data.m_bTrackedBlackPawn, 1);
    EXPECT_EQ(data.m_bTrackedAtRoot, 1);
    // The key has to match the node's new list, so applying the list must also refresh the key.
    EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));

    // A full list takes no extra square.
    SetThreadList(data, {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"});
    ApplyBlockedFigureList(p.Node());
    EXPECT_EQ(data.m_ucTrackedFigureCount, 8);
    EXPECT_EQ(p.Node().blockedFigures[7], Sq("h1"));
}

// A count of 200 stands for a value far beyond the eight slots. The code that applies the list and
// the queries must each limit it for themselves.
TEST(ApplyBlockedFigureList, ReadsNoMoreThanEightEntries)
{
    TestPosition p("Ke1 ke8", {.halfMoves = 9, .task = 9});
    TThreadAnalysisData& data = p.Data();
    SetThreadList(data, {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"});
    data.m_ucTrackedFigureCount = 200;
    data.m_ucExtraBlockedCount = 200;
    ApplyBlockedFigureList(p.Node());
    EXPECT_EQ(data.m_ucTrackedFigureCount, 8);
    // ApplyBlockedFigureList has just cut the count to 8, so it is raised again to make the
    // queries face the oversized value.
    data.m_ucTrackedFigureCount = 200;
    // h1 is the eighth entry, so a match here proves that the limit does not stop one slot short.
    p.Node().lastMove.to = Sq("h1");
    EXPECT_TRUE(IsLastMoveToBlockedFigureSquare(p.Node()));
    EXPECT_TRUE(IsSquareNextToBlockedFigure(p.Node(), Sq("h2")));
    // Of the eight listed squares only e1 is occupied, by the white king, so there is no rook or
    // queen to count.
    EXPECT_EQ(CountBlockedRooksAndQueens(p.Node()), 0);
}

// Stage 2 must leave the node and the thread list alone, while stage 1 with the same arguments
// fills both and switches the heuristic on.
TEST(SetBlockedFigureList, ChangesNothingOnALaterPass)
{
    TestPosition p("Ke1 ke8 rh8", {.halfMoves = 9, .task = 9});
    p.Node().relaxationStage = 2;
    // A full copy allows a byte-for-byte comparison, which also catches a change to a field that
    // the test does not name.
    const TChessboard before = p.Node();
    const uint8_t squares[1] = {Sq("h8")};
    SetBlockedFigureList(p.Node(), 1, squares);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
    EXPECT_FALSE(p.Node().heuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 0);

    p.Node().relaxationStage = 1;
    SetBlockedFigureList(p.Node(), 1, squares);
    EXPECT_TRUE(p.Node().heuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 1);
    EXPECT_EQ(p.Node().blockedFigures[0], Sq("h8"));
}

TEST(BlockedFigureList, SmallQuestions)
{
    TestPosition p("Ke1 ke8 rh8 qd8 nb8", {.halfMoves = 9, .task = 9});
    TChessboard& node = p.Node();
    // Nothing listed yet: no index, and the questions need the heuristic.
    EXPECT_EQ(FindBlockedFigureIndex(node, Sq("h8")), kNoSquare);
    EXPECT_EQ(FindBlockedFigureIndex(node, kNoSquare), kNoSquare);
    // The last move's target and the hand-written entry agree on h8, yet the answers below are
    // false: without the heuristic bit a matching list is not enough.
    node.lastMove.to = Sq("h8");
    p.Data().m_ucTrackedFigureCount = 1;
    node.blockedFigures[0] = Sq("h8");
    EXPECT_FALSE(IsLastMoveToBlockedFigureSquare(node));
    EXPECT_FALSE(IsSquareNextToBlockedFigure(node, Sq("g7")));

    const uint8_t squares[3] = {Sq("h8"), Sq("d8"), Sq("b8")};
    SetBlockedFigureList(node, 3, squares);
    // Indexes follow the order in which the squares were passed, so h8 is 0, d8 is 1 and b8 is 2.
    EXPECT_EQ(FindBlockedFigureIndex(node, Sq("d8")), 1);
    EXPECT_EQ(FindBlockedFigureIndex(node, Sq("a8")), kNoSquare);
    EXPECT_TRUE(IsLastMoveToBlockedFigureSquare(node));
    node.lastMove.to = Sq("g8");
    EXPECT_FALSE(IsLastMoveToBlockedFigureSquare(node));
    // g7 touches h8 diagonally. The next line shows that a listed square also counts as next to
    // itself, and f6 fails because it lies two files from both d8 and h8.
    EXPECT_TRUE(IsSquareNextToBlockedFigure(node, Sq("g7")));
    EXPECT_TRUE(IsSquareNextToBlockedFigure(node, Sq("d8")));
    EXPECT_FALSE(IsSquareNextToBlockedFigure(node, Sq("f6")));
    // The rook and the queen, plus those the set-up set aside.
    EXPECT_EQ(CountBlockedRooksAndQueens(node), 2);
    // The auxiliary number is added to what the list yields, 2 + 1 = 3; the knight on b8
    // contributes nothing.
    p.Data().m_ucRookQueenBlockAux = 1;
    EXPECT_EQ(CountBlockedRooksAndQueens(node), 3);
}

// Touching depends on how the listed piece moves, not on plain adjacency: a knight on d4 touches
// f5 but not the neighbouring d5.
TEST(DoesBlockedFigureTouchSquare, ByThePieceOnTheListedSquare)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* listed;
        const char* square;
        bool touches;
    };
    const Case cases[] = {
        {"QueenDiagonally", "Ke1 ke8 qd4", "d4", "e5", true},
        {"QueenStraight", "Ke1 ke8 qd4", "d4", "d5", true},
        {"RookDiagonallyDoesNot", "Ke1 ke8 rd4", "d4", "e5", false},
        {"RookStraight", "Ke1 ke8 rd4", "d4", "d3", true},
        {"KnightJump", "Ke1 ke8 nd4", "d4", "f5", true},
        {"KnightNextToItDoesNot", "Ke1 ke8 nd4", "d4", "d5", false},
        {"EntryOnTheSquareIgnored", "Ke1 ke8 qd4", "d4", "d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .task = 9});
        // Only the thread list is set here, so the query must work from it without the node's
        // array.
        SetThreadList(p.Data(), {c.listed});
        EXPECT_EQ(DoesBlockedFigureTouchSquare(p.Node(), Sq(c.square)), c.touches);
    }
}

// At the root the counts come from the stored bytes, in the order queen, rook, bishop, knight. The
// board has one of each, so answers of 1 to 4 can only come from storage.
TEST(CountBlockedBlackFigures, RootAnswersTheStoredCountAndNothingUncounted)
{
    TestPosition p("Ke1 ke8 qd8 rh8 bc8 nb8", {.halfMoves = 9, .task = 9});
    TChessboard& root = p.Node();
    // 255: not counted yet.
    EXPECT_EQ(CountBlockedBlackQueens(root), 0);
    EXPECT_EQ(CountBlockedBlackRooks(root), 0);
    EXPECT_EQ(CountBlockedBlackBishops(root), 0);
    EXPECT_EQ(CountBlockedBlackKnights(root), 0);
    const uint8_t stored[4] = {1, 2, 3, 4};
    std::memcpy(p.Data().m_aucBlockedBlackCounts, stored, 4);
    EXPECT_EQ(CountBlockedBlackQueens(root), 1);
    EXPECT_EQ(CountBlockedBlackRooks(root), 2);
    EXPECT_EQ(CountBlockedBlackBishops(root), 3);
    EXPECT_EQ(CountBlockedBlackKnights(root), 4);
}

// Below the root the stored knight count of 1 must not be repeated blindly: the listed b8 now
// holds the white knight that captured there, so the answer is 0.
TEST(CountBlockedBlackFigures, SkipsAListedFigureCapturedInTheLine)
{
    TestPosition p("Ke1 Nc6 ke8 nb8", {.halfMoves = 9, .task = 9});
    p.Data().m_aucBlockedBlackCounts[3] = 1;
    SetThreadList(p.Data(), {"b8"});
    TChessboard& node = p.PlayByHand("c6", "b8");
    EXPECT_EQ(CountBlockedBlackKnights(node), 0);
}

namespace {

// A root of an 8-half-move task whose thread list is empty and the heuristic off.
struct ListCase {
    const char* name;
    bool heuristicOn;    // SH_DONTLETFIGUREUNBLOCK set before the call
    bool belowRoot;      // asked one half-move below the root
    bool pawnsIncluded;  // the list's pawns-included flag before the call
    uint8_t listed;      // squares on the thread's list (and the node's) before the call
    const char* square;
    // Zero-based slot of the new entry, or -1 when the square is refused.
    int index;  // the answer
    uint8_t pawnsAfter;
};

// Black: rooks a8 and h8, pawn b7; the list entries before the call stand on the first rank.
const ListCase kListCases[] = {
    {"FirstUseAtRootAddsAFigure", false, false, false, 0, "a8", 0, 0},
    {"FirstUseBelowRootAddsAFigure", false, true, false, 0, "a8", 0, 0},
    {"ActiveListAppends", true, true, false, 2, "h8", 2, 0},
    {"SquareListedAlreadyIsRefused", true, true, false, 2, "a1", -1, 0},
    {"NinthSquareIsRefused", true, true, true, 8, "h8", -1, 1},
    {"PawnBelowRootWithoutPawnsIsRefused", true, true, false, 1, "b7", -1, 0},
    {"PawnBelowRootWithPawnsIsAdded", true, true, true, 1, "b7", 1, 1},
    {"PawnOnFirstUseBelowRootOpensTheList", false, true, false, 0, "b7", 0, 1},
    {"PawnAtRootOpensTheList", true, false, false, 1, "b7", 1, 1},
};

// Each row of kListCases becomes one test, which sets up the list state by hand so that first use,
// appending and refusal can be told apart.
class AddBlockedFigureSquareTest : public testing::TestWithParam<ListCase> {};

}  // namespace

TEST_P(AddBlockedFigureSquareTest, Answers)
{
    const ListCase& c = GetParam();
    TestPosition p("Kd1 kd8 ra8 rh8 pb7", {.halfMoves = 8, .task = 8});
    // The king's step uses one half-move, leaving 7, and moves no figure that the cases add, so
    // every added square is also its own root square.
    TChessboard& node = c.belowRoot ? p.PlayByHand("d8", "e8") : p.Node();
    TThreadAnalysisData& data = p.Data();
    std::memset(node.blockedFigures, kNoSquare, sizeof node.blockedFigures);
    data.m_ucTrackedFigureCount = c.listed;
    for (uint8_t i = 0; i < c.listed; ++i)
        data.m_aucTrackedFigureSquares[i] = node.blockedFigures[i] = i;  // a1, b1, ...
    data.m_bTrackedBlackPawn = c.pawnsIncluded;
    // These two values describe a list begun at the root. If they survive the call, the list was
    // not restarted.
    data.m_bTrackedAtRoot = 1;
    data.m_usTrackedListPly = 8;
    if (c.heuristicOn)
        node.heuristics |= SH_DONTLETFIGUREUNBLOCK;

    const int index = AddBlockedFigureSquare(node, Sq(c.square));
    EXPECT_EQ(index, c.index);
    EXPECT_NE(node.heuristics & SH_DONTLETFIGUREUNBLOCK, 0u);
    EXPECT_EQ(data.m_bTrackedBlackPawn, c.pawnsAfter);
    // A successful add goes to the end of the list, so the new count is the index plus one, and
    // the thread and the node must hold the square in the same slot. A refusal leaves the count
    // alone.
    if (index >= 0) {
        EXPECT_EQ(data.m_ucTrackedFigureCount, index + 1);
        EXPECT_EQ(data.m_aucTrackedFigureSquares[index], Sq(c.square));
        EXPECT_EQ(data.m_aucTrackedFigureInfo[index], Sq(c.square));
        EXPECT_EQ(node.blockedFigures[index], Sq(c.square));
    } else {
        EXPECT_EQ(data.m_ucTrackedFigureCount, c.listed);
    }
    // Only a first use below the root starts the list at the node.
    const bool startsHere = !c.heuristicOn && c.belowRoot;
    // A list started one move below the root records 8 - 1 = 7 half-moves and clears the root
    // flag; in the other cases the preset 8 and 1 remain.
    EXPECT_EQ(data.m_usTrackedListPly, startsHere ? 7 : 8);
    EXPECT_EQ(data.m_bTrackedAtRoot, startsHere ? 0 : 1);
}

// GoogleTest builds the test names from this string, so case names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BlockedFigureList, AddBlockedFigureSquareTest, testing::ValuesIn(kListCases),
    [](const auto& test) { return std::string(test.param.name); });

// White's king moves lie between the bishop's two steps, so the walk back from e6 must pass over
// them to reach d7 and then c8. The rook never moved and keeps a8.
TEST(AddBlockedFigureSquare, RootSquareOfAFigureThatMovedTwiceIsItsSquareAtTheRoot)
{
    TestPosition p("Ke1 ke8 bc8 ra8", {.halfMoves = 8, .task = 8});
    p.PlayByHand("c8", "d7");
    p.PlayByHand("e1", "e2");
    p.PlayByHand("d7", "e6");
    TChessboard& node = p.PlayByHand("e2", "e1");
    // With the bit already on, both calls append to an active list and do not count as a first
    // use.
    node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(AddBlockedFigureSquare(node, Sq("e6")), 0);
    EXPECT_EQ(AddBlockedFigureSquare(node, Sq("a8")), 1);
    EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[0], Sq("e6"));
    EXPECT_EQ(p.Data().m_aucTrackedFigureInfo[0], Sq("c8"));
    EXPECT_EQ(p.Data().m_aucTrackedFigureInfo[1], Sq("a8"));
}

TEST(AddBlockedFigure, RecomputesTheKeyOnlyWhenASquareWasAdded)
{
    TestPosition p("Ke1 ke8 ra8 pb7", {.halfMoves = 8, .task = 8});
    TChessboard& node = p.PlayByHand("e1", "d1");
    // An arbitrary marker: if it is still there after a call, the key was not recomputed.
    node.heuristicsKey = 12345;
    ASSERT_EQ(AddBlockedFigure(node, Sq("a8")), 0);
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
    node.heuristicsKey = 12345;
    EXPECT_EQ(AddBlockedFigure(node, Sq("b7")), -1);  // a pawn below the root, no pawns listed
    EXPECT_EQ(AddBlockedFigure(node, Sq("a8")), -1);  // listed already
    EXPECT_EQ(node.heuristicsKey, 12345);
}

// The return value is the number added: a8, b8 and d8 make 3, while the king and the pawn are left
// out. Pawns have their own call.
TEST(AddAllBlackFiguresAsBlocked, OffersEveryOfficerInSquareOrder)
{
    TestPosition p("Ke1 ke8 ra8 nb8 qd8 pb7", {.halfMoves = 8, .task = 8});
    EXPECT_EQ(AddAllBlackFiguresAsBlocked(p.Node()), 3);
    EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[0], Sq("a8"));
    EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[2], Sq("d8"));
    EXPECT_EQ(AddAllBlackPawnsAsBlocked(p.Node()), 1);  // at the root a pawn opens the list
}
