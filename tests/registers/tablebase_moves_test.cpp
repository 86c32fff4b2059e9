/*
 * Checks how tablebase moves are scored for either side and how a reply's moves are grouped by
 * that score with a readable text. Move builds the entries, the first test walks a table of result
 * and distance pairs, and the others pass complete replies, including a failed and an absent one.
 */
#include "registers/tablebase_moves.h"

#include <gtest/gtest.h>

#include "support/test_position.h"
#include "tablebase/tablebase_reply.h"

namespace {

TTablebaseMove Move(uint8_t from, uint8_t to, int8_t result, int16_t dtm, uint8_t promotion = 0)
{
    // The distance is set through SetDtm rather than in the braces; the closing 7 is what comes
    // back as dtz in the grouped moves.
    TTablebaseMove move{from, to, promotion, 0, result, {}, 7};
    move.SetDtm(dtm);
    return move;
}

}  // namespace

TEST(TablebaseMoveScore, FollowsTheTableForBothSides)
{
    struct Case {
        int8_t result;
        int16_t dtm;
        int16_t white, black;
    };
    // With true, a result of -1 gives the distance as a positive odd number, so -4 and -5 both
    // give 5, and a result of 1 negates it, 6 to -6. With false the distance passes through. For
    // results 1 and -1, a distance of -32768 or 0 becomes 32767 with the matching sign.
    const Case cases[] = {
        {-2, -32768, -32768, -32768},
        {0, -32768, 0, 0},
        {-1, -32768, 32767, -32767},
        {-1, 0, 32767, -32767},
        {1, -32768, -32767, 32767},
        {1, 0, -32767, 32767},
        {0, 0, 0, 0},
        {-2, 0, 0, 0},
        {-1, -4, 5, -4},
        {-1, -5, 5, -5},
        {1, 6, -6, 6},
        {1, 7, -7, 7},
        {-1, -32766, 32767, -32766},
        {-1, -32767, 32767, -32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.result) << " " << c.dtm);
        EXPECT_EQ(TablebaseMoveScore(Move(12, 28, c.result, c.dtm), true), c.white);
        EXPECT_EQ(TablebaseMoveScore(Move(12, 28, c.result, c.dtm), false), c.black);
    }
}

TEST(TablebaseMovesByScoreWithText, GroupsMovesByScoreInReplyOrderWithTheirText)
{
    TChessboard board =
        BoardOf({"Ke1", "Pe5", "Ra1", "ke8", "ra8"}, {.derive = Derive::None, .keepOfficers = false, .halfMoves = 1});
    TTablebaseReply reply;
    // Distances -4 and -5 share score 5 and must keep their order; the draw goes under 0.
    reply.moves = {Move(Sq("e5"), Sq("d6"), -1, -4), Move(Sq("a1"), Sq("a8"), -1, -5),
        Move(Sq("e1"), Sq("f1"), 0, -32768)};
    reply.moveCount = 3;
    TTablebaseMovesByScore out;
    ASSERT_TRUE(TablebaseMovesByScoreWithText(&reply, out, board));
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out[5].size(), 2u);
    EXPECT_EQ(out[5][0].text, "e5:d6");  // a pawn changing file captures, en passant too
    EXPECT_EQ(out[5][1].text, "Ra1:a8");
    EXPECT_EQ(out[5][0].dtz, 7);
    ASSERT_EQ(out[0].size(), 1u);
    EXPECT_EQ(out[0][0].text, "Ke1-f1");
}

TEST(TablebaseMovesByScoreWithText, AFailedQueryOrNoReplyLeavesTheMapAlone)
{
    TChessboard board = {};
    board.halfMovesLeft = 1;
    TTablebaseMovesByScore out;
    out[3].push_back({{1, 2, 0, 0}, "x", 0});
    TTablebaseReply failed;
    // The count marks the failure even though moves holds an entry, which must not reach the map.
    failed.moveCount = -1;
    failed.moves = {Move(1, 2, 1, 3)};
    EXPECT_FALSE(TablebaseMovesByScoreWithText(&failed, out, board));
    EXPECT_FALSE(TablebaseMovesByScoreWithText(nullptr, out, board));
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out[3].size(), 1u);
}
