/*
 * Collects White's captures for one piece at a time, writing them through a running count that
 * starts at zero and is returned. Rooks and bishops share one ray walk and differ only in the
 * direction table they pass, while knights and pawns test their target squares directly. When
 * White is in check, the pawn's work goes to a separate generator.
 */
#include "board/white_captures.h"

#include "board/directions.h"
#include "board/movegen.h"

namespace {

uint8_t FirstBlackOnRays(const TChessboard& board, Square square, const int (&directions)[4][2], TMove* out)
{
    uint8_t n = 0;
    const int file = FileOf(square), rank = RankOf(square);
    for (const auto& d : directions) {
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const PieceCode c = board.squares[MakeSquare(f, r)];
            // Empty squares let the ray run on. The first piece of either colour ends it, and it
            // yields a move only when it is black.
            if (c == 0)
                continue;
            if (IsBlackPiece(c))
                n = EmitMove(out, n, square, MakeSquare(f, r));
            break;
        }
    }
    return n;
}

}  // namespace

uint8_t GenerateWhitePawnCaptures(const TChessboard& board, int file, int rank, TMove* out)
{
    if (board.whiteKingCheck != kNoCheck)
        return GenerateWhitePawnCapturesInCheck(board, file, rank, out);
    uint8_t n = 0;
    const Square from = MakeSquare(file, rank);
    for (int f : {file - 1, file + 1}) {
        // Ranks count from 0, so a pawn on rank 7 has no rank ahead and its target would lie off
        // the board.
        if (f < 0 || f > 7 || rank > 6)
            continue;
        const Square to = MakeSquare(f, rank + 1);
        if (IsBlackPiece(board.squares[to])) {
            n = rank == 6 ? EmitPromotions(out, n, from, to) : EmitMove(out, n, from, to);
        }
        const Square beside = MakeSquare(f, rank);
        // En passant: the captured pawn stands beside, and the square it skipped is empty, so the
        // ordinary capture above has not already emitted this move.
        if (rank == 4 && board.squares[beside] == BLACK_PAWN && WasDoubleStepOnto(board, beside, false))
            n = EmitMove(out, n, from, to);
    }
    return n;
}

uint8_t GenerateWhiteRookCaptures(const TChessboard& board, Square square, TMove* out)
{
    return FirstBlackOnRays(board, square, kRookDirections, out);
}

uint8_t GenerateWhiteBishopCaptures(const TChessboard& board, Square square, TMove* out)
{
    return FirstBlackOnRays(board, square, kBishopDirections, out);
}

uint8_t GenerateWhiteKnightCaptures(const TChessboard& board, int file, int rank, TMove* out)
{
    uint8_t n = 0;
    for (const auto& s : kKnightSteps) {
        const int f = file + s[0], r = rank + s[1];
        if (IsOnBoard(f, r) && IsBlackPiece(board.squares[MakeSquare(f, r)]))
            n = EmitMove(out, n, MakeSquare(file, rank), MakeSquare(f, r));
    }
    return n;
}
