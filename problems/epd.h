#pragma once
// Extended Position Description lines of direct-mate problems:
//
//   <placement> w <castling> <en passant> dm <n>; id "<name>";
//
// The four position fields may be followed by the two move counters of a full FEN. Opcodes
// follow, each ended by ";"; an operand in double quotes may hold blanks and semicolons.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/types.h"

struct TEpdProblem {
    std::string position;  // the four position fields, single blanks between them
    uint8_t squares[64] = {};
    // Castling rights as written: White king side, White queen side, Black king side, Black
    // queen side.
    bool castling[4] = {};
    Square enPassant = kNoSquare;  // the square a white pawn may capture onto
    int mateMoves = 0;             // the dm operand
    std::string id;                // the id operand; empty when there is none
    // Every opcode in line order with its operands, quotes taken off.
    std::vector<std::pair<std::string, std::string>> opcodes;

    // The operand of the first opcode `name`; null when the line has none.
    const std::string* Opcode(const std::string& name) const;
};

// The largest dm operand taken: the search needs one node slot per half-move, and one more
// for the black double step that an en-passant field stands for.
constexpr int kMaxEpdMateMoves = (kMaxHalfMoves - 1) / 2;

// Reads one line. Throws std::runtime_error with a text that names the faulty field.
TEpdProblem ParseEpdLine(const std::string& line);

// A line with nothing to read: blank, or a comment starting with "#".
bool IsEpdSkipLine(const std::string& line);
