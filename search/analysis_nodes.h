#pragma once
// The analysis nodes of the mate search: White to move and Black to move call each other, one
// half-move per level, in the thread's node stack.

#include <cstdint>

#include "board/chessboard.h"

// The nodes answer with the codes of board/types.h: kNodeMate, kNodeNoMate, kNodeUndecided,
// kNodeRefutedByHeuristics and kNodeRepetition (and below; IsRepetitionAnswer).

// White to move: 1 mate within the node's half-moves left, 0 none (also after a stop), -1 no
// mate found but the search was incomplete, -3 no mate found and the verdict depends on a
// repetition above the node. The squares and half-moves left of the node are not changed.
int8_t AnalyzeWhiteToMove(TChessboard& node, bool useRegister);
// The same, writing the moves log.
int8_t AnalyzeWhiteToMoveLogged(TChessboard& node, bool useRegister);

// Black to move: 1 every legal reply is mated in time (or Black is checkmated), 0 a reply
// escapes or Black is stalemated or a stop ended the node, -1 undecided, -2 a child answered
// -2, -3 and below the verdict depends on a repetition above the node.
int8_t AnalyzeBlackToMove(TChessboard& node);
int8_t AnalyzeBlackToMoveLogged(TChessboard& node);
int8_t AnalyzeBlackToMoveWithKingBand(TChessboard& node);
int8_t AnalyzeBlackToMoveLoggedWithKingBand(TChessboard& node);
// On the node after a White move (Black to move): whether a pass with the king-band heuristic
// is wanted.
bool IsKingBandPassWanted(TChessboard& node);
