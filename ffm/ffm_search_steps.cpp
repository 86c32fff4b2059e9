/*
 * Answers or prepares a forced-mate search node with White to move before its candidates are
 * searched. A handed list is noted in TFfmEntry, a short task is settled by probes alone, and the
 * register may already know the result. Otherwise a quicker-mate probe can run; ProbeGraded reads
 * the start-position flags, so these must be set first. A probe answers a length in half-moves,
 * zero meaning no mate, and StoreFfmMate takes such a length. The last functions work on the
 * candidate list or decide how to search it. Several steps change the thread's analysis data,
 * which outlasts the call.
 */
#include "ffm/ffm_search_steps.h"

#include <algorithm>

#include "board/attackers.h"
#include "board/heuristics_key.h"
#include "board/moves.h"
#include "board/reach.h"
#include "board/setup.h"
#include "ffm/ffm_move_steps.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_n_services.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "search/probes/quicker_mate_extensions.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

constexpr int8_t kLogDepthEnd = -4;       // "end of FindForcedMate depth" (byte 252)
constexpr int kAttackerEntries = 16;      // ListWhiteAttackers writes at most this many
constexpr uint16_t kShortProbePlies = 3;  // the register probe of a short task
constexpr uint16_t kStartFlagsFrom = 13;  // half-moves left from which the start flags count
// With six half-moves played the grandparent stands four half-moves into the task.
constexpr int kGrandparentFromPlayed = 6;
constexpr uint16_t kOrderingFrom = 13;         // half-moves left and cap from which the node orders
constexpr uint16_t kHandOffFrom = 13;          // half-moves left from which a node hands off
constexpr uint16_t kHandOffManyPieces = 11;    // the same with many pieces on the board
constexpr uint16_t kUnlimitedBudget = 0x4000;  // budgets from here on were never cut

void RecordProbe(const TChessboard& node, FfmProbe probe, uint16_t plies)
{
    RecordFfmSearch({FfmSearchEvent::Probe, &node, {}, 0, probe, plies});
}

// Runs `probe` for `plies` half-moves; `plies` when it finds a mate, else 0.
uint16_t RunProbe(TChessboard& node, FfmProbe probe, uint16_t plies)
{
    // Recorded before the probe runs, so a probe that finds nothing leaves its record too.
    RecordProbe(node, probe, plies);
    bool mate = false;
    // Only MateWithinPlies receives the length. For the other probes `plies` is just what gets
    // recorded and answered, so the caller must pass a length that fits the probe it names.
    switch (probe) {
    case FfmProbe::MateWithinPlies: mate = IsMateWithinPlies(node, plies); break;
    case FfmProbe::Depth9: mate = LookForQuickerMateDepth9(node); break;
    case FfmProbe::Depth11: mate = LookForQuickerMateDepth11(node); break;
    case FfmProbe::Depth13: mate = LookForQuickerMateDepth13(node); break;
    case FfmProbe::QuickerMateProbe: mate = QuickerMateProbe(node); break;
    case FfmProbe::MateInOne:
    case FfmProbe::RegisterProbe: break;  // the short task's, not run here
    }
    return mate ? plies : 0;
}

// White's last move took a queen and Black has none left, after at least one move of the task.
// A node without a grandparent has no such move.
bool TookQueenLastMove(const TChessboard& node)
{
    // Equal counts mean that no half-move of the task has been played, so an earlier capture does
    // not count.
    if (node.blackQueenCount != 0 || node.halfMovesLeft == node.taskHalfMoves)
        return false;
    const TChessboard* parent = node.parent;
    if (parent == nullptr || parent->parent == nullptr)
        return false;
    // The parent's last move is White's, and the grandparent's board is the one before it, so its
    // target square still shows the captured piece. The colour can be masked off because White can
    // only have captured a black piece.
    return (parent->parent->squares[parent->lastMove.to] & KIND_MASK) == KIND_QUEEN;
}

// White not in check, one move pair played, and Black's king left its corner for an inner square.
bool KingLeftCorner(const TChessboard& node)
{
    // This is Black's reply: the node has White to move.
    const TMove& last = node.lastMove;
    return node.whiteKingCheck == kNoCheck && node.halfMovesLeft + 2 == node.taskHalfMoves &&
        node.squares[last.to] == BLACK_KING && IsCorner(last.from) && !IsEdgeSquare(last.to);
}

}  // namespace

