#include "heuristics/replies/pending_position_tests.h"

// stand-in: #71 no target is found.
Square BestSafeTargetOfWhitePiece(TChessboard& /*node*/, Square /*square*/) { return kNoSquare; }

// stand-in: #71 no pawn check is found.
bool CanWhitePawnCheckBlackKing(TChessboard& /*node*/) { return false; }

// stand-in: #71 one is always found.
bool HasWhiteKingOrPawnBelow(const TChessboard& /*node*/, int /*file*/, int /*rank*/) { return true; }

// stand-in: #71 none is counted.
uint8_t CountListedLowSquaresNearBlackKing(const TChessboard& /*node*/, const TSquareList& /*list*/) { return 0; }

// stand-in: #74 nothing is appended.
uint8_t AddPawnAdvancesThreateningPromotionCheck(TChessboard& /*node*/, uint8_t count, TMove* /*moves*/)
{
    return count;
}
