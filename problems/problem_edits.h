#pragma once

class TChessProblem;

// Edits of the problem's start position. Each sets the position up again (errors ignored: the
// edited squares stay) and reloads the solved-positions register for it.
// Mirrors the board top to bottom with the colours exchanged; the description gets a prefix.
void SwapColours(TChessProblem& problem);
// Moves every piece `files` files toward the h-file (toward the a-file when negative); pieces
// pushed past the edge are lost.
void ShiftFiles(TChessProblem& problem, int files);
// Turns the board a quarter clockwise (a1 to a8 to h8 to h1); the description counts the turn.
void RotatePosition90(TChessProblem& problem);
