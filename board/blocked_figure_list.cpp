/*
 * Maintains the squares of black figures to be kept shut in, held twice: in the analysis data
 * shared by a thread's nodes and in the node's own array. Setting or adding writes both at the
 * same indices, and the heuristics key has to be recomputed afterwards. Some queries read the
 * squares from the node and others from the thread, so the two must stay in step. The blocked
 * counts start from root squares, follow a figure forward to the node and repeat its trap test
 * there.
 */
#include "board/blocked_figure_list.h"

#include <cstdlib>
#include <cstring>

#include "board/blocked_black_officers.h"
#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint8_t kListSize = 8;
constexpr uint8_t kNotCounted = 255;

// Bounds the loops and copies below: a stored count of 255 is read as 8, so no index runs past the
// arrays.
uint8_t ClampedCount(uint8_t count) { return count < kListSize ? count : kListSize; }

bool IsMinorFigure(PieceCode code) { return code == BLACK_BISHOP || code == BLACK_KNIGHT; }

// The squares of the line's first position: the thread's root, else the top of the line.
const uint8_t* RootSquares(const TChessboard& node)
{
    if (node.analysisData->m_pRootNode)
        return node.analysisData->m_pRootNode->squares;
    const TChessboard* top = &node;
    while (top->parent)
        top = top->parent;
    return top->squares;
}

// Gives the shared counting loop its piece code and trap test at compile time. A new kind needs a
// specialization here, an instantiation at the end of the file and a slot in
// m_aucBlockedBlackCounts.
template <BlockedKind Kind>
struct TBlockedKindTraits;
template <>
struct TBlockedKindTraits<BlockedKind::Queen> {
    static constexpr PieceCode kCode = BLACK_QUEEN;
    static bool Trapped(const TChessboard& node, int f, int r) { return IsBlackQueenTrapped(node, f, r); }
};
template <>
struct TBlockedKindTraits<BlockedKind::Rook> {
    static constexpr PieceCode kCode = BLACK_ROOK;
    static bool Trapped(const TChessboard& node, int f, int r) { return IsBlackRookTrapped(node, f, r); }
};
template <>
struct TBlockedKindTraits<BlockedKind::Bishop> {
    static constexpr PieceCode kCode = BLACK_BISHOP;
    static bool Trapped(const TChessboard& node, int f, int r) { return IsBlackBishopTrapped(node, f, r); }
};
// Unlike the other three, this test looks only at occupancy: a jump square without a black piece
// frees the knight even if White attacks it.
template <>
struct TBlockedKindTraits<BlockedKind::Knight> {
    static constexpr PieceCode kCode = BLACK_KNIGHT;
    // The black king counts as a blocker.
    static bool Trapped(const TChessboard& node, int f, int r) { return IsBlackKnightBlocked(node, f, r, true); }
};

}  // namespace

void SetBlockedFigureList(TChessboard& node, uint8_t count, const uint8_t* squares)
{
    if (node.relaxationStage >= 2)
        return;
    TThreadAnalysisData& data = *node.analysisData;
    node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    // Clamping comes before the copy, so a caller passing 12 has only its first 8 squares read.
    data.m_ucTrackedFigureCount = ClampedCount(count);
    std::memcpy(data.m_aucTrackedFigureSquares, squares, data.m_ucTrackedFigureCount);
    ApplyBlockedFigureList(node);
}

