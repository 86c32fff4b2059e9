#include "heuristics/position/white_piece_moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/movegen.h"
#include "board/side_moves.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

// Collects every move the incremental generator hands out, piece by piece.
std::vector<std::string> AllPieceByPiece(const TChessboard& board, int& rounds)
{
    TMove moves[kMaxMoves];
    std::vector<std::string> all;
    uint8_t cursor = 0;
    rounds = 0;
    for (;;) {
        uint8_t count = 0;
        const bool more = GenerateNextWhitePieceMoves(board, moves, count, cursor);
        for (const std::string& t : MoveTexts(moves, count))
            all.push_back(t);
        if (count)
            ++rounds;
        if (!more)
            return all;
    }
}

TEST(GenerateNextWhitePieceMoves, SkipsAPieceWithoutMoves)
{
    // The bishop on a1 is shut in by its own pawn; the first round brings the pawn's moves.
    TestPosition line({"Ba1", "Pb2", "Kh3", "ke8"}, {.derive = Derive::SetUp});
    TMove moves[kMaxMoves];
    uint8_t count = 0, cursor = 0;
    ASSERT_TRUE(GenerateNextWhitePieceMoves(line.Node(), moves, count, cursor));
    EXPECT_EQ(MoveTexts(moves, count), (std::vector<std::string>{"b2b3", "b2b4"}));
    EXPECT_EQ(cursor, Sq("b2") + 1);
}

TEST(GenerateNextWhitePieceMoves, GivesEveryMoveOnceInSquareOrder)
{
    std::mt19937 rng(1217);
    for (int tried = 0; tried < 200;) {
        std::unique_ptr<TestPosition> line = RandomLine(rng, true, 10);
        if (!line)
            continue;
        ++tried;
        TChessboard& b = *line->last;
        TMove all[kMaxSideMoves];
        const int n = GenerateAllWhiteMoves(b, all);
        int rounds = 0;
        EXPECT_EQ(AllPieceByPiece(b, rounds), MoveTexts(all, n)) << tried;
        if (IsCheckCode(b.whiteKingCheck)) {
            EXPECT_LE(rounds, 1);
        }
        TMove bounded[kMaxMoves];
        EXPECT_EQ(MoveTexts(bounded, GenerateWhiteMovesBounded(b, bounded)), MoveTexts(all, n));
    }
}

TEST(GenerateNextWhitePieceMoves, InCheckDeliversAllEvasionsAtOnce)
{
    TestPosition line({"Ke1", "Rd2", "Nf2", "ke8", "qe4"}, {.derive = Derive::SetUp});
    TMove moves[kMaxMoves];
    uint8_t count = 0, cursor = 0;
    EXPECT_FALSE(GenerateNextWhitePieceMoves(line.Node(), moves, count, cursor));
    TMove all[kMaxSideMoves];
    EXPECT_EQ(MoveTexts(moves, count), MoveTexts(all, GenerateAllWhiteMoves(line.Node(), all)));
    EXPECT_GT(count, 0);
}

// More moves than the list holds are refused, not written past it: here a list of four entries,
// in and out of check.
TEST(GenerateWhiteMovesBounded, ThrowsOnOverflow)
{
    constexpr int kRoom = 4;
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check);
        TestPosition line(check ? "Ke1 Qd2 Rf2 Nc3 ke8 qe4" : "Ke1 Qd2 Rf2 ke8", {.derive = Derive::SetUp});
        TMove moves[kMaxMoves];
        const uint8_t all = GenerateWhiteMovesBounded(line.Node(), moves);
        ASSERT_GT(all, kRoom);
        EXPECT_THROW(GenerateWhiteMovesBounded(line.Node(), moves, kRoom), ChessException);
        EXPECT_EQ(GenerateWhiteMovesBounded(line.Node(), moves, all), all);
    }
}

// In check the evasions are added to the count given; past the list's room they are refused.
TEST(GenerateNextWhitePieceMoves, EvasionsBeyondTheListThrow)
{
    TestPosition line({"Ke1", "Rd2", "Nf2", "ke8", "qe4"}, {.derive = Derive::SetUp});
    TMove moves[kMaxMoves];
    uint8_t count = kMaxMoves - 1, cursor = 0;
    EXPECT_THROW(GenerateNextWhitePieceMoves(line.Node(), moves, count, cursor), ChessException);
}

}  // namespace
