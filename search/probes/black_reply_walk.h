#pragma once
// The walk over Black's replies that the material and race searches share.

#include <cstdint>

#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/side_moves.h"

enum class ReplyWalk : uint8_t {
    Done,     // every reply visited
    Refuted,  // a reply refuted White's move at once
    Stopped,  // the visitor ended the walk
};

// The order of the walk: as generated, or captures and promotions first (for a walk whose answer
// does not depend on the order).
enum class ReplyOrder : uint8_t { Generated, GainsFirst };

// What a walk does with a reply before it is made.
enum class ReplyScreen : uint8_t { Make, Skip, Stop };

inline ReplyScreen MakeEveryReply(const TMove&) { return ReplyScreen::Make; }

// Black's moves on `node` (check evasions in check), in the walk's order. `screen(move)` decides
// first: skip the move, or end the walk (Stopped). The others are made in the next-ply slot;
// refused moves are skipped. `visit(child, move)` sees each made reply and returns false to stop.
// `replied` tells whether any reply was legal. The caller sees to a half-move for the replies.
template <ReplyOrder Order = ReplyOrder::Generated, typename Visit, typename Screen = ReplyScreen (*)(const TMove&)>
ReplyWalk WalkBlackReplies(TChessboard& node, bool& replied, Visit&& visit, Screen&& screen = MakeEveryReply)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    if constexpr (Order == ReplyOrder::GainsFirst)
        PutGainingMovesFirst(node, moves, count);
    replied = false;
    for (int i = 0; i < count; ++i) {
        const ReplyScreen decision = screen(moves[i]);
        if (decision == ReplyScreen::Stop)
            return ReplyWalk::Stopped;
        if (decision == ReplyScreen::Skip)
            continue;
        TMove move = moves[i];
        // A king step into attack is refused as make-move would refuse it, without the copy.
        const BlackKingStep step =
            node.squares[move.from] == BLACK_KING ? TestBlackKingStep(node, move) : BlackKingStep::Other;
        if (step == BlackKingStep::IntoAttack)
            continue;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, move, step == BlackKingStep::Safe);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return ReplyWalk::Refuted;
        replied = true;
        if (!visit(child, move))
            return ReplyWalk::Stopped;
    }
    return ReplyWalk::Done;
}
