#pragma once
// Test helper: moves written as text ("e2e4", "e7e8=12"; see support/notation.h) played on a
// board through the engine's make-move routines, in the thread's node slots.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "board/make_move.h"
#include "support/notation.h"

// The make-move routines a move is played with.
enum class MoveMakers {
    Search,  // MakeWhiteMove and MakeBlackMove: every rule, cut-off and heuristic of the search
    Replay,  // MakeWhiteMoveQuickGui and MakeBlackMoveReplay: no cut-off, heuristic or register
};

// Makes `move` on `child` (a node slot filled by NextNodeSlot) for the side to move there.
inline uint8_t MakeMoveWith(MoveMakers makers, TChessboard& child, TMove& move)
{
    const bool white = child.IsWhiteToMove();
    if (makers == MoveMakers::Replay)
        return white ? MakeWhiteMoveQuickGui(child, move) : MakeBlackMoveReplay(child, move);
    return white ? MakeWhiteMove(child, move) : MakeBlackMove(child, move);
}

// Plays `text` for the side to move on the next node slot of `node`. Answers the child when the
// routine made the move (kMoveMade); null when it refused the move, or when a black reply
// refuted the line (kMoveRefuted).
inline TChessboard* PlayMove(TChessboard& node, std::string_view text, MoveMakers makers = MoveMakers::Search)
{
    TChessboard& child = NextNodeSlot(node);
    TMove move = MoveFromText(text);
    return MakeMoveWith(makers, child, move) == kMoveMade ? &child : nullptr;
}

// Plays the moves one after another from `node` and answers the last child; null, and the test
// fails naming the move, when one of them was not made.
inline TChessboard* PlayLine(TChessboard& node, std::initializer_list<std::string_view> moves,
    MoveMakers makers = MoveMakers::Search)
{
    TChessboard* n = &node;
    for (std::string_view text : moves) {
        n = PlayMove(*n, text, makers);
        if (!n) {
            ADD_FAILURE() << "move not made: " << text;
            return nullptr;
        }
    }
    return n;
}
