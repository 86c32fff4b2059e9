#pragma once
// The piece lists of a problem's body, shared by the problem-file reader and the reader of
// pasted problem texts.

#include <cstddef>
#include <cstdint>
#include <string>

// Reads one side's pieces, items separated by ",": a piece letter and a square ("KE1") or a
// square alone for a pawn ("E2"), any case. Each piece is put on `squares` with the side's colour
// bit. Answers the lexeme after the list. Throws std::runtime_error naming the side and the item
// (upper-cased, as QuotedInput cuts it) for a bad item or square, and "Field e1 already
// occupied." for a square that holds a piece. At least one item is read.
std::string ReadPieceList(const char*& cursor, uint8_t (&squares)[64], bool white);
