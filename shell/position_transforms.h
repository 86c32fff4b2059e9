#pragma once
// The transforms of the current problem's start position (shift by a file, quarter turn, colour
// swap). They work on the start position only: moves on the board are taken back first, after a
// question. Refused while the problem is being solved or its main variant is shown. GUI thread
// only.

// 295 (-1, toward the a-file) and 296 (+1).
void ShiftPosition(int direction);
// 139: a quarter turn.
void RotatePosition();
// 138: the colours swapped.
void SwapPositionColours();
