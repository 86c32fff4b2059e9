#pragma once
// The queen cycle of the move ordering: in a queen ending where the black king has a single move
// after a White pass, White may lose a tempo with its queen and bring the same position back.
// The white king's route planning then keeps off every square that Black's pieces control along
// that cycle. The cycle's lines come as a move tree (search/probes/queen_regain.h), the one
// thing here that allocates.

#include "board/chessboard.h"
#include "board/moves.h"
#include "search/probes/queen_regain.h"

// White to move. Empties the thread's forbidden king squares (m_aucKingRouteAvoid), then, with
// more than 16 half-moves left, a white queen, White not in check and exactly one legal black king
// move after a White pass, looks for the queen lines that bring the node's position back after
// that move, and fills the list with the squares the walk of those lines collects. Works on the
// node slots below the node; the node is unchanged.
void CollectQueenCycleForbiddenSquares(TChessboard& node);

// Walks `tree` from `node`, each entry played on the next node slot (a move with from equal to to
// is a pass; an entry whose move is refused is skipped with its lines). After every White entry
// that leaves the black king out of check, appends the squares, other than the node's black king
// square, that a black piece other than a far pawn reaches, or that a black move of such a piece
// attacks more than three king steps from the black king; pawns are far when more than two king
// steps from the black king, all read on the position before White's move. Squares already
// listed are not added again, nor any once the list is full.
void CollectBlackControlledSquaresInTree(TChessboard& node, const TMoveEntries& tree, TSquareList64& list);
