#pragma once
// The single-queen mate's own search: White moves only the queen, Black only the king (and, while
// the targets are still to be chosen, its pawns), and the queen drives the king towards the
// thread's current target square. TrySingleQueenMate (single_queen_mate.h) is the root's entry.
//
// The thread's record: m_uiSingleQueenMateSquares (up to four targets, 255 none), the index of
// the target in use (m_ucSingleQueenMateStep) and the variant (m_ucSingleQueenMateState: 0
// targets chosen, 1 still to be chosen, 255 not applicable).

#include <cstdint>

#include "board/chessboard.h"

constexpr uint8_t kSingleQueenTargetsChosen = 0;
constexpr uint8_t kSingleQueenTargetsOpen = 1;
constexpr uint8_t kNoSingleQueenTarget = 255;

// Target word 255, index 0, variant 1.
void ResetSingleQueenMateRecord(TThreadAnalysisData& data);
// The target square in use, kNoSingleQueenTarget when none.
uint8_t CurrentSingleQueenTarget(const TThreadAnalysisData& data);

// The White node below the task's root: as TrySingleQueenMate, and when no move mates it stores
// its answer in the temporary register (a doubtful one in the sub-register of its set and key).
int8_t TrySingleQueenMateRecursive(TChessboard& node);
// Black to move: 1 every legal reply loses, 0 Black escapes, -1 doubtful.
int8_t TrySingleQueenMateBlackReplies(TChessboard& node);
// Sorts White's moves by their key (the fourth byte) as a signed byte; true, without sorting,
// when the black king stands on the target and White mates at once.
bool OrderSingleQueenMateWhiteMoves(TChessboard& node, uint8_t count, TMove* moves, uint8_t target);
// Black's replies, the legal ones first and those taking the moving man farthest from the target
// first of them; the number of legal replies, or -1 when a reply refutes, repeats a position or
// moves a man other than the king (or a pawn while the targets are open).
int FilterSingleQueenMateBlackReplies(TChessboard& node, uint8_t count, TMove* replies, uint8_t target);
