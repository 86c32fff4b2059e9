#pragma once
// Material and king-position tests of the heuristic set-up: counts of material, the black
// king's surroundings and simple patterns of pawns and line pieces. Each is a function of one
// node; a test that lifts a piece puts it back, and only TakeOffWhiteQueen changes the node.

#include <cstdint>

#include "board/chessboard.h"

// A white queen or bishop stands on a diagonal through the black king (men between ignored).
bool IsBlackKingOnWhiteDiagonal(const TChessboard& node);
// Black has at most one officer, White an officer and a pawn, White attacks the square and
// Black does not, and some white pawn promotes in time.
bool HasUnstoppableWhitePawn(const TChessboard& node, Square square);
// Takes the white queen (the first from a1 when there are several) off the board and lowers the
// count; answers its square, or 255 without a queen. The caller puts it back, with the count
// and the kept queen square.
uint8_t TakeOffWhiteQueen(TChessboard& node);
// Neighbours of the square that White attacks.
uint8_t CountWhiteAttackedNeighbours(const TChessboard& node, int file, int rank);
// The white line piece on `square` pins, against the black king, a black figure that cannot
// move along the pin line: a rook or knight on a diagonal, a bishop or knight on a file or rank.
bool IsPinningBlackFigure(const TChessboard& node, Square square);
// SH_SWEEPINGWHITEROOK applies: a long task, one free white rook sweeping the first rank, and
// black pawns with fewer than two black men left with a safe move.
bool IsSweepingWhiteRookPosition(TChessboard& node);
// The white rook has not yet swept: it or the black king stands above the first rank, the
// king has a flight, or a black pawn stands on a file of neither.
bool IsRookSweepUnfinished(TChessboard& node);
// White has only bishops of one colour, Black no officer and pawns on one rook file only.
bool IsSameColourBishopsVsRookPawns(const TChessboard& node);
// The corner limit of SH_KEEPKINGNEARCORNER for IsSameColourBishopsVsRookPawns positions: from
// the sum s of the black king's file and rank edge distances, 3 for s = 3 and s + 1 otherwise;
// 0 for other positions.
int8_t ComputeKeepKingNearCornerLimit(const TChessboard& node);
// A white queen and four officers hold the black king one line from the edge with at most two
// flights.
bool IsBlackKingCaughtNextToEdge(TChessboard& node);
// 1 when SH_REDUCTIONTOGLOBREGPOS applies: a lone white queen against a black rook, a bishop or
// two knights and pawns, the black king on the edge.
uint8_t ClassifyReductionToGlobRegPos(const TChessboard& node);
// White's attacking force is small for the material on the board.
bool IsWhiteAttackForceSmall(const TChessboard& node);
// 9 per queen, 5 per rook, 3 per bishop or knight of one side.
int16_t GetWhiteOfficerMaterial(const TChessboard& node);
int16_t GetBlackOfficerMaterial(const TChessboard& node);
// Without its only pawn on the second rank, far from its king, Black is mated in two. The node
// is left unchanged.
bool MatesInTwoWithoutBlackRunner(TChessboard& node);
// More than two black pawns could only advance onto squares that white bishops take and Black
// cannot hold, and no black man but the king can move.
bool AreBlackPawnAdvancesCoveredByBishops(TChessboard& node);
// The wall of pawns in front of the black king against a lone white queen: -1 with the king on
// the fourth rank, 1 higher up, 0 when the pattern does not apply.
int8_t IsLoneQueenPawnWallPattern(TChessboard& node);
// The black king on the edge near a corner, and the inner corner square (b2, b7, g2 or g7 on
// its side) empty and not attacked by White.
bool IsInnerCornerSquareFree(const TChessboard& node);
// Black men shelter their king from several sides in the 5 x 5 zone around it. The byte is not
// read.
bool IsBlackKingShelteredByOwnPieces(const TChessboard& node, uint8_t unused);
// Listed blocked figures whose square holds `code`; 0 without a list.
uint8_t CountTrackedFiguresOfKind(const TChessboard& node, PieceCode code);
// Few black men stand next to the black king: none for a king in a corner, fewer than two on
// the edge, fewer than four elsewhere.
bool CountBlackKingNeighbourMen(const TChessboard& node);
// Every neighbour of the black king holds a black man.
bool IsBlackKingWalledIn(const TChessboard& node);
