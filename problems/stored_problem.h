#pragma once
// A problem as its collection stores it: the state it was read or last saved in, which the
// window compares a shown problem with to tell unsaved changes, and which a discard of those
// changes puts the problem back on. A game's stored line (the moves it was read or saved with)
// is part of it, as its file keeps them.
//
// The game line lives in the start board's node slots, one a half-move, as the reader plays
// it; putting a line back plays it there again.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/types.h"
#include "problems/chess_problem.h"
#include "problems/problem_texts.h"
#include "problems/sort_indications.h"

struct TStoredProblem {
    int8_t type = -1;  // -1 for a new problem, which has no stored state
    uint16_t moves = 0;
    std::string description = "New Problem";
    TBoardSquares startSquares = {};
    std::vector<TMove> line;            // a game's moves from its start board; empty for any other type
    TBoardSquares currentSquares = {};  // a game's current board
    std::set<std::string> tags;
    TVariantMap variants;
    TSortIndicationMap sortIndications;
};

// The nodes of a game's line from its start board to its current board, the first move first;
// empty for a problem that is no game, and for a current board that is not on a line from the
// start board.
std::vector<const TChessboard*> GameLineNodes(const TChessProblem& problem);
// The moves of those nodes.
std::vector<TMove> GameLineMoves(const TChessProblem& problem);

// The stored state of `problem` as it stands, its start position being `startSquares` (the
// window may read a copy of the start board while a solve works on the board itself).
TStoredProblem StoredStateOf(const TChessProblem& problem, const TBoardSquares& startSquares);
// Whether `problem`, its start position being `startSquares`, differs from `stored`.
bool DiffersFromStoredState(const TChessProblem& problem, const TBoardSquares& startSquares,
    const TStoredProblem& stored);
// Puts `problem` back on `stored`: its stipulation, type, texts, tags, variants and sort
// indications, its start position set up for the task, and a game's line played again from it;
// the current board is the line's end (the start board for any other type). No thread may read
// the problem meanwhile; the caller holds the lock of the window's painting.
void PutOnStoredState(TChessProblem& problem, const TStoredProblem& stored);
// Plays `line` again from `problem`'s start board, in its node slots, up to its first move that
// cannot be played; the current board is the line's end. The start board is left as it is.
void PlayGameLine(TChessProblem& problem, const std::vector<TMove>& line);

// Plays a stored game move below `node` (the side to move's) in the node slot of the next
// half-move, as the reader plays a game: the generator's move that `move` names, made with the
// replay routines. The new node, or null when the move cannot be played there.
TChessboard* PlayGameMove(TChessboard& node, const TMove& move);

// A new problem made from `problem`'s entry as the file would store it now, read back: equal to
// it in everything its collection keeps, and sharing nothing with it. Throws what the writer
// throws for a value the file cannot carry.
std::unique_ptr<TChessProblem> StoredCopyOf(const TChessProblem& problem);
