#pragma once
// Compact mate searches of a fixed depth: plain depth-first searches without move ordering,
// threads or control requests, whose answers are stored in the problem's temporary register
// under that depth (5 or 7 half-moves) whatever the node's half-moves left.
//
// Each takes a node with White to move and answers whether White mates within its depth. Nodes
// with fewer half-moves left are answered by the shorter probes. The node is unchanged; the
// next-ply slots below it are overwritten.

#include <cstdint>

struct TChessboard;

// Depth 5; leaves answered by ProbeTemporaryRegister.
bool FindMateInTwo(TChessboard& node);
// Depth 7; leaves answered by FindMateInTwo.
bool FindMateInThree(TChessboard& node);
// As FindMateInTwo and FindMateInThree with the reply lists and the register answers of the
// node's heuristic set; they store into the own table all the same.
bool FindMateInTwoForOrdering(TChessboard& node);
bool FindMateInThreeForOrdering(TChessboard& node);

// The one body of the four: `Depth` 5 or 7.
template <uint16_t Depth, bool ForOrdering>
bool FindMateWithin(TChessboard& node);
