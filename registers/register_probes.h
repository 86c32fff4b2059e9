#pragma once
// Probes that answer short mate questions through the problem's temporary register, and the
// rules by which every search routine reads and writes the register's own table.
//
// The register keys a position by its squares alone. A stored position stands for the position
// without an en-passant right and with every castling right its king and rooks still could
// have; a node whose rights differ from that reading is neither looked up nor stored.

#include <cstdint>

#include "board/chessboard.h"

struct TRegisterItemValue;

// The shortest task, in half-moves, whose positions the register takes and answers: more than
// 9, so from a mate in six on. Every guard of the register tests this one bound.
constexpr uint16_t kRegisterTaskMinimum = 10;

// Answers of ProbeTemporaryRegisterByPlies.
constexpr uint8_t kPlyProbeNoMate = 0;
constexpr uint8_t kPlyProbeMate = 1;
constexpr uint8_t kPlyProbeUnknown = 254;

// The node's castling and en-passant state is the one its squares imply. Always true without a
// parent.
bool IsRegisterSafe(const TChessboard& node);
// The one register guard: register-safe, and a one-colour mode of 0 or the separated black
// bishop, whether the node has a parent or not.
bool IsRegisterEligible(const TChessboard& node);
// The node may be looked up in the own table: it has a problem, its task has at least
// kRegisterTaskMinimum half-moves, it is register-safe and plays without a one-colour
// restriction (or with the separated black bishop).
bool MayUseOwnTable(const TChessboard& node);
// The node may be looked up in the register at all: MayUseOwnTable, and more than 2 half-moves
// left unless a quicker-mate search runs with additional moves counted.
bool MayLookUpOwnTable(const TChessboard& node);
// The stored pair of the node's position in the own table; false when absent or when the node
// may not use the table.
bool FindOwnTableEntry(const TChessboard& node, TRegisterItemValue& value);
// Stores mate (or no mate) within `halfMoves` for the node in the own table when the storing
// rule allows it: task of kRegisterTaskMinimum half-moves or more, at least 3 left, no stop or
// steering request for this thread, no steering request in the present solve at all, thread not
// cancelled, register-safe, colour mode 0 or 3, and room in the register (after one eviction when
// it is full; a register of capacity 0 is never written nor evicted). Answers whether the rule
// allowed the store, also when the register stayed full and nothing was stored.
bool StoreInOwnTable(TChessboard& node, uint16_t halfMoves, bool mate);
// The storing rule of StoreInOwnTable without the room test.
bool MayStoreInOwnTable(const TChessboard& node);

// White, to move on `node`, mates within three half-moves (two white moves). A register entry
// decides when it can; otherwise every white move is tried against every black reply with a
// mate in one to follow, and the answer is stored as within 3 half-moves. With one half-move
// left the answer is the mate in one; with 0 or 2 it is false. The thread's node slots below
// the node are used; the node itself is unchanged.
bool ProbeTemporaryRegister(TChessboard& node);
// As ProbeTemporaryRegister, and a reply not mated at once is also answered by a checking
// second move that leaves Black at most two legal replies, each mated at once. A mate found
// that way is stored as within 5 half-moves.
bool ProbeTemporaryRegisterDeep(TChessboard& node);
// The deep probe over a few white first moves only: checks, king steps to distance two from a
// near black king, captures of the black king's guards. Only a mate is stored.
bool ProbeTemporaryRegisterDeepForVerdict(TChessboard& node);
// 1 mate, 0 no mate known from the register for the node's own half-moves, else
// ProbeTemporaryRegister (on a copy with 3 half-moves left) gives 1 or kPlyProbeUnknown. A bound
// below 6 never searches.
uint8_t ProbeTemporaryRegisterByPlies(TChessboard& node, uint16_t bound);

// What answers a black reply that White cannot mate at once.
enum class ShortMateStage : uint8_t {
    None,     // nothing: the white move fails
    Check,    // a check leaving at most two legal replies, each mated at once; stored as 5
    Forcing,  // as Check, or a check or forcing capture whose many replies all allow a mate in
              // one or a mate forced by capture; stored as 7
};

// The search shared by the probes above and their register-free twins: `Stage` answers a reply
// not mated at once, `LookUp` consults the own table first, `Record` writes the first move of the
// mate into the thread's recorded move. Stores its answer as the probes do: a mate within 3
// half-moves, or within the stage's depth when a reply needed the stage; no mate as within 3.
template <ShortMateStage Stage, bool LookUp, bool Record>
bool SearchShortMate(TChessboard& node);

// After Black's reply on `reply` (White to move, at least 3 half-moves left): a white check that
// mates, or leaves Black one or two legal replies, each mated at once.
bool IsReplyAnsweredByShortCheck(TChessboard& reply);

// A copy of `node` in its next-ply slot standing in its place with `halfMoves` left: same
// parent, shorter horizon.
TChessboard& CutNodeDepth(TChessboard& node, uint16_t halfMoves);
