/*
 * Compares the bit masks with slower answers found square by square: occupancy and colours with
 * the piece codes, the squares between two squares with IsSquareBetween, and line attacks with
 * DoesPieceAttackSquare. Bit s of a mask stands for square s throughout. The random boards come
 * from fixed seeds, so a failure shows up again on the next run.
 */
#include "board/bitboards.h"

#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "support/test_position.h"

namespace {

TEST(ReadBoardMasks, MatchesTheSquaresOnRandomBoards)
{
    std::mt19937 rng(5);
    // The 0 is among the 14 codes, so a square is filled with chance 1/3 times 13/14, a little
    // under a third.
    const PieceCode codes[] = {0, WHITE_KING, WHITE_PAWN, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KNIGHT,
        BLACK_KING, BLACK_PAWN, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KNIGHT, BLACK_PAWN_FIXED};
    for (int round = 0; round < 200; ++round) {
        uint8_t squares[64];
        for (uint8_t& s : squares)
            s = rng() % 3 == 0 ? codes[rng() % std::size(codes)] : 0;
        const TBoardMasks masks = ReadBoardMasks(squares);
        for (int s = 0; s < 64; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ((masks.occupied >> s) & 1, squares[s] != 0 ? 1u : 0u);
            EXPECT_EQ((masks.white >> s) & 1, IsWhitePiece(squares[s]) ? 1u : 0u);
            EXPECT_EQ((masks.black >> s) & 1, IsBlackPiece(squares[s]) ? 1u : 0u);
        }
    }
}

TEST(BetweenMask, HoldsTheSquaresStrictlyBetween)
{
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const uint64_t mask = BetweenMask(static_cast<Square>(a), static_cast<Square>(b));
            for (int s = 0; s < 64; ++s)
                ASSERT_EQ(((mask >> s) & 1) != 0,
                    IsSquareBetween(static_cast<Square>(s), static_cast<Square>(a), static_cast<Square>(b)))
                    << a << " " << b << " " << s;
        }
    }
}

// A line piece's attacks from the masks against the piece-by-piece test, on random boards.
TEST(LineAttacks, AgreesWithDoesPieceAttackSquare)
{
    std::mt19937 rng(11);
    const struct {
        PieceCode code;
        uint8_t kinds;
    } pieces[] = {{WHITE_BISHOP, kLineDiagonal}, {WHITE_ROOK, kLineOrthogonal},
        {WHITE_QUEEN, kLineDiagonal | kLineOrthogonal}};
    for (int round = 0; round < 300; ++round) {
        TChessboard board = BoardOf({}, {.derive = Derive::None});
        // Draws may hit the same square twice, so a board has at most twelve blockers.
        for (int i = 0; i < 12; ++i)
            board.squares[rng() % 64] = BLACK_PAWN;
        const Square s = static_cast<Square>(rng() % 64);
        for (const auto& piece : pieces) {
            // Replaces a blocker that may stand on s, so the three kinds of piece are tried among
            // the same blockers.
            board.squares[s] = piece.code;
            const uint64_t attacks = LineAttacks(s, piece.kinds, ReadBoardMasks(board.squares).occupied);
            for (int t = 0; t < 64; ++t)
                ASSERT_EQ(((attacks >> t) & 1) != 0, DoesPieceAttackSquare(board, static_cast<Square>(t), s))
                    << int(s) << " " << t;
        }
    }
}

}  // namespace
