#pragma once
// Board questions of the heuristic set-up: material counts and the like.

#include <cstdint>

struct TChessboard;

// Counts the men of both colours: pieces other than pawns (kings included), pawns, White's
// pieces other than pawns (king included) and White's pawns.
void CountPiecesAndPawns(const TChessboard& node, uint8_t& pieces, uint8_t& pawns, uint8_t& whitePieces,
    uint8_t& whitePawns);

// Some black pawn can move: the square below it is empty, or a white piece stands diagonally
// below it.
bool HasMobileBlackPawn(const TChessboard& node);
// stand-in: #64 the white queen has a safe check; none is found.
bool HasWhiteQueenSafeCheck(TChessboard& node);
// The black king stands on ranks 1 to 4 with a black pawn on the second or third rank next to
// it, or two squares away on the second rank, defended or unattacked.
bool IsBlackPawnSupportedByKing(const TChessboard& node);
