#pragma once
// Search-time position tests that the candidate evaluation of White's moves asks about the
// position before a candidate, after it, or after a Black reply.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/position/blocked_black_figures.h"
#include "heuristics/position/blocked_figure_ordering_tests.h"
#include "heuristics/position/candidate_move_risk.h"
#include "heuristics/position/material_at_risk.h"
#include "heuristics/position/single_defence_positions.h"
#include "heuristics/position/tracked_figures_boxed_in.h"
#include "problems/chess_problem.h"

struct TCandidateAnalysis;

// The black figure on `square` is blocked by its neighbours (IsBlackBishopBlocked and its kin),
// with `deep` forgiving open neighbours when the figure is hemmed in; false for other pieces.
bool IsBlackFigureBlocked(TChessboard& node, Square square, uint8_t kingCounts, uint8_t deep);
// The white rooks and queens that bear on the lines around the black king: a rook whose file
// (or rank) is at most one from the king's and that is near on the other line or has a clear run
// to the line next to the king; a queen within two squares, or whose walk towards the king
// reaches a square next to it over empty squares.
uint8_t CountHeavyPiecesOnBlackKingLines(const TChessboard& node);
// The node's set holds a king-band heuristic (SH_DONTLETKINGOUTOFBAND or its _TWO form, with
// `surrounded` also SH_ASSERTBLACKKINGSURROUNDED).
bool HasKingBandHeuristic(const TChessboard& node, bool surrounded);
