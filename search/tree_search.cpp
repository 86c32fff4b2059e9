#include "search/tree_search.h"

#include <algorithm>
#include <memory>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/move_tree.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/replies/black_reply_lists.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/analysis_nodes.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "threads/search_progress.h"
#include "threads/shown_moves_scope.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kOrderingDepth = 11;  // below it (away from the root) the generated order stays
constexpr uint16_t kShortMateCap = 7;    // the longest shorter mate tried first at Black nodes

// Publishes the ply's move list for the progress panel while the loop runs; on exit the count
// goes first, then the pointer, so that a reader never pairs a count with a dead list.
class TPublishedPly {
public:
    TPublishedPly(TThreadAnalysisData& data, uint16_t level, const TMove* moves, int count)
        : m_rData(data), m_usLevel(level), m_shown(data, level)
    {
        Publish(moves, count);
    }
    TPublishedPly(const TPublishedPly&) = delete;
    TPublishedPly& operator=(const TPublishedPly&) = delete;

    void Publish(const TMove* moves, int count)
    {
        m_rData.m_apPlyMoves[m_usLevel].store(moves, std::memory_order_relaxed);
        m_rData.m_aucPlyMoveCount[m_usLevel].store(static_cast<uint8_t>(std::min(count, 255)),
            std::memory_order_release);
    }

private:
    TThreadAnalysisData& m_rData;
    uint16_t m_usLevel;
    const TShownMovesScope m_shown;  // clears the entry on exit
};

// The wait before move `i`: pauses are slept out, a steering request at this level reorders the
// list (published again), anything that ends the loop for this thread answers false.
bool ServeControl(TChessboard& node, TThreadAnalysisData& data, TMove* moves, int count, int& i, TPublishedPly& ply)
{
    // A cancelled thread leaves within one move, whatever the control block says.
    if (data.m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark)
        return false;
    if (node.problem == nullptr)
        return true;
    const TControlReader reader{data.m_shThreadNumber, node.halfMovesLeft, &data.m_ucStopState, kPausePollGeneric};
    switch (node.problem->m_ctl.CheckMoveLoop(reader, moves, count, i)) {
    case TControlCheck::Go: return true;
    case TControlCheck::Reordered: ply.Publish(moves, count); return true;
    case TControlCheck::Stopped:
    case TControlCheck::RequestOneAbove:
    case TControlCheck::RequestFurtherAbove:
    case TControlCheck::StoppedWhileWithdrawing: return false;
    }
    return false;
}

// The global register: true with `answer` set when it decides the node. Its unknown value
// decides nothing. The use taken by the look-up is released on every path.
bool AskGlobalRegister(TChessboard& node, int8_t& answer)
{
    if (!(node.stateFlags & SF_GLOBALREGISTER) || node.problem == nullptr || node.problem->m_bDefenceAnalysis ||
        !AreCastlingAndEnPassantImpossible(node))
        return false;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    const TGlobalRegisterUse use(manager, GetGlobalSubregisterForNode(manager, node));
    if (use.Get() == nullptr)
        return false;
    const uint16_t v = use.Get()->IsMateByIndex(node);
    if (v == kUnknownMate)
        return false;
    answer = v != 0 && v <= node.halfMovesLeft ? kNodeMate : kNodeNoMate;
    return true;
}

// The temporary register: its answer when it knows the node.
bool AskTemporaryRegister(TChessboard& node, const TThreadAnalysisData& data, int8_t& answer)
{
    const bool quickerMate = data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0;
    if (node.problem == nullptr || !(node.halfMovesLeft >= 3 || quickerMate) || !MayUseOwnTable(node))
        return false;
    const int8_t r =
        node.problem->m_regTemporary.Lookup(node.halfMovesLeft, node.squares, node.heuristics, node.heuristicsKey);
    if (r == TAggregatedTemporaryChessboardRegister::kUnknown)
        return false;
    answer = r;
    return true;
}

// Black cannot answer the capture of the knight on the move's square: no black pawn retakes (one
// pinned off that diagonal cannot), and the square is not attacked by Black or is defended.
bool IsKnightCaptureUnanswered(const TChessboard& child, const TMove& move)
{
    const int file = FileOf(move.to);
    const int rank = RankOf(move.to);
    if (child.blackPawnCount != 0 && rank <= 5)
        for (int df : {-1, 1}) {
            if (!IsOnBoard(file + df, rank + 1))
                continue;
            const Square pawn = MakeSquare(file + df, rank + 1);
            if (IsBlackPawnCode(child.squares[pawn]) && !IsBlackMovePinned(child, pawn, move.to))
                return false;
        }
    return !IsSquareAttackedByBlack(child, file, rank) || IsSquareAttackedByWhite(child, file, rank);
}

// The black king stands on the edge and the kings face each other on a line, one square between.
bool KingsFaceAcrossOneSquare(const TChessboard& node)
{
    const int df = std::abs(node.whiteKingFile - node.blackKingFile);
    const int dr = std::abs(node.whiteKingRank - node.blackKingRank);
    return node.BlackKingEdgeDistance() == 0 && ((df == 0 && dr == 2) || (dr == 0 && df == 2));
}

}  // namespace

