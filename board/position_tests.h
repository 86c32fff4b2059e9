#pragma once
// Board operations shared by the search-time position tests: lifting a piece with its derived
// fields kept right, and the colour flip of a board.

#include <cstdint>

#include "board/chessboard.h"

// What LiftPieceScoped took off, for putting it back with PutPiece(*board, square, code).
struct TLiftedPiece {
    TChessboard* board;
    PieceCode code;
    Square square;
};

// Empties the square and lowers the count of the piece's kind and colour. When a white rook,
// bishop or knight stood on the first kept square of its kind and two were kept, the second
// kept square moves into the first. King coordinates are left alone. An empty square changes
// nothing (the record then holds code 0).
void LiftPieceScoped(TLiftedPiece& record, TChessboard& board, Square square);

// A move performed on the node itself for a test and taken back exactly: the target's piece is
// removed, the moving piece put on the target (a pawn reaching its last rank as the promotion
// piece of `promotion`, 0 for a queen), counts and king squares kept right. Undo restores the
// node byte for byte.
// stand-in: #75 keeps a copy of the whole node for Undo.
struct ScopedPieceMove {
    TChessboard* board = nullptr;
    TChessboard saved;

    static void Make(ScopedPieceMove& record, TChessboard& board, Square from, Square to, uint8_t promotion);
    static void Undo(ScopedPieceMove& record);
};

// Mirrors the 64 squares top to bottom (rank r to rank 7 - r) and exchanges every colour:
// a non-empty code c becomes (c & 0x7F) + 0x40. Nothing else changes; the caller sets the
// position up again.
void FlipBoardAndSwapColours(TChessboard& board);

// The pin rule for the white move from (fromFile, fromRank) to (toFile, toRank), judged with the
// piece on `vacated` lifted (LiftPieceScoped) and put back afterwards: true when the move would
// expose the white king. An empty vacated square changes nothing.
bool IsWhitePinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
    Square vacated);
// The black twin.
// stand-in: #75 finds every such move legal (never pinned), which keeps the fast checking-move
// tests' answer false certain.
bool IsBlackPinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
    Square vacated);
