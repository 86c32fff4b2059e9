#pragma once
// The problem text: one problem, or the position reached by moves from it, as a short text in
// the grammar of a problem-file entry body. It travels over the clipboard and to a second
// instance of the program, and is read back by ParseProblemText:
//
//   #2                                  stipulation: (half-moves left) / 2 + 1
//   //#TAGS ... //!VARIANTS ...         optional tags, variants and sort indications
//   {  Description: After 1* move(s): text
//     FEN: 4k3/8/8/8/8/8/8/3QK3
//     Answer: Qd1-d8                    optional, as in a problem-file entry (read, not written)
//   }
//
// Pasted text is outside input: it is read with the bounded lexer of the problem files, and a
// refused text leaves the board and its problem exactly as they were.

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// A description is written with at most this many characters.
constexpr size_t kMaxProblemTextDescription = 512;

// The text of `node`'s problem from the node's position. Off the start position the description
// gets an "After n[*] move(s): " prefix that counts the half-moves played, replacing an old prefix
// of that form. Variants (and sort indications) are written only at the start position.
std::string ProblemToText(const TChessboard& node, bool withVariants, bool withComments, bool withTags);

// The text of a position of a progress line: `played` half-moves played, `remaining` left,
// `squares` the position, `description` the problem's description. Empty when anything fails.
std::string ProblemTextForPosition(uint16_t played, uint16_t remaining, const TBoardSquares& squares,
    const std::string& description);

// Reads one problem text into the start board `start` and, when the board belongs to a problem,
// into its tags, variants and sort indications, and its answer or expected order of White's first
// moves when the text gives one; answers the text's description (empty when it gives none).
// Throws std::runtime_error or ChessException with the reason; the board and the problem are
// then as before the call. Only "#n" with 1 <= 2n - 1 <= 599 is accepted.
std::string ParseProblemText(TChessboard& start, const std::string& text);

// "Invalid chessboard definition" in the language of LanguageId.
const char* InvalidChessboardDefinitionText();

// The bare position of `node` (a board reached by moves) would be read otherwise than the line
// that reached it: an en-passant capture is possible right now, or the castling rights its
// placement suggests differ from those the line keeps.
bool IsBarePositionReadDifferently(const TChessboard& node);
