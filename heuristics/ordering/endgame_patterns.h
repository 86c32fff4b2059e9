#pragma once
// Endings the move ordering recognises by material and pawn structure: the queen against mobile
// pawns, the black king's room in pawn endings, the win of Black's last officer, the rook on its
// first rank against split black pawns, and white officers en prise. Nothing here changes the
// node; a capture tried for a test is played on the thread's child slot.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// Black's pieces other than pawns cannot move, and the white queen catches every black pawn that
// can move: none near the queen's file or beside the white king's, none too far down.
bool AreMobileBlackPawnsCatchableByQueen(TChessboard& node);
// In a pawn ending against few white officers: 1 when the black king has the room it needs (two
// flights against a strong attack, else one), -1 when it has and White also has a runner, 0 when
// it lacks the room or the material does not fit.
int8_t HasBlackKingEnoughFlights(const TChessboard& node);
// White, to move, takes Black's last officer safely and the black king then has its room without
// a white runner.
bool CanWhiteWinLastBlackOfficer(TChessboard& node);
// Black can take a white bishop, rook, queen or knight: with the king where White does not
// defend, or with another piece.
bool CanBlackCaptureWhiteOfficer(const TChessboard& node);
// White's lone rook on its first rank against black pawns split four files apart on the lower two
// ranks: the file halfway between (its first-rank square, 2 to 5); 0 for no.
uint8_t FindRookFileBetweenSplitPawns(const TChessboard& node, const TSquareList& list);
// White's rook and one pawn against black pawns, two of them low, none on neighbouring files, the
// rook on the first rank unguarded by a pawn and away from the black king.
bool IsRookAgainstSplitPawnsPosition(const TChessboard& node);
