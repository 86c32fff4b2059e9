#pragma once
// Short forcing searches: small recursive searches on node copies that answer one forcing
// question each. Every move is tried in the thread's node slot for its half-move; the board
// handed in is left as it was.

#include <cstdint>

#include "board/chessboard.h"

// Can White win material within `plies` half-moves (odd: White to move) against every defence?
// `bound` is the gain White must reach, `gain` what it has won so far. A white move succeeds
// when its gain, less what Black can win back at once (a promotion or a capture), still reaches
// the bound and Black has no officer left; or when the search one half-move deeper succeeds. A
// pawn taken en passant counts nothing. The plain instance of SearchMaterialGain.
bool CanWhiteWinMaterial(TChessboard& board, uint8_t plies, int16_t bound, int16_t gain);

// White's checks (in the order of the checking-move generator) that are legal, repeat no earlier
// position, and leave the checking piece safe: covered by White next to the black king, and out
// of reach of every black piece but the king. Returns the number written to `out`.
uint8_t CollectWhiteSafeChecksNoRepetition(TChessboard& board, TMove* out);

// White (to move) can go on giving safe, non-repeating checks for n moves, or mates on the way.
// A black reply that refutes at once or repeats an earlier position ends the chain; a check that
// stalemates fails.
bool CanWhiteKeepCheckingSafely(TChessboard& board, uint16_t n);

// Black (to move) has a reply that ends the line at once: it refutes the white line, draws an
// objection from the move verdict, or meets the short mate probe. SH_FINDFORCEDMATE is left out of
// the set for the replies and restored with the key afterwards.
bool HasBlackReplyEndingLine(TChessboard& board);
bool HasBlackReplyEndingLineBody(TChessboard& board);

// White mates in three after a black pass. Black in check cannot pass: false.
bool FindMateInThreeAfterBlackPass(TChessboard& board);

// The piece that moved to `to` on `child` gives a check Black cannot simply take off: next to the
// black king it is covered by White, and no black piece other than the king reaches it.
bool IsCheckingPieceSafe(const TChessboard& child, Square to);
