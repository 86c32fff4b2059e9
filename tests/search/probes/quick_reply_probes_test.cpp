#include "search/probes/quick_reply_probes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "search/positions_after_white_move.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

struct ReplyCase {
    const char* name;
    const char* pieces;  // Black to move
    uint16_t halfMoves;
    bool quickly, bySearch;
};

// How gtest shows the case in failure messages.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const ReplyCase kReplyCases[] = {
    {"Mate", "Kg6 Ra8 kh8", 4, true, true},
    {"StalemateDiffers", "Kf7 Pg6 kh8", 4, false, true},
    // Kh7 is met by Rh1 mate.
    {"OnlyReplyMatedInOne", "Kf7 Rb1 kh8", 2, true, true},
    {"KnightCannotMate", "Kf7 Nb1 kh8", 4, false, false},
    // After Kh7 or Kg8 White mates in two.
    {"MateInTwoAfterEachReply", "Kf6 Rb1 kh8", 4, true, true},
    // Ten half-moves are probed as three after each reply.
    {"NoQuickMateAfterSomeReply", "Ke5 Ra1 kh8", 10, false, false},
    {"DeepNodeCutToThree", "Kg6 Rb1 kh8 pa7", 10, true, true},
};

class AreAllBlackRepliesMatedTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(AreAllBlackRepliesMatedTest, ProbesEachReply)
{
    const ReplyCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
    const TChessboard before = *p.root;
    EXPECT_EQ(AreAllBlackRepliesMatedQuickly(*p.root), c.quickly);
    EXPECT_EQ(AreAllBlackRepliesMatedBySearch(*p.root), c.bySearch);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, AreAllBlackRepliesMatedTest, testing::ValuesIn(kReplyCases),
    [](const auto& test) { return std::string(test.param.name); });

constexpr uint16_t kNoExcludedMove = 0xFFFF;

TSeaSnakeRecord PieceRecord(Square first, Square second) { return {{first, second, kNoSquare, kNoSquare}, 0}; }

// "Kg6 Rb1 kh8 na3", Black to move: Kg8 is met by Rb8 mate, every knight move by Rb8 mate but
// Nxb1, which escapes.
TEST(AreOtherBlackRepliesMatedQuickly, LeavesOutTheNamedPiece)
{
    struct Case {
        const char* name;
        uint16_t halfMoves;
        bool named;
        Square first, second;
        uint32_t heuristics;
        bool mated;
    };
    const Case cases[] = {
        {"NoPieceNamed", 4, false, kNoSquare, kNoSquare, 0, false},
        {"KnightLeftOut", 4, true, Sq("a3"), kNoSquare, 0, true},
        {"EmptyFirstSquareNamesTheSecond", 4, true, Sq("c5"), Sq("a3"), 0, true},
        {"FirstSquareWinsWhenItHoldsABlackPiece", 4, true, Sq("h8"), Sq("a3"), 0, false},
        {"NoSquareNamed", 4, true, kNoSquare, kNoSquare, 0, false},
        // Under the sea-snake heuristic the snake piece is left out, not the named one; it is
        // not found here, so no piece is left out.
        {"SeaSnakePieceInstead", 4, true, Sq("a3"), kNoSquare, SH_SEASNAKE, false},
        {"NoHalfMovesLeft", 0, true, Sq("a3"), kNoSquare, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kg6 Rb1 kh8 na3", {.halfMoves = c.halfMoves});
        p.root->heuristics = c.heuristics;
        const TChessboard before = *p.root;
        const TSeaSnakeRecord record = PieceRecord(c.first, c.second);
        EXPECT_EQ(AreOtherBlackRepliesMatedQuickly(*p.root, c.named ? &record : nullptr), c.mated);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

// On the positions after each white move of random small positions: without a piece left out
// the probe agrees with AreAllBlackRepliesMatedQuickly (apart from a position without replies),
// and when it holds the exact search mates Black within 4 half-moves.
TEST(AreOtherBlackRepliesMatedQuickly, AgreesWithTheExactSearch)
{
    int mated = 0;
    ForPositionsAfterWhiteMove(2207, 80, 5, [&](TChessboard& child) {
        const TChessboard before = child;
        const bool others = AreOtherBlackRepliesMatedQuickly(child);
        EXPECT_TRUE(SameBoardFields(before, child));
        TMove replies[kMaxSideMoves];
        const int generated = GenerateAllBlackMoves(child, replies);
        const bool anyReply = FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(generated)) > 0;
        if (anyReply || IsCheckCode(child.blackKingCheck)) {
            EXPECT_EQ(others, AreAllBlackRepliesMatedQuickly(child));
        }
        if (others && IsCheckCode(child.blackKingCheck)) {
            ++mated;
            EXPECT_TRUE(BruteBlackIsMated(child, 4));
        }
    });
    EXPECT_GT(mated, 0);
}

// Some white move leaves Black stalemated.
bool CanWhiteStalemate(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) != kMoveRefused && !IsCheckCode(child.blackKingCheck) &&
            !BlackHasLegalMove(child))
            return true;
    }
    return false;
}

