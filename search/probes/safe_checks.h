#pragma once
// Safe checks: can White give a check that Black cannot simply answer by taking the checking
// piece? Stateless predicates; the node is unchanged, children go to the thread's node slots.

#include <cstdint>

#include "board/chessboard.h"

// White (after a black pass when Black is to move) has a check whose piece Black cannot take
// and whose square, next to the black king, is covered. With Black to move and in check there
// is no pass: false.
bool HasWhiteSafeCheck(TChessboard& node);
// As HasWhiteSafeCheck, skipping checks that repeat an earlier position of the line.
bool HasWhiteSafeCheckNoRepetition(TChessboard& node);
// Every check of HasWhiteSafeCheck, in the checking-move generator's order, written to `out`
// (room for kMaxMoves); answers their number. With Black to move and in check none is listed.
uint8_t CollectWhiteSafeChecks(TChessboard& node, TMove* out);
// As HasWhiteSafeCheck over the thread's handed-over white moves only.
bool HasWhiteSafeCheckAmongHandedMoves(TChessboard& node);

// White, to move, takes a black bishop, rook, queen or knight, and the capture is safe by the
// rule of HasWhiteSafeCheck and either gives check or, after a black pass, allows a mate in one.
bool HasWhiteSafeCaptureWithThreat(TChessboard& node);
// Black to move: after `move` (made without the own-king tests, whatever the make answers) a
// white piece stands on `square` and has a safe check. False without two half-moves left.
bool HasWhitePieceSafeCheckAfterBlackMove(TChessboard& node, Square square, TMove move);
// Black to move: after `move`, made as above, White can keep checking safely for 3 half-moves.
bool CanWhiteKeepCheckingAfterBlackMove(TChessboard& node, TMove move);

// The side to move passes on a copy of `node` in its next-ply slot: one half-move less, the move
// from its king's square to itself, the child's repetition entry cleared, the other side out of
// check; the passing side's check state is kept. The caller sees to at least one half-move left.
TChessboard& MakePassChild(TChessboard& node);
