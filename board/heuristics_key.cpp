/*
 * Builds the key as a mixed-radix number: an active heuristic multiplies the key so far by its own
 * radix and adds its parameters as the new low digits. The blocked-figure part comes first and so
 * ends up highest; it is the only part that walks a board, that of the root. The other parts read
 * the node's state and its thread's analysis data. The arithmetic is unsigned and wraps at 32
 * bits, so the highest digits of a long key drop out.
 */
#include "board/heuristics_key.h"

#include "board/chessboard.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// Second-state-word marks the key reads (bits 5, 8 and 15 of the high half of stateFlags).
constexpr uint32_t kSaveQueenRookMark = SF_BLACKSAVEDPIECE_A;
constexpr uint32_t kKingBandRetryMark = SF_BLACKKINGOUTOFBAND;
constexpr uint32_t kBandResetMark = 0x80000000u;

// Shifts wrap as the key's arithmetic does: the count is taken modulo 32.
uint32_t ShiftLeft(uint32_t value, uint32_t count) { return value << (count & 31); }

// The sign survives the widening: a byte of 255 arrives as -1 and lowers the key by one.
uint32_t Signed(uint8_t byte) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte))); }

uint32_t Flag(uint32_t value) { return value != 0 ? 1u : 0u; }

bool CountsAsBlackPiece(PieceCode code, bool withPawns)
{
    if ((code & COLOUR_BLACK) == 0)
        return false;
    return withPawns || (code & KIND_MASK) != KIND_PAWN;
}

// The SH_DONTLETFIGUREUNBLOCK part: which black figures are tracked, on which squares.
uint32_t BlockedFigurePart(const TChessboard& node, const TThreadAnalysisData& data)
{
    const TChessboard* reference = data.m_pRootNode;
    // Ordinals are taken on the root board, so they do not shift as play goes on. In a white
    // analysis, or without a stored root, the parent links lead to it.
    if ((node.problem && node.problem->m_bWhiteAnalysis) || !reference) {
        reference = &node;
        while (reference->parent)
            reference = reference->parent;
    }
    const TChessboard& s = *reference;
    const bool withPawns = data.m_bTrackedBlackPawn != 0;
    const uint32_t atRoot = data.m_bTrackedAtRoot;

    uint32_t k = s.blackKnightCount + s.blackBishopCount + s.blackRookCount + s.blackQueenCount;
    if (withPawns)
        k += s.blackPawnCount;
    // The king is not in k but takes an ordinal below, so with two officers the ordinals run from
    // 0 to 2 and this marker sits just above them, at bit 3.
    uint32_t a = ShiftLeft(atRoot, k + 1);
    uint64_t f = 0;
    uint32_t w = 0;
    const int count = data.m_ucTrackedFigureCount < 8 ? data.m_ucTrackedFigureCount : 8;
    for (int i = 0; i < count; ++i) {
        const uint8_t listed = data.m_aucTrackedFigureSquares[i];
        const uint8_t rootSquare = data.m_aucTrackedFigureInfo[i];
        const uint8_t g = atRoot ? listed : rootSquare;
        uint32_t n = 0;
        // A figure is named by the number of counted black pieces on lower squares. If g holds
        // none, the walk runs to the end and n is their total.
        for (int sq = 0; sq < 64; ++sq) {
            if (!CountsAsBlackPiece(s.squares[sq], withPawns))
                continue;
            if (sq == g)
                break;
            ++n;
        }
        a |= ShiftLeft(1u, n);
        // A figure away from its root square adds its present square in six bits. Ordinal 2 now on
        // square 20 gives a = 4, f = 20, w = 6 and, with the flag below clear, 4 * 128 + 20 = 532.
        if (atRoot == 0 && listed != rootSquare) {
            f = 64 * f + static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(listed)));
            w += 6;
        }
    }
    a += Flag(data.m_bFigureUnblockEff);
    if (atRoot == 0)
        a = (w == 0) ? 2 * a + 1 : ShiftLeft(a, w + 1) + static_cast<uint32_t>(f);
    return a;
}

}  // namespace

int32_t ComputeHeuristicsKey(const TChessboard& node)
{
    const uint32_t h = node.heuristics;
    if (h == 0)
        return 0;
    const TThreadAnalysisData& data = *node.analysisData;

    // The blocked-figure part and the dynamic-application flag.
    const uint32_t a = (h & SH_DONTLETFIGUREUNBLOCK) ? BlockedFigurePart(node, data) : 0;
    uint32_t k = 2 * a + Flag(data.m_bFigureUnblockDynamic);

    // The key white figure.
    if (h & SH_KEYWHITEFIGURE)
        k = 64 * k + Signed(data.m_ucKeyWhiteFigureSquare);

    // The parameters of the other heuristics, lowest bit first.
    const uint32_t state = node.stateFlags;
    // Strictness counts only while the reset mark is clear. Strict, retry and corner without
    // exceptions give 8 + 2 + 1 = 11.
    if (h & SH_DONTLETKINGOUTOFBAND)
        k = 16 * k + 8 * Flag(data.m_bKingBandStrict && (state & kBandResetMark) == 0) +
            4 * Flag(data.m_bKingBandExceptions) + 2 * Flag(state & kKingBandRetryMark) + Flag(data.m_bBandInclCorner);
    if (h & SH_ONECOLORPLAYPOSSIBLE)
        k = 4 * k + (node.colourMode & CM_ONECOLOUR_MASK);
    if (h & SH_ZUGZWANGTRIANGLES) {
        const uint32_t first = Signed(data.m_TriangleSquares.bytes[TTriangleRecord::kFirstFlag]);
        const uint32_t second = Signed(data.m_TriangleSquares.bytes[TTriangleRecord::kSecondFlag]);
        k = 64 * (64 * k + first) + second;
    }
    if (h & SH_DONTLETKINGOUTOFBAND_TWO)
        k = 8 * k + 4 * Flag(data.m_bBandInclCorner) + 2 * Flag(data.m_bKingBandUnlessOnBand) +
            Flag(state & kKingBandRetryMark);
    if (h & SH_SAVEQUEENROOK)
        k = 4 * k + 2 * Flag(data.m_bSaveQueenRookFlag) + Flag(state & kSaveQueenRookMark);
    if (h & SH_DONTLOSEANYFIGURES)
        k = 4 * k + data.m_ucLoseNoFiguresMode;
    if (h & SH_CAPTUREKNIGHT)
        k = 2 * k + Flag(data.m_bCaptureKnightStep);
    if (h & SH_SKIPWORSTWHITEMOVES)
        k = 2 * k + 1;
    if (h & SH_KEEPKINGNEARCORNER) {
        const int8_t v = data.m_cKingNearCorner;
        const uint8_t t = static_cast<uint8_t>(v + (v >= 0 ? 1 : 2));
        k = 8 * k + Signed(t);
    }

    // FindForcedMate.
    if (h & SH_FINDFORCEDMATE) {
        // With k = 0, type 3 and an other-heuristics value of 2, e is 24 and the key 2 * 26 - 28 =
        // 24. Both branches leave an even number, so the pass flag lands in the lowest bit.
        const uint32_t e = 8 * (8 * k + data.FfmType);
        if (data.m_bFfmCustom == 0)
            k = 2 * (e + static_cast<uint32_t>(static_cast<int32_t>(data.FfmWithOtherHeuristics))) - 28;
        else
            k = 2 * e - 18;
        k += data.m_bFfmPreliminaryPass;
    }

    // The single-queen mate.
    if (h & SH_SINGLEQUEENMATE)
        k = 4 * k + data.m_ucSingleQueenMateState;
    return static_cast<int32_t>(k);
}
