#include "board/blocked_black_officers.h"

bool IsBlackQueenBlocked(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList&,
    bool kingCounts, bool)
{
    visited.Add(MakeSquare(file, rank));
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || !IsOnBoard(file + df, rank + dr))
                continue;
            const PieceCode code = board.squares[MakeSquare(file + df, rank + dr)];
            if (!IsBlackPiece(code) || (code == BLACK_KING && !kingCounts))
                return false;
        }
    return true;
}

// stand-in: #75 answers "cannot be freed" until the freeing test exists.
bool CanBoxedBlackPieceBeFreed(const TChessboard&, Square) { return false; }
