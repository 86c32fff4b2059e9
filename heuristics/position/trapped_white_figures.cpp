#include "heuristics/position/trapped_white_figures.h"

#include "board/chessboard.h"

// stand-in: #75 no white piece is judged trapped; every piece of the strongest kind is listed.
uint8_t ListFreeWhiteFiguresOfStrongestKind(TChessboard& node, TSquareList64& list)
{
    list.Clear();
    const bool queens = node.whiteQueenCount != 0, rooks = node.whiteRookCount != 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        const bool listed =
            queens ? c == WHITE_QUEEN : (rooks ? c == WHITE_ROOK : c == WHITE_BISHOP || c == WHITE_KNIGHT);
        if (listed)
            list.Add(static_cast<uint8_t>(s));
    }
    return list.count;
}
