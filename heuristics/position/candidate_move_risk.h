#pragma once
// What a White candidate risks: whether the move loses material and whether that loss is paid
// for by play against the black king, and the tests of what happens when Black takes the piece.

#include <cstdint>

#include "board/chessboard.h"

struct TCandidateAnalysis;

// Marks the record's material-loss flag and its second risk flag (compensation) for `move`, made
// from `before` to `after`. Where compensation is found both are set together (second risk 1,
// loss 0), except where Black's capture of the moved piece only opens a line to the white king.
// The near-king flag of the record, when set, skips the safe-check test.
void AssessCandidateMoveRisk(TChessboard& before, TCandidateAnalysis& record, const TMove& move, TChessboard& after);
// After a White move to `to`: Black takes there with the piece on `from`. 2 when the capture is
// illegal or White then mates in one; 1 when White would mate in one but for a check that a
// black line piece gives through a white piece; else 0.
uint8_t ClassifyBlackCaptureOfMovedPiece(TChessboard& after, Square to, Square from);
// After a White move: every black move onto `square` leaves White a safe check (true also
// without such moves); a move that refutes at once makes it false.
bool DoBlackCapturesOnSquareAllowSafeCheck(TChessboard& after, Square square);
// After a White move: White has enough force left, Black at most one mobile figure, and every
// black capture on `square` meets a recapture that keeps the black king boxed in.
bool IsSquarePoisonedForBlack(TChessboard& after, Square square);

// Black, to move, goes onto `square` with these legal moves (in double check only the king);
// their number.
uint8_t CollectBlackMovesToSquare(TChessboard& node, Square square, TMove* out);
// The black pawn on (file, rank) runs to the first rank unhindered: not pinned for its push, its
// path empty, no white man but the king beside the path, and the white king not next to the
// promotion square.
bool CanBlackPawnRunToFirstRank(const TChessboard& node, int file, int rank);
