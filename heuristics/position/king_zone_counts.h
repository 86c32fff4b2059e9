#pragma once
// Counts and tests of the men in the zone around the black king. Each reads the node and leaves
// it as it found it.

#include <cstdint>

#include "board/types.h"

struct TChessboard;

// White pieces other than pawns, the king included, within `Radius` files and ranks of the
// black king.
template <int Radius>
uint8_t CountWhitePiecesInBox(const TChessboard& node);
inline uint8_t CountWhitePiecesNextToBlackKing(const TChessboard& node) { return CountWhitePiecesInBox<1>(node); }
inline uint8_t CountWhitePiecesWithinTwoOfBlackKing(const TChessboard& node) { return CountWhitePiecesInBox<2>(node); }
inline uint8_t CountWhitePiecesWithinThreeOfBlackKing(const TChessboard& node)
{
    return CountWhitePiecesInBox<3>(node);
}

// Black men of any kind, pawns included, within two files and two ranks of the black king,
// the king itself not counted.
uint8_t CountBlackPiecesWithinTwoOfBlackKing(const TChessboard& node);
// Black bishops, rooks, queens and knights within two files and two ranks of the black king; the
// one on `square` counts only when White does not attack it (kNoSquare: every one counts).
uint8_t CountBlackFiguresWithinTwoOfBlackKing(const TChessboard& node, Square square);
// Squares next to the black king that hold no black piece and that White does not attack, the
// king standing on its square; the count stops at 2.
uint8_t CountBlackKingFlightsUpToTwo(const TChessboard& node);

// Distinct white men that reach a square next to the black king (pinned ones left out); with
// `KingClause` the white king first when it stands within two of the black king.
template <bool Pawns, bool KingClause>
uint8_t CountWhiteGuardsOfKingZone(const TChessboard& node);
inline uint8_t CollectWhiteGuardsOfBlackKingZone(const TChessboard& node)
{
    return CountWhiteGuardsOfKingZone<true, true>(node);
}
inline uint8_t CollectWhiteGuardsOfBlackKingZoneNoPawns(const TChessboard& node)
{
    return CountWhiteGuardsOfKingZone<false, true>(node);
}
inline uint8_t CountWhitePieceGuardsOfBlackKingZone(const TChessboard& node)
{
    return CountWhiteGuardsOfKingZone<false, false>(node);
}

// Black pawns on the first two ranks.
uint8_t CountBlackPawnsOnSecondRank(const TChessboard& node);
// Black pawns on ranks 2 to n + 1.
uint8_t CountBlackPawnsOnLowRanks(const TChessboard& node, uint8_t n);
// White's legal checking moves to squares Black does not attack (the moving piece lifted): the
// first found (`Count` false: 0 or 1) or all of them. With Black to move Black passes first; with
// Black in check, or without the half-move the pass needs, nothing is found.
template <bool Count>
uint8_t FindWhiteChecksToUnattackedSquares(TChessboard& node);
inline bool HasWhiteMoveToUnattackedSquare(TChessboard& node)
{
    return FindWhiteChecksToUnattackedSquares<false>(node) != 0;
}
inline uint8_t CountWhiteChecksToUnattackedSquares(TChessboard& node)
{
    return FindWhiteChecksToUnattackedSquares<true>(node);
}
// 2 when the square lies on the black king's rank or file next to it, 1 when the line from it
// reaches the ranks (files) next to the king, else 0.
uint8_t DoesRookLineReachBlackKingZone(const TChessboard& node, Square square);
// A white rook bars the file or rank next to the black king up to the line beyond it; a rook
// next to the king that White does not defend is left out.
bool DoesWhiteRookGuardLineNextToBlackKing(const TChessboard& node);
// The black piece on (file, rank) stands close enough to act near the black king.
bool IsBlackPieceInRangeOfBlackKing(TChessboard& node, int file, int rank);
// The white piece on (file, rank) stands close enough to act near the black king.
bool IsWhitePieceInRangeOfBlackKing(TChessboard& node, int file, int rank);
// Squares at king distance exactly 2 from the black king that hold no black piece and that White
// does not attack, the king lifted for the count. Below 16, `limit` bounds the count: it stops
// once it exceeds `limit` or the squares left cannot take it past, and then only tells which.
uint8_t CountFreeSquaresTwoFromBlackKing(TChessboard& node, uint8_t limit = 16);
// Black officers on the board less those the blocked-figure search listed at the root.
uint8_t CountUnlistedBlackOfficers(const TChessboard& node);
// Black pawns hold at least three of d4, e4, d5, e5 (with three, also two of c4, c5, f4, f5).
bool HasBlackCentralPawnMass(const TChessboard& node);
// White rooks that bar the lines next to the black king once a white and a black minor piece
// are gone, safe where they stand.
uint8_t CountWhiteRooksCuttingOffBlackKing(TChessboard& node);
