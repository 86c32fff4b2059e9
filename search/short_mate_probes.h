#pragma once
// Register-free short mate probes: they never look the position up, always search, store their
// verdict in the temporary register as their looked-up twins do, and write the first white move
// of a mate into the thread's recorded move. Callers hand over a node (or a copy standing in its
// place) with the half-moves left they want searched.

struct TChessboard;

// White mates in at most two moves (3 half-moves); the twin of ProbeTemporaryRegister.
bool ProbeMateInTwoNoLookup(TChessboard& node);
// The same, or in three with a checking second move that leaves Black at most two replies; the
// twin of ProbeTemporaryRegisterDeep.
bool ProbeMateInThreeNoLookup(TChessboard& node);
