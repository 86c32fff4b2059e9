/*
 * Edits move and square lists for the search and prepares the queen-line lookup. The list helpers
 * work in place on storage the caller owns and report the new length through the count. The table
 * is built during static initialisation, when the constructor of a file-local object calls
 * BuildQueenLineTable; a later call finds it built and returns. A static object in another
 * translation unit may be constructed earlier, so it has to call BuildQueenLineTable itself before
 * reading the table.
 */
#include "board/moves.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/chessboard.h"
#include "threads/thread_analysis_data.h"

void AddMoveIfAbsent(std::vector<TMove>& moves, bool distinctMoves, const TMove& move)
{
    if (distinctMoves && !moves.empty())
        for (const TMove& m : moves)
            if (m.Equals(move))
                return;
    moves.push_back(move);
}

// When an equivalent move is already held, the set keeps the old one, the iterator points to it
// and the bool is false.
std::pair<TMoveSet::iterator, bool> InsertMoveIntoSet(TMoveSet& set, const TMove& move) { return set.insert(move); }

void KeepWhiteRookSquares(const TChessboard& board, uint8_t* entries, uint8_t& count)
{
    uint8_t kept = 0;
    // `kept` never runs ahead of `i`, so no unread entry is overwritten. The mask serves the board
    // lookup only; a surviving entry keeps its marks.
    for (uint8_t i = 0; i < count; ++i)
        if (board.squares[entries[i] & 0x3F] == WHITE_ROOK)
            entries[kept++] = entries[i];
    count = kept;
}

uint8_t CheapestPieceSquare(const TChessboard& board, uint8_t count, const uint8_t* entries)
{
    uint8_t best = kNoSquare;
    int bestValue = 1000;
    for (uint8_t i = 0; i < count; ++i) {
        if (entries[i] >= 64)
            continue;
        // An empty square counts as 0, so it is preferred to a piece of any positive value.
        int value = board.squares[entries[i]] ? PieceValue(board.squares[entries[i]]) : 0;
        if (value < bestValue) {
            bestValue = value;
            best = entries[i];
        }
    }
    return best;
}

void RemoveBlockedFigure(TChessboard& board, uint8_t index, uint8_t* count)
{
    TThreadAnalysisData& data = *board.analysisData;
    uint8_t& n = count ? *count : data.m_ucTrackedFigureCount;
    // Closes the gap by moving later entries down one place in all three lists, which must stay
    // parallel. Removing the last entry moves nothing and only lowers the count.
    for (int i = index; i + 1 < n && i + 1 < 8; ++i) {
        board.blockedFigures[i] = board.blockedFigures[i + 1];
        data.m_aucTrackedFigureSquares[i] = data.m_aucTrackedFigureSquares[i + 1];
        data.m_aucTrackedFigureInfo[i] = data.m_aucTrackedFigureInfo[i + 1];
    }
    if (n > 0)
        --n;
}

bool BoardKeyLess(const uint8_t* a, const uint8_t* b)
{
    for (int k = 0; k < 8; ++k) {
        uint64_t ua = 0, ub = 0;
        // Byte 7 of a word is its most significant, so the h-file square of the rank weighs most.
        // The order is signed: a word with 0x80 in that byte sorts before an all-zero word.
        for (int i = 7; i >= 0; --i) {
            ua = (ua << 8) | a[8 * k + i];
            ub = (ub << 8) | b[8 * k + i];
        }
        if (ua != ub)
            return static_cast<int64_t>(ua) < static_cast<int64_t>(ub);
    }
    return false;
}

uint16_t QueenLineIndex[64][64];
const uint8_t* QueenLineSquares = nullptr;

namespace {

struct QueenLineTableInit {
    QueenLineTableInit() { BuildQueenLineTable(); }
} g_queenLineTableInit;

}  // namespace

void BuildQueenLineTable()
{
    static std::unique_ptr<uint8_t[]> table;
    if (table)
        return;
    std::vector<uint8_t> scratch;
    scratch.reserve(65536);
    for (int k = 0; k < 64; ++k) {
        const int kf = FileOf(k), kr = RankOf(k);
        for (int q = 0; q < 64; ++q) {
            const int qf = FileOf(q), qr = RankOf(q);
            if (std::abs(kf - qf) <= 1 && std::abs(kr - qr) <= 1) {
                QueenLineIndex[k][q] = kQueenLineNone;
                continue;
            }
            const bool aligned = IsSameLine(qf, qr, kf, kr);
            const int df = Sign(kf - qf), dr = Sign(kr - qr);
            const size_t offset = scratch.size();
            scratch.push_back(0);
            uint8_t n = 0;
            for (int sf = -1; sf <= 1; ++sf) {
                for (int sr = -1; sr <= 1; ++sr) {
                    if (sf == 0 && sr == 0)
                        continue;
                    // On a shared line every step toward or away from the king stays aligned, so
                    // both directions are left out.
                    if (aligned && ((sf == df && sr == dr) || (sf == -df && sr == -dr)))
                        continue;
                    bool first = true;
                    for (int f = qf + sf, r = qr + sr; IsOnBoard(f, r); f += sf, r += sr) {
                        if (!IsSameLine(f, r, kf, kr))
                            continue;
                        // The mark goes to the first aligned square, not the nearest one: with k
                        // on a1 and q on b3, the down-right ray skips c2 and stores d1 as 3 + 64 =
                        // 67.
                        scratch.push_back(static_cast<uint8_t>(MakeSquare(f, r) + (first ? 64 : 0)));
                        first = false;
                        ++n;
                    }
                }
            }
            scratch[offset] = n;
            // Bit 15 carries the alignment flag, so the offset must stay below 0x8000.
            QueenLineIndex[k][q] = static_cast<uint16_t>(offset | (aligned ? kQueenLineAligned : 0));
        }
    }
    table = std::make_unique<uint8_t[]>(scratch.size());
    std::memcpy(table.get(), scratch.data(), scratch.size());
    QueenLineSquares = table.get();
}
