#pragma once
// Register-free short mate probes: they never look the position up, always search, store their
// verdict in the temporary register as their looked-up twins do, and write the first white move
// of a mate into the thread's recorded move. Callers hand over a node (or a copy standing in its
// place) with the half-moves left they want searched.

#include <cstdint>

#include "board/chessboard.h"

// White mates in at most two moves (3 half-moves); the twin of ProbeTemporaryRegister.
bool ProbeMateInTwoNoLookup(TChessboard& node);
// The same, or in three with a checking second move that leaves Black at most two replies; the
// twin of ProbeTemporaryRegisterDeep.
bool ProbeMateInThreeNoLookup(TChessboard& node);
// The same, or later with a forcing second move: a check, or a capture onto an open line to the
// black king or by a line piece that then pins a black man. After such a move Black's one or
// two legal replies must each allow a mate in one; more replies are allowed only out of check,
// each then allowing a mate in one or a mate forced by capture. Callers give at most 7
// half-moves; a mate that needed the second move is stored as within 7.
bool FindMateInTwoNoLookup(TChessboard& node);

// The iterative short-mate probe of the search-time tests: looks for a White mate from `fromPlies` to `toPlies` half-moves in steps of two; `flag` selects
// the caller's variant. 0 when nothing is found, else the code of the mate found.
uint8_t ProbeShortMate(TChessboard& node, uint16_t fromPlies, uint16_t toPlies, uint8_t flag);
