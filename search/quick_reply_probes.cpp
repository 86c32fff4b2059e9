/*
 * Tries the black replies of a node one after another in the next node slot and gives up at the
 * first that White cannot answer with a fast mate. One template holds the loop; its parameter
 * picks the test for a reply and the answer when no reply is legal. The quick test itself depends
 * on the half-moves the reply node has left.
 */
#include "search/quick_reply_probes.h"

#include "board/make_move.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/compact_mate_searches.h"
#include "search/mate_in_one.h"

namespace {

constexpr uint16_t kQuickProbeHalfMoves = 3;

enum class ReplyProbe : uint8_t { Quickly, BySearch };

template <ReplyProbe Probe>
bool AreAllRepliesMated(TChessboard& node)
{
    // A reply needs a half-move, and its answer one more.
    if (node.halfMovesLeft < 2)
        return false;
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& reply = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(reply, replies[i], false);
        if (result == kMoveRefused)
            continue;
        if (result != kMoveMade)
            return false;
        any = true;
        if constexpr (Probe == ReplyProbe::Quickly) {
            if (!IsReplyMatedQuickly(reply))
                return false;
        } else {
            // The mate-in-two search runs only for a reply that neither of these tests settles.
            if (IsMateInOne(reply) || IsReplyMatedQuickly(reply))
                continue;
            if (!FindMateInTwoForOrdering(reply))
                return false;
        }
    }
    // With no legal reply `any` is still false: in check that is mate, otherwise stalemate, which
    // must not pass as mated here.
    if constexpr (Probe == ReplyProbe::Quickly)
        return any || IsCheckCode(node.blackKingCheck);
    else
        return true;
}

}  // namespace

bool IsReplyMatedQuickly(TChessboard& reply)
{
    if (reply.halfMovesLeft == 1)
        return IsMateInOne(reply);
    // With 5 half-moves left the node is cut to 3 before the probe; with 2 or 3 it is probed as it
    // stands.
    if (reply.halfMovesLeft > kQuickProbeHalfMoves)
        return ProbeTemporaryRegister(CutNodeDepth(reply, kQuickProbeHalfMoves));
    return ProbeTemporaryRegister(reply);
}

bool AreAllBlackRepliesMatedQuickly(TChessboard& node) { return AreAllRepliesMated<ReplyProbe::Quickly>(node); }
bool AreAllBlackRepliesMatedBySearch(TChessboard& node) { return AreAllRepliesMated<ReplyProbe::BySearch>(node); }
