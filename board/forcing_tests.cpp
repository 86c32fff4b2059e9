/*
 * Plays a white move on the board for each black pawn about to promote whose promotion square only
 * the mover reached, and asks whether that square is still reached or Black is in check.
 */
#include "board/forcing_tests.h"

#include "board/attacks.h"
#include "board/position_tests.h"
#include "board/reach.h"

bool DoesWhiteMoveKeepPromotionGuard(TChessboard& board, Square from, Square to)
{
    if (board.blackPawnCount == 0)
        return true;
    for (Square pawn = 8; pawn < 16; ++pawn) {
        if (board.squares[pawn] != BLACK_PAWN || pawn == to)
            continue;
        const Square promotion = static_cast<Square>(pawn - 8);
        // A pawn blocked by a piece cannot push to promote, so its square needs no guard.
        if (board.squares[promotion])
            continue;
        uint8_t guards[kMaxReachEntries];
        const int file = FileOf(promotion);
        if (CollectWhitePiecesAndKingReaching(board, file, 0, guards) != 1 || guards[0] != from)
            continue;
        TLiftedPiece captured, mover;
        LiftPieceScoped(captured, board, to);
        // The target is emptied before the mover lands there; taking back runs in the reverse
        // order and is finished before the verdict, so an early false also leaves the pieces
        // restored.
        LiftPieceScoped(mover, board, from);
        PutPiece(board, to, mover.code);
        const bool guarded = CollectWhitePiecesAndKingReaching(board, file, 0, guards) != 0;
        const bool check = IsSquareAttackedByWhite(board, board.blackKingFile, board.blackKingRank);
        TLiftedPiece moved;
        LiftPieceScoped(moved, board, to);
        if (captured.code)
            PutPiece(board, to, captured.code);
        PutPiece(board, from, mover.code);
        if (!guarded && !check)
            return false;
    }
    return true;
}
