#pragma once
// Bounded forced-mate probes: after a Black move, does White still force mate within a short
// horizon? Besides a short mate search they accept a capture that checks or wins an officer,
// followed by quick mates, and a White move (often a king step) after which Black has no escape.
//
// The probes form a ladder of decreasing strength, one body with the rung as its parameter:
//   rung 1  ProbeForcedMateBounded      captures answered also by a three-move mate search;
//                                        a checking Black pawn screened by ProbeWhiteKingRoute
//   rung 2  ProbeForcedMateBoundedRung2 the same without the three-move search
//   rung 3  ProbeForcedMateBoundedRung3 rung 2 with the pawn screened by ProbeWhiteKingRouteRung2
//   rung 4  ProbeForcedMateBoundedRung4 no capture stage; the shorter escape test
// A stage that lacks the half-moves it needs answers false: with one half-move left only the
// mate in one is asked. The node is unchanged; the node slots below it are overwritten.

#include <cassert>

#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/moves.h"
#include "search/probes/sea_snake.h"

// The node slot for a move made from `node`, linked to it. Every make-move of the probes goes
// through here: a node without a half-move left, or beyond the node slots, cannot move.
inline TChessboard& ProbeChildSlot(TChessboard& node)
{
    assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
    return NextNodeSlot(node);
}

// `node`: White to move, reached by `blackMove`. `kingSquares`, when given, makes the last stage
// look at every White move and collect the White king's destinations after which Black has no
// escape (each once, while the list has room). `record`: the sea-snake record of the caller's
// configuration (squares[0] with its top bit set when there is none).
template <int Rung>
bool ProbeForcedMateBoundedAs(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares,
    const TSeaSnakeRecord& record);

inline bool ProbeForcedMateBounded(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares,
    const TSeaSnakeRecord& record)
{
    return ProbeForcedMateBoundedAs<1>(node, blackMove, kingSquares, record);
}
inline bool ProbeForcedMateBoundedRung2(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares,
    const TSeaSnakeRecord& record)
{
    return ProbeForcedMateBoundedAs<2>(node, blackMove, kingSquares, record);
}
inline bool ProbeForcedMateBoundedRung3(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares,
    const TSeaSnakeRecord& record)
{
    return ProbeForcedMateBoundedAs<3>(node, blackMove, kingSquares, record);
}
inline bool ProbeForcedMateBoundedRung4(TChessboard& node, const TMove& blackMove, TSquareList* kingSquares,
    const TSeaSnakeRecord& record)
{
    return ProbeForcedMateBoundedAs<4>(node, blackMove, kingSquares, record);
}
