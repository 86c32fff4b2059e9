#pragma once
// What the window asks about the position on its board: the mating threats of White, each move
// with its text, grouped by the half-moves the mate takes. The routines run in the calling thread
// on the node slots of the board's analysis data.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"

// A move with its long text (LastMoveText of the position after it).
struct TMoveText {
    TMove move;
    std::string text;
};
// Moves with their texts; while m_bNoDuplicates is set a move already listed (same from, to and
// promotion) is not added again.
struct TMoveTextList {
    std::vector<TMoveText> m_vecMoves;
    uint8_t m_bNoDuplicates = 0;
};
// White's threatening moves by the half-moves of their mate, shortest first.
using TThreatMap = std::map<uint16_t, TMoveTextList>;

// On a node with Black to move: whether White, were Black to pass, mates within `plies`
// half-moves (at most 7); `threats` receives the mating moves of the shortest length found.
// False when Black is in check or no half-move is left.
bool ThreatensMateWithinPlies(TChessboard& node, uint16_t plies, TThreatMap& threats);

class TGlobalRegister;
// Every move of the side to move by its outcome as the precalculated data knows it, keyed from
// White's side: n White mates in n moves, -n Black mates in n, 0x7FFF no mate, -32768 not
// available. `reg` is the register of the board's position type (null: looked up). Answers 1
// when every outcome came from full data.
using TOutcomeMap = std::map<int16_t, TMoveTextList>;
uint8_t ClassifyMovesByGlobalRegister(TChessboard& board, TGlobalRegister* reg, TOutcomeMap& outcomes);
