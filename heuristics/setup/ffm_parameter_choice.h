#pragma once
// The FindForcedMate parameter choice: for a White-to-move root, whether the FindForcedMate search
// is worth running, and with which starting FfmType, how many widening steps and which mode.
// ChooseFfmParameters answers a 16-bit code, 0 for no FindForcedMate, which ApplyFfmChoice turns
// into the thread's fields FfmType, m_ucFfmBaseType, m_ucFfmRelaxCount, FfmWithOtherHeuristics and
// m_bFfmAddKingAreaCaptures: the low byte says how far the type may widen, the high byte (only in
// kFfmCodeDeepMateChoice) raises the starting type.
//
// wm and bm are White's and Black's material (9/5/3/3/1), flights the black king's flights with
// the king lifted; the callers compute them. The routines read one node; lifted pieces are put
// back, and the turned-board tests run on a copy in the node's child slot.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The code of the first stage's deep-mate answer: FfmType 7 or 8.
constexpr uint16_t kFfmCodeDeepMateChoice = 0x502;

// The decision tree; 0 or a code of ApplyFfmChoice.
uint16_t ChooseFfmParameters(TChessboard& node, int16_t wm, int16_t bm, uint8_t flights);
// Writes the FindForcedMate fields for a nonzero code: the mode "partially" with the captures
// near the king, the starting type (2, or 3 with the black king's zone open, plus the high
// byte) and the widening count (code 1: none; 2: one; 3 to 5: as many as the code, within
// 9 - type, and 3 in place of 4 with type 3).
void ApplyFfmChoice(TChessboard& node, uint16_t code);

// White has a queen and no black man stands within two squares of the black king, or more than
// three white pieces and a white rook or queen do.
bool IsBlackKingZoneOpen(TChessboard& node);
// bm, plus 2 for each black pawn on the second rank that can step ahead or take.
int16_t AdjustedBlackMaterial(const TChessboard& node, int16_t bm);
// wm, plus 8 when White can promote safely, less 7 for a lone queen that is lost.
int16_t AdjustedWhiteMaterial(TChessboard& node, int16_t wm);
// The white rook on `square` has no line to the black king's zone, and no safe square on its
// lines from which it would have one.
bool IsRookOutOfPlay(TChessboard& node, Square square);
// Out of play, or (with 18 men or more) the black king so crowded that the rook cannot help.
bool IsRookIneffective(TChessboard& node, Square square);
// Occupied squares within `distance` files and ranks of the black king, the king not counted.
uint8_t CountOccupiedAroundBlackKing(const TChessboard& node, uint8_t distance);
// Grows `region` by the squares the black king could walk to from `square`: neighbours without a
// black man that White does not attack with the king lifted, each added once, then their own
// neighbours. The start square is never added by itself.
void FloodBlackKingRegion(TChessboard& node, Square square, TSquareList64& region);

// White pawns whose square ahead holds no pawn of either colour, or that have a black piece
// diagonally ahead.
uint8_t CountMobileWhitePawns(const TChessboard& node);

// Before the FindForcedMate search of a root move: under a strict band, with White's officers
// exactly one queen and one bishop, SH_DONTLETKINGOUTOFBAND becomes SH_ASSERTBLACKKINGSURROUNDED
// (key recomputed), unless the thread's m_bFfmSurroundedSwitch forbids it. Answers whether the
// switch was made.
bool SwitchBandToSurrounded(TChessboard& node);
