#pragma once
// Probes that put the white king on a square and ask whether White still forces mate.
//
// A relocation probe puts the White king on the square as if it had walked there (a piece
// standing there is taken off), lets Black reply and decides each reply that is not mated at
// once by a bounded mate probe. Black pawn moves and the sea-snake piece's moves are never
// examined; a move of a piece in the thread's sea-snake square list ends the examination with
// true. The probes differ only in the bounded probe they apply, one rung of that ladder
// (search/bounded_forced_mate.h) without a located sea-snake piece and the next weaker one with:
//   ProbeWithWhiteKingOnRung0    ProbeForcedMateBounded       / ProbeForcedMateBounded
//   ProbeWithWhiteKingOnRung1    ProbeForcedMateBounded       / ProbeForcedMateBoundedRung2
//   ProbeWithWhiteKingOn         ProbeForcedMateBoundedRung2  / ProbeForcedMateBoundedRung3
//   ProbeWithWhiteKingOnLevel1   ProbeForcedMateBoundedRung3  / ProbeForcedMateBoundedRung4
//   ProbeWithWhiteKingOnLevel0   ProbeForcedMateBoundedRung4  / HasWhiteForcingFollowUp
// Black with fewer than two half-moves left cannot reply and be answered: the probe answers
// false then.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "search/probes/sea_snake.h"

// Mode 0: true when, with the white king put on (file, rank) and Black to move, every black reply
// that is examined is answered. A non-zero mode returns false and reports success through
// `outFlag` (set to 1) instead. With White to move the probe answers for the position after a
// White pass. `record` is the sea-snake record of the caller's configuration (squares[0] with its
// top bit set when there is none); `kingSquares` is handed on to the bounded probes. The node is
// the same afterwards, bit for bit; the node slots below it are overwritten.
template <int Rung>
bool ProbeWithWhiteKingOnAs(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t mode, uint8_t* outFlag);

inline bool ProbeWithWhiteKingOnRung0(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t mode, uint8_t* outFlag)
{
    return ProbeWithWhiteKingOnAs<0>(node, file, rank, record, kingSquares, mode, outFlag);
}
inline bool ProbeWithWhiteKingOnRung1(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t mode, uint8_t* outFlag)
{
    return ProbeWithWhiteKingOnAs<1>(node, file, rank, record, kingSquares, mode, outFlag);
}
inline bool ProbeWithWhiteKingOn(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t mode, uint8_t* outFlag)
{
    return ProbeWithWhiteKingOnAs<2>(node, file, rank, record, kingSquares, mode, outFlag);
}
inline bool ProbeWithWhiteKingOnLevel1(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t mode, uint8_t* outFlag)
{
    return ProbeWithWhiteKingOnAs<3>(node, file, rank, record, kingSquares, mode, outFlag);
}
inline bool ProbeWithWhiteKingOnLevel0(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t mode, uint8_t* outFlag)
{
    return ProbeWithWhiteKingOnAs<4>(node, file, rank, record, kingSquares, mode, outFlag);
}

// The relocation itself, on the node: a piece on `target` is taken off (its count lowered, the
// kept officer squares and SH_DONTLETFIGUREUNBLOCK following it), the White king moves there, and
// a White piece that now reaches the Black king becomes Black's check. The caller restores the node.
void PutWhiteKingOn(TChessboard& node, Square target);
