#include "board/capture_line_tests.h"

#include "board/attacks.h"
#include "board/reach.h"

bool IsWhiteQueenOrRookEnPrise(const TChessboard& board, Square excluded)
{
    const PieceCode target = board.whiteQueenCount != 0 ? WHITE_QUEEN : WHITE_ROOK;
    const Square king = board.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        if (board.squares[s] != target || square == excluded)
            continue;
        const int file = FileOf(square), rank = RankOf(square);
        if (KingDistance(king, square) <= 1 && !IsSquareAttackedByWhite(board, file, rank))
            return true;
        uint8_t entry;
        if (FindBlackPieceReaching(board, file, rank, &entry))
            return true;
    }
    return false;
}
