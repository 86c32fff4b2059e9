// The sections about a single piece: a black knight that White means to win (SH_CAPTUREKNIGHT)
// and the key white figure that must keep bearing on the black king through one black blocker
// (SH_KEYWHITEFIGURE).

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/position/capture_exchange_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/verdicts/check_sequence_probes.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "search/probes/forced_mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kFarFromKings = 3;  // the lone knight's distance from both kings that White wants
constexpr int kFarFromEdge = 2;

bool IsInBlockedFigureList(const TChessboard& node, Square square)
{
    return std::find(std::begin(node.blockedFigures), std::end(node.blockedFigures), square) !=
        std::end(node.blockedFigures);
}

// Half-change mode: a knight that has changed board halves since the root onto a square White
// cannot reach.
int8_t KnightChangedHalf(TChessboard& node)
{
    const TChessboard* root = node.analysisData->m_pRootNode;
    if (node.blackKnightCount == 0 || !root)
        return kSectionPasses;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != BLACK_KNIGHT || IsInBlockedFigureList(node, static_cast<Square>(s)))
            continue;
        const uint8_t r = TraceSquareToRoot(node, static_cast<uint8_t>(s));
        if (r >= 64 || root->squares[r] != BLACK_KNIGHT || (FileOf(static_cast<Square>(s)) < 4) == (FileOf(r) < 4))
            continue;
        if (!CanWhiteReachSquare(node, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s))))
            return kVerdictHopeless;
    }
    return kSectionPasses;
}

// The first white rook: the kept square while the kept squares are valid (a stale entry can name
// a square the rook has left), otherwise the first from a1; kNoSquare when there is none.
Square FirstWhiteRook(const TChessboard& node)
{
    if (node.officerSquaresKept)
        return node.whiteRookSquares[0] < 64 ? node.whiteRookSquares[0] : kNoSquare;
    return FirstSquareOf(node, WHITE_ROOK);
}

// Lone-knight mode: a lone black knight far from both kings and away from the edges.
int8_t LoneKnightFarAway(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // No black pawn, the king off the corner.
    if (node.blackPawnCount > 0 || ((kf == 0 || kf == 7) && (kr == 0 || kr == 7)))
        return kSectionPasses;
    if (node.BlackKingEdgeDistance() == 0 && KingsDistance(node) == 2 &&
        (kf == node.whiteKingFile || kr == node.whiteKingRank))
        return kSectionPasses;
    // A black knight against one white officer.
    if (node.blackKnightCount == 0 || WhiteOfficers(node) > 1)
        return kSectionPasses;
    // The knight.
    const Square knight = FirstSquareOf(node, BLACK_KNIGHT);
    if (knight == kNoSquare)
        return kSectionPasses;
    const int nf = FileOf(knight), nr = RankOf(knight);
    if (node.whiteRookCount > 0) {
        const Square rook = FirstWhiteRook(node);
        if (rook != kNoSquare && (FileOf(rook) == nf || RankOf(rook) == nr))
            return kSectionPasses;
    }
    // Far from the kings and the edge.
    if (std::min(std::abs(nf - kf), std::abs(nr - kr)) < kFarFromKings)
        return kSectionPasses;
    if (std::min(EdgeDistance(nf), EdgeDistance(nr)) < kFarFromEdge)
        return kSectionPasses;
    if (KingDistance(nf, nr, node.whiteKingFile, node.whiteKingRank) < kFarFromKings)
        return kSectionPasses;
    // Hopeless.
    return kVerdictHopeless;
}

// No mate in one objects, a mate in one accepts.
int8_t MateCheck(TChessboard& node) { return IsMateInOne(node) ? kSectionAccepts : kVerdictHopeless; }

// No key figure recorded: the reply took the piece White had just moved, which was the key figure
// of the grandparent.
int8_t KeyFigureNoneRecorded(TChessboard& node)
{
    TChessboard* parent = node.parent;
    TChessboard* grandparent = parent ? parent->parent : nullptr;
    const Square to = node.lastMove.to;
    // A capture of the piece that just moved.
    if (!grandparent || parent->squares[to] == 0 || to != parent->lastMove.to)
        return kSectionPasses;
    // The key figure's square.
    uint8_t found[2] = {kNoSquare, 0};
    if (grandparent->heuristics & SH_KEYWHITEFIGURE)
        FindKeyWhiteFigureSquare(*grandparent, found);
    // The key figure moved and is attacked.
    if (found[0] == kNoSquare || parent->lastMove.from != found[0])
        return kSectionPasses;
    if (!IsBlackPawnCode(parent->squares[node.lastMove.from]) && IsSquareAttackedByWhite(node, FileOf(to), RankOf(to)))
        return kSectionPasses;
    return MateCheck(node);
}

// The key figure k recorded, its blocker on b.
int8_t KeyFigureRecorded(TChessboard& node, Square k, Square b)
{
    const Square to = node.lastMove.to;
    // A capture on the key or pinned square.
    if (to == k)
        return MateCheck(node);
    if (to == b)
        return kSectionPasses;
    // The rules below read the blocker square: without one they pass.
    if (b >= 64)
        return kSectionPasses;
    // Between the figure and the king.
    if (!IsSquareBetween(to, k, node.BlackKingSquare()) || node.squares[b] == node.squares[to])
        return kSectionPasses;
    // Black's pieces reaching the square.
    uint8_t reaching[kMaxReachEntries];
    const uint8_t n = CollectBlackPiecesAndKingReaching(node, FileOf(to), RankOf(to), reaching);
    const bool goOn = n >= 2 ||
        (n == 1 && node.halfMovesLeft > 1 &&
            IsExchangeWithoutMateInOne(node, k, to, static_cast<Square>(reaching[0] & ReachSquareMask)));
    if (!goOn)
        return kSectionPasses;
    // An unguarded black piece on the pinned square.
    if (IsBlackPiece(node.squares[b]) && !IsSquareAttackedByBlack(node, FileOf(b), RankOf(b)))
        return kSectionPasses;
    // A mate accepts.
    if (IsMateInOneOrForcedByCheck(node) || IsForcedMateByChecksDepth5(node))
        return kSectionAccepts;
    return kVerdictHopeless;
}

}  // namespace

int8_t VerdictCaptureKnight(TVerdictCall& call)
{
    TChessboard& node = call.node;
    if (!node.analysisData)
        return kSectionPasses;
    return node.analysisData->m_bCaptureKnightAux != 0 ? KnightChangedHalf(node) : LoneKnightFarAway(node);
}

int8_t VerdictKeyWhiteFigure(TVerdictCall& call)
{
    TChessboard& node = call.node;
    if (!node.analysisData)
        return kSectionPasses;
    const uint8_t k = node.analysisData->m_ucKeyWhiteFigureSquare;
    const uint8_t b = node.analysisData->m_ucKeyPinnedSquare;
    // The squares come from the problem and the set-up: a value off the board other than "none"
    // is a fault there, and the rules that need the square pass.
    assert(k < 64 || k == kNoSquare);
    assert(b < 64 || b == kNoSquare);
    if (k == kNoSquare)
        return KeyFigureNoneRecorded(node);
    if (k >= 64)
        return kSectionPasses;
    return KeyFigureRecorded(node, k, b);
}
