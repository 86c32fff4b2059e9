#pragma once
// White king placement for the heuristic set-up: a triangle square where the white king can lose
// a tempo, two ways of moving the king aside on a scratch board, and the sea snake's king region
// with the king's route from the turn-back square to the approach square. The route search
// itself is FindKingRouteCached (search/probes/king_routes.h).

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "search/probes/king_routes.h"
#include "search/probes/sea_snake.h"
#include "threads/thread_analysis_data.h"

// Indexes of the sea-snake squares in TSeaSnakeRecord::squares.
constexpr int kSnakePendulum2 = 0;
constexpr int kSnakePendulum1 = 1;
constexpr int kSnakeApproach = 2;
constexpr int kSnakeTurnBack = 3;

// With the kings at most three squares apart: the first square, file by file from a1, that is
// empty, not attacked by Black, more than three squares from the black king, and has two
// neighbours next to each other that Black does not attack. kNoSquare otherwise.
Square FindWhiteKingTriangleSquare(const TChessboard& node);

// The two rules of moving the white king aside, on the node itself: only the two squares and the
// king's coordinates change (no counts, no check codes). The king's neighbours are tried with the
// file step -1, 0, +1 outer and the rank step inner; the first empty one that Black does not
// attack with the king lifted receives it.
// Away from (file, rank): true at once when the king is more than one step from it; the new
// square must also lie more than one step from it.
bool StepWhiteKingAwayFrom(TChessboard& node, int file, int rank);
// Off (file, rank): true at once when the king does not stand on it.
bool StepWhiteKingOffSquare(TChessboard& node, int file, int rank);

// Pendulum square 1 of the snake piece on `pendulum2`: the one empty square it attacks that is
// not in `excluded`; `work` receives the squares it attacks. kNoSquare when there is not exactly
// one.
Square FindSnakePendulumPartner(const TChessboard& node, Square pendulum2, const TSquareList& excluded,
    TSquareList& work);

// Fills `region` for the snake squares of `snake`: the square map (254 everywhere, then the
// region table of the snake squares), `stored` kept in the record, and the white king's route
// from the turn-back square to the approach square over the map. A missing pendulum square 1 or
// approach square is found first (pendulum partner from the squares not in `held` or `loose`;
// approach by FindSeaSnakeKingTarget); when the approach square lies next to pendulum square 2
// the two pendulum squares change places. No approach square, or a black man other than the
// piece on pendulum square 2 reaching pendulum square 1 next to the approach square, sets the
// first snake square to kNoSquare (no snake).
void BuildSnakeRegionAndRoute(TChessboard& node, TSnakeRegionRecord& region, TSeaSnakeRecord& snake,
    const TSquareList& held, const TSquareList& loose, const TSquareList& stored, RouteCache& routes);