// Random small positions, White to move with 5 half-moves: a follow-up found means a mate
// within 5 half-moves or a stalemating move (a reply probe counts no escape when Black has no
// legal move), every mate in two is one, the square list changes nothing in the answer
// and gets only white king destinations, and the node is left as it was.
TEST(HasWhiteForcingFollowUp, AgreesWithTheExactSearch)
{
    int found = 0;
    ForRandomMatePositions(6113, 120, [&](TChessboard& node, int tried) {
        SCOPED_TRACE(testing::Message() << "position " << tried);
        node.halfMovesLeft = 5;
        const TChessboard before = node;
        const bool followUp = HasWhiteForcingFollowUp(node, kNoExcludedMove);
        EXPECT_TRUE(SameBoardFields(before, node));
        TSquareList kingSquares;
        EXPECT_EQ(HasWhiteForcingFollowUp(node, kNoExcludedMove, &kingSquares), followUp);
        EXPECT_TRUE(SameBoardFields(before, node));
        for (int k = 0; k < kingSquares.count; ++k) {
            const Square to = kingSquares.squares[k];
            EXPECT_LE(std::abs(FileOf(to) - node.whiteKingFile), 2);
            EXPECT_LE(std::abs(RankOf(to) - node.whiteKingRank), 1);
        }
        if (followUp) {
            ++found;
            EXPECT_TRUE(BruteWhiteMates(node, 5) || CanWhiteStalemate(node));
        } else {
            EXPECT_FALSE(BruteWhiteMates(node, 3));
        }
    });
    EXPECT_GT(found, 0);
}

struct FollowUpCase {
    const char* name;
    const char* pieces;  // Black to move; the black move below is made first
    const char* from;
    const char* to;
    bool followUp;
};

const FollowUpCase kFollowUpCases[] = {
    // After d5-d4 White mates in two (Kf6 Rb1 against kh8).
    {"QuickMate", "Kf6 Rb1 kh8 pd5", "d5", "d4", true},
    // No mate in two, but a forcing follow-up exists in the position after Na3-c2 ...
    {"FollowUpAfterAQuietMove", "Kf4 Qc8 kf2 na3", "a3", "c2", true},
    // ... and is not looked for when the knight reached c2 by a capture.
    {"NothingAfterABlackCapture", "Kf4 Qc8 Pc2 kf2 na3", "a3", "c2", false},
};

TEST(HasWhiteForcingFollowUp, TableOfCases)
{
    for (const FollowUpCase& c : kFollowUpCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 6});
        TChessboard* played = PlayMove(p.Node(), std::string(c.from) + c.to);
        ASSERT_NE(played, nullptr);
        TChessboard& node = *played;
        const TChessboard before = node;
        EXPECT_EQ(HasWhiteForcingFollowUp(node, kNoExcludedMove), c.followUp);
        EXPECT_TRUE(SameBoardFields(before, node));
    }
}

// "Ka3 Kd4 Rh4" (black king a3), White to move: after Kc3 every black reply but a3-a2 is mated
// at once. With that reply left out the king move is the follow-up, and the list takes its
// destination once, however often it is asked, and nothing when it is full.
TEST(HasWhiteForcingFollowUp, ListsWhiteKingDestinations)
{
    TestPosition p("Kd4 Rh4 ka3", {.halfMoves = 5});
    const uint16_t excluded = static_cast<uint16_t>((Sq("a3") << 8) | Sq("a2"));
    EXPECT_FALSE(HasWhiteForcingFollowUp(*p.root, kNoExcludedMove));
    EXPECT_TRUE(HasWhiteForcingFollowUp(*p.root, excluded));
    TSquareList list;
    EXPECT_TRUE(HasWhiteForcingFollowUp(*p.root, excluded, &list));
    EXPECT_TRUE(HasWhiteForcingFollowUp(*p.root, excluded, &list));
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.squares[0], Sq("c3"));
    // A full list: the answer stands, nothing is written past its end.
    TSquareList full;
    for (int i = 0; i < TSquareList::kCapacity; ++i)
        full.Add(static_cast<uint8_t>(40 + i));
    const TSquareList copy = full;
    EXPECT_TRUE(HasWhiteForcingFollowUp(*p.root, excluded, &full));
    EXPECT_EQ(full.count, TSquareList::kCapacity);
    EXPECT_EQ(std::memcmp(full.squares, copy.squares, sizeof full.squares), 0);
}

}  // namespace

TEST(HasBlackReplyAvoidingShortMate, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* excludedFrom;  // null: nothing excluded
        const char* excludedTo;
        bool expected;
    };
    const Case cases[] = {
        {"OnlyTheExcludedMoveIsLegal", "Kf7 kh8", "h8", "h7", false},
        {"AQuietReplyEscapes", "Kf7 kh8", nullptr, nullptr, true},
        {"StalemateIsNoEscape", "Kf7 Qg6 kh8", nullptr, nullptr, false},
        {"EveryOtherReplyIsMatedInOne", "Kg6 Rb1 kh8 pa7", "h8", "g8", false},
        {"EveryReplyIsMatedInOne", "Kg6 Rb1 kh8 pa7", nullptr, nullptr, false},
        {"TheKingStepEscapes", "Kf6 Rb1 kh8 pa7", "a7", "a6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 4});
        const uint16_t excluded =
            c.excludedFrom ? static_cast<uint16_t>((Sq(c.excludedFrom) << 8) | Sq(c.excludedTo)) : 0;
        EXPECT_EQ(HasBlackReplyAvoidingShortMate(*p.root, excluded), c.expected);
    }
}
