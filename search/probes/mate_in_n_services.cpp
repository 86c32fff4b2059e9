/*
 * Two of these tests steer FindMateWithinMoves: one likens the board to the thread's root board
 * and so sets the candidate tier, the other counts Black's inner officers and so caps the reply
 * budget. Both read the node's thread data; without it the first answers false and the second
 * leaves no officer out.
 */
#include "search/probes/mate_in_n_services.h"

#include "board/attack_sets.h"
#include "board/moves.h"
#include "heuristics/ordering/black_piece_steps.h"
#include "threads/thread_analysis_data.h"

namespace {

// Rows of the thread's capture records.
constexpr int kWhiteCaptureSquares = 1;
constexpr int kWhiteCaptureCodes = 3;

}  // namespace

bool IsStartPositionLessCapturedBlackPawn(const TChessboard& node)
{
    const TThreadAnalysisData* data = node.analysisData;
    if (data == nullptr || data->m_pRootNode == nullptr)
        return false;
    // White's one capture, none by Black.
    const int white = (node.colourMode & CM_WHITECAPTURES_MASK) >> CM_WHITECAPTURES_SHIFT;
    const int black = (node.colourMode & CM_BLACKCAPTURES_MASK) >> CM_BLACKCAPTURES_SHIFT;
    if (white != 1 || black != 0)
        return false;
    // It took a black pawn on the first two ranks.
    const uint8_t square = data->m_aucCaptureSquares[kWhiteCaptureSquares][0];
    // Squares run from a1 = 0 to h8 = 63, so 16 is a3, the first square beyond rank two.
    if (data->m_aucCaptureSquares[kWhiteCaptureCodes][0] != BLACK_PAWN || square >= 16)
        return false;
    // Every other square as at the start.
    const uint8_t* start = data->m_pRootNode->squares;
    // The capture square may hold anything, but the capturer's origin must be filled again: when a
    // king from a1 took on b2, the test holds only once it is back on a1.
    for (int s = 0; s < 64; ++s)
        if (s != square && node.squares[s] != start[s])
            return false;
    return true;
}

bool LastMoveCapturedBlackOfficer(const TChessboard& node)
{
    const TChessboard* before = node.parent;
    // The parent still shows the captured man; in this node White's piece has replaced it.
    if (before == nullptr || !IsBlackOfficer(before->squares[node.lastMove.to]))
        return false;
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0)
        return true;
    TSquareList visited;
    return AreBlackOfficersBoxedIn(node, visited);
}

bool BlackOfficerCanMove(TChessboard& node)
{
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0)
        return false;
    for (Square s = 0; s < 64; ++s)
        if (IsBlackOfficer(node.squares[s]) && CanBlackPieceMoveQuick(node, FileOf(s), RankOf(s)))
            return true;
    return false;
}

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
            // The second bound stops a larger thread count from reading past the array.
            for (uint8_t i = 0; i < blocked && i < sizeof(node.blockedFigures); ++i)
                isBlocked |= node.blockedFigures[i] == s;
            // Four inner officers with one of them blocked give 3, which FfmReplyBudget no longer
            // caps.
            count += !isBlocked;
        }
    }
    return count;
}
