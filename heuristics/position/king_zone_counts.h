#pragma once
// Counts of men in the zone around the black king.

#include <cstdint>

#include "board/types.h"

struct TChessboard;

// Black men of any kind, pawns included, within two files and two ranks of the black king,
// the king itself not counted.
uint8_t CountBlackPiecesWithinTwoOfBlackKing(const TChessboard& node);
// Black bishops, rooks, queens and knights within two files and two ranks of the black king; the
// one on `square` counts only when White does not attack it (kNoSquare: every one counts).
uint8_t CountBlackFiguresWithinTwoOfBlackKing(const TChessboard& node, Square square);
// White pieces other than pawns, the king included, within two files and two ranks of the
// black king.
uint8_t CountWhitePiecesWithinTwoOfBlackKing(const TChessboard& node);
// Squares next to the black king that hold no black piece and that White does not attack, the
// king standing on its square; the count stops at 2.
uint8_t CountBlackKingFlightsUpToTwo(const TChessboard& node);
// Distinct white pieces other than pawns and the king that can move onto a square next to the
// black king.
uint8_t CountWhitePieceGuardsOfBlackKingZone(const TChessboard& node);
// stand-in: #77 white men that take part in an attack on the squares next to the black king
// (with or without the pawns); none (0).
uint8_t CollectWhiteGuardsOfBlackKingZone(const TChessboard& node);
uint8_t CollectWhiteGuardsOfBlackKingZoneNoPawns(const TChessboard& node);
// stand-in: #77 white pieces other than pawns (the white king included) within one, respectively
// three, files and ranks of the black king. The bodies follow the routines' rule.
uint8_t CountWhitePiecesNextToBlackKing(const TChessboard& node);
uint8_t CountWhitePiecesWithinThreeOfBlackKing(const TChessboard& node);
// stand-in: #77 black pawns on the first two ranks. The body follows the routine's rule.
uint8_t CountBlackPawnsOnSecondRank(const TChessboard& node);
// stand-in: #77 black pawns on ranks 2 to n + 1. The body follows the routine's rule.
uint8_t CountBlackPawnsOnLowRanks(const TChessboard& node, uint8_t n);
// stand-in: #77 White has a checking move to a square Black does not attack; none is found.
bool HasWhiteMoveToUnattackedSquare(TChessboard& node);
// stand-in: #77 2 when the square lies on the black king's rank or file next to it, 1 when the
// line from it reaches the ranks (files) next to the king, else 0. The body follows the
// routine's rule.
uint8_t DoesRookLineReachBlackKingZone(const TChessboard& node, Square square);
// The black piece on (file, rank) stands close enough to act near the black king.
bool IsBlackPieceInRangeOfBlackKing(TChessboard& node, int file, int rank);
// The white piece on (file, rank) stands close enough to act near the black king.
bool IsWhitePieceInRangeOfBlackKing(TChessboard& node, int file, int rank);
// stand-in: #77 squares at king distance exactly 2 from the black king that hold no black piece
// and that White does not attack, the king lifted for the count. The body follows the routine's
// rule.
uint8_t CountFreeSquaresTwoFromBlackKing(TChessboard& node);
// stand-in: #77 black officers on the board less those the blocked-figure search listed at the
// root. The body follows the routine's rule.
uint8_t CountUnlistedBlackOfficers(const TChessboard& node);
