#include "heuristics/setup/heuristic_trials.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/mobility.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/material_tests.h"
#include "search/probes/black_saving_moves.h"
#include "search/probes/short_mate_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

std::atomic<TTrialProbe> TrialProbe{&ProbeShortMate};

// The probe's own options: from two half-moves on, with its mate-in-one test.
constexpr uint16_t kTrialFromPlies = 2;
constexpr uint8_t kTrialMateInOne = 1;

// Puts back what a trial may change: the node's set, key, one-colour mode and tracked list, and
// the thread's tracked list, count, set-aside heavy count and band strictness.
class TTrialNodeGuard {
public:
    explicit TTrialNodeGuard(TChessboard& node)
        : m_rNode(node), m_rData(*node.analysisData), m_uiSet(node.heuristics), m_nKey(node.heuristicsKey),
          m_ucColourMode(node.colourMode), m_ucTrackedCount(m_rData.m_ucTrackedFigureCount),
          m_ucOtherHeavy(m_rData.m_ucRookQueenBlockAux), m_ucStrict(m_rData.m_bKingBandStrict),
          m_ucAlmostStrict(m_rData.m_bKingBandExceptions)
    {
        std::memcpy(m_aucNodeList, node.blockedFigures, sizeof m_aucNodeList);
        std::memcpy(m_aucDataList, m_rData.m_aucTrackedFigureSquares, sizeof m_aucDataList);
    }
    ~TTrialNodeGuard()
    {
        m_rNode.heuristics = m_uiSet;
        m_rNode.heuristicsKey = m_nKey;
        m_rNode.colourMode = m_ucColourMode;
        std::memcpy(m_rNode.blockedFigures, m_aucNodeList, sizeof m_aucNodeList);
        std::memcpy(m_rData.m_aucTrackedFigureSquares, m_aucDataList, sizeof m_aucDataList);
        m_rData.m_ucTrackedFigureCount = m_ucTrackedCount;
        m_rData.m_ucRookQueenBlockAux = m_ucOtherHeavy;
        m_rData.m_bKingBandStrict = m_ucStrict;
        m_rData.m_bKingBandExceptions = m_ucAlmostStrict;
    }
    TTrialNodeGuard(const TTrialNodeGuard&) = delete;
    TTrialNodeGuard& operator=(const TTrialNodeGuard&) = delete;

    uint32_t Set() const { return m_uiSet; }

private:
    TChessboard& m_rNode;
    TThreadAnalysisData& m_rData;
    const uint32_t m_uiSet;
    const int32_t m_nKey;
    const uint8_t m_ucColourMode;
    const uint8_t m_ucTrackedCount;
    const uint8_t m_ucOtherHeavy;
    const uint8_t m_ucStrict;
    const uint8_t m_ucAlmostStrict;
    uint8_t m_aucNodeList[8];
    uint8_t m_aucDataList[8];
};

// Rule c's second form: with SH_DONTLETPROMOTEDQUEENMOVE and no white heavy piece, no black heavy
// piece can move, and a black pawn on the second rank can step to a promotion square White does
// not cover.
bool HasFreeBlackPromotionAgainstLightPieces(TChessboard& node)
{
    if ((node.heuristics & SH_DONTLETPROMOTEDQUEENMOVE) == 0 || node.whiteQueenCount != 0 || node.whiteRookCount != 0)
        return false;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if ((c == BLACK_ROOK || c == BLACK_QUEEN) &&
            CanBlackPieceMove(node, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s))))
            return false;
    }
    for (int f = 0; f < 8; ++f) {
        const Square pawn = MakeSquare(f, 1);
        if (!IsBlackPawnCode(node.squares[pawn]) || node.squares[MakeSquare(f, 0)] != 0)
            continue;
        const ScopedEmptySquare lifted(node, pawn);
        if (!IsSquareAttackedByWhiteScan(node, f, 0))
            return true;
    }
    return false;
}

// The black king, lifted, has as many flights as it has free neighbours in the inner 6 x 6
// squares: the band holds it there anyway.
bool AreInnerFlightsAllFlights(TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const ScopedEmptySquare lifted(node, node.BlackKingSquare());
    int inner = 0;
    for (int df = -1; df <= 1; ++df) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || f < 1 || f > 6 || r < 1 || r > 6)
                continue;
            if (!IsBlackPiece(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(node, f, r))
                ++inner;
        }
    }
    return CountBlackKingFlights(node) == inner;
}

// Rule 3c: a passing tracked black rook that is the band's only figure, while every black officer
// is tracked and the strict band already keeps the king to its inner flights.
bool IsLoneBandRookHeldByBand(TChessboard& node, uint8_t index)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const Square square = node.blockedFigures[index];
    if (data.m_BandFigureSquares.count != 1 || data.m_BandFigureSquares.squares[0] != square || square >= 64 ||
        node.squares[square] != BLACK_ROOK)
        return false;
    if (data.m_ucTrackedFigureCount < 2 || data.m_ucTrackedFigureCount != BlackOfficers(node))
        return false;
    if ((node.heuristics & SH_DONTLETKINGOUTOFBAND) == 0 || !data.m_bKingBandStrict)
        return false;
    return AreInnerFlightsAllFlights(node);
}

