#pragma once
// Walks along the lines of the board shared by the reply tests: alignment, empty stretches and
// the first piece met beyond a square.

#include <cstdlib>

#include "board/chessboard.h"

// The unit step from a towards b when they share a rank, file or diagonal (and differ).
inline bool LineStepBetween(Square a, Square b, int& fileStep, int& rankStep)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    if (a == b || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return false;
    fileStep = (df > 0) - (df < 0);
    rankStep = (dr > 0) - (dr < 0);
    return true;
}

// Every square strictly between a and b is empty; a and b must share a line.
inline bool IsLineClearBetween(const TChessboard& node, Square a, Square b)
{
    int fs = 0, rs = 0;
    if (!LineStepBetween(a, b, fs, rs))
        return false;
    for (int f = FileOf(a) + fs, r = RankOf(a) + rs; MakeSquare(f, r) != b; f += fs, r += rs)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// The square of the first piece met stepping from `from` by (fileStep, rankStep), kNoSquare at
// the edge.
inline Square FirstPieceFrom(const TChessboard& node, Square from, int fileStep, int rankStep)
{
    for (int f = FileOf(from) + fileStep, r = RankOf(from) + rankStep; IsOnBoard(f, r); f += fileStep, r += rankStep)
        if (node.squares[MakeSquare(f, r)] != 0)
            return MakeSquare(f, r);
    return kNoSquare;
}

// A white piece that moves along a line of this step: rook or queen on a rank or file, bishop or
// queen on a diagonal.
inline bool IsWhiteLinePieceFor(PieceCode code, int fileStep, int rankStep)
{
    return fileStep != 0 && rankStep != 0 ? IsWhiteDiagonalPiece(code) : IsWhiteOrthogonalPiece(code);
}
inline bool IsBlackLinePieceFor(PieceCode code, int fileStep, int rankStep)
{
    return fileStep != 0 && rankStep != 0 ? IsBlackDiagonalPiece(code) : IsBlackOrthogonalPiece(code);
}

// `square` shares a line with `king`, the squares between are empty, and the first piece beyond
// `square` (away from the king) is a white line piece of that line's kind: a piece leaving
// `square` uncovers it.
inline bool IsWhiteLineBehindSquare(const TChessboard& node, Square square, Square king)
{
    int fs = 0, rs = 0;
    if (!LineStepBetween(king, square, fs, rs) || !IsLineClearBetween(node, king, square))
        return false;
    const Square beyond = FirstPieceFrom(node, square, fs, rs);
    return beyond != kNoSquare && IsWhiteLinePieceFor(node.squares[beyond], fs, rs);
}