void TakeHandedList(TChessboard& node, TFfmEntry& entry)
{
    TThreadAnalysisData& data = *node.analysisData;
    if (data.m_ucHandOverMode == 0)
        return;
    // Cleared before anything else runs, or a search nested in this node would take the same list
    // for its own.
    data.m_ucHandOverMode = 0;
    entry.handed = true;
    entry.handedMoves = data.m_pHandedMoves;
    // The comparison is made in int, before the narrowing to 8 bits. A null list still leaves the
    // node marked as handed, with no moves, and that mark alone rules out a later hand-off.
    entry.handedCount = data.m_pHandedMoves != nullptr
        ? static_cast<uint8_t>(std::min<int>(data.m_ucHandedMoveCount, kMaxMoves))
        : uint8_t{0};
}

template <bool Log>
int8_t RunFfmShortTask(TChessboard& node, uint16_t plyCap)
{
    const uint16_t h = node.halfMovesLeft;
    RecordProbe(node, FfmProbe::MateInOne, 1);
    bool mate = IsMateInOne(node);
    // The smaller of the two limits must be exactly 3. With 9 half-moves left and a cap of 3 the
    // copy is probed; with 3 left and a cap of 5 the node itself is; with 1 left the mate in one
    // was the whole task.
    if (!mate && std::min(plyCap, h) == kShortProbePlies) {
        // With more half-moves left the cap cuts the task: probe a copy standing for the node.
        TChessboard& probed = h <= kShortProbePlies ? node : CutNodeDepth(node, kShortProbePlies);
        RecordProbe(probed, FfmProbe::RegisterProbe, kShortProbePlies);
        mate = ProbeTemporaryRegister(probed);
    }
    // The log tells a cut task from a refuted one, the answer does not: 5 half-moves left under a
    // cap of 3 without a mate logs -4 but returns 0. With 3 left under the same cap both are 0.
    if constexpr (Log)
        LogResult(node, !mate && plyCap < h ? kLogDepthEnd : static_cast<int8_t>(mate));
    return mate ? 1 : 0;
}

template int8_t RunFfmShortTask<false>(TChessboard&, uint16_t);
template int8_t RunFfmShortTask<true>(TChessboard&, uint16_t);

int8_t LookUpFfmNode(TChessboard& node, uint16_t plyCap, bool entryMark)
{
    if (!MayLookUpOwnTable(node))
        return TRegister::kUnknown;
    // The register is asked for the length this node can really search: 21 half-moves left under a
    // cap of 13 asks for 13.
    const uint16_t n = std::min(node.halfMovesLeft, plyCap);
    const int8_t known = node.problem->m_regTemporary.Lookup(n, node.squares, node.heuristics, node.heuristicsKey);
    if (known == TRegister::kMate || known == TRegister::kNoMate)
        return known;
    // Without the entry mark a doubtful result counts as unknown and the node is searched.
    if (known == TRegister::kDoubtful && entryMark)
        return TRegister::kNoMate;
    return TRegister::kUnknown;
}

void SetStartPositionFlags(const TChessboard& node, TFfmEntry& entry)
{
    if (node.halfMovesLeft < kStartFlagsFrom)
        return;
    entry.startLessPawn = IsStartPositionLessCapturedBlackPawn(node);
    const int played = int{node.taskHalfMoves} - node.halfMovesLeft;
    // At most one of the two flags is ever set, since the grandparent is looked at only when the
    // node itself fails the test. A task of 19 with 13 left has played 6 and goes on; a task of 17
    // has played 4 and stops here.
    if (entry.startLessPawn || played < kGrandparentFromPlayed)
        return;
    // A line whose first position has Black to move can leave the node without a grandparent.
    const TChessboard* parent = node.parent;
    entry.grandparentStartLessPawn =
        parent != nullptr && parent->parent != nullptr && IsStartPositionLessCapturedBlackPawn(*parent->parent);
}

void CallFfmProgress(TChessboard& node)
{
    const uint16_t h = node.halfMovesLeft;
    const int played = int{node.taskHalfMoves} - h;
    // The low five bits equal 11 at 11, 43, 75 and so on. At 43 left, a task of 53 has played only
    // 10 and makes no call, while a task of 55 has played 12 and does. At 11 left the played count
    // does not matter.
    if ((h & 31) != 11 || (h != 11 && played < 11))
        return;
    // The pointer is loaded once, so the test and the call use the same value even if another
    // thread changes it in between. The tick is taken after the callback returns and stays as it
    // was when there is none.
    if (const TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_relaxed)) {
        progress(&node, 0);
        node.analysisData->m_ullLastProgressTick = platform::TickCount();
    }
}