int8_t SolveWhiteToMoveWithTree(TChessboard& node, uint16_t depth, TMove* out, bool verify, TMoveTreeNode* tree)
{
    TThreadAnalysisData& data = *node.analysisData;
    // Register look-ups, away from the root.
    if (!IsTaskRoot(node)) {
        int8_t answer = kNodeNoMate;
        if (AskGlobalRegister(node, answer) || AskTemporaryRegister(node, data, answer)) {
            if (answer == kNodeMate && tree)
                tree->AddRegisterMarker();
            return answer;
        }
    }
    // Mate in one.
    if ((depth == 1 || KingsFaceAcrossOneSquare(node)) && IsMateInOne(node))
        return kNodeMate;
    if (node.halfMovesLeft == 0)
        return kNodeNoMate;
    // Moves and their order.
    TMove moves[kMaxSideMoves];
    int count = GenerateAllWhiteMoves(node, moves);
    if (IsTaskRoot(node)) {
        const uint32_t knightBit = node.heuristics & SH_CAPTUREKNIGHT;
        node.heuristics &= ~SH_CAPTUREKNIGHT;
        int mateProven = 0;
        uint8_t forcing = 0;
        count = OrderWhiteMoves(node, count, moves, mateProven, forcing, 0, nullptr);
        node.heuristics |= knightBit;
        data.m_bCaptureKnightStep = 0;
    } else if (depth >= kOrderingDepth && node.halfMovesLeft >= kOrderingDepth) {
        int mateProven = 0;
        uint8_t forcing = 0;
        count = OrderWhiteMoves(node, count, moves, mateProven, forcing, 0, nullptr);
    }
    // Progress.
    if (node.halfMovesLeft % 6 == 5 && depth > 5)
        if (TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_relaxed)) {
            progress(&node, 0);
            data.m_ullLastProgressTick = platform::TickCount();
        }
    // The moves.
    TPublishedPly ply(data, node.halfMovesLeft, moves, count);
    for (int i = 0; i < count; ++i) {
        if (!ServeControl(node, data, moves, count, i, ply))
            return kNodeNoMate;
        const TMove move = moves[i];
        const bool takesKnight = node.squares[move.to] == BLACK_KNIGHT;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        std::unique_ptr<TMoveTreeNode> branch = tree ? std::make_unique<TMoveTreeNode>(move) : nullptr;
        bool success = false;
        if (takesKnight && IsKnightCaptureUnanswered(child, move)) {
            if (verify) {
                success = AnalyzeBlackToMove(child) == kNodeMate;
                if (success)
                    StoreTreeSearchResult(node, depth, kTreeResultMate);
            } else {
                success = !BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank);
            }
        }
        if (!success && depth > 1 && SolveBlackToMoveWithTree(child, depth - 1, verify, branch.get()) == kNodeMate) {
            success = true;
            if (verify)
                StoreTreeSearchResult(node, depth, kTreeResultMate);
        }
        if (success) {
            if (out)
                *out = move;
            if (tree)
                tree->children.push_back(branch.release());
            return kNodeMate;
        }
    }
    // No mate.
    StoreTreeSearchResult(node, depth, kTreeResultNoMate);
    return kNodeNoMate;
}

int8_t SolveBlackToMoveWithTree(TChessboard& node, uint16_t depth, bool verify, TMoveTreeNode* tree)
{
    TThreadAnalysisData& data = *node.analysisData;
    const auto fail = [&]() -> int8_t {
        if (tree)
            tree->DeleteChildren();
        return kNodeNoMate;
    };
    // Black's moves.
    TMove moves[kMaxSideMoves];
    int count = GenerateAllBlackMoves(node, moves);
    if (verify) {
        count = BuildBlackReplyListVerified(node, count, moves);
        if (count < 0)
            return fail();
    }
    if (node.halfMovesLeft == 0)
        return fail();
    // Try each reply.
    bool made = false;
    TPublishedPly ply(data, node.halfMovesLeft, moves, count);
    for (int i = 0; i < count; ++i) {
        if (!ServeControl(node, data, moves, count, i, ply))
            return fail();
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, moves[i]);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted)
            return fail();
        made = true;
        TMoveTreeNode* branch = tree ? tree->AddChild(moves[i]) : nullptr;
        bool answered = false;
        if (depth > 3) {
            // Shorter mates first, each from the child as it was made.
            const TChessboard asMade = child;
            const uint16_t last = std::min<uint16_t>(depth - 3, kShortMateCap);
            for (uint16_t k = 1; k <= last && !answered; k += 2) {
                answered = SolveWhiteToMoveWithTree(child, k, nullptr, verify, branch) == kNodeMate;
                child = asMade;
            }
        }
        if (!answered)
            answered = SolveWhiteToMoveWithTree(child, depth - 1, nullptr, verify, branch) == kNodeMate;
        if (!answered)
            return fail();
    }
    // Mate when a move was made or Black is in check.
    if (made || IsCheckCode(node.blackKingCheck))
        return kNodeMate;
    return fail();
}

void StoreTreeSearchResult(TChessboard& node, uint16_t depth, uint8_t result)
{
    if (!MayStoreInOwnTable(node))
        return;
    const TThreadAnalysisData& data = *node.analysisData;
    if (result == kTreeResultMate) {
        uint16_t plies = node.halfMovesLeft;
        if (data.m_bQuickerMateCap)
            plies = static_cast<uint16_t>(plies + 2 * data.m_ashQuickerMateBounds[1]);
        StoreInOwnTable(node, plies, true);
        return;
    }
    // The start node of the deepening step is stored for all its half-moves left.
    const bool stepStart = node.halfMovesLeft - depth == data.m_usTreeStepStart;
    node.problem->m_regTemporary.InsertIntoSubregister(stepStart ? node.halfMovesLeft : depth, node.squares,
        node.heuristics, node.heuristicsKey);
}
