#pragma once
// Tests of the search-time position tests and of the Black reply lists that the set-up's trials,
// its key-figure detection and its safe-mode decision call. Their own subsystems build them; until
// then each stands in here with the answer that keeps its callers most cautious.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// The black king stands on ranks 1 to 4 with a black pawn on the second or third rank next to
// it, or two squares away on the second rank, defended or unattacked.
bool IsBlackPawnSupportedByKing(const TChessboard& node);
// White checking moves whose target Black does not attack with the moving piece lifted; with
// Black to move Black passes first. `square` 255 asks for every white man.
uint8_t CountSafeWhiteChecks(TChessboard& node, uint8_t square);
// The white pieces not found trapped, of the strongest kind White has: the queens; without one
// the rooks; without those the bishops and knights. Answers their number.
uint8_t ListFreeWhiteFiguresOfStrongestKind(TChessboard& node, TSquareList64& list);
// The black piece on (file, rank) stands close enough to act near the black king.
bool IsBlackPieceInRangeOfBlackKing(TChessboard& node, int file, int rank);
// The white piece on (file, rank) stands close enough to act near the black king.
bool IsWhitePieceInRangeOfBlackKing(TChessboard& node, int file, int rank);
// Distinct white pieces other than pawns that can move to a square next to the black king.
uint8_t CountWhitePieceGuardsOfBlackKingZone(TChessboard& node);
