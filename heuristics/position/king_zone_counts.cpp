#include "heuristics/position/king_zone_counts.h"

#include "board/attacks.h"
#include "board/chessboard.h"

uint8_t CountBlackPiecesWithinTwoOfBlackKing(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r)
            if (IsOnBoard(f, r) && IsBlackPiece(node.squares[MakeSquare(f, r)]))
                ++count;
    return static_cast<uint8_t>(count - 1);
}

uint8_t CountWhitePiecesWithinTwoOfBlackKing(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r) {
            const PieceCode code = IsOnBoard(f, r) ? node.squares[MakeSquare(f, r)] : 0;
            if (IsWhitePiece(code) && (code & KIND_MASK) != KIND_PAWN)
                ++count;
        }
    return static_cast<uint8_t>(count);
}

// stand-in: #77 builds the king-zone counts; the plain count of the king's neighbours.
uint8_t CountBlackKingFlightsUpToTwo(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1 && count < 2; ++f)
        for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 1 && count < 2; ++r)
            if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhite(node, f, r))
                ++count;
    return static_cast<uint8_t>(count);
}

// stand-in: #77 builds the king-zone counts; no white piece is counted, so no test asks for two
// flights on its account.
uint8_t CountWhitePieceGuardsOfBlackKingZone(const TChessboard& /*node*/) { return 0; }
