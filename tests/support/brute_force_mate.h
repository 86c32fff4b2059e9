#pragma once
// Test helper: exact mate searches by the rules alone, with the replay makers (no cut-off,
// heuristic or register) or with the search's own make-move routines; nothing is pruned or stored.

#include <random>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "support/random_positions.h"

// The make-move routines a search by the rules plays with: the replay makers apply no cut-off,
// heuristic or register; the search makers apply the search's own refusals, and a refuting
// black reply escapes.
struct ReplayMakers {
    static uint8_t White(TChessboard& child, TMove& move) { return MakeWhiteMoveQuickGui(child, move); }
    static uint8_t Black(TChessboard& child, TMove& move) { return MakeBlackMoveReplay(child, move); }
};
struct SearchMakers {
    static uint8_t White(TChessboard& child, TMove& move) { return MakeWhiteMove(child, move); }
    static uint8_t Black(TChessboard& child, TMove& move) { return MakeBlackMove(child, move); }
};

template <typename Makers>
bool BlackIsMatedWith(TChessboard& node, int halfMoves);

// White, to move, mates within `halfMoves` (odd) half-moves.
template <typename Makers>
bool WhiteMatesWith(TChessboard& node, int halfMoves)
{
    if (halfMoves < 1)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (Makers::White(child, moves[i]) != kMoveRefused && BlackIsMatedWith<Makers>(child, halfMoves - 1))
            return true;
    }
    return false;
}

// Black, to move, is mated now or within `halfMoves` whatever it plays.
template <typename Makers>
bool BlackIsMatedWith(TChessboard& node, int halfMoves)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = Makers::Black(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        any = true;
        if (made == kMoveRefuted || !WhiteMatesWith<Makers>(child, halfMoves - 1))
            return false;
    }
    return any || IsCheckCode(node.blackKingCheck);
}

inline bool BruteWhiteMates(TChessboard& node, int halfMoves) { return WhiteMatesWith<ReplayMakers>(node, halfMoves); }
inline bool BruteBlackIsMated(TChessboard& node, int halfMoves)
{
    return BlackIsMatedWith<ReplayMakers>(node, halfMoves);
}

// The fewest half-moves (odd, up to `limit`) within which White mates; 0 when none.
inline int BruteMateLength(TChessboard& node, int limit)
{
    for (int n = 1; n <= limit; n += 2)
        if (BruteWhiteMates(node, n))
            return n;
    return 0;
}

// Calls `test(node, index)` on `count` random small positions with White to move and not in
// check, White holding a queen or a rook (so no minor-piece cut-off of the search makers applies),
// drawn with a fixed seed. The node's half-moves left and task are the test's to set.
template <typename Test>
void ForRandomMatePositions(unsigned seed, int count, Test test)
{
    std::mt19937 rng(seed);
    for (int tried = 0; tried < count;) {
        std::unique_ptr<TestPosition> line = RandomLine(rng, true, 3);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        if (node.whiteQueenCount + node.whiteRookCount == 0 || IsCheckCode(node.whiteKingCheck))
            continue;
        test(node, ++tried);
    }
}
