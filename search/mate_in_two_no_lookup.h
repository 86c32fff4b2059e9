#pragma once
// The register-free forcing mate probe: never looks the position up, always searches, stores
// its verdict in the temporary register and records the first White move of a mate found.

struct TChessboard;

// White to move: White mates in two, or later with a forcing second move (a check or a capture
// on a line of the Black king), within the node's half-moves left (callers cut it to 7).
bool FindMateInTwoNoLookup(TChessboard& node);