// Both tracked lists move down over entry `index`, 255 filling the freed end; the origins stay.
void RemoveTrackedFigure(TChessboard& node, uint8_t index)
{
    TThreadAnalysisData& data = *node.analysisData;
    for (int i = index; i < 7; ++i) {
        node.blockedFigures[i] = node.blockedFigures[i + 1];
        data.m_aucTrackedFigureSquares[i] = data.m_aucTrackedFigureSquares[i + 1];
    }
    node.blockedFigures[7] = kNoSquare;
    data.m_aucTrackedFigureSquares[7] = kNoSquare;
    if (data.m_ucTrackedFigureCount > 0)
        --data.m_ucTrackedFigureCount;
    if (data.m_ucTrackedFigureCount == 0)
        node.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// The band trial under the given strictness flags; they are put back with the rest.
bool TrialBand(TChessboard& node, uint8_t strict, uint8_t almostStrict, uint32_t set, HeuristicTrialCache* cache,
    uint8_t depth)
{
    const TTrialNodeGuard guard(node);
    node.analysisData->m_bKingBandStrict = strict;
    node.analysisData->m_bKingBandExceptions = almostStrict;
    return TrialHeuristicSet(node, set, cache, depth);
}

}  // namespace

TTrialProbe SetTrialProbe(TTrialProbe probe)
{
    return TrialProbe.exchange(probe ? probe : &ProbeShortMate, std::memory_order_relaxed);
}

bool HasAdvancedPawns(const TChessboard& node)
{
    if (2 + WhiteOfficers(node) + BlackOfficers(node) > 7)
        return false;
    int advanced = 0;
    for (int s = MakeSquare(1, 5); s < 64; ++s)
        if (node.squares[s] == WHITE_PAWN)
            ++advanced;
    for (int s = 0; s <= MakeSquare(7, 1); ++s)
        if (IsBlackPawnCode(node.squares[s]))
            ++advanced;
    return advanced >= 2;
}

uint8_t ChooseTrialDepth(TChessboard& node)
{
    const uint16_t left = node.halfMovesLeft;
    const int whiteOfficers = WhiteOfficers(node), blackOfficers = BlackOfficers(node);
    const bool whiteHeavy = node.whiteQueenCount != 0 || node.whiteRookCount != 0;
    // Advanced pawns.
    if (HasAdvancedPawns(node))
        return left < 25 ? 4 : 6;
    // Long, with few white officers.
    if (left >= 25 && whiteOfficers <= 2 && CountBlackOfficersEscapingMateInOne(node) <= (whiteHeavy ? 0 : 1))
        return 10;
    // Very long.
    if (left >= 29) {
        const bool fewWhiteMen =
            node.whitePawnCount + whiteOfficers + 1 <= 3 && node.blackQueenCount == 0 && node.blackRookCount == 0;
        if (fewWhiteMen || HasFreeBlackPromotionAgainstLightPieces(node))
            return 10;
    }
    // Long, one white officer against none.
    if (left >= 25 && whiteOfficers <= 1 && blackOfficers == 0)
        return 8;
    // Short.
    if (left < 23)
        return 4;
    // No white queen, no escaping black officer.
    if (node.whiteQueenCount == 0 && (blackOfficers == 0 || !HasBlackOfficerEscapingMateInOne(node)))
        return 6;
    // Otherwise.
    return 4;
}

bool ProbeHeuristicSetForMate(TChessboard& node, HeuristicTrialCache* cache, uint8_t depth)
{
    TThreadAnalysisData& data = *node.analysisData;
    const uint8_t chosen = depth != 0 ? depth : ChooseTrialDepth(node);
    const std::pair<uint32_t, uint32_t> key{node.heuristics, static_cast<uint32_t>(node.heuristicsKey)};
    if (cache) {
        const auto found = cache->find(key);
        if (found != cache->end() && found->second.depth >= chosen) {
            // A later trial at "the depth of this one" must see this depth, not an older probe's.
            data.m_ucTrialDepth = chosen;
            return found->second.result == 0;
        }
    }
    const uint8_t code = TrialProbe.load(std::memory_order_relaxed)(node, kTrialFromPlies, chosen, kTrialMateInOne);
    data.m_ucTrialDepth = chosen;
    if (cache) {
        THeuristicTrialEntry& entry = (*cache)[key];
        if (chosen > entry.depth) {
            entry.result = code != 0 ? 1 : 0;
            entry.depth = chosen;
        }
    }
    return code == 0;
}

