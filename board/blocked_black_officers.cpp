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

// stand-in: #75 answers "not hemmed in" until the deep tests exist.
bool IsBlackQueenHemmedIn(const TChessboard&, int, int, TSquareList&, TSquareList&) { return false; }
bool IsBlackRookHemmedIn(const TChessboard&, int, int, uint8_t& counter, TSquareList&)
{
    counter = 1;
    return false;
}
bool IsBlackBishopHemmedIn(const TChessboard&, int, int, uint8_t& counter, TSquareList&, bool)
{
    counter = 1;
    return false;
}

// stand-in: #75 answers "not blocked" until the knight test exists.
bool IsBlackKnightBlocked(const TChessboard&, int, int, bool) { return false; }

// stand-in: #75 no guard is found until the guard test exists.
bool HasAdjacentEqualOrStrongerGuard(const TChessboard&, Square, const uint8_t*) { return false; }

// stand-in: #75 no knight is found stuck until the knight test exists.
bool IsBlackKnightStuck(TChessboard&, int, int, uint8_t) { return false; }

// stand-in: #75 the list is kept whole until the removal exists.
uint8_t RemoveFarthestBlackKnight(const TChessboard&, uint8_t*, uint8_t count) { return count; }
