#pragma once
// The move loop of the final ordering pass: every move is made on the node's child slot and
// either given a fixed key at once (illegal, repeated, decided by the global register, forced by
// a sort indication) or scored with a fine and a coarse term that ComputeFinalMoveKey combines.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/final_pass_facts.h"
#include "heuristics/ordering/ordering_context.h"
#include "problems/sort_indications.h"

constexpr int8_t kFinalKeyForced = -128;  // a sort indication chose the move

// `entry` names `move`, made from `node` into `child`: the shared sort-indication match with the
// check level of `child` (the conditional entries' extra test is apart).
bool DoesSortIndicationMatch(const TSortIndication& entry, const TChessboard& node, const TChessboard& child,
    const TMove& move);

// The value of the piece a move captures, tripled when White has no material at risk and at
// most one pawn or officer besides its king. 0 without a capture.
uint8_t ScaledCaptureValue(const TChessboard& node, PieceCode captured, uint8_t risk);

// The approach gain `o` of a rook or queen, with a rook's stretch: o + sign(o) x min(|o|, 4).
int StretchApproach(int o, bool stretch);

// The exchange balance before the bare-king case: with `risk` of 2 or more and a capture, a
// capture worth no more than the risk counts 1 (unless a safe promotion backs a bigger one), and
// a capture of 3 or more with a safe promotion counts 2 more.
uint8_t BalanceCaptureValue(uint8_t risk, uint8_t value, bool safePromotion);

// Scores moves[0 .. ctx.m_nCount - 1] into their score bytes as signed keys, sorts them and
// answers the number of leading moves to search. The facts stay as they are.
int RunFinalPassLoop(TChessboard& node, TOrderingContext& ctx, TFinalPassFacts& facts, TMove* moves);
