#include "heuristics/setup/set_up_neighbours.h"

// stand-in: #64 the king's pawn support is not judged yet; no pawn counts as supported.
bool IsBlackPawnSupportedByKing(const TChessboard& node)
{
    (void)node;
    return false;
}

// stand-in: #59 the safe checks are not counted yet; none is found.
uint8_t CountSafeWhiteChecks(TChessboard& node, uint8_t square)
{
    (void)node;
    (void)square;
    return 0;
}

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

// stand-in: #77 every black piece counts as in range of its king.
bool IsBlackPieceInRangeOfBlackKing(TChessboard& node, int file, int rank)
{
    (void)node;
    (void)file;
    (void)rank;
    return true;
}

// stand-in: #77 no white piece counts as in range, so no exchange is held to keep one there.
bool IsWhitePieceInRangeOfBlackKing(TChessboard& node, int file, int rank)
{
    (void)node;
    (void)file;
    (void)rank;
    return false;
}

// stand-in: #77 no guard of the king's zone is counted.
uint8_t CountWhitePieceGuardsOfBlackKingZone(TChessboard& node)
{
    (void)node;
    return 0;
}
