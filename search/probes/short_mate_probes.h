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

// The iterative short-mate probe: the compact mate search from `firstDepth` to `lastDepth`
// half-moves in steps of two; with `testMateInOne` a mate in one at the node answers 0 at once
// (the ordinary search takes it). 0 when nothing is found, else the compact search's code at the
// first depth that finds a mate. No probe runs inside a quicker-mate probe. The thread's probe
// nesting counter is raised for the run and lowered on every exit.
uint8_t ProbeShortMate(TChessboard& node, uint16_t firstDepth, uint16_t lastDepth, uint8_t testMateInOne);
// White to move after a black reply: runs ProbeShortMate from depth 2 up to the depth that
// ChooseShortMateProbeDepth gives (stored as the thread's short-mate probe depth) when the task
// is long enough, no probe runs already, the one-colour mode does not rule it out and no global
// register is loaded for the position. 0 when no probe runs or none finds a mate.
uint8_t TryShortMateProbe(TChessboard& node);
// The last depth of TryShortMateProbe, from the task length, the half-moves left, a recent
// promotion or officer capture, pawns about to promote and the GUI's step-by-step analysis.
uint16_t ChooseShortMateProbeDepth(const TChessboard& node);
