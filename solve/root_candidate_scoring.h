#pragma once
// The scoring of White's first moves in the root pre-analysis: each move's count of escaping
// Black replies (PrepareRootCandidate) becomes its ordering score, sort indications are applied,
// promising moves are marked, and the maps that order the moves and prepare the heuristics are
// filled. Fewer escapes make a better move.

#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/setup/prepare_heuristics.h"

// Marks set in a first move's flags byte.
constexpr uint8_t kMoveMarkFewAnswers = 0x80;    // at most one escape, no register mate, no indication
constexpr uint8_t kMoveMarkInterference = 0x40;  // an interference move whose escapes all take it

// What the root pre-analysis gathers once before the scoring.
struct TRootScoringInputs {
    uint8_t blackReach = 0;  // CountBlackReachNearBlackKing of the root
    uint8_t whiteReach = 0;  // CountWhiteReachNearBlackKing of the root
    uint8_t whiteHeavy = 0;  // White's rooks and queens together
    int16_t moveNumber = 0;
    bool sortIndications = false;  // the problem's sort indications apply to this move number
    bool quick = false;            // PrepareRootCandidate's `quick`
};

// Moves by key, in insertion order inside a key.
struct TRootScoreMaps {
    TRootMoveTable score;                               // every candidate under its score
    TRootMoveTable answers;                             // the answer count of a candidate without check and not -1
    std::map<TMove, uint8_t, TMoveSetLess> checkLevel;  // 0, 1 or 2, from the candidate record
};

// Scores the first moves of `node` in list order; marks are written into `moves`.
void ScoreRootCandidates(TChessboard& node, TMove* moves, uint8_t count, const TRootScoringInputs& in,
    TRootScoreMaps& maps);

// The score of a candidate with `n` answers and loss penalty `penalty`; a risky move's score is
// divided by 5 (truncated toward zero).
int RootCandidateScore(int n, int penalty, bool risk);

// The number of pieces of one colour (the king left out) that can capture on each square of the
// 5 x 5 box around the black king, the king's own square left out, summed.
uint8_t CountReachNearBlackKing(const TChessboard& node, bool white);
inline uint8_t CountWhiteReachNearBlackKing(const TChessboard& node) { return CountReachNearBlackKing(node, true); }
inline uint8_t CountBlackReachNearBlackKing(const TChessboard& node) { return CountReachNearBlackKing(node, false); }

// Squares along the rank and file from `square` up to the first piece each way, that piece
// counted when it is black.
int CountRookLineSquares(const TChessboard& node, Square square);

// The move's to-square cuts the lines of black line pieces in three directions, or in two that
// do not lie on one line through it; false when a black piece stands on the square.
bool IsCrossedByBlackLines(const TChessboard& node, const TMove& move);
