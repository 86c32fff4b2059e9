#pragma once
// Board-pattern questions of the heuristic set-up: pawns in boxes around the kings, the guards of
// the squares next to the black king, the white heavy pieces' reach to the king's lines and
// whether a white officer has a useful move. They read the node; the few that make moves do so on
// copies in the thread's node slots, and the node is left as it was.
//
// Neighbours of a king are visited in the order (file step, rank step) (-1,-1), (-1,0), (-1,+1),
// (0,+1), (+1,+1), (+1,0), (+1,-1), (0,-1).

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "board/setup_patterns.h"
#include "heuristics/setup/setup_tests.h"

// White pawns on a7..h7.
uint8_t CountWhitePawnsOnSeventhRank(const TChessboard& node);
// The set-up's name for UpdateWrongBishopFlag.
inline void MarkWrongBishopRookPawn(TChessboard& node, uint8_t whitePieces)
{
    UpdateWrongBishopFlag(node, whitePieces);
}
// White pawns in the box below the black king: files within two of its file, ranks from two below
// (three when it stands on the fifth rank) to one above, kept within the second to seventh ranks.
uint8_t CountWhitePawnsBelowBlackKing(const TChessboard& node);
// White pawns on the seventh rank with the square ahead empty or a black piece diagonally ahead.
uint8_t CountMovableWhitePawnsOnSeventhRank(const TChessboard& node);
// Squares at king distance two from the black king without a black piece that White does not
// attack.
uint8_t CountOpenSquaresTwoFromBlackKing(const TChessboard& node);
// The first sole white guard of a square next to the black king that Black can take, except a
// queen with a safe check from its square; `out` is cleared and gets at most that one square.
void FindCapturableSoleGuard(TChessboard& node, TSquareList& out);

// Which white guards the guard collectors keep.
enum class GuardKinds : uint8_t {
    AllButPawns,  // every piece, the king included, but not pawns
    LinePieces,   // bishops, rooks and queens
};
// The direct white attackers of the squares next to the black king of the kinds asked, in the
// neighbour order, without duplicates; `out` is cleared first.
template <GuardKinds Kinds>
void CollectWhiteGuardsOfKingSquares(const TChessboard& node, TSquareList& out);
inline void CollectWhiteGuardsOfBlackKingSquares(const TChessboard& node, TSquareList& out)
{
    CollectWhiteGuardsOfKingSquares<GuardKinds::AllButPawns>(node, out);
}
inline void CollectWhiteLineGuardsOfBlackKingSquares(const TChessboard& node, TSquareList& out)
{
    CollectWhiteGuardsOfKingSquares<GuardKinds::LinePieces>(node, out);
}

// A listed square can be taken by a black piece other than the king, or lies next to the black
// king uncovered by White.
bool CanBlackTakeOnListedSquare(const TChessboard& node, const TSquareList& list);
// A white rook or queen controls, or has an open way to, the lines next to the black king.
bool CanWhiteHeavyPieceReachBlackKingLines(const TChessboard& node);
// Distinct black rooks reaching a square next to the white king, directly or behind a black piece.
uint8_t CountBlackRooksNearWhiteKing(const TChessboard& node);
// Squares next to the black king on whose rank or file a white rook is the first piece met.
uint8_t CountRookLinedSquaresNextToBlackKing(const TChessboard& node);
// White (to move) has a legal officer move, the key figure's excepted, after which no black
// reply breaks the heuristics: 1, else 0.
uint8_t HasUsefulWhiteOfficerMove(TChessboard& node);

// Looking right, left, up and down from `square` (not examined itself), the first piece met in
// one of the directions is a white rook.
bool IsRookOnLineThroughSquare(const uint8_t* squares, Square square);
// White (to move) plays `move` on a child; the white pieces that alone attack a square next to
// the black king are added to `list`. Nothing is added when the move is refused.
void CollectGuardsAfterMatingMove(TChessboard& node, TSquareList& list, TMove move);
// Black (to move) has a legal reply that refutes at once, draws a verdict or meets the short mate
// probe; the FindForcedMate bit is left out of the set for the question.
bool IsBlackReplyBreakingHeuristics(TChessboard& node);
