/*
 * Solves short mates by plain recursion: WhiteMates needs one move that works,
 * EveryBlackReplyMated needs every legal reply to fail, and each calls the other until the
 * half-moves run out. ProbeShortWhiteMate starts that recursion and records the first move. The
 * other two entry points judge positions after a Black move through the mate-in-one test or the
 * temporary register probe instead.
 */
#include "search/probes/short_white_mate.h"

#include <cassert>

#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

// Five half-moves are three White moves with two Black replies between them.
constexpr uint16_t kShortProbePlies = 5;

// The lists may hold illegal moves, so callers must filter them or heed a refusal from the make
// functions.
int GenerateRepliesOf(const TChessboard& node, TMove (&moves)[kMaxSideMoves])
{
    if (node.IsWhiteToMove())
        return IsCheckCode(node.whiteKingCheck) ? GenerateWhiteCheckEvasions(node, moves)
                                                : GenerateAllWhiteMoves(node, moves);
    return IsCheckCode(node.blackKingCheck) ? GenerateBlackCheckEvasions(node, moves)
                                            : GenerateAllBlackMoves(node, moves);
}

bool WhiteMates(TChessboard& node, TMove* first);

// Every legal Black reply on `node` (Black to move) is answered by a mate; a refuting reply or
// stalemate fails.
bool EveryBlackReplyMated(TChessboard& node)
{
    TMove replies[kMaxSideMoves];
    const int count = GenerateRepliesOf(node, replies);
    if (node.halfMovesLeft == 0) {
        // No half-move is left to make a reply in: mate when none is legal.
        const bool none =
            FilterLegalBlackMoves(node, replies, static_cast<uint8_t>(count < kMaxMoves ? count : kMaxMoves)) == 0;
        // Without the check test a stalemate would count as mate.
        return none && IsCheckCode(node.blackKingCheck);
    }
    bool legal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, replies[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return false;
        legal = true;
        if (!WhiteMates(child, nullptr))
            return false;
    }
    // Reaching this point with a legal reply means each one was answered by a mate. With none,
    // check makes it mate and no check makes it stalemate.
    return legal || IsCheckCode(node.blackKingCheck);
}

bool WhiteMates(TChessboard& node, TMove* first)
{
    // With one half-move left White still moves, and the child with 0 left is then tested for mate
    // on the board.
    if (node.halfMovesLeft == 0)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateRepliesOf(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        if (EveryBlackReplyMated(child)) {
            // Inner calls pass null, so only the move at the root is reported.
            if (first)
                *first = moves[i];
            return true;
        }
    }
    return false;
}

}  // namespace

bool ProbeShortWhiteMate(TChessboard& node)
{
    // The assertion vanishes in release builds, so callers must keep to the limit themselves; the
    // search grows steeply with depth.
    assert(node.IsWhiteToMove() && node.halfMovesLeft <= kShortProbePlies);
    TMove first{};
    if (!WhiteMates(node, &first))
        return false;
    node.analysisData->m_RecordedMove = first;
    return true;
}

bool IsShortMateAfterBlackMove(TChessboard& node, TChessboard& child)
{
    // With 0 half-moves left White cannot move any more, so the answer is false.
    if (child.halfMovesLeft <= 1)
        return child.halfMovesLeft == 1 && IsMateInOne(child);
    if (child.halfMovesLeft <= kShortProbePlies)
        return ProbeTemporaryRegisterDeep(child);
    // A capped copy stands in the child's place; its parent is the node.
    TChessboard& capped = NextNodeSlot(child);
    // With 7 half-moves left, for example, the copy gets 5 while `child` keeps its 7.
    capped.parent = &node;
    capped.halfMovesLeft = kShortProbePlies;
    return ProbeTemporaryRegisterDeep(capped);
}

bool FindSingleBlackEscapeDeep(TChessboard& node, TMove& escape)
{
    assert(!node.IsWhiteToMove());
    TMove replies[kMaxSideMoves];
    const int count = GenerateRepliesOf(node, replies);
    // The helper stops at a second escape, and no legal reply at all also gives false.
    return FindSingleUnansweredBlackReply(node, replies, count, escape,
        [&node](const TMove&, TChessboard& child) { return IsShortMateAfterBlackMove(node, child); });
}
