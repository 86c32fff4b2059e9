#pragma once
// Forcing-move extensions of the quicker-mate search: a White move after which every Black reply
// leaves a short mate. Moves are tried on children in the thread's node slots; the node given is
// not changed.

#include "board/chessboard.h"

// The extension phase of LookForQuickerMateAdaptive, after its passes with limit `m` found
// nothing: queen promotions, a single forced reply after a recent queen capture, and White's
// forcing captures.
bool TryQuickerMateExtensions(TChessboard& node, int m);

// After LookForQuickerMateDepth9 failed: a White rook or queen move beside the Black king's file
// or rank after which every reply is mated within nine half-moves.
bool QuickerMateProbe(TChessboard& node);

// `move` made on a child mates, or every legal Black reply is made without a refutation and
// LookForQuickerMateDepth13 holds after each.
bool ForcesQuickerMateByMove(TChessboard& node, TMove move);
