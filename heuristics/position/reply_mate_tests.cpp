#include "heuristics/position/reply_mate_tests.h"

#include <cassert>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/verdicts/verdict_frame.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

// Every black reply, made on the copy of the board that `slot` answers, leaves White a mate that
// `mates` confirms (a mate in one unless given); without a legal reply, Black must be in check.
template <class Slot, class Mates = bool (*)(TChessboard&)>
bool EveryReplyAllowsMateInOne(TChessboard& board, Slot slot, Mates mates = IsMateInOne)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(board, moves);
    bool made = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = slot();
        const uint8_t result = MakeBlackMove(child, moves[i]);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted || !mates(child))
            return false;
        made = true;
    }
    return made || IsCheckCode(board.blackKingCheck);
}

}  // namespace

bool EveryBlackReplyAllowsMateInOne(TChessboard& board)
{
    assert(!board.IsWhiteToMove() && board.halfMovesLeft >= 2);
    return EveryReplyAllowsMateInOne(board, [&]() -> TChessboard& { return NextNodeSlot(board); });
}

bool EveryBlackReplyAllowsMateInOneScratch(TChessboard& board)
{
    TThreadAnalysisData& data = *board.analysisData;
    const bool spare = data.m_usSpareLevel != kNoSpareLevel && data.m_usSpareLevel >= board.halfMovesLeft;
    TChessboard& scratch = spare ? data.ChildSlot(board.halfMovesLeft) : data.m_pNodeStack[2];
    // The copy would overwrite the node itself.
    assert(&scratch != &board);
    assert(!board.IsWhiteToMove() && board.halfMovesLeft >= 2);
    return EveryReplyAllowsMateInOne(board, [&]() -> TChessboard& {
        scratch = board;
        scratch.parent = &board;
        return scratch;
    });
}

bool AreAllBlackRepliesMatedSoon(TChessboard& board)
{
    assert(!board.IsWhiteToMove());
    return EveryReplyAllowsMateInOne(
        board, [&]() -> TChessboard& { return NextNodeSlot(board); },
        [](TChessboard& child) { return ShortProbe(child, 3, ProbeTemporaryRegister); });
}