template <int8_t VerifyHeuristics>
void SetProbeHeuristics(TChessboard& node)
{
    static_assert(VerifyHeuristics >= -1 && VerifyHeuristics <= 1);
    if constexpr (VerifyHeuristics == 0) {
        node.heuristics = 0;
    } else {
        TThreadAnalysisData& data = *node.analysisData;
        uint32_t set = node.heuristics & ~SH_FINDFORCEDMATE;
        if (data.m_bFfmCustom)
            set &= ~SH_ASSERTBLACKKINGSURROUNDED;
        // Runs after the Custom option has had its say, so a surrounded-king flag set here stays
        // in the set.
        if constexpr (VerifyHeuristics == -1) {
            if ((set & SH_DONTLETKINGOUTOFBAND) != 0 && data.m_bKingBandStrict) {
                // The option belongs to the thread, not the node. Until the caller restores it, a
                // further call on this thread finds it cleared and skips the whole exchange.
                data.m_bKingBandStrict = 0;
                const int officers =
                    node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
                // Two officers, one a queen and one a bishop, leave no room for a rook or knight.
                // Queen, bishop and knight make three, and the king-band heuristic stays.
                if (officers == 2 && node.whiteQueenCount == 1 && node.whiteBishopCount == 1)
                    set = (set & ~SH_DONTLETKINGOUTOFBAND) | SH_ASSERTBLACKKINGSURROUNDED;
            }
        }
        node.heuristics = set;
    }
    // The key has to follow the final set, because register lookups pass both together.
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// The template is defined in this file, so each instance used elsewhere must be named here to be
// linked.
template void SetProbeHeuristics<-1>(TChessboard&);
template void SetProbeHeuristics<0>(TChessboard&);
template void SetProbeHeuristics<1>(TChessboard&);

uint16_t ProbeMateWithinCap(TChessboard& node, uint16_t plyCap)
{
    // A cap of 15 gives 13, cut to 11; a cap of 11 gives 9, or less if fewer half-moves are left.
    // The cap must be at least 2, because the subtraction is narrowed to 16 bits and would wrap to
    // a huge value that no longer limits anything.
    const uint16_t n = std::min<uint16_t>({static_cast<uint16_t>(plyCap - 2), node.halfMovesLeft, 11});
    return RunProbe(node, FfmProbe::MateWithinPlies, n);
}

uint16_t ProbeDepth11(TChessboard& node)
{
    return RunProbe(node, FfmProbe::Depth11, std::min<uint16_t>(node.halfMovesLeft, 11));
}

uint16_t ProbeGraded(TChessboard& node, const TFfmEntry& entry)
{
    // The first pattern that fits decides, and its failure is final; only the plain case at the
    // end tries a second probe. After the two tests on the length, an odd count is at least 13, so
    // the fixed lengths below never exceed what is left.
    const uint16_t h = node.halfMovesLeft;
    if (h == 11)
        return RunProbe(node, FfmProbe::Depth11, 11);
    if (h <= 9)
        return RunProbe(node, FfmProbe::Depth9, h);
    if (entry.startLessPawn || entry.grandparentStartLessPawn || TookQueenLastMove(node))
        return RunProbe(node, FfmProbe::Depth13, 13);
    const uint8_t check = node.whiteKingCheck;
    // The code is compared with kDoubleCheck before it is used as a board index.
    // IsCheckingQueenWon relies on this too, since it reads the queen's square from the same
    // field.
    if (check < kDoubleCheck && node.squares[check] == BLACK_QUEEN && IsCheckingQueenWon(node))
        return RunProbe(node, FfmProbe::Depth13, 13);
    if (IsCheckCode(check) || KingLeftCorner(node))
        return RunProbe(node, FfmProbe::Depth11, 11);
    // With 17 half-moves left a failed depth 9 is followed by the second probe, which answers 11;
    // with 13 or 15 left the answer is 0.
    if (const uint16_t plies = RunProbe(node, FfmProbe::Depth9, 9))
        return plies;
    return h > 15 ? RunProbe(node, FfmProbe::QuickerMateProbe, 11) : 0;
}

bool IsCheckingQueenWon(const TChessboard& node)
{
    const Square queen = node.whiteKingCheck;
    const int file = FileOf(queen);
    const int rank = RankOf(queen);
    uint8_t attackers[kAttackerEntries];
    uint8_t k = ListWhiteAttackers(node, file, rank, attackers);
    // Narrows the list and its count in place, so the tests on `k` below see only the attackers
    // that remain.
    if ((node.heuristics & SH_SWEEPINGWHITEROOK) != 0)
        KeepWhiteRookSquares(node, attackers, k);
    if (k == 0)
        return false;
    const uint8_t cheapest = CheapestPieceSquare(node, k, attackers);
    if (cheapest == kNoSquare)
        return false;
    // A cheaper attacker wins material even if Black recaptures, so defenders matter only below
    // this point.
    if (PieceValue(node.squares[cheapest]) < PieceValue(BLACK_QUEEN))
        return true;
    uint8_t defender = 0;
    if (FindBlackPieceReaching(node, file, rank, &defender))
        return false;
    // The king is tested apart from the other defenders because it can recapture only when no
    // second white attacker covers the square. With k = 2 its being adjacent is therefore no
    // obstacle.
    return !(k == 1 && KingDistance(node.blackKingFile, node.blackKingRank, file, rank) <= 1);
}

void StoreFfmMate(TChessboard& node, uint16_t plies)
{
    if (node.problem != nullptr && MayStoreInOwnTable(node)) {
        const TThreadAnalysisData& data = *node.analysisData;
        const int a = data.m_bQuickerMateCap ? 2 * data.m_ashQuickerMateBounds[1] : 0;
        // This length goes only into the search record. With 13 half-moves left, 11 plies and an
        // active cap whose bound is 2, it is 11 + 4 = 15. RegisterLoopMate gets `plies` unchanged
        // and is called even when nothing is recorded.
        const int length = std::min<int>(node.halfMovesLeft, plies) + a;
        RecordFfmSearch({FfmSearchEvent::Store, &node, {}, 0, {}, static_cast<uint16_t>(length)});
    }
    RegisterLoopMate(node, plies);
}

uint8_t CopyHandedList(TChessboard& node, const TFfmEntry& entry, TMove* list)
{
    node.analysisData->m_ucHandOverMode = 0;
    // A handed list that was null has a count of 0, so the range is empty and nothing is copied.
    std::copy(entry.handedMoves, entry.handedMoves + entry.handedCount, list);
    return entry.handedCount;
}

bool OrderFfmCandidates(TChessboard& node, uint16_t plyCap, TMove* list, uint8_t& count)
{
    // Below the limit the list and its count stay untouched, and false says only that no mate was
    // proved.
    if (std::min(plyCap, node.halfMovesLeft) < kOrderingFrom)
        return false;
    RecordFfmSearch({FfmSearchEvent::Ordering, &node, {}, 0, {}, count});
    int mate = 0;
    uint8_t forcing = 0;
    // The count goes in as the number of candidates and comes back as the number kept, so the
    // caller must use the new one.
    count = static_cast<uint8_t>(OrderWhiteMoves(node, count, list, mate, forcing, 0, nullptr));
    return mate != 0;
}

bool MayHandOffFfmNode(const TChessboard& node, uint16_t budget, const TFfmEntry& entry, int count)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const uint16_t h = node.halfMovesLeft;
    // Without a problem there are 0 levels, and the level test below can never hold.
    const int levels = node.problem != nullptr ? int{node.problem->m_byLevels} : 0;
    // Played half-moves are counted in pairs. With 3 levels and a task of 21, a node with 17 left
    // has played 2 pairs and may hand off; with 15 left it has played 3 and may not.
    return budget >= kUnlimitedBudget && (int{node.taskHalfMoves} - h) / 2 <= levels - 1 &&
        data.m_ucQuickerMateNesting == 0 && data.m_bShortMateProbe == 0 && node.taskHalfMoves != h && !entry.handed &&
        count >= 2 && data.m_usPinnedRookProbePly.load(std::memory_order_relaxed) == kNoProbePly &&
        (node.heuristics & SH_ZUGZWANGTRIANGLES) == 0 && data.m_bInBlackReplyBuilder == 0 &&
        data.m_ucOrderingNesting == 0 &&
        (h >= kHandOffFrom || (h >= kHandOffManyPieces && (node.stateFlags & SF_MANYPIECES) != 0));
}

bool WantsFfmType2Search(const TChessboard& node)
{
    const TChessboard* parent = node.parent;
    if (parent == nullptr || parent->parent == nullptr)
        return false;
    const TChessboard& grandparent = *parent->parent;
    const Square to = parent->lastMove.to;
    if (grandparent.squares[to] != BLACK_QUEEN)
        return false;
    // After just two half-moves the grandparent is the task's first position, so its queen cannot
    // come from a promotion within the task and the look back is skipped.
    if (int{node.taskHalfMoves} - node.halfMovesLeft > 2 && CameFromBlackPawn(grandparent, to))
        return false;
    return node.analysisData->m_bHeuristicFallback != 0;
}
