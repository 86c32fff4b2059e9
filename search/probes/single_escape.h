#pragma once
// Single-escape finders: on a node with Black to move, does Black have exactly one reply that
// does not lose at once? The escaping reply is written to `escape`; a second escape is written
// too before the finder gives up, and nothing is written when there is none.

#include <cstdint>

#include "board/chessboard.h"

// Answers of FindSingleBlackEscapeProbed.
constexpr uint8_t kSeveralOrNoEscapes = 0;
constexpr uint8_t kSingleEscape = 1;
constexpr uint8_t kNoEscapeInCheck = 2;

// Exactly one escape: any legal reply out of check; in check a king move, a capture of the
// checker or a reply after which White has no mate in one. False when the king has more than
// one flight or a reply refutes at once.
bool FindSingleBlackEscape(TChessboard& node, TMove& escape);
// Exactly one reply passes the interposition screen and is not followed by a quick mate
// (ProbeTemporaryRegisterDeep, cut to 5 half-moves).
bool HasSingleBlackEscapeProbed(TChessboard& node, TMove& escape);
// As HasSingleBlackEscapeProbed: kSingleEscape; kNoEscapeInCheck when no reply escapes and
// Black is in check (mate included); kSeveralOrNoEscapes otherwise (also after a refuting reply).
uint8_t FindSingleBlackEscapeProbed(TChessboard& node, TMove& escape);
// As FindSingleBlackEscapeProbed, but a reply after which no quick mate is found escapes only
// when White also has no chain of single-reply checks to mate within 7 half-moves.
uint8_t FindSingleBlackEscapeProbedTwice(TChessboard& node, TMove& escape);
