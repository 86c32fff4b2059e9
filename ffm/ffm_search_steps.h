#pragma once
// The opening steps of an FfmSearch node, compiled once for every instance: the handed list, the
// short task, the register lookup, the start-position flags, the progress call, the probe's
// heuristic set, the quicker-mate probes and the probe store. The node (ffm_search_impl.h)
// chooses among them by its template parameters.

#include <cstdint>

#include "board/chessboard.h"

// What the opening steps hand to the node's candidate phase.
struct TFfmEntry {
    uint16_t plyCap = 0;  // 2 * budget - 1 in 16 bits: the most half-moves the node may use
    bool handed = false;  // the thread handed the node a list
    uint8_t handedCount = 0;
    TMove* handedMoves = nullptr;  // the thread's handed list
    bool startLessPawn = false;
    bool grandparentStartLessPawn = false;
    bool repeatedInLine = false;
};

constexpr uint16_t FfmPlyCap(uint16_t budget) { return static_cast<uint16_t>(2u * budget - 1u); }

// Takes the thread's handed list (at most kMaxMoves of it) into `entry` and clears the thread's
// flag, so that only this node uses it.
void TakeHandedList(TChessboard& node, TFfmEntry& entry);

// At most three half-moves left, or a cap of at most three.
inline bool IsFfmShortTask(const TChessboard& node, uint16_t plyCap) { return node.halfMovesLeft <= 3 || plyCap <= 3; }
// The short task's answer, 1 or 0: a mate in one, else with min(cap, half-moves left) = 3 the
// three-half-move register probe, on the node or on a copy of it cut to 3 half-moves left. With
// `Log` one result line: the end-of-depth code when the cap cut the task and no mate was found.
template <bool Log>
int8_t RunFfmShortTask(TChessboard& node, uint16_t plyCap);

// The entry lookup of min(half-moves left, cap) half-moves when the node may look the register
// up: kMate or kNoMate of the register decide, and its doubt decides no mate when `entryMark`
// (the FindForcedMate heuristic was in the node's set at entry); kUnknown lets the node go on.
int8_t LookUpFfmNode(TChessboard& node, uint16_t plyCap, bool entryMark);

// From 13 half-moves left: the node, or failing that (six or more half-moves played) its
// grandparent, is the start position less a black pawn White took.
void SetStartPositionFlags(const TChessboard& node, TFfmEntry& entry);

// At 11 half-moves left, and 43, 75, ... once 11 were played: the progress callback, then the
// thread's tick of the last call.
void CallFfmProgress(TChessboard& node);

// The node's heuristic set for the quicker-mate probe, and its key: empty for 0; without the
// FindForcedMate heuristic (and, under its Custom option, without the surrounded-king one) for 1
// and -1; for -1 the king-band heuristic also loses its STRICT option, and with only a queen and
// a bishop it becomes the surrounded-king heuristic. The caller restores the set, the key and the
// option.
template <int8_t VerifyHeuristics>
void SetProbeHeuristics(TChessboard& node);

// The probes a node can run before its candidates; each answers the half-moves it covered when
// it finds a mate, 0 when not.
// A cap of at most 15: IsMateWithinPlies for min(cap - 2, half-moves left, 11).
uint16_t ProbeMateWithinCap(TChessboard& node, uint16_t plyCap);
// LookForQuickerMateDepth11.
uint16_t ProbeDepth11(TChessboard& node);
// The graded plan of the depth-9 nodes: depth 11, 9 or 13 by the node's pattern, and after a
// failed depth 9 above 15 half-moves left the rook-and-queen probe.
uint16_t ProbeGraded(TChessboard& node, const TFfmEntry& entry);

// White in check from a black queen wins it: its cheapest usable attacker (a rook under the
// sweeping-rook heuristic) is worth less, or the queen is not defended by a black piece and, when
// only one piece attacks it, the black king is not next to it.
bool IsCheckingQueenWon(const TChessboard& node);

// Stores the node's mate of min(half-moves left, `plies`) half-moves (a probe's, or the move
// loop's with the cap) under the register's storing rule.
void StoreFfmMate(TChessboard& node, uint16_t plies);

// The FfmType whose generator gives the node's candidates: two above the node's own type at the
// start position less a pawn, one above when that is the grandparent.
constexpr uint8_t FfmCandidateLevel(uint8_t ffmType, const TFfmEntry& entry)
{
    return static_cast<uint8_t>(ffmType + (entry.startLessPawn ? 2 : entry.grandparentStartLessPawn ? 1 : 0));
}

// Copies the list the thread handed the node into `list` (room for kMaxMoves) and clears the
// thread's flag once more; answers the count.
uint8_t CopyHandedList(TChessboard& node, const TFfmEntry& entry, TMove* list);

// From 13 half-moves left and a cap of 13: OrderWhiteMoves reorders and prunes the `count`
// candidates. True when it proved the node's mate.
bool OrderFfmCandidates(TChessboard& node, uint16_t plyCap, TMove* list, uint8_t& count);

// The node hands its `count` candidates to a level: an unlimited budget, within the problem's
// levels, below the task's first node, not handed itself, two candidates or more, 13 half-moves
// left (11 with many pieces), no zugzwang triangles, and no search of the thread is under way that
// keeps its own thread (quicker-mate, short-mate, pinned-rook, reply-list, ordering).
bool MayHandOffFfmNode(const TChessboard& node, uint16_t budget, const TFfmEntry& entry, int count);

// The type-2 search before a node's own candidates (FfmType 7 to 9): White's last move took a
// black queen that no pawn promotion of the line made (looked at after more than two half-moves
// of the task), and the heuristics fallback is on. A node without a grandparent has no such move.
bool WantsFfmType2Search(const TChessboard& node);
