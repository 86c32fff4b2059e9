#include "heuristics/position/king_route_probes.h"

#include <cassert>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"

namespace {

constexpr uint16_t kDeepEscapeHalfMoves = 5;
constexpr uint16_t kShortEscapeHalfMoves = 3;

template <bool Deep>
bool CanBlackEscape(TChessboard& node, const TMove& blackMove)
{
    assert(!node.IsWhiteToMove());
    // A reply and a White answer need two half-moves; without them nothing is proven.
    if (node.halfMovesLeft < 2)
        return true;
    assert(node.halfMovesLeft < kNodeStackSize);
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    for (int i = 0; i < count; ++i) {
        TMove reply = replies[i];
        if (reply.from == blackMove.to && reply.to == blackMove.from)
            continue;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, reply);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return true;
        if (IsMateInOne(child))
            continue;
        if (child.halfMovesLeft == 1)
            return true;
        constexpr uint16_t cap = Deep ? kDeepEscapeHalfMoves : kShortEscapeHalfMoves;
        TChessboard& probed = child.halfMovesLeft > cap ? CutNodeDepth(child, cap) : child;
        if (!(Deep ? ProbeTemporaryRegisterDeep(probed) : ProbeTemporaryRegister(probed)))
            return true;
    }
    return false;
}

}  // namespace

bool ProbeWhiteKingRoute(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t* reached)
{
    // stand-in: #79 the king-route test (king placement, pawn-guarded squares) is not built yet; it
    // proves no square and finds no route through pawn-guarded squares.
    if (reached)
        *reached = 0;
    return false;
}

bool CanBlackEscapeExceptTakingBack(TChessboard& node, const TMove& blackMove)
{
    return CanBlackEscape<true>(node, blackMove);
}

bool CanBlackEscapeExceptTakingBackShort(TChessboard& node, const TMove& blackMove)
{
    return CanBlackEscape<false>(node, blackMove);
}

bool FindShortForcingMate(TChessboard&)
{
    // stand-in: #79 the compact forcing-mate search with its register look-up is not built yet; it
    // finds no mate.
    return false;
}
