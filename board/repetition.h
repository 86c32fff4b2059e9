#pragma once
// Repetition tests on the parent chain of a line. They share one walk (WalkLineInPairs): back up
// the line two half-moves at a time, each step allowed or refused by its two moves, comparing
// the walk's start with the position at the top of each step.

#include <cstdint>

#include "board/chessboard.h"

// A position found by a walk: the earlier node (null when none) and the number of parent links
// from the walk's start to it.
struct TEarlierPosition {
    const TChessboard* earlier;
    uint16_t links;
};

// From `from` back up the line two half-moves at a time. A step needs the node's parent and
// grandparent and `pairAllowed(later, middle)` for the moves into `later` and into its parent
// `middle`; a missing node or a refused pair ends the walk with none. `matches(earlier, links)`
// is asked of the grandparent reached by each step; the first that matches is answered.
template <typename PairAllowed, typename Matches>
TEarlierPosition WalkLineInPairs(const TChessboard& from, PairAllowed&& pairAllowed, Matches&& matches)
{
    const TChessboard* k = &from;
    for (uint16_t links = 2;; links += 2) {
        const TChessboard* middle = k->parent;
        if (!middle || !middle->parent || !pairAllowed(*k, *middle))
            return {nullptr, 0};
        k = middle->parent;
        if (matches(*k, links))
            return {k, links};
    }
}

// A side's castling rights of a node, derived from the line: 2 for the a-file rook, 1 for the
// h-file rook, each only while the piece stands at home in the node and in the thread's root node
// and no move of the line ended on its square; 0 without the king so kept.
template <bool White>
uint8_t CastlingRights(const TChessboard& node);
inline uint8_t WhiteCastlingRights(const TChessboard& node) { return CastlingRights<true>(node); }
inline uint8_t BlackCastlingRights(const TChessboard& node) { return CastlingRights<false>(node); }

// The same position earlier in the line (as the White node looks for it): the same squares
// and Black castling rights, the same side to move, four or more half-moves up, with neither a
// pawn move nor a capture in between. The first such position, whether it counts or not.
TEarlierPosition FindEarlierEqualPosition(const TChessboard& from);
// FindEarlierEqualPosition for the positions one move after one node, with the walk above the
// node done once: the positions it reaches there, in walk order, and whether the move into the
// node was reversible. A child is compared in full only with the positions that hold its moved
// man on its to-square and nothing on its from-square. The node's line must not change while the
// walk is in use.
class TRepetitionWalkAfter {
public:
    explicit TRepetitionWalkAfter(const TChessboard& node);
    // The answer of FindEarlierEqualPosition(child) for a child made from the node.
    TEarlierPosition Find(const TChessboard& child) const;

private:
    static constexpr int kMostPositions = 32;
    const TChessboard& m_rNode;
    bool m_bNodeReversible = false;
    bool m_bOverflow = false;  // more positions than kept: every child takes the plain walk
    uint8_t m_ucCount = 0;
    TEarlierPosition m_aPositions[kMostPositions];
};

// An earlier position found for `from` counts for repetitions: the same parity of half-moves
// left, not 0, and within the problem's repetition ceiling (m_shOriginalPlies).
bool CountsForRepetition(const TChessboard& earlier, const TChessboard& from);
// The position after a move repeats one that counts: FindEarlierEqualPosition and
// CountsForRepetition together.
bool RepeatsEarlierPosition(const TChessboard& child);
// The same, handing back the repeated position's half-moves left when it answers true.
bool RepeatsEarlierPosition(const TChessboard& child, uint16_t& earlierHalfMovesLeft);

// The repetition test of a White move, on the child just made from `node`: 0 when the move is
// searched, else the half-moves left of the repeated position, and the move is dropped. Quick
// mode drops every counted repetition. Exact mode (the problem's m_bQuickModeOff) searches the
// move with 13 or fewer half-moves left and drops it with 16 or more; with 14 or 15 it drops a
// cycle of at most four half-moves outside a quicker-mate deepening, and a longer one (or any,
// inside a deepening) only when the repeated position itself repeats one further up.
uint16_t RepetitionHorizon(const TChessboard& node, const TChessboard& child, bool inQuickerMateDeepening);

// A different question (for the FindForcedMate checks): a node after a Black move
// repeats an older position of a run of at least `pairs` move pairs in which every White move
// gave check and Black captured nothing, with at least one White capture and one White knight
// move. A square emptied by White's captures still matches; castling, parity and the ceiling
// are not looked at, and the walk starts at the first pair.
bool IsRepeatedInLine(const TChessboard& node, int pairs);
