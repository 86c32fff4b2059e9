#pragma once
// Race questions of the final ordering pass about one white pawn, one white knight or one square:
// which passed pawn runs, which black pawn promotes first, whether a knight stops black pawns.
// Each leaves the node as it found it; none allocates.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The knight on `knight` covers the way down of the black pawn on `pawn`, stands in it, or can
// take the pawn: 1, else 0. Geometry only.
// A black pawn diagonally above `square` may take the piece there: below the seventh rank, by
// the pin rule.
bool CanBlackPawnTake(const TChessboard& node, Square square);

uint8_t CanWhiteKnightStopBlackPawn(Square knight, Square pawn);

// The white knight on `knight` against black pawns: 0 when it can be taken (by a black pawn, by a
// black piece, or by the black king next to it while White does not defend it) or when it cannot
// stop one of the given pawns; 2 when no black pawn is given; else the least stop value. `pawn`
// with bit 7 set gives no pawn; list squares and `pawn` that hold no black pawn are skipped.
uint8_t RateWhiteKnightAgainstBlackPawns(TChessboard& node, Square knight, uint8_t pawn, const TSquareList& first,
    const TSquareList& second);

// Walking down from the square below `square`, a passed white pawn is met before any black pawn.
bool IsPassedWhitePawnBelow(const TChessboard& node, Square square);
// The first piece below (file, rank) on its file, down to rank 1, is a white pawn out of reach.
bool IsRunningWhitePawnBelow(TChessboard& node, int file, int rank);
// Appends (each once) the lowest of the black pawns that White cannot reach on their way.
void AppendLowestPromotingBlackPawns(TChessboard& node, TSquareList& list);
// Some white pawn above the rank of `square` is out of the black king's reach.
bool HasRunningWhitePawnAboveRank(TChessboard& node, Square square);
// A promoting black pawn stands where the white pawn stepping from `pawn` to `next` meets it.
bool IsPromotingBlackPawnOnStepFile(TChessboard& node, Square pawn, Square next);
// No running white pawn from the mirrored rank of `square` upwards beats the black pawn there.
bool IsBlackPawnAheadInRace(TChessboard& node, Square square);
// Another white pawn on the rank of `square`, farther from the black king, is out of reach.
bool HasFartherRunningWhitePawnOnRank(TChessboard& node, Square square);
