#pragma once
// Copying problems, positions and moves to the clipboard and pasting them back: a move list, a
// FEN, a position identifier, a problem text, a text copied from a problem database, or a picture
// of a printed diagram. GUI thread only; texts are UTF-8 here and QString only at the clipboard.

#include <cstdint>
#include <string>

class TChessProblem;
struct TChessboard;

// Puts the text on the clipboard; "Operation failed" when there is no clipboard.
void CopyTextToClipboard(const std::string& text);
// The clipboard's text; empty after the box "Operation failed" (no clipboard) or "No text data
// in clipboard".
std::string GetClipboardText();

// The problem text of the hovered progress line's position (its half-moves played and left
// counted from the problem's start board); empty when no line is hovered or the text fails.
std::string HoveredPositionText(const TChessProblem& problem);
// The problem text of `board` (null: of the hovered progress line) with its problem's number in
// front. Off the start board, and when the bare position would be read otherwise than its line
// (castling, en passant), the user is asked first.
void CopyProblemToClipboard(TChessboard* board, bool withVariants, bool withTags);
// The FEN of the shown board, or the placement of the hovered progress line.
void CopyFenToClipboard(bool placementOnly);
void CopyHoveredFenToClipboard();
// The moves from the start board to the shown board as a numbered list; nothing while the
// current problem is being solved.
void CopyMovesToClipboard(bool fullNotation);
// Pastes into `problem`: moves from its current board, else a FEN, an identifier, a problem text
// or a database text into its start board, or a picture; `mirror` mirrors the result left to
// right. A refused paste leaves the problem as it was and says why.
void PasteFromClipboard(TChessProblem& problem, bool mirror);

// A search text with outer blanks that is a FEN without them loses the blanks; true then.
bool TrimSearchTextIfFen(std::string& text);

// Runs a copy or paste command of the menus, the accelerators and the context menus; false for
// any other id.
bool RunClipboardCommand(uint16_t id);