void ApplyBlockedFigureList(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    const bool atRoot = IsTaskRoot(node);
    // Copy the thread's list.
    node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
    // Clearing the whole array first matters twice: unused entries must read as empty, and the
    // duplicate search below scans all of it, so a stale square would wrongly keep an extra out.
    std::memset(node.blockedFigures, kNoSquare, sizeof node.blockedFigures);
    data.m_ucTrackedFigureCount = ClampedCount(data.m_ucTrackedFigureCount);
    uint8_t count = data.m_ucTrackedFigureCount;
    std::memcpy(node.blockedFigures, data.m_aucTrackedFigureSquares, count);
    // Count the listed minor figures and pawns.
    int pawns = 0;
    // Restarting from zero keeps a repeated application from counting the same bishops and knights
    // twice.
    data.m_ucBlockedFigureEvents = 0;
    const auto countPiece = [&](uint8_t square) {
        if (square >= 64)
            return;
        const PieceCode code = node.squares[square];
        if (IsMinorFigure(code))
            ++data.m_ucBlockedFigureEvents;
        else if (code == BLACK_PAWN)
            ++pawns;
    };
    for (int i = 0; i < count; ++i)
        countPiece(node.blockedFigures[i]);
    // Append the extra squares not listed yet.
    const uint8_t extras = ClampedCount(data.m_ucExtraBlockedCount);
    // A duplicate uses no slot. With 7 squares listed and two new extras, the first takes index 7
    // and the second is dropped. Applying the list again finds the appended extras already in it
    // and adds nothing.
    for (int e = 0; e < extras && count < kListSize; ++e) {
        const uint8_t square = data.m_aucExtraBlockedSquares[e];
        if (square >= 64 || std::memchr(node.blockedFigures, square, sizeof node.blockedFigures))
            continue;
        data.m_aucTrackedFigureSquares[count] = square;
        // At the root a square is its own origin, so no trace is needed.
        data.m_aucTrackedFigureInfo[count] = atRoot ? square : TraceSquareToRoot(node, square);
        node.blockedFigures[count] = square;
        ++count;
        countPiece(square);
    }
    data.m_ucTrackedFigureCount = count;
    // Note where and at which ply the list was made.
    data.m_bTrackedAtRoot = atRoot ? 1 : 0;
    data.m_usTrackedListPly = node.halfMovesLeft;
    // The origins of the entries: set at the root by whoever listed them, traced back elsewhere.
    if (atRoot) {
        // This overwrites the earlier value, even back to 0, and so decides whether
        // AddBlockedFigureSquare accepts pawns further down the line.
        data.m_bTrackedBlackPawn = pawns > 0 ? 1 : 0;
    } else {
        for (int i = 0; i < count; ++i)
            if (data.m_aucTrackedFigureSquares[i] < 64)
                data.m_aucTrackedFigureInfo[i] = TraceSquareToRoot(node, data.m_aucTrackedFigureSquares[i]);
    }
    // The key follows the new list.
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

int AddBlockedFigureSquare(TChessboard& node, uint8_t square)
{
    if (square >= 64)
        return -1;
    TThreadAnalysisData& data = *node.analysisData;
    const bool atRoot = IsTaskRoot(node);
    // A piece promoted from a pawn is treated as a pawn here, whatever stands on the square now.
    const bool pawn = node.squares[square] == BLACK_PAWN || CameFromBlackPawn(node, square);
    // A square listed already is refused; the first use below the root starts the list here.
    if (node.heuristics & SH_DONTLETFIGUREUNBLOCK) {
        if (FindBlockedFigureIndex(node, square) != kNoSquare)
            return -1;
    } else {
        node.heuristics |= SH_DONTLETFIGUREUNBLOCK;
        if (!atRoot) {
            data.m_usTrackedListPly = node.halfMovesLeft;
            data.m_bTrackedAtRoot = 0;
            if (pawn)
                data.m_bTrackedBlackPawn = 1;
        }
    }
    // Pawns join the list only at the root or with its first square.
    if (atRoot && pawn)
        data.m_bTrackedBlackPawn = 1;
    // Reached with the flag unset only below the root, when the list was already in use and holds
    // no pawn permission.
    if (pawn && !data.m_bTrackedBlackPawn)
        return -1;
    // A full list takes no more.
    if (data.m_ucTrackedFigureCount >= kListSize)
        return -1;
    // The new entry keeps where its piece stood when the line began.
    const uint8_t i = data.m_ucTrackedFigureCount++;
    data.m_aucTrackedFigureSquares[i] = square;
    data.m_aucTrackedFigureInfo[i] = TraceSquareToRoot(node, square);
    node.blockedFigures[i] = square;
    return i;
}

int AddBlockedFigure(TChessboard& node, uint8_t square)
{
    const int added = AddBlockedFigureSquare(node, square);
    // Index 0 is a success too, hence the comparison with zero. The key is computed after the
    // entry is written so that it covers it.
    if (added >= 0)
        node.heuristicsKey = ComputeHeuristicsKey(node);
    return added;
}

uint8_t AddAllBlackFiguresAsBlocked(TChessboard& node)
{
    uint8_t added = 0;
    // Squares are offered from 0 upwards, so when the list fills up the lower-numbered figures
    // have taken the places and the remaining ones are refused.
    for (uint8_t s = 0; s < 64; ++s)
        if (IsBlackOfficer(node.squares[s]) && AddBlockedFigure(node, s) >= 0)
            ++added;
    return added;
}

uint8_t AddAllBlackPawnsAsBlocked(TChessboard& node)
{
    uint8_t added = 0;
    // At the root the first pawn opens the list to pawns. Below it, a list in use without pawns
    // refuses them all and the result is 0.
    for (uint8_t s = 0; s < 64; ++s)
        if (node.squares[s] == BLACK_PAWN && AddBlockedFigure(node, s) >= 0)
            ++added;
    return added;
}

uint8_t FindBlockedFigureIndex(const TChessboard& node, uint8_t square)
{
    // Without this check a search for 255 would match an empty entry and return its index.
    if (square >= 64)
        return kNoSquare;
    for (uint8_t i = 0; i < kListSize; ++i)
        if (node.blockedFigures[i] == square)
            return i;
    return kNoSquare;
}

bool IsLastMoveToBlockedFigureSquare(const TChessboard& node)
{
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    const uint8_t count = ClampedCount(node.analysisData->m_ucTrackedFigureCount);
    // The range check keeps an empty entry from matching a move whose target is not a board
    // square.
    for (int i = 0; i < count; ++i)
        if (node.blockedFigures[i] < 64 && node.blockedFigures[i] == node.lastMove.to)
            return true;
    return false;
}

bool IsSquareNextToBlockedFigure(const TChessboard& node, uint8_t square)
{
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK) || square >= 64)
        return false;
    const uint8_t count = ClampedCount(node.analysisData->m_ucTrackedFigureCount);
    for (int i = 0; i < count; ++i)
        if (node.blockedFigures[i] < 64 && KingDistance(node.blockedFigures[i], square) <= 1)
            return true;
    return false;
}

