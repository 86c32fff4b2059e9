#pragma once
// Tests of the pinned-rook probe: a white queen on a diagonal through the black king pins a
// black rook next to it, and steps along the pin line or to a corner of the rectangle spanned by
// the king and the square beyond the queen, keeping the rook pinned and the king shut in.

#include <cstdint>

#include "board/chessboard.h"

// The probe's squares, in probe order; 255 where a square does not apply.
struct TPinnedRookProbe {
    uint8_t beyond;    // M: the black king mirrored across the queen; 255 no manoeuvre
    uint8_t corner1;   // (king file, rank of M), or 255
    uint8_t corner2;   // (file of M, king rank), or 255
    uint8_t queen;     // A; 255 no manoeuvre
    uint8_t rook;      // R, the pinned black rook
    uint8_t rookRank;  // (king file, rank of R)
    uint8_t rookFile;  // (file of R, king rank)
    uint16_t counter;
};

// Fills `probe` for the white queen on `queen`. The beyond square stays 255 unless the queen
// stands on a diagonal of the black king with a black rook as the first black man toward it,
// M is on the board, not white and reachable from the queen, and a corner survives: its lines
// to the queen, to M and to the king are clear and the king has no flight with the queen there.
// After an early stop the corner and rook fields are not written.
void FindQueenLinesAgainstPinnedRook(TChessboard& node, TPinnedRookProbe& probe, Square queen);
// With the white queen moved from `queen` to `square` for the test, some square next to the
// black king holds no black man and is not attacked by White. Without a queen square from the
// caller the kept queen square is used when it is kept and holds the queen; otherwise the queen
// is only put on `square`. The board is the same afterwards, byte for byte.
bool BlackKingHasFlightWithQueenOn(TChessboard& node, Square square, Square queen = kNoSquare);
// Some black pawn can take a white piece diagonally below it without leaving a pin.
bool CanSomeBlackPawnCapture(const TChessboard& node);
// With figures blocked (SH_DONTLETFIGUREUNBLOCK), a black pawn that can move stands next to a
// marked black officer where its move would free it: a knight's jump away from a knight,
// diagonally next to a bishop, beside a rook on its line, anywhere next to a queen.
bool CanPawnMoveReleaseBlackFigure(const TChessboard& node);
