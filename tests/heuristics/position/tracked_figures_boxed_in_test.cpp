/*
 * Checks when black figures count as walled in, and the smaller questions of safe squares, pins
 * and stuck pawns that go with it. The boxed-in tests track figures on the root, play a line by
 * replay and question the last node. That call may rewrite the node's blockedFigures, so two tests
 * look at the list itself, while the safe-square test demands an unchanged board.
 */
#include "heuristics/position/tracked_figures_boxed_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "support/tracked_figures.h"
#include "threads/thread_analysis_data.h"

namespace {

// Copies the raw array into a std::array so that EXPECT_EQ compares the entries and not addresses.
// The node's array must hold no more than eight entries; if it held fewer, the rest would stay
// zero.
std::array<uint8_t, 8> List(const TChessboard& node)
{
    std::array<uint8_t, 8> list{};
    std::copy(std::begin(node.blockedFigures), std::end(node.blockedFigures), list.begin());
    return list;
}

// The rook on a8 and the knight on b8 are walled in by black pieces once a black piece reaches a7.
constexpr const char* kBox = "Kh1 kh7 ra8 nb8 bc5 pa6 pc6 pd7";

}  // namespace

TEST(AreBlockedFiguresStillBoxedIn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        std::initializer_list<std::string_view> line;
        std::initializer_list<const char*> tracked;
        bool expected;
    };
    // In kBox the knight's jumps a6, c6 and d7 are all held by black pawns, and the bishop's
    // arrival on a7 shuts the rook's last way. Removing the d7 pawn frees the knight and with it
    // the whole answer. The move to c7 ends beside b8 but not beside a8, so the answer is false
    // even though both figures have no way out.
    const Case cases[] = {
        {"BothWalledIn", kBox, 8, {"c5a7"}, {"a8", "b8"}, true},
        {"NothingTracked", kBox, 8, {"c5a7"}, {}, false},
        {"KnightSquareOpen", "Kh1 kh7 ra8 nb8 bc5 pa6 pc6", 8, {"c5a7"}, {"a8", "b8"}, false},
        {"LastMoveBesideOnlyTheKnight", "Kh1 kh7 ra8 nb8 bd6 pa6 pc6 pd7 pa7", 8, {"d6c7"}, {"a8", "b8"}, false},
        {"TrackedFigureCaptured", "Kh1 Rb1 kh7 ra8 nb8 bc5 pa6 pc6 pd7", 9, {"b1b8", "c5a7"}, {"a8", "b8"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The half-move count also sets who begins: the lines opened by a black move use 8, the
        // one opened by White's capture uses 9.
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        TrackFigures(p, c.tracked);
        TChessboard* node = PlayLine(*p.root, c.line, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(AreBlockedFiguresStillBoxedIn(*node), c.expected);
    }
}

TEST(AreBlockedFiguresStillBoxedIn, RewritesTheNodeListUpToTheFirstMovedFigure)
{
    TestPosition p("Kh1 Rb1 kh7 ra8 nb8 bc5 pa6 pc6 pd7", {.halfMoves = 9});
    TrackFigures(p, {"a8", "b8"});
    TChessboard* node = PlayLine(*p.root, {"b1b8", "c5a7"}, MoveMakers::Replay);
    ASSERT_NE(node, nullptr);
    // Fills the list with a marker value, so that entries the call writes can be told from those
    // it leaves alone.
    std::fill(std::begin(node->blockedFigures), std::end(node->blockedFigures), uint8_t{60});
    EXPECT_FALSE(AreBlockedFiguresStillBoxedIn(*node));
    // The rook is still on a8 and is written first. The knight on b8 was captured, so its entry
    // becomes kNoSquare and the walk ends there, leaving the other six markers in place.
    EXPECT_EQ(List(*node), (std::array<uint8_t, 8>{Sq("a8"), kNoSquare, 60, 60, 60, 60, 60, 60}));
}

// The king move ends on g7, next to neither a8 nor b8, so the answer must come before the list is
// touched.
TEST(AreBlockedFiguresStillBoxedIn, LastMoveFarFromEveryFigureLeavesTheListAlone)
{
    TestPosition p(kBox, {.halfMoves = 8});
    TrackFigures(p, {"a8", "b8"});
    TChessboard* node = PlayMove(*p.root, "h7g7", MoveMakers::Replay);
    ASSERT_NE(node, nullptr);
    std::fill(std::begin(node->blockedFigures), std::end(node->blockedFigures), uint8_t{60});
    const TChessboard before = *node;
    EXPECT_FALSE(AreBlockedFiguresStillBoxedIn(*node));
    EXPECT_TRUE(SameBoardFields(*node, before));
    EXPECT_EQ(List(*node), List(before));
}

TEST(MovedBlackFigureHasSafeSquare, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // Black to move
        const char* move;
        bool expected;
    };
    // On a5 the rook is held by b5 on its right and has a4 free above the pawn on a3. A white pawn
    // on b4 or a bishop on e1 attacks a5 itself, which spoils the answer. On a7 the only free
    // square towards c7 is b7, which the knight on d6 covers, and the vacated a8 does not rescue
    // the rook.
    const Case cases[] = {
        {"KnightNever", "Kh1 kh8 nb8", "b8c6", false},
        {"RookWithTwoOpenFiles", "Kh1 kh8 rd8", "d8d4", false},
        {"RookWithOneOpenWayAndAFreeSquare", "Kh1 kh8 ra8 pb5 pa3", "a8a5", true},
        {"WhitePawnBelow", "Kh1 kh8 ra8 pb5 pa3 Pb4", "a8a5", false},
        {"UndefendedAndAttacked", "Kh1 Be1 kh8 ra8 pb5 pa3", "a8a5", false},
        {"EveryLineSquareCovered", "Kh1 Nd6 kh8 ra8 pa6 pc7", "a8a7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard* node = PlayMove(*p.root, c.move, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        const TChessboard before = *node;
        EXPECT_EQ(MovedBlackFigureHasSafeSquare(*node, MoveFromText(c.move)), c.expected);
        EXPECT_TRUE(SameBoardFields(*node, before));
    }
}

// The rook could reach a7 along its rank if it were free, so that row fails by the pin alone.
TEST(DoesBlockedFigureAttackSquare, Cases)
{
    struct Case {
        const char* name;
        const char* square;
        bool expected;
    };
    // The rook on e7 is pinned to its king along the e-file.
    const Case cases[] = {
        {"AlongThePinLine", "e4", true},
        {"OffThePinLine", "a7", false},
        {"TheFigureOwnSquare", "e7", false},
        {"OutOfReach", "a1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kh1 Re1 ke8 re7");
        TrackFigures(p, {"e7"});
        EXPECT_EQ(DoesBlockedFigureAttackSquare(*p.root, Sq(c.square)), c.expected);
    }
}

TEST(IsBlackPawnStuck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        uint8_t checkFlag;
        bool expected;
    };
    // Black pawns move down the board. The knight on d4 blocks the push, so a capture must free
    // the pawn: taking on e4 does if e3 is empty, but not with a knight there. A bishop on c4 does
    // not help while a white knight stands on c5. With the flag set, an empty square gives false.
    const Case cases[] = {
        {"SecondRankPushFree", "Kh1 kh8 pa2", "a2", 1, false},
        {"BlockedNoCapture", "Kh1 kh8 pd5 Nd4", "d5", 1, true},
        {"CaptureToTheRightFreesIt", "Kh1 kh8 pd5 Nd4 Be4", "d5", 1, false},
        {"CaptureToTheLeftFreesIt", "Kh1 kh8 pd5 Nd4 Bc4", "d5", 1, false},
        {"CaptureBesideAWhitePieceDoesNotCount", "Kh1 kh8 pd5 Nd4 Bc4 Nc5", "d5", 1, true},
        {"CapturedPieceLeadsToABlock", "Kh1 kh8 pd5 Nd4 Be4 Ne3", "d5", 1, true},
        {"NoPawnWithTheFlag", "Kh1 kh8 Nd4", "d5", 1, false},
        {"FirstRank", "Kh1 kh8", "d1", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(IsBlackPawnStuck(board, Sq(c.square), c.checkFlag), c.expected);
    }
}
