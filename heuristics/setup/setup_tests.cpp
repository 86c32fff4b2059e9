#include "heuristics/setup/setup_tests.h"

#include "board/chessboard.h"

void CountPiecesAndPawns(const TChessboard& node, uint8_t& pieces, uint8_t& pawns, uint8_t& whitePieces,
    uint8_t& whitePawns)
{
    pieces = pawns = whitePieces = whitePawns = 0;
    for (PieceCode code : node.squares) {
        if (code == 0)
            continue;
        const bool pawn = (code & KIND_MASK) == KIND_PAWN;
        ++(pawn ? pawns : pieces);
        if (IsWhitePiece(code))
            ++(pawn ? whitePawns : whitePieces);
    }
}

// stand-in: #64 builds the black pawn mobility test; no black pawn is found mobile.
bool HasMobileBlackPawn(const TChessboard&) { return false; }

bool HasWhiteQueenSafeCheck(TChessboard&) { return false; }

// stand-in: #64 the king's pawn support is not judged yet; no pawn counts as supported.
bool IsBlackPawnSupportedByKing(const TChessboard& node)
{
    (void)node;
    return false;
}
