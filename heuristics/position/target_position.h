#pragma once
// The problem's target positions (the positions SH_ZUGZWANG returns to): how far a node is from
// one, whether it counts as reached, White's moves ordered toward it, and whether White can force
// it within a few half-moves. A target is a whole position; the pawn-source list names the squares
// from which black pawns may come to make up a pawn difference (it may be empty).

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The white queens, rooks, bishops and knights the target holds beyond the node, or 0 with the
// squares of the node's white men that stand where the target differs appended to `out`.
uint8_t CollectWhiteDifferencesToTarget(const TChessboard& node, const TChessboard& target,
    const TSquareList& pawnSources, TSquareList& out);
// The same for Black's officers and men.
uint8_t CollectBlackDifferencesToTarget(const TChessboard& node, const TChessboard& target,
    const TSquareList& pawnSources, TSquareList& out);
// The node counts as the target: squares differ only by pawns that may still come or go (in the
// pawn sources, or, without sources, more than two squares from the black king).
bool MatchesTargetPosition(const TChessboard& node, const TChessboard& target, const TSquareList& pawnSources);
// Scores White's moves toward the target in their sort keys (128 target, -5/0 safe check/quiet,
// 5/10 unsafe check/quiet, 127 illegal) and sorts them by the key read as a signed byte.
void OrderMovesTowardPosition(TChessboard& node, TMove* moves, uint8_t count, const TChessboard& target,
    const TSquareList& pawnSources);
// White can force the target within `depth` half-moves (odd: White to move), every Black reply
// answered.
bool CanWhiteForcePosition(TChessboard& node, uint8_t depth, const TChessboard& target, const TSquareList& pawnSources,
    bool checksOnly, bool quickMate);
