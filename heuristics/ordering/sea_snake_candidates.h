#pragma once
// White's candidate moves under SH_SEASNAKE (GenerateWhiteCandidates, declared with the move
// ordering) and the pieces of it that are worth testing alone.
//
// The generator runs at every White node of a sea-snake search. It answers a black deviation
// from the pattern with the few moves that punish it, keeps the king-region table of the
// position up to date, and otherwise lists the moves of the king march, scored and sorted. Where
// the pattern no longer fits it drops SH_SEASNAKE for the node and its subtree and gives all
// White moves, or runs a quicker-mate search.
//
// The problem's sea-snake square map is read without a lock: only the set-up writes it, before
// the search threads start.

#include <cstdint>

#include "board/chessboard.h"

// The early pushes are returned at most this many at a time.
constexpr int kEarlyPushLimit = 16;

// The early-push answer of the king march: the first min(16, pushCount) pushes, then the saved
// captures, written to `out` within kMaxMoves. Answers the number written.
int CopyEarlyPushes(TMove* out, const TMove* pushes, int pushCount, const TMove* saved, int savedCount);

// White's captures of the black piece on `square` (the one that just moved): the captures on the
// square as the capture collectors write them, the king's included, whatever White's check state
// (the make-move routine filters the illegal ones). Answers their count.
int GenerateWhiteCapturesOfMovedPiece(const TChessboard& node, Square square, TMove* out);

// The path of the white pawn on (file, rank) up its file is blocked by a black piece beyond its
// first square, or a square of it is reached by a black unit outside the paralysed-officer list
// other than the one on `square`.
bool IsPawnPathContested(const TChessboard& node, int file, int rank, Square square);

// The free-piece stage's analysis of a white pawn's capture of a free black piece on `square`: true when the
// capture records the square as a released unit (and the captures stop being examined).
bool DoesPawnCaptureReleaseUnit(const TChessboard& node, Square square);

// The black pawns' tempi: from a8 down to a1 order reversed (squares 8 to 55 upward), each black
// pawn walks down over the empty squares below it and stays there; every step counts. The board
// is the same afterwards.
int CountBlackPawnTempi(TChessboard& node);
// The depth of the quicker-mate search after the heuristic is dropped: 13 below 6 tempi or when a
// black officer can avoid a mate in one, else 15, 17, 19 for 6, 7, 8 and more.
int QuickerMateDepthForTempi(int tempi, bool officerAvoidsMateInOne);
