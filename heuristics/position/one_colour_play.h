#pragma once
// Tests of positions in which play keeps to the squares of one colour.

#include "board/chessboard.h"

// Each white knight stands within three steps of the black king (not three files and three
// ranks away) and is the only white piece attacking one of its guard squares toward the king.
// True with no knights. With kept officer squares only the two kept knights are asked.
bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard& node);
