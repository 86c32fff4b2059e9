#include "search/probes/mate_in_n_services.h"

#include "board/legal_filters.h"
#include "board/movegen.h"
#include "threads/thread_analysis_data.h"

// stand-in: #81 the start-position test is not built yet; no node counts as the start position.
bool IsStartPositionLessCapturedBlackPawn(const TChessboard& /*node*/) { return false; }

// stand-in: #81 only the capture of Black's last officer is recognised; the further test made
// while Black keeps officers is not built yet.
bool LastMoveCapturedBlackOfficer(const TChessboard& node)
{
    const TChessboard* before = node.parent;
    return before != nullptr && IsBlackOfficer(before->squares[node.lastMove.to]) &&
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0;
}

// stand-in: #81 read as "has a legal move"; the mobility rules of the search are not built yet.
bool BlackOfficerCanMove(TChessboard& node)
{
    TMove moves[kMaxMoves];
    for (Square s = 0; s < 64; ++s) {
        if (!IsBlackOfficer(node.squares[s]))
            continue;
        const uint8_t n = GenerateBlackPieceMoves(node, s, moves);
        if (FilterLegalBlackMoves(node, moves, n) > 0)
            return true;
    }
    return false;
}

// stand-in: #81 the blocked-figure list is not extended yet; nothing is added.
int AddBlockedFigureSquare(TChessboard& /*node*/, uint8_t /*square*/) { return -1; }

uint8_t CountInnerBlackOfficers(const TChessboard& node)
{
    const uint8_t blocked = node.analysisData != nullptr ? node.analysisData->m_ucTrackedFigureCount : 0;
    uint8_t count = 0;
    for (int rank = 1; rank <= 6; ++rank) {
        for (int file = 1; file <= 6; ++file) {
            const Square s = MakeSquare(file, rank);
            if (!IsBlackOfficer(node.squares[s]))
                continue;
            bool isBlocked = false;
            for (uint8_t i = 0; i < blocked && i < sizeof(node.blockedFigures); ++i)
                isBlocked |= node.blockedFigures[i] == s;
            count += !isBlocked;
        }
    }
    return count;
}
