#pragma once
// Move texts played on a board: a pasted sequence of moves (1.e2-e4 e7-e5 2.Ng1-f3, or in short
// notation 1. e4 e5 2. Nf3), one move's text, the rewriting of short notation into long notation,
// and the check of a stored variant move before it is replayed. Pasted text is outside input:
// every character is read against the token's length and squares off the board fail.
//
// Positions are made in the node slots of the board's thread, each with the previous one as its
// parent, so a sequence leaves a chain of positions that ends in the node returned. The redo list
// of the window hears of every move made (NotifyRedoMoves).

#include <string>
#include <string_view>

#include "board/chessboard.h"

struct TVariantMove;

// A token of a sequence has at most this many characters.
constexpr size_t kMaxMoveTokenLength = 14;

// Plays the moves of `text` from `node`; move numbers ("1.", "2.") are skipped where they are
// expected. The node after the last move, or null when the text is empty or any move fails.
TChessboard* ParseMoveSequence(TChessboard& node, std::string_view text);

// Plays one move given as text: long notation (Ng1-f3, e7:d8Q, 0-0, 0-0-0) or short notation
// (e4, Nf3). The child position after the move, or null when the text is no playable move.
TChessboard* MakeMoveFromText(TChessboard& node, std::string_view token);

// For a token in short notation (no "-", and no ":" except as its second character): the same
// move in long notation, its from square found by FindPosFrom, written to `out`; true then. False,
// with `out` untouched, for any other token. Throws std::runtime_error for a short token that names
// no square or no piece that reaches it.
bool ShortToLongNotation(TChessboard& node, std::string& out, std::string_view token);

// The only square from which a man of `piece` (a code, or a kind that takes the colour of the side
// to move) reaches `target` on the board. An en-passant capture in short notation is accepted when
// the double step could just have been played: the node's last move is then set to that step.
// Throws std::runtime_error("Error in FindPosFrom()") for no square or more than one.
Square FindPosFrom(TChessboard& node, uint8_t piece, Square target);

// The stored variant move may be replayed on the node: its squares are on the board, its text
// names the kind of man on the from square (an empty text names none), the man belongs to the side
// to move and is not pinned off its line, and a line move's path is clear.
bool IsPlausibleVariantMove(const TChessboard& node, const TVariantMove& move);
