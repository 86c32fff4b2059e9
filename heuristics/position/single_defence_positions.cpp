#include "heuristics/position/single_defence_positions.h"

#include <algorithm>
#include <cassert>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"

namespace {

constexpr int kNoReply = -1;
constexpr uint16_t kProbeHalfMoves = 3;

// White has a quick win after the reply: a mate in one, or one the temporary register confirms,
// seen as if at most three half-moves were left.
bool HasQuickWin(TChessboard& grandchild, bool mateInOneOnly)
{
    if (mateInOneOnly || grandchild.halfMovesLeft <= 1)
        return grandchild.halfMovesLeft >= 1 && IsMateInOne(grandchild);
    if (grandchild.halfMovesLeft <= kProbeHalfMoves)
        return ProbeTemporaryRegister(grandchild);
    TChessboard shortened = grandchild;  // same parent
    shortened.halfMovesLeft = kProbeHalfMoves;
    return ProbeTemporaryRegister(shortened);
}

}  // namespace

void CollectSingleDefencePositions(TChessboard& node, std::vector<TBoardSquares>& positions, uint8_t mateInOneOnly)
{
    assert(node.IsWhiteToMove());
    // A White move and a Black reply need two half-moves.
    if (node.halfMovesLeft < 2)
        return;
    TMove moves[kMaxSideMoves];
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        const int replyCount = GenerateAllBlackMoves(child, replies);
        int defences = 0;
        int kept = kNoReply;
        for (int j = 0; j < replyCount; ++j) {
            TChessboard& grandchild = NextNodeSlot(child);
            const uint8_t result = MakeBlackMove(grandchild, replies[j]);
            if (result == kMoveRefuted) {
                ++defences;
            } else if (result == kMoveMade && !HasQuickWin(grandchild, mateInOneOnly != 0)) {
                ++defences;
                kept = j;
            }
        }
        if (defences != 1 || kept == kNoReply)
            continue;
        TChessboard& grandchild = NextNodeSlot(child);
        MakeBlackMove(grandchild, replies[kept]);
        // Castling rights, en passant and a one-colour restriction are not in the squares.
        if (!IsRegisterEligible(grandchild))
            continue;
        TBoardSquares& squares = positions.emplace_back();
        std::copy(std::begin(grandchild.squares), std::end(grandchild.squares), squares.begin());
    }
}
