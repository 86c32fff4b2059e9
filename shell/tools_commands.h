#pragma once
// Tools of the Advanced menu that work on the shown position: its identifier, the longest-mate
// browse guard and the heuristics doubt test. The window's thread only.

#include <string>

// 183: " Id: ", the id, the id as a file name and (unless a progress line is hovered, whose
// position is then taken) the FEN placement, on the clipboard and in a box. Answers the text.
std::string ShowPositionId();
// 173 (next) and 174 (previous): the longest mates of the position's type, only at the start
// position of a problem.
void FindLongestMateOfType(bool previous);
// 695 (Ctrl+Shift+D): the board's heuristics and "Doubtful" or "No": with White to move its move
// verdict, with Black to move the doubt test of the node above it; in a box captioned
// "IsMateDoubtful".
void ShowHeuristicDoubt();
