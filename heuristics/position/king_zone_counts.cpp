#include "heuristics/position/king_zone_counts.h"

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
