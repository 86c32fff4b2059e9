#pragma once
// The black king's surroundings as the reply lists judge them: its king steps to the centre,
// the white officers next to it that it can win, black pawns near it that just lost their
// guard. The king-step counts lift the black king and write it back before they return; nothing
// else is changed and nothing allocated.

#include <cstdint>

#include "board/chessboard.h"
// ScoreSquareAgainstBlackKing and DoesBlackHoldOut, which the reply lists ask with these.
#include "heuristics/position/king_escape_tests.h"

// The step counts' "no route".
constexpr uint8_t kCentreUnreachable = 64;
// Cache entries not yet known (both tables), and the step table's mark of a square on the path.
constexpr uint8_t kCentreStepUnknown = 255;
constexpr uint8_t kCentreStepOnPath = 254;

// The black king's steps from `square` to the centre (files c-f, ranks 3-6) over empty squares
// White does not attack, kCentreUnreachable when none; from a square at depth 1 a step may also
// take a white piece, and a centre square holding one then counts. Both tables hold 64 bytes,
// kCentreStepUnknown where not known; results are memorised per square, so the answer depends on
// the fixed neighbour order (file offset -1 to +1 outside, rank offset -1 to +1 inside). The
// black king is expected off the board.
uint8_t SearchKingStepsToCentre(const TChessboard& node, Square square, uint8_t* attackCache, uint8_t* stepTable,
    uint8_t depth);
// The same over empty squares only.
uint8_t SearchKingStepsToCentreOverEmpty(const TChessboard& node, Square square, uint8_t* attackCache,
    uint8_t* stepTable, uint8_t depth);

// From the black king's square with fresh tables, capped at 6 (so 6 also means no route).
uint8_t CountBlackKingStepsToCentre(TChessboard& node);
uint8_t CountBlackKingStepsToCentreEmpty(TChessboard& node);

// Low byte: the white officers next to the black king; high byte: how many of them it can win
// (unguarded ones, and those whose only guard it can win first). With fewer than two officers
// the high byte is 0.
uint16_t CountLosableWhiteOfficersNextToBlackKing(const TChessboard& node);

// A black pawn within `radius` king steps of the black king that Black guarded in the parent
// node and no longer guards here.
bool HasBlackPawnLostDefence(const TChessboard& node, int radius);
