#pragma once
// Tests of positions in which play keeps to the squares of one colour.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "threads/thread_analysis_data.h"

// Each white knight stands within three steps of the black king (not three files and three
// ranks away) and is the only white piece attacking one of its guard squares toward the king.
// True with no knights. With kept officer squares only the two kept knights are asked.
bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard& node);

// The conditions under which the search may switch a line to one-colour play and take the black
// bishop off the board.

// The walk of the black bishop on `square` through empty squares and past blocked black pawns,
// which fills `lists` with the squares the separated-bishop mode keeps White off; true when the
// walk succeeds.
bool TraceSeparatedBlackBishop(const TChessboard& node, Square square, TWhiteCutLists& lists);

// Black has no pawns, or the black piece on `square` has more than four moves.
bool HasNoBlackPawnsOrBlackPieceMobile(const TChessboard& node, Square square);
// The black bishop on `square` may be taken off the board for one-colour play: it stands away
// from the black king, or it has just arrived on an empty square, or the king has just stepped
// out of no check, or White attacks it on the colour the king does not stand on.
bool IsBishopSquareHarmlessForOneColourPlay(const TChessboard& node, Square square);
// The pawns permit one-colour play on `colour` (square parity (file + rank) mod 2): the black
// pawns stand fixed on the other colour, the white pawns on `colour` blocked by a black pawn or
// on the third to fifth rank.
bool ArePawnsFixedForOneColourPlay(const TChessboard& node, uint8_t colour);

// Up to two squares next to the black king that a white knight covers before the king can slip
// past it, as (file, rank) pairs, the first pair first.
struct TKnightTargets {
    uint8_t count;
    TFileRank squares[2];
};
TKnightTargets GetKnightTargetSquares(Square knight, Square blackKing);
// Every white knight of the kept officer squares has a target square (GetKnightTargetSquares)
// that holds no black man but a bishop and that fewer than two white pieces attack. False
// without kept officer squares; true with no knights.
bool DoesEveryKnightHaveUncoveredTarget(const TChessboard& node);
