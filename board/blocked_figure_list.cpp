#include "board/blocked_figure_list.h"

#include <cstdlib>
#include <cstring>

#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

void ApplyBlockedFigureList(TChessboard& node)
{
    // stand-in: #64 copies the thread's list only; the extra root squares and the count of listed
    // minor figures come with the rest of the blocked-figure list.
    TThreadAnalysisData& data = *node.analysisData;
    node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    std::memset(node.blockedFigures, kNoSquare, sizeof node.blockedFigures);
    const uint8_t count = data.m_ucTrackedFigureCount < 8 ? data.m_ucTrackedFigureCount : 8;
    int pawns = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t square = data.m_aucTrackedFigureSquares[i];
        node.blockedFigures[i] = square;
        if (square < 64 && node.squares[square] == BLACK_PAWN)
            ++pawns;
    }
    const bool atRoot = node.halfMovesLeft == node.taskHalfMoves;
    data.m_bTrackedAtRoot = atRoot ? 1 : 0;
    data.m_usTrackedListPly = node.halfMovesLeft;
    if (atRoot) {
        data.m_bTrackedBlackPawn = pawns > 0 ? 1 : 0;
    } else {
        for (int i = 0; i < count; ++i)
            if (data.m_aucTrackedFigureSquares[i] < 64)
                data.m_aucTrackedFigureInfo[i] = TraceSquareToRoot(node, data.m_aucTrackedFigureSquares[i]);
    }
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

bool DoesBlockedFigureTouchSquare(const TChessboard& node, uint8_t square)
{
    const TThreadAnalysisData& data = *node.analysisData;
    for (int i = 0; i < data.m_ucTrackedFigureCount && i < 8; ++i) {
        const uint8_t entry = data.m_aucTrackedFigureSquares[i];
        if (entry == square || entry >= 64)
            continue;
        const PieceCode piece = node.squares[entry];
        const int df = std::abs(FileOf(entry) - FileOf(square)), dr = std::abs(RankOf(entry) - RankOf(square));
        if (piece & KIND_KNIGHT) {
            if (df * dr == 2)
                return true;
        } else if (df <= 1 && dr <= 1) {
            if ((df && dr) ? (piece & KIND_BISHOP) : (piece & KIND_ROOK))
                return true;
        }
    }
    return false;
}

// stand-in: #64 counts nothing as blocked until the trapped-piece tests exist.
uint8_t CountBlockedBlackQueens(const TChessboard&) { return 0; }
uint8_t CountBlockedBlackRooks(const TChessboard&) { return 0; }
uint8_t CountBlockedBlackBishops(const TChessboard&) { return 0; }
uint8_t CountBlockedBlackKnights(const TChessboard&) { return 0; }