bool DoesBlockedFigureTouchSquare(const TChessboard& node, uint8_t square)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t count = ClampedCount(data.m_ucTrackedFigureCount);
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = data.m_aucTrackedFigureSquares[i];
        if (entry == square || entry >= 64)
            continue;
        const PieceCode piece = node.squares[entry];
        const int df = std::abs(FileOf(entry) - FileOf(square)), dr = std::abs(RankOf(entry) - RankOf(square));
        if (piece & KIND_KNIGHT) {
            // Only offsets of 1 and 2 multiply to 2; a diagonal neighbour gives 1 and a straight
            // line gives 0.
            if (df * dr == 2)
                return true;
        } else if (df <= 1 && dr <= 1) {
            // Both offsets nonzero means a diagonal neighbour, otherwise a straight one. The case
            // of both being zero was skipped above.
            if ((df && dr) ? (piece & KIND_BISHOP) : (piece & KIND_ROOK))
                return true;
        }
    }
    return false;
}

uint8_t CountBlockedRooksAndQueens(const TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint8_t count = ClampedCount(data.m_ucTrackedFigureCount);
    unsigned heavy = data.m_ucRookQueenBlockAux;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = node.blockedFigures[i];
        // The full mask must match, since a plain nonzero test would accept pieces sharing just
        // one of its bits.
        if (entry < 64 && (node.squares[entry] & BLACK_ORTHOGONAL_MASK) == BLACK_ORTHOGONAL_MASK)
            ++heavy;
    }
    return static_cast<uint8_t>(heavy);
}

template <BlockedKind Kind>
uint8_t CountBlockedBlackFigures(const TChessboard& node)
{
    using Traits = TBlockedKindTraits<Kind>;
    if (!node.analysisData)
        return 0;  // a board outside a search has nothing counted
    const TThreadAnalysisData& data = *node.analysisData;
    // 255 means not counted yet: nothing is known to be blocked.
    const uint8_t raw = data.m_aucBlockedBlackCounts[static_cast<int>(Kind)];
    const uint8_t stored = raw == kNotCounted ? 0 : raw;
    // A stored 0 ends the count without any tracing, so a kind with nothing blocked at the root
    // stays at 0 throughout the line.
    if (IsTaskRoot(node) || stored == 0)
        return stored;
    const uint8_t* rootSquares = RootSquares(node);
    const uint8_t count = ClampedCount(data.m_ucTrackedFigureCount);
    uint8_t blocked = 0;
    // All listed figures of the kind are tested, not just those blocked at the root: with 1 stored
    // and two listed rooks now trapped, the result is 2.
    for (int i = 0; i < count; ++i) {
        const uint8_t origin = data.m_aucTrackedFigureSquares[i];
        // The kind is judged by the root position, so a pawn that promoted in the line does not
        // count as a queen.
        if (origin >= 64 || rootSquares[origin] != Traits::kCode)
            continue;
        const uint8_t now = TraceSquareFromRoot(node, origin);
        if (now >= 64)
            continue;  // captured in the line
        if (Traits::Trapped(node, FileOf(now), RankOf(now)))
            ++blocked;
    }
    return blocked;
}

// The template body is visible only in this file, so the inline wrappers in the header link
// against these instantiations.
template uint8_t CountBlockedBlackFigures<BlockedKind::Queen>(const TChessboard&);
template uint8_t CountBlockedBlackFigures<BlockedKind::Rook>(const TChessboard&);
template uint8_t CountBlockedBlackFigures<BlockedKind::Bishop>(const TChessboard&);
template uint8_t CountBlockedBlackFigures<BlockedKind::Knight>(const TChessboard&);
