#pragma once
// The sea-snake configuration found again in later positions of the search.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "search/probes/sea_snake.h"

// The lists FindSeaSnakeSquares fills, in the order of its parameters: held, harmless,
// white-attacker, skip, others, further and pawn-path lists.
constexpr int kSeaSnakeLists = 7;
constexpr int kSnakeHeld = 0;
constexpr int kSnakeHarmless = 1;
constexpr int kSnakeWhiteAttackers = 2;
constexpr int kSnakeSkip = 3;
constexpr int kSnakeOthers = 4;
constexpr int kSnakeFurther = 5;
constexpr int kSnakePawnPath = 6;

// The sea snake of the node (White to move): the record (squares[0] kNoSquare when the pattern
// does not apply), the seven lists and the counter; the others list also goes to the thread's
// list of pieces whose replies the probes leave out.
void FindSeaSnakeSquares(TChessboard& node, TSeaSnakeRecord& record, TSquareList (&lists)[kSeaSnakeLists],
    uint8_t& counter);

// The black bishop on (file, rank): its own square and its refuges (squares it can step to that
// White can neither attack at once nor exploit by a quick mate) into `area`. False when White
// already mates in three or the bishop has more than one refuge. The node is the same afterwards.
bool CollectSeaSnakeBishopSquares(TChessboard& node, int file, int rank, TSquareList& area, TSquareList& held,
    TSquareList& whiteAttackers, TSquareList& skip, TSquareList& harmless);

// One step of the black figure on `square` (a knight jump, a diagonal neighbour for a bishop, an
// orthogonal one for a rook, either for a queen) reaches an empty square or a white piece. False
// for the king and pawns.
bool HasBlackFigureOpenStep(const TChessboard& node, Square square);

// The present square of the snake piece of `record` (squares[0] its square A, squares[1] its
// second square B, pieceCode its code C): A or B when it holds C; otherwise a neighbour of B
// holding C that the piece could have reached from A's side (a diagonal neighbour on A's file or
// rank for a piece with the bishop's move, an orthogonal neighbour off A's file and rank for a
// piece with the rook's move), the first in file-then-rank order. 255 when there is none.
Square LocateSeaSnakePiece(const TChessboard& node, const TSeaSnakeRecord& record);
