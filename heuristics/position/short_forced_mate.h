#pragma once
// Short forced-mate probes of the SH_DONTLETFIGUREUNBLOCK verdict, on a node with White to move
// (normally a copy cut to a few half-moves): 1 White mates within the node's half-moves, 2 no
// forced mate but some White move leaves Black only quiet replies that release no listed figure,
// 0 neither. They read the problem's temporary register (a stored mate of 1 to 3 half-moves is a
// hit) and, except the checks-only probe, store a failed search as no mate within 3.

#include <cstdint>

#include "board/chessboard.h"

// Answers of the probes.
constexpr uint8_t kShortMateNone = 0;
constexpr uint8_t kShortMateFound = 1;
constexpr uint8_t kShortMateUndecided = 2;

// Which white moves a probe tries and how it answers a reply not mated at once.
enum class ShortForcedMateKind : uint8_t {
    AllMoves,  // every white move
    Checks,    // only checks that leave Black a single legal reply, not to a king square off the
               // corners and not a capture; nothing is stored
    Deep,      // every white move; a reply not mated at once also loses to a check that leaves
               // Black one or two replies, each mated at once
};

template <ShortForcedMateKind Kind>
uint8_t FindShortForcedMateAs(TChessboard& node);

inline uint8_t FindShortForcedMate(TChessboard& node)
{
    return FindShortForcedMateAs<ShortForcedMateKind::AllMoves>(node);
}
inline uint8_t FindShortForcedMateByChecks(TChessboard& node)
{
    return FindShortForcedMateAs<ShortForcedMateKind::Checks>(node);
}
inline uint8_t FindShortForcedMateDeep(TChessboard& node)
{
    return FindShortForcedMateAs<ShortForcedMateKind::Deep>(node);
}

// Black's last reply set figure `index` of the thread's blocked-figure list loose: it left the
// board and a stronger listed figure is released, or it stands away from its listed square (or
// took something, or White is in check and an equal or stronger figure is released) and White
// cannot safely occupy its square or an equal or stronger listed figure is released.
bool IsBlockedFigureLoose(TChessboard& node, uint8_t index);

// Another listed figure, worth more (OrEqual: at least as much) than figure `index` and within
// two squares of its node or listed square, gets loose now that figure `index` has moved.
template <bool OrEqual>
bool IsBlockedFigureReleasedAs(const TChessboard& node, uint8_t index);
inline bool IsStrongerBlockedFigureReleased(const TChessboard& node, uint8_t index)
{
    return IsBlockedFigureReleasedAs<false>(node, index);
}
inline bool IsEqualOrStrongerBlockedFigureReleased(const TChessboard& node, uint8_t index)
{
    return IsBlockedFigureReleasedAs<true>(node, index);
}

// On a node with Black to move (typically after a white check): every black reply loses within
// 3 half-moves (a mate in one with one half-move left, else the register probe on a copy cut to
// 3). False on stalemate, true on mate.
bool EveryBlackReplyAllowsShortMate(TChessboard& node);
