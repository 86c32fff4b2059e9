#pragma once
// Custom position types: positions of more than five men besides the kings in which most men
// stand fixed on their squares (single-queen-mate positions). The type lists the men that may
// move and the fixed men with their squares; its index has no symmetry.
//
// Custom name, built from a board and its fixed squares:
//   1. the unfixed men K Q R B N P k q r b n, one letter each, men of a kind in ascending
//      square order;
//   2. the unfixed Black pawns file by file from a, each file from the top down, each written
//      "p(" and the top square of its file segment ")", as p(e5);
//   3. for each kind K Q R B N P k q r b n p with men on fixed squares, "+", its letter and
//      their squares in ascending order, as +Pe4f3.
// Custom keys are odd. Square sets are 64-bit masks, bit s for square s.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "board/types.h"

struct TChessboard;
class TGlobalRegister;
struct TCustomLetter;
struct TFixedMan;

// Most unfixed men (kings included) a custom type may have.
constexpr int kMaxUnfixedMen = 7;

uint64_t SquareMask(const std::set<uint8_t>& squares);
// Entries of 64 and above are ignored.
uint64_t SquareMask(const uint8_t* squares, uint8_t count);

// The odd key of the board's custom type with the given fixed squares and second list (the
// fixed Black pawns no chain holds, which the key distinguishes by square). 0 (no type) with
// more than seven unfixed men, or when the key would not fit in 64 bits.
uint64_t CustomTypeKey(const TChessboard& board, uint64_t fixedSquares, uint64_t secondSquares);
// The custom name of the board; `withoutBrackets` leaves out the Black pawns' segment tops.
std::string CustomPositionTypeName(const TChessboard& board, const std::set<uint8_t>& fixedSquares,
    bool withoutBrackets);
// The top rank (0-based) of the file segment of the unfixed Black pawn on `square`: the pawn
// walks up while the square above is neither fixed nor in `visited` and no fixed square beside
// it holds anything but a Black man, to the seventh rank at most. The top square joins `visited`.
uint8_t UnfixedBlackPawnTopRank(Square square, const TChessboard& board, uint64_t fixedSquares, uint64_t& visited);

// Reads a custom name into its unfixed letters (with their radixes) and the men of its "+"
// groups. False for a name that is not one.
bool ParseCustomTypeName(const std::string& name, uint64_t fixedSquares, std::vector<TCustomLetter>& letters,
    std::vector<TFixedMan>& fixedMen);

// The board's index in the custom register's type; kNoPositionIndex when the board lacks a man
// of the type or an unfixed man stands off its squares.
uint64_t PositionIndexCustom(const TGlobalRegister& reg, const TChessboard& board);
// The board square of the man that unfixed letter `letter` stands for, kNoSquare when none: the
// kings their squares, a Black pawn by files from a and each file from the top down (as the name
// lists them; the pawn segments reach the first rank), another man in ascending square order;
// men on fixed squares are skipped and a repeated letter takes the next man of its kind.
Square CustomTypeSquare(const TGlobalRegister& reg, const TChessboard& board, size_t letter);
// Puts the men of the name's "+" groups on the board and into `usedSquares`; false when a
// square is used already.
bool PlaceFixedPieces(const TGlobalRegister& reg, TChessboard& board, uint64_t& usedSquares);
// The inverse of PositionIndexCustom: clears the board, places the unfixed men of `index` and
// the fixed men, and sets the king files and ranks. False when two men would share a square or
// the index lies beyond the type.
bool IndexToPositionCustom(const TGlobalRegister& reg, uint64_t index, TChessboard& board);
