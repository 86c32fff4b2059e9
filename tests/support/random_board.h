#pragma once
// Test helper: random positions that look legal enough for the square predicates.

#include <cstdlib>
#include <random>

#include "board/chessboard.h"

// Writes the black king's distance from the nearest edge (0-3) into the state bits, as the
// set-up and the make-move routines keep it.
inline void SetBlackKingEdgeDistance(TChessboard& board)
{
    const int f = board.blackKingFile, r = board.blackKingRank;
    int distance = f;
    for (int d : {7 - f, r, 7 - r})
        distance = d < distance ? d : distance;
    board.stateFlags = (board.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) |
                       (static_cast<uint32_t>(distance) << SF_BLACKKINGEDGEDISTANCE_SHIFT);
}

// Two kings apart, up to eight further men a side on free squares, pawns on ranks 2-7 (now and
// then a black pawn that may not advance). Counts, king coordinates, the edge distance and, in
// most positions, the kept white officer squares are consistent with the squares.
inline TChessboard RandomBoard(std::mt19937& rng)
{
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    TChessboard board(false);
    board.officerSquaresKept = pick(4) != 0 ? 1 : 0;
    const Square whiteKing = static_cast<Square>(pick(64));
    Square blackKing;
    do
        blackKing = static_cast<Square>(pick(64));
    while (std::abs(FileOf(blackKing) - FileOf(whiteKing)) <= 1 && std::abs(RankOf(blackKing) - RankOf(whiteKing)) <= 1);
    PutPiece(board, whiteKing, WHITE_KING);
    PutPiece(board, blackKing, BLACK_KING);

    constexpr PieceCode kWhite[5] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN};
    constexpr PieceCode kBlack[5] = {BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN};
    for (const PieceCode* kinds : {kWhite, kBlack}) {
        const int men = pick(9);
        for (int i = 0; i < men; ++i) {
            PieceCode code = kinds[pick(5)];
            Square s;
            do
                s = static_cast<Square>(pick(64));
            while (board.squares[s] != 0 || ((code & KIND_MASK) == KIND_PAWN && (RankOf(s) == 0 || RankOf(s) == 7)));
            if (code == BLACK_PAWN && pick(8) == 0)
                code = BLACK_PAWN_FIXED;
            PutPiece(board, s, code);
        }
    }
    SetBlackKingEdgeDistance(board);
    return board;
}
