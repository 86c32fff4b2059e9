#pragma once
// The blocked-figure list of SH_DONTLETFIGUREUNBLOCK: the thread's list and its copy on a node.
//
// The thread's list (m_ucTrackedFigureCount, m_aucTrackedFigureSquares, their origins in
// m_aucTrackedFigureInfo) is set at the root and read by every node of the thread; each node keeps
// the squares its listed figures stand on in `blockedFigures` (255 = empty entry). Every reader
// takes at most 8 entries and skips entries of 64 or more, whatever the stored count says.

#include <cstdint>

struct TChessboard;

// Sets the thread's list to the `count` squares (at most 8 are taken) and applies it to the node.
// Nothing happens on a node of a later pass (relaxationStage 2 or more).
void SetBlockedFigureList(TChessboard& node, uint8_t count, const uint8_t* squares);

// Copies the thread's blocked-figure list onto the node (unused entries 255), sets
// SH_DONTLETFIGUREUNBLOCK, appends the thread's extra squares while the list has room, counts the
// listed bishops and knights, records where and at which half-moves the list was applied, and
// recomputes the node's heuristics key. At the root it notes whether the list holds a black pawn;
// elsewhere it traces each listed square back to its square in the root position.
void ApplyBlockedFigureList(TChessboard& node);

// Adds the square to the thread's list and the node's copy, setting SH_DONTLETFIGUREUNBLOCK on
// its first use; the index of the new entry, -1 when refused (already listed on the node, list
// full, or a black pawn, or a piece promoted from one, while the list takes no pawns). Below the
// root a first use starts the list at the node; at the root or on a first use a pawn square lets
// the list take pawns. The heuristics key is left to the caller.
int AddBlockedFigureSquare(TChessboard& node, uint8_t square);
// AddBlockedFigureSquare, then the node's heuristics key recomputed when a square was added.
int AddBlockedFigure(TChessboard& node, uint8_t square);
// Offer every black bishop, rook, queen and knight (respectively every black pawn) to
// AddBlockedFigure, in square order; the number of squares added.
uint8_t AddAllBlackFiguresAsBlocked(TChessboard& node);
uint8_t AddAllBlackPawnsAsBlocked(TChessboard& node);

// The index of the square in the node's list; 255 when it is not listed.
uint8_t FindBlockedFigureIndex(const TChessboard& node, uint8_t square);
// With SH_DONTLETFIGUREUNBLOCK set: the node's last move ended on a listed square.
bool IsLastMoveToBlockedFigureSquare(const TChessboard& node);
// With SH_DONTLETFIGUREUNBLOCK set: the square is a listed square of the node or next to one.
bool IsSquareNextToBlockedFigure(const TChessboard& node, uint8_t square);

// A listed figure of the thread's list (other than one on the square itself) touches the
// square: a knight a knight's move away, a diagonal piece diagonally next to it, a straight
// piece straight next to it. The colour of the piece is not looked at.
bool DoesBlockedFigureTouchSquare(const TChessboard& node, uint8_t square);

// The node's listed black rooks and queens plus those the heuristic set-up set aside.
uint8_t CountBlockedRooksAndQueens(const TChessboard& node);

// The kinds of the blocked counts, in the order of m_aucBlockedBlackCounts.
enum class BlockedKind : uint8_t { Queen, Rook, Bishop, Knight };

// The black figures of one kind from the thread's list that are still shut in: on the root node
// (or when none of the kind was blocked at the root) the count stored at the root, 0 while none
// is stored; elsewhere the listed figures of the kind that were not captured in the line and whose
// trap test still holds where they stand now.
template <BlockedKind Kind>
uint8_t CountBlockedBlackFigures(const TChessboard& node);

inline uint8_t CountBlockedBlackQueens(const TChessboard& node)
{
    return CountBlockedBlackFigures<BlockedKind::Queen>(node);
}
inline uint8_t CountBlockedBlackRooks(const TChessboard& node)
{
    return CountBlockedBlackFigures<BlockedKind::Rook>(node);
}
inline uint8_t CountBlockedBlackBishops(const TChessboard& node)
{
    return CountBlockedBlackFigures<BlockedKind::Bishop>(node);
}
inline uint8_t CountBlockedBlackKnights(const TChessboard& node)
{
    return CountBlockedBlackFigures<BlockedKind::Knight>(node);
}
