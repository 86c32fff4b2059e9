#pragma once
// One move of the final ordering pass while it is scored, and the blocks of terms that read it.
// The two terms are kept wide here; they wrap to signed bytes when the key is made.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "heuristics/ordering/final_pass_facts.h"
#include "heuristics/ordering/ordering_context.h"

struct TFinalPassMove {
    TChessboard& node;
    TChessboard& child;  // the node after the move, in the node's child slot
    const TOrderingContext& ctx;
    TFinalPassFacts& facts;
    const TMove& move;
    PieceCode mover;
    PieceCode captured;  // 0 without a capture
    uint8_t risk;        // White's material at risk in the child
    int value;           // the capture value
    int fine;
    int coarse;
    bool freestPawnRewarded;  // the freest pawn's own move got the +2 of the all-mover terms
};

// A black pawn diagonally above `square` may capture on it, its pins allowing.
bool CanBlackPawnCaptureFromAbove(const TChessboard& board, Square square);

// King, knight and pawn movers, then the tail every mover gets.
void ApplyKingTerms(TFinalPassMove& m);
void ApplyKnightTerms(TFinalPassMove& m);
void ApplyPawnTerms(TFinalPassMove& m);
void ApplyCommonTailTerms(TFinalPassMove& m);

// King-walk mode: White king moves by the walk and detour maps. Nothing without walk targets.
void ApplyKingWalkTerms(TFinalPassMove& m);
// Outside king-walk mode: the race against the running black pawn and the other black pawns.
// True when the pass is to start again from its first move (at most once per pass).
bool ApplyBlackPawnRaceTerms(TFinalPassMove& m);
// Every move: the black pawn breakthrough, the pawn census and the rook-stop terms.
void ApplyBreakthroughTerms(TFinalPassMove& m);
void ApplyPawnCensusTerms(TFinalPassMove& m);
void ApplyRookStopTerms(TFinalPassMove& m);
