#include "heuristics/replies/move_scores.h"

#include <algorithm>

namespace {

int SignedScore(const TMove& move) { return static_cast<int8_t>(move.score); }

}  // namespace

void SortMovesByScore(TMove* first, TMove* last)
{
    std::sort(first, last, [](const TMove& a, const TMove& b) { return SignedScore(a) < SignedScore(b); });
}

int CompareMoveScores(const void* a, const void* b)
{
    return SignedScore(*static_cast<const TMove*>(a)) - SignedScore(*static_cast<const TMove*>(b));
}

// stand-in: #70 no list counts as one piece's, so no second pass runs.
bool AllMovesFromOnePiece(const TChessboard& /*node*/, const TMove* /*list*/, int /*count*/) { return false; }

// stand-in: #70 no score is lowered.
void AdjustKeysNearWhiteKing(const TChessboard& /*node*/, TMove* /*list*/, int /*count*/) {}

// stand-in: #70 builds the search; no square is found.
Square FindWhiteQueenOrRookSquare(const TChessboard&) { return kNoSquare; }
