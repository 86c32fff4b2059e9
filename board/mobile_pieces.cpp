/*
 * Counts the white men that have a legal move. CountingStep does the tally square by square; Count
 * first brings the position into shape for it. With Black to move and not in check, it passes for
 * Black on a copy in the next node slot, and under the check rule a checked white king first steps
 * away in a child node.
 */
#include "board/mobile_pieces.h"

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

namespace {

uint8_t CountingStep(TChessboard& b)
{
    // After a black null move out of check, the piece that gave that check counts unseen.
    const bool afterNullFromCheck =
        b.parent && b.lastMove.from == b.lastMove.to && IsCheckCode(b.parent->blackKingCheck);
    const bool trackedList = b.analysisData && b.analysisData->m_ucTrackedFigureCount > 0;
    uint8_t counted = 0;
    for (int i = 0; i < 64; ++i) {
        if (!IsWhitePiece(b.squares[i]))
            continue;
        // The bound keeps the square ahead on the board for men on the last rank.
        if (i < 48 && b.squares[i + 8] == BLACK_PAWN && trackedList &&
            DoesBlockedFigureTouchSquare(b, static_cast<uint8_t>(i + 8)))
            continue;
        if (afterNullFromCheck && i == b.parent->blackKingCheck) {
            ++counted;
            continue;
        }
        TMove moves[32];
        uint8_t n = GenerateWhitePieceMoves(b, static_cast<Square>(i), moves);
        // Here n is the number of generated moves, before the legality filter. A man whose one
        // move goes to a listed square is left out if Black guards that square with more than the
        // king and the piece on it cannot move.
        if (n == 1 && (b.heuristics & SH_DONTLETFIGUREUNBLOCK)) {
            const Square t = moves[0].to;
            bool listed = false;
            for (uint8_t f : b.blockedFigures)
                listed |= f == t;
            if (listed && !CanBlackPieceMove(b, FileOf(t), RankOf(t)) &&
                IsSquareAttackedByBlackExceptKing(b, FileOf(t), RankOf(t)))
                continue;
        }
        if (FilterLegalWhiteMoves(b, moves, n) > 0)
            ++counted;
    }
    return counted;
}

template <bool WithCheckRule>
uint8_t Count(TChessboard& b)
{
    if (!b.IsWhiteToMove()) {
        TChessboard& copy = NextNodeSlot(b);
        // Black in check cannot pass: count on the position as it stands.
        if (IsCheckCode(b.blackKingCheck))
            return CountingStep(copy);
        MakeBlackNullMove(copy);
        return Count<WithCheckRule>(copy);
    }
    if (WithCheckRule && IsCheckCode(b.whiteKingCheck)) {
        TMove kingMoves[32];
        uint8_t n = GenerateWhitePieceMoves(b, b.WhiteKingSquare(), kingMoves);
        n = FilterLegalWhiteMoves(b, kingMoves, n);
        // With no legal king move the answer is zero; blocks and captures by other men are not
        // tried.
        if (n == 0)
            return 0;
        for (uint8_t i = 0; i < n; ++i) {
            TChessboard& child = NextNodeSlot(b);
            // The child has Black to move, so the recursion passes for Black and then counts; the
            // false argument keeps the check rule from being applied a second time.
            if (MakeWhiteMove(child, kingMoves[i]) != kMoveRefused)
                return Count<false>(child);
        }
    }
    return CountingStep(b);
}

}  // namespace

uint8_t CountMobileWhitePieces(TChessboard& board) { return Count<true>(board); }
uint8_t CountWhitePiecesWithLegalMove(TChessboard& board) { return Count<false>(board); }
