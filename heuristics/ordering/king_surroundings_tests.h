#pragma once
// Small questions the white move ordering asks about the black king's surroundings: counts in
// boxes around it, its neighbours and its edge, rectangles White attacks and distance keys to
// lists of squares. Each reads one node and leaves it as it was found; none allocates.
//
// Distance key of two squares: 16 x the king distance + the file difference + the rank
// difference (at most 126), which orders squares by king distance first. The pin screen is the
// pin rule of IsWhiteMovePinned / IsBlackMovePinned.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"

// heuristics/replies/ still reaches FindFirstWhiteOfficer and FindWhiteKingRouteToBlackKing through
// this header.
#include "heuristics/ordering/piece_finders.h"
#include "heuristics/ordering/white_king_routes.h"

// Answer of the tests that say "none" with a byte: 255.
constexpr uint8_t kNoAnswer = 255;
// Distance keys of an empty list.
constexpr uint8_t kEmptyListMinKey = 127;
constexpr uint8_t kEmptyListMaxKey = 255;

// Which edge the black king stands on by its edge class (the node's SF_BLACKKINGEDGEDISTANCE):
// 0 first rank, 1 a-file, 2 eighth rank, 3 h-file; on the ring inside the edge the same by the
// second and seventh ranks and the b- and g-files. kNoAnswer in a corner of the edge or of the
// ring, and further in.
uint8_t GetBlackKingEdgeSide(const TChessboard& node);

uint8_t KingDistanceKey(int file1, int rank1, int file2, int rank2);

// Counts in the 5x5 (near) and 3x3 (next to) boxes around the black king; the king never counts.
uint8_t CountBlackNonPawnsNearKing(const TChessboard& node);
uint8_t CountBlackNonPawnsNextToKing(const TChessboard& node);
uint8_t CountBlackPiecesAroundKing(const TChessboard& node);
uint8_t IsBlackPieceNextToBlackKing(const TChessboard& node);
uint8_t CountBlackPawnsNearSquare(const TChessboard& node, Square square);
uint8_t CountBlackPiecesAroundSquare(const TChessboard& node, int file, int rank);
// 1 when a black bishop, rook, queen or knight stands next to (file, rank), else kNoAnswer.
uint8_t IsBlackOfficerNextToSquare(const TChessboard& node, int file, int rank);
// A square next to the black king on the inner board (files b-g, ranks 2-7), respectively in the
// central box (files c-f, ranks 3-6), that White does not attack; occupancy is not looked at.
uint8_t HasBlackKingUnattackedInnerNeighbour(const TChessboard& node);
uint8_t HasBlackKingUnattackedCentralNeighbour(const TChessboard& node);
uint8_t HasWhitePawnOnSeventhNearBlackKingFile(const TChessboard& node);
// Along the edge the black king stands on, the square lies at least 2 (Far: 3) squares off the
// king: 1 or 0; kNoAnswer when the king stands on no edge or in a corner.
uint8_t IsSquareOffBlackKingAlongEdge(const TChessboard& node, Square square);
uint8_t IsSquareFarOffBlackKingAlongEdge(const TChessboard& node, Square square);
// With `emptied` cleared for the test, White attacks a square of files first..last and ranks
// 0..last (the first rank argument is not read). The emptied square is restored on every exit.
uint8_t IsRectangleAttackedByWhite(TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank,
    Square emptied);
// The same rectangle: some square White attacks and Black does not.
uint8_t HasRectangleSquareHeldByWhite(TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank,
    Square emptied);
// White's attackers of `square`: 0 none, 1 two or more, and with one, 1 when it is not on `other`.
uint8_t IsSquareAttackedByOtherWhitePiece(const TChessboard& node, Square square, Square other);
uint8_t MinKingDistanceKeyToList(int file, int rank, const TSquareList64& list);
uint8_t MaxKingDistanceKeyToList(int file, int rank, const TSquareList64& list);
// Appends the white pieces (not the king, not pawns) that reach a square next to the black king,
// each once and in first-found order; returns the list's count. The caller clears the list.
uint8_t CollectWhitePiecesReachingKingBox(const TChessboard& node, TSquareList& list);
uint8_t SumWhiteReachAroundBlackKing(const TChessboard& node);
uint8_t SumWhiteAttackersAroundBlackKing(const TChessboard& node);
// A black pawn next to the black king has a safe move (HasBlackPieceSafeMove); Black to move.
bool HasBlackPawnNextToKingWithSafeMove(TChessboard& node);
