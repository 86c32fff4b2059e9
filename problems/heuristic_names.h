#pragma once
// Names of the search heuristics, as the program prints them and as problem files spell them:
// the identifiers, the parameter texts of one node's set, and the settings a problem file gives.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "board/moves.h"

struct TChessboard;
class TChessProblem;

// The identifier of a single named bit; "..." for a bit without a name, 0 or several bits.
const char* HeuristicName(uint32_t bit);
// The first bit whose name matches the text case-insensitively (so "..." gives 0x100); -1 for none.
int32_t HeuristicFlagByName(const std::string& text);

// The parameter text of one bit for the node; empty for bits without parameters or no node.
std::string HeuristicParamsText(uint32_t bit, const TChessboard* node);
// Empties `bits`, then inserts 1 << i for every bit i of the set.
void SplitHeuristicBits(uint32_t set, std::set<uint32_t>& bits);
// The node's whole set, "NAME(params)" items joined by ", " in ascending bit order, then
// " (CannotApplyDLFUDynamically)" when the set may not take the blocked-figure list during the
// search.
std::string HeuristicsText(const TChessboard& node);

// "A1" to "H8" for a square below 64; otherwise `fallback`, or an empty text without one.
std::string SquareToText(uint8_t square, const char* fallback = nullptr);

// The squares of a settings text such as "e2, E2 a1", in the order first met and without
// repeats. Squares are a file letter (either case) and a rank digit; they may be separated by
// blanks, tabs, line breaks, the byte 0xA0 or commas, or follow each other directly. Throws
// std::runtime_error("Error in ParseSetOfFields: " + text) for any other character, a separator
// at the end, a letter without a digit, a square off the board, or more squares than the
// blocked-figure list holds.
TSquareList64 ParseSetOfFields(std::string_view text);
constexpr int kMaxSettingsSquares = 8;

// Applies the problem's heuristic settings to the node in ascending order of the signed key:
// "OFF" (any case) clears the bit, any other text sets it. The two band heuristics and
// SH_ASSERTBLACKKINGSURROUNDED exclude each other; SH_DONTLETFIGUREUNBLOCK takes its squares
// from the text (mirrored during a mirrored solve) while the node's pass is below 2; key line,
// key diagonal, key white figure, main diagonal and sea snake stay off without a valid
// parameter. The key is recomputed after each change. A ParseSetOfFields failure propagates
// with the entries before it applied.
void ApplyHeuristicSettings(const TChessProblem& problem, TChessboard& node);

// The next blank-separated word of `text` from `cursor`, which starts at 0; the cursor then
// stands on the blank after the word or at the end. Only ' ' separates; an empty word means
// that none is left.
std::string NextSpaceSeparatedToken(std::string_view text, size_t& cursor);
