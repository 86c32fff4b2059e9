#pragma once
// White's answers to a check, and the white queen's checking route to a square, as the move
// verdict asks them.

#include "board/chessboard.h"

// White, in check after Black's reply, can take the single checker without exposing its king
// (en passant included) or put a piece between the king and a line checker. False in double
// check; the king's own steps are not looked at.
bool CanWhiteBlockOrCaptureChecker(TChessboard& node);

// Can White's only queen reach the target (file, rank) with check, safely, now or in two steps:
// a checking move onto the target that Black cannot take and the black king cannot approach
// unguarded; or a safe check from a square with a clear line to the target that neither the
// black king nor a black piece can then reach, the black king too far to follow. With
// `BlackReachTest` the target must also be out of Black's reach after the first step. Without
// kept officer squares the queen's square found on the board is written to whiteQueenSquare
// (the kept flag stays as it is); nothing else of the node changes. Moves are tried in the
// thread's next node slot.
template <bool BlackReachTest>
bool CanWhiteQueenReachSquareSafelyAs(TChessboard& node, int file, int rank);

inline bool CanWhiteQueenReachSquareSafelyForVerdict(TChessboard& node, int file, int rank)
{
    return CanWhiteQueenReachSquareSafelyAs<true>(node, file, rank);
}
