#include "heuristics/replies/safe_white_checks.h"

#include <algorithm>
#include <cassert>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/make_move.h"
#include "heuristics/replies/reply_stages.h"
#include "search/probes/forcing_searches.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

// stand-in: #59 the safe checks are not counted yet; none is found.
uint8_t CountSafeWhiteChecks(TChessboard& node, uint8_t square)
{
    (void)node;
    (void)square;
    return 0;
}

uint8_t FilterSafeCheckingMoves(TChessboard& node, TMove* out)
{
    if (!node.IsWhiteToMove()) {
        // A pass out of check would leave the copy as it is and run for ever.
        assert(!IsCheckCode(node.blackKingCheck));
        if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2)
            return 0;
        return FilterSafeCheckingMoves(MakePassChild(node), out);
    }
    const TThreadAnalysisData& data = *node.analysisData;
    const TMove* moves = data.m_pHandedMoves;
    const uint8_t count = moves ? data.m_ucHandedMoveCount : 0;
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const TMove entry = moves[i];
        assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
        TChessboard& child = NextNodeSlot(node);
        TMove made = entry;
        if (MakeWhiteMove(child, made) == kMoveRefused || !IsCheckCode(child.blackKingCheck) ||
            !IsCheckingPieceSafe(child, entry.to))
            continue;
        out[kept++] = entry;  // never ahead of the entry being read
    }
    return kept;
}

uint8_t GradeBestSafeCapture(TChessboard& node, uint8_t extra)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const TMove* moves = data.m_pHandedMoves;
    const uint8_t count = moves ? data.m_ucHandedMoveCount : 0;
    const bool noHeavy = node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount == 0;
    uint8_t best = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        const PieceCode target = node.squares[m.to];
        if (!IsBlackPiece(target))
            continue;
        if (node.squares[m.from] == WHITE_KING) {
            bool attacked = false;
            {
                const ScopedEmptySquare lifted(node, m.from);
                attacked = IsSquareAttackedByBlack(node, FileOf(m.to), RankOf(m.to));
            }
            if (attacked)
                continue;
        } else if (IsWhiteMovePinned(node, m.from, m.to)) {
            continue;
        }
        int grade = PieceWeight(target);
        if (grade == 2 && noHeavy && extra == 0)
            grade = 3;
        best = std::max(best, static_cast<uint8_t>(grade));
    }
    return best;
}
