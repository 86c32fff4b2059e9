#pragma once
// Small board tests that single heuristics ask: step squares, the white pieces' safe checks,
// recent queen promotions, the next black officer and a pawn-range rule.

#include <cstdint>

#include "board/moves.h"

struct TChessboard;

// The orthogonal (diagonal) neighbours of `square` on the board that hold no piece of the colour
// of the piece on it; an empty square counts every neighbour.
template <bool Diagonal>
int CountStepSquares(const PieceCode* squares, Square square);
inline int CountOrthogonalStepSquares(const PieceCode* squares, Square square)
{
    return CountStepSquares<false>(squares, square);
}
inline int CountDiagonalStepSquares(const PieceCode* squares, Square square)
{
    return CountStepSquares<true>(squares, square);
}

// A black piece on (file, rank) has a legal move, or some black piece can attack the square after
// one legal move; pinned pieces other than the king do not count, except a pawn on the king's
// file with an empty square below it and a pawn diagonally below the king whose diagonal beyond
// holds a white piece or leaves the board.
bool CanBlackAttackOrVacateSquareNextMove(TChessboard& node, int file, int rank);
// Adds the squares of the white bishops, rooks, queens and knights with a safe check to `list`
// (listed squares are not tested again) and answers the list's count.
uint8_t CollectWhitePiecesWithSafeCheck(TChessboard& node, TSquareList& list);
// The first square after `after` (255 starts at a1) that holds a black bishop, rook, queen or
// knight; 255 when none.
uint8_t FindNextBlackOfficer(const TChessboard& node, uint8_t after);
// With a white queen on the board and the thread's promotion level 0, one of White's last three
// moves of the line (two plies apart, from the node's parent up) promoted to a queen.
bool WasQueenPromotedRecently(const TChessboard& node);
// White, to move after a black king move, has a check after which every black reply is refused
// or is the king's return to its square without repeating a position
// (RemoveMovesAllowingRepetitionInMakeBlackMove keeps one). False without the two half-moves
// that the check and the reply need.
bool HasWhiteCheckAvoidingRepetition(TChessboard& node);
// Whether square `x` lies in the range of the black pawn on `y`.
bool IsSquareInBlackPawnRange(Square x, Square y);
