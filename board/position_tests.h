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

// Mirrors the 64 squares top to bottom (rank r to rank 7 - r) and exchanges every colour:
// a non-empty code c becomes (c & 0x7F) + 0x40. Nothing else changes; the caller sets the
// position up again.
void FlipBoardAndSwapColours(TChessboard& board);

// The pin rule for the white move from (fromFile, fromRank) to (toFile, toRank), judged with the
// piece on `vacated` lifted (LiftPieceScoped) and put back afterwards: true when the move would
// expose the white king. An empty vacated square changes nothing.
bool IsWhitePinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
    Square vacated);
// The black twin, with the node's kept edge distance of the black king.
bool IsBlackPinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
    Square vacated);

// One move made on the node for a moment and taken back exactly. Make moves the piece (a capture
// removed, a pawn on the last rank promoted to `promotionKind`, 0 for a queen) keeping counts,
// king coordinates and kept officer squares right; Undo writes back every byte Make changed.
struct ScopedPieceMove {
    TChessboard* board;
    PieceCode moved;     // the piece on `from`
    PieceCode placed;    // the piece put on `to`: differs on a promotion
    PieceCode captured;  // what stood on `to`, 0 when empty
    Square from;
    Square to;
    // The kept officer squares before the move: lifting and putting back may reorder them.
    uint8_t keptRooks[2];
    uint8_t keptBishops[2];
    uint8_t keptKnights[2];
    uint8_t keptQueen;
    uint8_t keptFlag;

    void Make(TChessboard& node, Square fromSquare, Square toSquare, uint8_t promotionKind = 0);
    void Undo();
};

// The first node of the line: parent links followed to a node without a parent.
const TChessboard& GetRootNode(const TChessboard& node);
