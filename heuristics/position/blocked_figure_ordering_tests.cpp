/*
 * Looks back along the parent chain of a line to judge what has become of the blocked black
 * figures, and narrows the list of them to one square. The tests take the moves from lastMove and
 * compare the node with the positions before it, so the parent nodes must still hold the same
 * line. The list exists twice, in the node's blockedFigures and in the thread's analysis data, and
 * the two are matched by index. Code that changes one must keep the other in step.
 */
#include "heuristics/position/blocked_figure_ordering_tests.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/small_board_tests.h"
#include "heuristics/position/square_safety_tests.h"
#include "heuristics/replies/figure_tracking.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/setup/square_safety.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kMaxListed = 8;

int CountFreeDiagonalNeighbours(const TChessboard& node, Square square)
{
    return CountDiagonalStepSquares(node.squares, square);
}

// Without analysis data the count is 0. The clamp keeps index loops inside the eight slots
// whatever the stored count says.
uint8_t TrackedCount(const TChessboard& node)
{
    return node.analysisData ? std::min<uint8_t>(node.analysisData->m_ucTrackedFigureCount, kMaxListed) : 0;
}

}  // namespace

// The cheap move tests come first, and the probes for checks and threats run once those have
// passed.
bool HasLastWhiteMoveUnblockedBlackPawn(TChessboard& node)
{
    // Only under the unblocking heuristic, two moves deep.
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK) || !node.parent || !node.parent->parent)
        return false;
    TChessboard& afterWhite = *node.parent;
    TChessboard& beforeWhite = *afterWhite.parent;
    const TMove white = afterWhite.lastMove;
    // A from- or to-square of 64 or more is no board square and must not index squares[] below.
    if (white.from >= 64 || white.to >= 64)
        return false;
    // A quiet White move that Black's reply did not end on.
    if (beforeWhite.squares[white.to] != 0 || node.lastMove.to == white.to)
        return false;
    // A safe check or an uncapturable threat: no.
    if (HasWhiteSafeCheckNoRepetition(node) || HasUncapturableWhiteThreat(node))
        return false;
    // No black piece White can now take safely that it could not take before.
    uint8_t keyFigure[2] = {kNoSquare, 0};
    // Without the flag keyFigure[0] stays kNoSquare, which no s of the loop equals, so no square
    // is exempted.
    if (node.heuristics & SH_KEYWHITEFIGURE)
        FindKeyWhiteFigureSquare(node, keyFigure);
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (!IsBlackPiece(c) || c == BLACK_KING || s == keyFigure[0])
            continue;
        if (!CanWhiteOccupySquareSafely(node, FileOf(s), RankOf(s)))
            continue;
        // A piece that White could already take on this square is no gain. A different piece code
        // there before the move counts as new.
        if (beforeWhite.squares[s] != c || !CanWhiteOccupySquareSafely(beforeWhite, FileOf(s), RankOf(s)))
            return false;
    }
    // A black pawn directly above the from-square.
    const Square from = white.from;
    // The pawn stands at from + 8: with from on e3 (20) it is on e4 (28). From rank index 6 up no
    // black pawn can stand above.
    if (RankOf(from) > 5 || node.squares[from + 8] != BLACK_PAWN)
        return false;
    // Black recaptures on the from-square: no.
    if (node.lastMove.to < 64 &&
        CanBlackCaptureOnSquareWithoutPiece(node, FileOf(from), RankOf(from), node.lastMove.to))
        return false;
    // The pawn stepping down onto the from-square frees a tracked figure.
    return CheckBlockedFigureMobility(node, static_cast<Square>(from + 8), from) != 0;
}

// The guard is tested in two positions, the from-square in the parent and the to-square in this
// node. A knight passes on that alone, while a bishop that had no free step or two of them before
// fails.
bool DidBlackFigureLeaveEdge(TChessboard& node)
{
    if (!node.parent)
        return false;
    const TChessboard& before = *node.parent;
    const Square from = node.lastMove.from, to = node.lastMove.to;
    // The move left the edge.
    if (from >= 64 || to >= 64 || !IsEdgeSquare(from) || IsEdgeSquare(to))
        return false;
    // A bishop or knight.
    const PieceCode piece = node.squares[to];
    if (piece != BLACK_BISHOP && piece != BLACK_KNIGHT)
        return false;
    // Unguarded before, guarded after.
    if (IsSquareAttackedByBlack(before, FileOf(from), RankOf(from)) ||
        !IsSquareAttackedByBlack(node, FileOf(to), RankOf(to)))
        return false;
    // A knight, or a bishop with more free diagonals.
    return piece == BLACK_KNIGHT ||
        (CountFreeDiagonalNeighbours(before, from) == 1 && CountFreeDiagonalNeighbours(node, to) > 1);
}

// The number comes from the thread and the membership from the node's list, so both must describe
// the same figures. With two tracked, Black needs exactly three officers; without analysis data,
// exactly one.
bool AreBlackFiguresBlockedExceptRookAtKing(const TChessboard& node)
{
    if (BlackOfficers(node) != TrackedCount(node) + 1)
        return false;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (!IsBlackOfficer(c) || FindBlockedFigureIndex(node, static_cast<uint8_t>(s)) != kNoSquare)
            continue;
        if (c != BLACK_ROOK || KingDistance(static_cast<Square>(s), node.BlackKingSquare()) > 1)
            return false;
    }
    return true;
}

void RestrictBlockedFiguresToSquare(TChessboard& node, uint8_t square)
{
    TThreadAnalysisData* data = node.analysisData;
    // With no analysis data there is no count to go by, so all eight slots are looked at.
    const int count = data ? TrackedCount(node) : kMaxListed;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (node.blockedFigures[i] != square)
            continue;
        // Entries are packed towards the front in place. Since kept is at most i, no entry is
        // overwritten before it has been read.
        node.blockedFigures[kept] = node.blockedFigures[i];
        if (data) {
            data->m_aucTrackedFigureSquares[kept] = data->m_aucTrackedFigureSquares[i];
            data->m_aucTrackedFigureInfo[kept] = data->m_aucTrackedFigureInfo[i];
        }
        ++kept;
    }
    // When the square was not listed, kept is 0 and the whole list is emptied.
    for (int i = kept; i < kMaxListed; ++i) {
        node.blockedFigures[i] = kNoSquare;
        if (data) {
            data->m_aucTrackedFigureSquares[i] = kNoSquare;
            data->m_aucTrackedFigureInfo[i] = kNoSquare;
        }
    }
    if (data)
        data->m_ucTrackedFigureCount = static_cast<uint8_t>(kept);
}
