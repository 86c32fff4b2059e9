#include "heuristics/replies/pending_position_tests_60.h"

// stand-in: #71 no pawn is judged unstoppable.
bool CanBlackPawnPromoteUnhindered(TChessboard& /*node*/, Square /*pawn*/) { return false; }

// stand-in: #71 no line is judged to hit a loose minor piece.
bool RookLineHitsUndefendedWhiteMinor(const TChessboard& /*node*/, Square /*square*/) { return false; }

// stand-in: #71 no uncovered line piece is listed.
uint8_t ListWhiteSlidersOpenedByLastMove(const TChessboard& /*node*/, uint8_t* /*squares*/, uint8_t* /*work*/)
{
    return 0;
}

// stand-in: #71 no piece is judged cheaper, so a defended queen never counts as en prise.
bool ListHoldsPieceCheaperThan(const TChessboard& /*node*/, uint8_t /*count*/, const uint8_t* /*squares*/,
    int /*limit*/)
{
    return false;
}

// stand-in: #71 no swing is estimated.
int8_t EstimateMaterialSwing(TChessboard& /*node*/, uint8_t /*count*/, const uint8_t* /*squares*/,
    const uint8_t* /*flags*/, uint8_t /*extraOfficers*/)
{
    return 0;
}

// stand-in: #71 no escape is found.
bool CanBlackKingEscapeInSteps(TChessboard& /*node*/, int /*steps*/, int /*file*/, int /*rank*/) { return false; }

// stand-in: #71 a threat is assumed, so the forced-mate term that needs its absence never applies.
bool HasMoveThreateningMateInOne(TChessboard& /*node*/, uint8_t /*flag*/) { return true; }

// stand-in: #71 no probe runs: nothing is found and no depth is chosen.
uint8_t TryShortMateProbe(TChessboard& /*node*/) { return 0; }
