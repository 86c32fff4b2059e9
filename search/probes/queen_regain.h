#pragma once
// Regaining a position with the queen: can White, moving only its queen and passing at most
// once, bring a target position back whatever Black replies? The search records the lines that
// prove it as a tree of move entries, which the move ordering then reads.
//
// The tree is the caller's. An entry is appended before its move is searched and erased when
// that search fails, so a failed search leaves the tree as it was and a successful one leaves
// the proving lines: for each White turn the move that works (a pass is the all-zero move) and
// below it every Black reply that was searched further. Replies settled by a quick mate or
// skipped are not entered.

#include <cstdint>
#include <vector>

#include "board/chessboard.h"

struct TMoveEntry {
    TMove move;
    std::vector<TMoveEntry> entries;  // the moves that follow `move`
};
using TMoveEntries = std::vector<TMoveEntry>;

// Appends {move, no entries} and answers the new entry's own list. The reference stays valid
// until `tree` itself changes.
TMoveEntries& AppendMoveEntry(TMoveEntries& tree, const TMove& move);
// Removes the first entry whose move has the from- and to-square of `move`; later entries keep
// their order. Nothing happens when there is none.
void EraseMoveEntry(TMoveEntries& tree, const TMove& move);

// Which Black men may reply at Black's turns.
enum class TRegainReplies : uint8_t {
    KingOnly,  // right after a White pass: the king's moves
    AnyPiece,
};

// `halfMoves` is the number of half-moves still allowed (odd: White to move, matching the
// node's side to move) and may not exceed the node's half-moves left. True when White, moving
// only its queen, forces within `halfMoves` a position whose 64 squares equal `target`, or wins
// the Black queen safely, against every Black reply; a line in which Black repeats an earlier
// position, or which a heuristic verdict rejects, fails. With `tempo` White may pass once at
// this White turn (and again at the White turn right after a forced Black reply, as long as no
// pass was made). `replies` is read only at Black's turns. The node is unchanged; the node
// slots below it are overwritten.
bool CanRegainPositionByQueen(TChessboard& node, int8_t halfMoves, TMoveEntries& tree, const uint8_t (&target)[64],
    bool tempo, TRegainReplies replies);
// The same search, entered for the nodes after a White queen move or a Black reply.
bool CanRegainPositionByQueenCopy(TChessboard& node, int8_t halfMoves, TMoveEntries& tree, const uint8_t (&target)[64],
    bool tempo, TRegainReplies replies);
