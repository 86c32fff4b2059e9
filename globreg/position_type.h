#pragma once
// Position types: the set of men of a position, written as letters, and their numeric keys.
//
// A plain type name lists the men besides the kings in the order Q R B N P q r b n p, each
// letter repeated by the number of such men: QRqr is king, queen and rook against king, queen
// and rook. X and x stand for no man; K and k appear only in custom names (custom_type.h).
// A plain key holds one 4-bit digit per letter (Q 1 ... p 10, X 11, x 12), the first letter in
// the most significant digit, shifted left by one bit: plain keys are even, custom keys odd,
// and key 0 means no type. PieceCountKey (board/chessboard.h) computes the plain key of a board.

#include <cstdint>
#include <string>

struct TChessboard;

// The letters of the key digits 1 to 12, in key order.
constexpr char kTypeLetters[] = "QRBNPqrbnpXx";
// Most letters a name made from a key has.
constexpr int kMaxKeyLetters = 7;

// The plain type name of the board's men, from its ten piece counts (any number of men).
std::string PositionTypeName(const TChessboard& board);
// The name a plain key stands for: its lowest seven digits, most significant first; a digit
// outside 1 to 12 gives no letter.
std::string PositionTypeNameFromKey(uint64_t key);
// The name as a file name takes it: "_" after lower-case letters, so that names differing only
// in case stay apart on a file system that ignores case. Before the first "+" every lower-case
// letter outside parentheses gets one; from there on only one that directly follows a "+".
std::string PositionTypeFileName(const std::string& name);

// The name without the first occurrence of `letter`. Throws std::runtime_error when the name
// holds no such letter.
std::string RemoveFromPosType(const std::string& name, char letter);
// The smallest index whose letter, removed from `name`, leaves `other`; -1 when none does.
// Throws std::runtime_error unless `other` is exactly one letter shorter.
int GetIndexToRemoveToObtainOtherPosType(const std::string& name, const std::string& other);

// Advances `name` to the next plain type name of its length: letters ordered Q R B N P q r b n p
// (P and p only with `pawnsAllowed`), the last letter that can still advance goes one step and
// every letter after it takes its new value; the first letter stays one of White's. False, with
// the name unchanged, when there is no next name. From n times "Q" the names of one length thus
// run through every non-decreasing letter string that starts with a White letter.
bool NextPositionTypeName(std::string& name, bool pawnsAllowed);

// The types that are never reported as missing precalculated data: those where White's material
// cannot force mate against most defences (a lone minor piece, two knights, and the like).
bool IsPositionTypeExempt(const std::string& name);
