#pragma once
// The census of Black's pawns from White's point of view: which are attacked, which can be won,
// which of those near promotion cannot be saved, and how close the white king is to a pawn that
// no black pawn guards. Each routine leaves the node as it found it; none allocates.

#include <cstdint>

#include "board/chessboard.h"

// The out-values of CountAttackedBlackPawns. The king reaches start at 8 (no pawn in reach).
struct TBlackPawnCensus {
    uint8_t attacked = 0;
    uint8_t won = 0;
    uint8_t kingReach = 8;     // king distance to the nearest unguarded pawn away from the black king
    uint8_t kingReachAny = 8;  // the same, the black king ignored
    uint8_t attackedLow = 0;   // attacked pawns on ranks 1 to 3
    uint8_t wonLow = 0;        // won pawns on ranks 1 to 3
    uint8_t lost = 0;          // won low pawns that Black cannot save
};

// Fills `census` (first reset to its initial values) and answers the number of white attackers
// counted over all black pawns, the white king counted when it stands next to a pawn.
uint8_t CountAttackedBlackPawns(TChessboard& node, TBlackPawnCensus& census);

// True when, after White's move from -> to, no black pawn on the second rank can promote safely
// (White does not attack the promotion square and the black king stands out of check). The move
// is judged on a copy of the node.
bool DoesWhiteMoveStopBlackPromotions(const TChessboard& node, Square from, Square to);