bool TrialHeuristicSet(TChessboard& node, uint32_t set, HeuristicTrialCache* cache, uint8_t depth)
{
    // The key white figure stays with a band, except at a root the sweeping rook suits.
    uint32_t trial = set;
    if ((set & SH_DONTLETKINGOUTOFBAND) && (node.heuristics & SH_KEYWHITEFIGURE) &&
        (node.taskHalfMoves != node.halfMovesLeft || !IsSweepingWhiteRookPosition(node)))
        trial |= SH_KEYWHITEFIGURE;
    const TTrialNodeGuard guard(node);
    node.heuristics = trial;
    // Drop the one-colour mode; rekey.
    node.colourMode &= static_cast<uint8_t>(~CM_ONECOLOUR_MASK);
    node.heuristicsKey = ComputeHeuristicsKey(node);
    // The guard puts set, mode and key back.
    return ProbeHeuristicSetForMate(node, cache, depth);
}

bool TrialBandHeuristicCached(TChessboard& node, uint8_t unused, uint8_t& result, HeuristicTrialCache* cache)
{
    (void)unused;
    if (result == kTrialUnknown)
        result = TrialHeuristicSet(node, SH_DONTLETKINGOUTOFBAND_TWO, cache, 0) ? 1 : 0;
    return result != 0;
}

uint8_t TrialHeuristicSetTwoStep(TChessboard& node, uint32_t a, uint32_t b, HeuristicTrialCache* cache)
{
    if (TrialHeuristicSet(node, a | b, cache, 0))
        return 1;
    if (b == 0)
        return 0;
    const uint8_t depth = node.analysisData->m_ucTrialDepth;
    return TrialHeuristicSet(node, b, cache, depth) ? 0 : kTrialBothFail;
}

bool TrialBandStrictness(TChessboard& node, uint8_t strict, uint8_t almostStrict, uint8_t extra,
    HeuristicTrialCache* cache)
{
    const uint32_t set = SH_DONTLETKINGOUTOFBAND | (extra == 1 ? SH_DONTLETPROMOTEDQUEENMOVE : 0);
    return TrialBand(node, strict, almostStrict, set, cache, 0);
}

bool TrialStrictBandAtDepthSix(TChessboard& node, HeuristicTrialCache* cache)
{
    return TrialBand(node, 1, 1, SH_DONTLETKINGOUTOFBAND, cache, 6);
}

bool TrialBandStrictnessCached(TChessboard& node, uint8_t strict, uint8_t almostStrict, uint8_t& result,
    HeuristicTrialCache* cache)
{
    if (result == kTrialUnknown)
        result = TrialBandStrictness(node, strict, almostStrict, 0, cache) ? 1 : 0;
    return result != 0;
}

bool TrialSingleTrackedFigure(TChessboard& node, uint8_t index, uint32_t extra, HeuristicTrialCache* cache)
{
    TThreadAnalysisData& data = *node.analysisData;
    const int count = std::min<int>(data.m_ucTrackedFigureCount, 8);
    const TTrialNodeGuard guard(node);
    if (count != 1) {
        if (index >= count)
            return false;
        data.m_ucTrackedFigureCount = 1;
        for (int i = 0; i < count; ++i) {
            const Square s = node.blockedFigures[i];
            if (i != index && s < 64 && IsBlackOrthogonalPiece(node.squares[s]))
                ++data.m_ucRookQueenBlockAux;
        }
        node.blockedFigures[0] = node.blockedFigures[index];
        data.m_aucTrackedFigureSquares[0] = data.m_aucTrackedFigureSquares[index];
        for (int i = 1; i < count; ++i)
            node.blockedFigures[i] = data.m_aucTrackedFigureSquares[i] = kNoSquare;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
    return TrialHeuristicSet(node, extra | SH_DONTLETFIGUREUNBLOCK, cache, 0);
}

uint8_t PruneTrackedFigures(TChessboard& node, uint8_t index, HeuristicTrialCache* cache)
{
    TThreadAnalysisData& data = *node.analysisData;
    // The extra bits.
    uint32_t extra = 0;
    if (2 * WhiteMaterial(node) < BlackMaterial(node) && (node.heuristics & SH_DONTLETKINGOUTOFBAND) &&
        data.m_bKingBandStrict && node.whiteQueenCount == 0 && node.whiteRookCount == 0 &&
        node.whiteBishopCount + node.whiteKnightCount <= 2)
        extra = SH_DONTLETKINGOUTOFBAND;
    // No tracked figures: nothing.
    if (data.m_ucTrackedFigureCount == 0)
        return 0;
    // A removal brings the next figure to index k, which is tried next.
    uint8_t removed = 0;
    int k = index == kAllTrackedFigures ? 0 : index;
    while (k < std::min<int>(data.m_ucTrackedFigureCount, 8)) {
        const auto figure = static_cast<uint8_t>(k);
        if (!TrialSingleTrackedFigure(node, figure, extra, cache)) {
            RemoveTrackedFigure(node, figure);
            if (index != kAllTrackedFigures)
                return static_cast<uint8_t>(removed + 1);
            ++removed;
            continue;
        }
        if (IsLoneBandRookHeldByBand(node, figure)) {
            RemoveTrackedFigure(node, figure);
            ++removed;
            continue;
        }
        if (index != kAllTrackedFigures)
            break;
        ++k;
    }
    // The number removed.
    return removed;
}
