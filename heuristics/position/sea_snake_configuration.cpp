#include "heuristics/position/sea_snake_configuration.h"

// stand-in: #76 builds the sea-snake classification; the pattern never applies.
void FindSeaSnakeSquares(TChessboard&, TSeaSnakeRecord& record, TSquareList (&)[kSeaSnakeLists], uint8_t&)
{
    record = TSeaSnakeRecord{{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, kNoSquare};
}

Square LocateSeaSnakePiece(const TChessboard& node, const TSeaSnakeRecord& record)
{
    const Square a = record.squares[0], b = record.squares[1];
    const PieceCode code = record.pieceCode;
    if (a < 64 && node.squares[a] == code)
        return a;
    if (b >= 64)
        return kNoSquare;
    if (node.squares[b] == code)
        return b;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int file = FileOf(b) + df, rank = RankOf(b) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(file, rank))
                continue;
            const Square s = MakeSquare(file, rank);
            if (node.squares[s] != code)
                continue;
            const bool sharesLine = a < 64 && (file == FileOf(a) || rank == RankOf(a));
            const bool diagonal = df != 0 && dr != 0;
            if (diagonal && (code & KIND_BISHOP) && sharesLine)
                return s;
            if (!diagonal && (code & KIND_ROOK) && a < 64 && !sharesLine)
                return s;
        }
    }
    return kNoSquare;
}
