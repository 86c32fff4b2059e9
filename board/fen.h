#pragma once
// Forsyth-Edwards Notation: the writer derives castling rights and the move number from the
// node's line (the chain of parents up to the line's start board); the reader fills the 64
// squares of a board. Piece letters are English (K Q R B N P) or Polish (K H W G S P).

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/chessboard.h"

// Room for the longest text ToFEN writes, terminator included.
constexpr size_t kFenBufferSize = 128;

// Writes the FEN of `node` into `buffer` (kFenBufferSize bytes) and returns it. With
// `placementOnly` only the placement is written. A `moveNumber` of 0 is derived from the line.
char* ToFEN(const TChessboard& node, char* buffer, bool placementOnly, uint16_t moveNumber);
// The same text as a string; the move number is always derived and the full form ends with one
// blank.
std::string ToFENString(const TChessboard& node, bool placementOnly);

// Reads `text` into the board's squares and sets the position up. Answers false for every
// malformed text and leaves the board unchanged then. `castlingMismatch` tells that the
// position allows a castling right the text did not give; `enPassantGiven` that the text has an
// en-passant field other than "-".
bool ParseFEN(TChessboard& board, const std::string& text, bool& castlingMismatch, bool& enPassantGiven);
// The side-to-move field of a FEN text is "b". ParseFEN does not read it: a board's side to move
// follows from its half-moves left.
bool FenGivesBlackToMove(const std::string& text);
// The placement field alone: eight ranks of eight files, 8 down to 1. False on any error.
bool ParseFENPlacement(const std::string& placement, uint8_t (&squares)[64]);
// True when ParseFEN accepts the text; tried on a scratch board.
bool IsValidFEN(const std::string& text);
// Reads `text` as the alphanumeric identifier of a position into `squares`; false when it is
// none.
bool PositionFromIdText(uint8_t (&squares)[64], const std::string& text);
