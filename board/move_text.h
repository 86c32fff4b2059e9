#pragma once
// Move text: long notation (e2-e4, Ng1-f3, e7:d8Q, 0-0), the short form of a node's last move,
// numbered move lists, and the parsers of typed or stored moves. Parser errors are ChessException
// with fixed texts.

#include <cstddef>
#include <string>

#include "board/chessboard.h"
#include "board/moves.h"

// Long notation of a move whose mover and capture state the caller supplies.
std::string FormatMove(const TMove& move, PieceCode mover, bool capture);
// The same text written into `out` (zero-terminated, cut to `size`) without allocating, for
// callers inside the search; answers its length.
size_t FormatMoveInto(char* out, size_t size, const TMove& move, PieceCode mover, bool capture);
// The same with the facts taken from the squares before the move; without squares no piece
// letter and "-" as separator.
std::string MoveToText(const TMove& move, const uint8_t* squares = nullptr);
// The square's name, "e4".
std::string SquareText(Square square);
// Long text of the node's last move.
std::string LastMoveText(const TChessboard& node);
// Short algebraic text of the node's last move (Nbd2, ed5, e8Q); empty without a parent.
std::string LastMoveToShortText(const TChessboard& node);
// The other pieces that could have made the node's last move; returns their number.
uint8_t DisambiguateLastMove(const TChessboard& node, TSquareList& rivals);
// "1. e2-e4" entries; with oneLinePerMove each on its own line after a leading line feed.
std::string PrintMoveList(const TMove* moves, size_t count, bool oneLinePerMove, const uint8_t* squares = nullptr);

// Strict long-notation parser; the score byte is set to 0. A promotion letter must name a queen,
// rook, bishop or knight.
TMove ParseFullMove(const std::string& text, bool whiteSide);
// Checked parser for the side to move on the board; the move is proved legal on a node copy.
TMove ParseMoveText(TChessboard& board, const std::string& text);
[[noreturn]] void ThrowShortNotationNotSupported();

// The piece kind of a letter, without colour, either case; 0 for a letter that names no piece.
uint8_t KindOfLetter(char letter);
// The piece kind of a letter, without colour, either case. Throws
// std::runtime_error("Unknown figure letter: " + letter) for any other character.
uint8_t PieceFromLetter(char letter);
