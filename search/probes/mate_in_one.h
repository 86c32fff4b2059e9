#pragma once
// The mate-in-one tests of the search and their recording and threat forms.

#include "board/chessboard.h"

// White, to move on `board`, has a move that mates at once. The answer is exact except where the
// quick exits find too many black king flights for White's lone piece (see mate_scan.h). The
// board is unchanged; the node slots below it are overwritten.
bool IsMateInOne(TChessboard& board);
// The same answer; on true the first mating move found is in the thread's recorded move, on
// false the recorded move is left alone.
bool IsMateInOneRecordingMove(TChessboard& board);
// The recording scan with its recording switched off, which is IsMateInOne: the thread's data
// stay untouched.
inline bool IsMateInOneWithoutRecord(TChessboard& board) { return IsMateInOne(board); }

// The mate tests of one white move (board/mate_tests.h) that also write the move, promotion 0,
// to the thread's recorded move when they answer true.
bool IsWhiteMateMoveAtRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsWhiteRookMateMoveRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsWhiteBishopMateMoveRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsWhiteKnightMateMoveRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);

// Black to move: would White mate at once if Black passed? The pass is made on a copy in the
// thread's node slot for the next half-move. Black in check cannot pass: the answer is false.
bool PassAndTestMateInOne(TChessboard& board);
// The same through IsMateInOneRecordingMove: on true the threatened mate is the recorded move.
bool PassAndTestMateInOneRecordingMove(TChessboard& board);
