/*
 * Checks helpers that list pinned white figures and blocking black pawns, count diagonal moves,
 * and find the one black man holding up a pawn about to promote. The two listing helpers treat the
 * caller's list differently: the pinned-figure one appends to it, the blocking-pawn one starts it
 * afresh. Lists are compared entry by entry, so the expected vectors fix the order as well as the
 * contents.
 */
#include "heuristics/position/piece_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

std::vector<uint8_t> Squares(std::initializer_list<const char*> names)
{
    std::vector<uint8_t> squares;
    for (const char* n : names)
        squares.push_back(Sq(n));
    return squares;
}

// Copies only the first count entries, so whatever lies behind them in the array cannot affect a
// comparison.
std::vector<uint8_t> Entries(const TSquareList& list) { return {list.squares, list.squares + list.count}; }

// The knight on e2 is pinned along the file, the rook on d2 along a diagonal, the bishop on f1
// along the rank; the bishop on f2 is pinned on a diagonal and may move along it.
constexpr const char* kPins = "Ke1 Rd2 Bf1 Bf2 Ne2 ka8 ba5 rh1 re8 bh4";

}  // namespace

TEST(ListPinnedWhiteFigures, KeptSquaresGiveRooksThenBishopsThenKnights)
{
    const TChessboard board = BoardOf(kPins, {.keepOfficers = true});
    // The order of the result depends on this flag, so the test stops here if the board was not
    // built with kept squares.
    ASSERT_TRUE(board.officerSquaresKept);
    TSquareList list;
    ListPinnedWhiteFigures(board, list);
    EXPECT_EQ(Entries(list), Squares({"d2", "f1", "e2"}));
}

TEST(ListPinnedWhiteFigures, WithoutKeptSquaresTheScanOrder)
{
    const TChessboard board = BoardOf(kPins, {.keepOfficers = false});
    ASSERT_FALSE(board.officerSquaresKept);
    TSquareList list;
    ListPinnedWhiteFigures(board, list);
    // The scan goes up rank by rank, from the a-file to the h-file: f1 comes before d2 and e2.
    EXPECT_EQ(Entries(list), Squares({"f1", "d2", "e2"}));
}

TEST(ListPinnedWhiteFigures, AppendsWithoutDuplicatesAndKeepsTheCount)
{
    const TChessboard board = BoardOf(kPins, {.keepOfficers = true});
    TSquareList list;
    list.Add(Sq("h8"));
    // f1 is itself pinned. It keeps its second place and is not added again, so only d2 and e2
    // follow.
    list.Add(Sq("f1"));
    ListPinnedWhiteFigures(board, list);
    EXPECT_EQ(Entries(list), Squares({"h8", "f1", "d2", "e2"}));
}

TEST(CountWhiteDiagonalMoves, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        int expected;
    };
    // Empty squares count, and so does the first black man, which ends the walk; a white man ends
    // it uncounted. From d4 the four arms give 4 + 3 + 3 + 3 = 13, and a knight on f6 hides g7 and
    // h8, leaving 11.
    const Case cases[] = {
        {"CornerEmptyDiagonal", "Kh1 ka8 Ba1", "a1", 7},
        {"OwnPieceFirst", "Kh1 ka8 Ba1 Pb2", "a1", 0},
        {"BlackPieceFirstCounts", "Kh1 ka8 Ba1 pb2", "a1", 1},
        {"Centre", "Kh1 ka8 Bd4", "d4", 13},
        {"BlackPieceEndsTheWalk", "Kh1 ka8 Bd4 nf6", "d4", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CountWhiteDiagonalMoves(BoardOf(c.pieces), Sq(c.square)), c.expected);
    }
}

TEST(ListBlackPawnsBlockingFreeWhitePawn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<uint8_t> expected;
    };
    // A black pawn is listed only if its removal would free the white one. With another on c7, d4
    // would still have to pass d6, which c7 attacks.
    const Case cases[] = {
        {"RightAbove", "Ke1 ka8 Pd4 pd5", Squares({"d5"})},
        {"TwoAboveTheSquareBetweenEmpty", "Ke1 ka8 Pd3 pd5", Squares({"d5"})},
        {"TwoAboveTheSquareBetweenHeld", "Ke1 ka8 Pd3 Nd4 pd5", {}},
        {"DefendedByBlack", "Ke1 ka8 Pd4 pd5 nf6", {}},
        {"WhitePawnNotFreeAnyway", "Ke1 ka8 Pd4 pd5 pc7", {}},
        {"SquareOrder", "Ke1 ka8 Pa4 pa5 Ph3 ph4", Squares({"h4", "a5"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces);
        const TChessboard before = board;
        TSquareList list;
        // This leftover entry must be gone after the call: no row expects h1, not even those with
        // an empty result.
        list.Add(Sq("h1"));
        ListBlackPawnsBlockingFreeWhitePawn(board, list);
        EXPECT_EQ(Entries(list), c.expected);
        // The helper gets a board it may write to, so its fields are compared with the copy taken
        // before the call.
        EXPECT_TRUE(SameBoardFields(board, before));
    }
}

TEST(FindSingleBlockerOfWhitePawns, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* expected;  // "0" for no guard but the king, null for 255
    };
    // With the king on a7, removing the knight on d7 is not enough, because the king also guards
    // b8. A bishop on h2 covers b8 and keeps the king off it, so d7 becomes the answer.
    const Case cases[] = {
        {"NoGuardAtAll", "Ke1 Pb7 kh8", "0"},
        {"OnlyTheKingGuards", "Ke1 Pb7 kc7", "0"},
        {"LoneRookGuard", "Ke1 Pb7 ka1 rh8", "h8"},
        {"LoneRookGuardDefended", "Ke1 Pb7 ka1 rh8 ng6", nullptr},
        {"TwoGuards", "Ke1 Pb7 ka1 rh8 nc6", nullptr},
        {"KingShieldsTheGuard", "Ke1 Pb7 ka7 nd7", nullptr},
        {"KingShieldsButWhiteCoversTheSquare", "Ke1 Bh2 Pb7 ka7 nd7", "d7"},
        {"PromotionSquareTaken", "Ke1 Pb7 kh8 rb8", nullptr},
        {"NoSeventhRankPawn", "Ke1 Pb6 kh8", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going through std::string compares the text; == on two char pointers would compare
        // addresses.
        const uint8_t expected = !c.expected ? kNoSquare : std::string(c.expected) == "0" ? 0 : Sq(c.expected);
        EXPECT_EQ(FindSingleBlockerOfWhitePawns(BoardOf(c.pieces)), expected);
    }
}
