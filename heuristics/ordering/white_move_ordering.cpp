#include "heuristics/ordering/white_move_ordering.h"

#include <cstdlib>

#include "heuristics/ordering/ordering_context.h"
#include "heuristics/position/small_board_tests.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// Lowers the nesting byte on every way out, an exception included, and gives the thread back the
// handed-over list it had on entry: the list handed over here lives in the caller's frame, and a
// nested call must not leave an outer one reading a list that is gone.
class TOrderingScope {
public:
    explicit TOrderingScope(TThreadAnalysisData* data) : m_pData(data)
    {
        if (!m_pData)
            return;
        ++m_pData->m_ucOrderingNesting;
        m_ucHandedMoveCount = m_pData->m_ucHandedMoveCount;
        m_pHandedMoves = m_pData->m_pHandedMoves;
    }
    ~TOrderingScope()
    {
        if (!m_pData)
            return;
        --m_pData->m_ucOrderingNesting;
        m_pData->m_ucHandedMoveCount = m_ucHandedMoveCount;
        m_pData->m_pHandedMoves = m_pHandedMoves;
    }
    TOrderingScope(const TOrderingScope&) = delete;
    TOrderingScope& operator=(const TOrderingScope&) = delete;

private:
    TThreadAnalysisData* m_pData;
    uint8_t m_ucHandedMoveCount = 0;
    TMove* m_pHandedMoves = nullptr;
};

}  // namespace

int OrderWhiteMoves(TChessboard& node, int count, TMove* moves, int& mateProven, uint8_t& forcingMoves,
    uint8_t quickHint, uint8_t* blockedFigureSwitch)
{
    // Entry.
    const TOrderingScope scope(node.analysisData);
    mateProven = 0;
    forcingMoves = 0;
    if (blockedFigureSwitch)
        *blockedFigureSwitch = 0;
    TOrderingContext ctx;
    ctx.m_nCount = count < kMaxMoves ? count : kMaxMoves;
    const uint8_t plain = node.problem ? node.problem->m_byPlainWhiteOrdering : 0;
    if (node.problem)
        node.problem->m_ullOrderingCalls.fetch_add(1, std::memory_order_relaxed);
    if (plain == kNoWhiteOrdering)
        return ctx.m_nCount;

    // Endgame data; a proven mate ends the call without any cut.
    if (RunEndgameDataStage(node, ctx, moves, mateProven))
        return ctx.m_nCount;
    // Promotion race.
    MarkPromotionRace(node);
    // Node features, then the route test unless SH_FINDFORCEDMATE skips it.
    const bool skipRouteTest = ComputeNodeFeatures(node, ctx, blockedFigureSwitch);
    if (!skipRouteTest && ChooseOrderingPass(node, ctx, quickHint) == OrderingPass::Final)
        return RunFinalPass(node, ctx, moves);  // 9-11
    // The preliminary pass.
    PreparePreliminaryPass(node, ctx, moves);
    if (plain == kPlainPreliminaryPass)
        return ctx.m_nCount;
    return RunPreliminaryPass(node, ctx, moves, forcingMoves);
}

namespace {

// Walks from the black king by (df, dr) to the edge: before the blocker, empty squares and white
// pieces are passed and a black piece of `blocker`'s kinds becomes the blocker (any other black
// piece ends the walk); after it, the first `sought` piece answers.
uint8_t FindLinePieceBehindBlocker(const TChessboard& node, int df, int dr, PieceCode blocker1, PieceCode blocker2,
    PieceCode sought)
{
    bool blocked = false;
    for (int f = node.blackKingFile + df, r = node.blackKingRank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (!blocked) {
            if (c == blocker1 || c == blocker2)
                blocked = true;
            else if (IsBlackPiece(c))
                return kNoSquare;
        } else if (c == sought) {
            return MakeSquare(f, r);
        }
    }
    return kNoSquare;
}

}  // namespace

uint8_t* FindKeyWhiteFigureSquare(TChessboard& node, uint8_t* out)
{
    out[0] = kNoSquare;
    out[1] = 0;
    const TThreadAnalysisData* data = node.analysisData;
    if (!data || data->m_ucKeyWhiteFigureSquare >= 64)
        return out;
    const Square key = data->m_ucKeyWhiteFigureSquare;
    const bool rookKind = data->m_bKeyFigureIsRook != 0;
    const int df = FileOf(key) - node.blackKingFile, dr = RankOf(key) - node.blackKingRank;
    if (df == 0 && dr == 0)
        return out;
    if (df == 0 || dr == 0) {
        if (rookKind)
            out[0] = FindLinePieceBehindBlocker(node, Sign(df), Sign(dr), BLACK_KNIGHT, BLACK_BISHOP, WHITE_ROOK);
        return out;
    }
    if (std::abs(df) == std::abs(dr)) {
        if (!rookKind)
            out[0] = FindLinePieceBehindBlocker(node, Sign(df), Sign(dr), BLACK_ROOK, BLACK_KNIGHT, WHITE_BISHOP);
        return out;
    }
    // Off every line: the rook on the key square itself, when the black king has just stepped off
    // its rank or file and White has a check that does not repeat.
    if (!rookKind || node.squares[key] != WHITE_ROOK || !node.parent || node.lastMove.to >= 64 ||
        node.squares[node.lastMove.to] != BLACK_KING)
        return out;
    const TChessboard& before = *node.parent;
    if ((before.blackKingRank == RankOf(key) || before.blackKingFile == FileOf(key)) &&
        HasWhiteCheckAvoidingRepetition(node)) {
        out[0] = key;
        out[1] = 1;
    }
    return out;
}

bool HasWhiteBatteryOnKingLine(TChessboard& node, int dx, int dy)
{
    const uint8_t mask = (dx != 0 && dy != 0) ? WHITE_DIAGONAL_MASK : WHITE_ORTHOGONAL_MASK;
    int movers = 0;
    for (int f = node.blackKingFile + dx, r = node.blackKingRank + dy; IsOnBoard(f, r); f += dx, r += dy)
        if ((node.squares[MakeSquare(f, r)] & mask) == mask && ++movers >= 2)
            return true;
    return false;
}
