#pragma once
// The switch of a line to one-colour play: with one bishop a side on squares of opposite colours
// and nothing else that could cross over, a long line goes on with White on the white bishop's
// colour alone and without the black bishop. The reply loops and the Black node switch a child
// after a Black reply; the root analysis switches its own node.

#include <cstdint>

#include "board/chessboard.h"

// Which white knights must stand on the chosen colour. The kept officer squares hold at most two
// knights and are given up when a third knight comes, so on a node with kept squares the three
// rules agree; they part only on a board whose kept squares were set by hand. Each caller keeps
// the rule it states: the reply loops read the kept knight squares, the Black node reads the
// board, and the root analysis refuses more than two knights.
enum class TKnightColourRule : uint8_t {
    KeptKnightSquares,   // the first kept knight square, and the second with two or more knights
    EveryKnightOnBoard,  // every white knight on the board
    AtMostTwoKnights,    // the kept knight squares, and no switch with more than two knights
};

// The white knights stand on squares of `colour` as `knights` asks.
bool AreWhiteKnightsOnColour(const TChessboard& node, int colour, TKnightColourRule knights);
// The black bishop's square when the node may switch: SH_ONECOLORPLAYPOSSIBLE, kept officer
// squares, no one-colour mode yet, below the line's root with more than 12 half-moves left, no
// queen, no rook and no black knight, one bishop a side on squares of opposite colours, and under
// SH_DONTLETFIGUREUNBLOCK a black bishop that is no blocked figure. kNoSquare otherwise.
Square OneColourBlackBishop(const TChessboard& node);
// The position tests of one-colour play on `colour` (the white bishop's square colour) with the
// black bishop on `blackBishop`: the bishop's mobility and square, the white king's colour, the
// knights' targets, the pawns, and the knights' colour (by `knights`) and guard squares.
bool PassesOneColourTests(const TChessboard& node, Square blackBishop, int colour, TKnightColourRule knights);
// Sets the one-colour mode of `colour`, recomputes the heuristics key and takes the black bishop
// on `blackBishop` off the board.
void EnterOneColourPlay(TChessboard& node, Square blackBishop, int colour);
// The three above in a row; answers whether the node switched.
bool SwitchToOneColourPlay(TChessboard& node, TKnightColourRule knights);
