/*
 * Decides whether White, to move, mates within the node's half-moves left. One template,
 * AnalyzeWhite, serves the plain, logged, cost-measuring and thread-level kinds. It tries the
 * quick answers first (registers, mate in one, king band, colour-bound bishop), then obtains a
 * move list and leaves Black's side of a move to a reply loop or to worker threads. Skipped or
 * undecided moves are counted as doubts, and repetition values travel in a per-ply array. Both
 * decide at the end of the list how a no-mate is answered and stored.
 */
#include "search/analysis_nodes.h"
#include "search/position_count.h"
#include "threads/shown_moves_scope.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/moves_log.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "heuristics/ordering/zugzwang_moves.h"
#include "heuristics/position/one_colour_play.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/white_piece_moves.h"
#include "heuristics/position/white_promotion_tests.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "registers/register_probes.h"
#include "search/black_reply_loop.h"
#include "search/generic_levels.h"
#include "search/king_band_search.h"
#include "search/known_moves.h"
#include "search/level2_nodes.h"
#include "search/probes/mate_in_one.h"
#include "search/search_control.h"
#include "search/subproblem_costs.h"
#include "search/thread_level_analysis.h"
#include "search/white_move_filters.h"
#include "threads/multithreading_level.h"
#include "threads/scheduler_level.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

// Any of these bits sends ObtainFirstList to a special move source; a set without them goes
// straight to ordinary generation.
constexpr uint32_t kMoveSourceHeuristics =
    SH_ZUGZWANG | SH_SEASNAKE | SH_KEYWHITEFIGURE | SH_ZUGZWANGTRIANGLES | SH_ONECOLORPLAYPOSSIBLE;
// In the middle group one of these bits is enough to generate piece by piece instead of building
// and ordering the whole list.
constexpr uint32_t kMiddleGroupIncremental =
    SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETFIGUREUNBLOCK | SH_DONTLETKINGOUTOFBAND_TWO | SH_DONTLETKINGOUTOFBAND;
constexpr uint16_t kGlobalUnknown = 0xFFFF;
constexpr int kGlobalLookBack = 13;
constexpr auto kLevelWaitLook = std::chrono::milliseconds(10);

// Within the last 13 half-moves of the line some move promoted or took an officer.
bool PromotionOrOfficerCaptureLately(const TChessboard& node)
{
    // A move is stored in the board it led to, so the man it took is still found on the parent's
    // square. The walk stops early at a board without a parent.
    const TChessboard* n = &node;
    for (int k = 0; k < kGlobalLookBack && n->parent; ++k, n = n->parent)
        if (n->lastMove.Promotion() != 0 || IsOfficer(n->parent->squares[n->lastMove.to]))
            return true;
    return false;
}

int CountOfficers(const TChessboard& node)
{
    // Kings and pawns are left out of the sum.
    return node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount +
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
}

// True with `answer` set when the global register decides the node.
bool AskGlobalRegister(TChessboard& node, TThreadAnalysisData& data, int8_t& answer)
{
    // Castling and en passant rights must be gone, and the defence analysis is kept out, before
    // the register is looked for at all.
    if (!(node.stateFlags & SF_GLOBALREGISTER) || node.problem->m_bDefenceAnalysis ||
        !AreCastlingAndEnPassantImpossible(node))
        return false;
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    TGlobalRegister* reg = GetGlobalSubregisterForNode(manager, node);
    if (!reg)
        return false;
    // In a quicker-mate probe a randomly accessed packed register is skipped more than 13
    // half-moves below the probe's start. The exception is a probe at least 5 moves longer, with
    // at most one officer left and a recent promotion or officer capture. The register found is
    // stamped on this path too.
    const bool probe = data.m_ucQuickerMateNesting != 0;
    const int16_t extra = data.m_ashQuickerMateBounds[1];
    if (probe && reg->IsRandomAccessPacked() && node.taskHalfMoves - data.m_usQuickerMateStartPly > kGlobalLookBack &&
        !(extra >= 5 && CountOfficers(node) <= 1 && PromotionOrOfficerCaptureLately(node))) {
        manager.StampAccess(reg, false);
        return false;
    }
    const uint16_t v = reg->IsMateByIndex(node);
    manager.StampAccess(reg, false);
    const int l = node.halfMovesLeft;
    if (v == kGlobalUnknown)
        return false;
    // The value is a mate length in half-moves, and 0 means no mate. At l = 5 a value of 5 is a
    // mate and 9 is not. A probe with 2 extra moves accepts 9 as well, since 5 + 2 * 2 = 9, and
    // sets the cap mark so that the mate is later stored with the longer length.
    if (v == 0) {
        answer = kNodeNoMate;
    } else if (static_cast<int16_t>(v) > l) {
        answer = kNodeNoMate;
        if (probe && extra != 0 && v <= l + 2 * extra) {
            data.m_bQuickerMateCap = 1;
            answer = kNodeMate;
        }
    } else {
        answer = kNodeMate;
    }
    return true;
}

// "No mate within L" under the node's set and key, when the storing rule allows; answers whether
// it did.
bool StoreDoubtfulNoMate(TChessboard& node)
{
    // The entry is tied to the heuristic set and key because moves were skipped or left undecided
    // under them; it is no general no-mate.
    if (!MayStoreInOwnTable(node))
        return false;
    node.problem->m_regTemporary.InsertIntoSubregister(node.halfMovesLeft, node.squares, node.heuristics,
        node.heuristicsKey);
    return true;
}

bool IsCancelled(const TChessboard& node, const TThreadAnalysisData& data)
{
    // Two sources can cancel: the thread's own stop state and a stop in the problem's control
    // block that names this thread.
    return data.m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark ||
        node.problem->m_ctl.IsStopFor(data.m_shThreadNumber);
}

// False when the node must answer 0.
bool ServeRootMoveStopList(TChessboard& node, TThreadAnalysisData& data)
{
    // Only a thread whose root move is on the running slot's list is concerned; without a slot or
    // a match the node goes on.
    const TSolveSlot* slot = node.problem->m_pRunningSlot;
    if (!slot || !slot->Contains(data.m_RootMove))
        return true;
    // The retry yields while another thread's own stop stands.
    return RaiseOwnStop(*node.problem, data);
}

// The SH_SEASNAKE exception: White's last move took a black pawn that leaves a passed
// pawn near its file.
bool SeaSnakeEndsHere(const TChessboard& node)
{
    if (node.halfMovesLeft == node.taskHalfMoves || IsCheckCode(node.whiteKingCheck) || !node.parent ||
        !node.parent->parent)
        return false;
    // The parent holds the position after White's move and the grandparent the one before it, so
    // the captured man is looked up in the grandparent.
    const TMove& white = node.parent->lastMove;
    if (!IsBlackPawnCode(node.parent->parent->squares[white.to]))
        return false;
    // A black pawn still on the file, from the capture square up to rank index 6, keeps the
    // heuristic in force.
    for (int rank = RankOf(white.to); rank <= 6; ++rank)
        if (IsBlackPawnCode(node.squares[MakeSquare(FileOf(white.to), rank)]))
            return false;
    return HasPassedPawnNearFile(node, FileOf(white.to));
}

bool InMiddleGroup(const TChessboard& node)
{
    // Chooses the depths between the piece-by-piece generation near the leaves and the full
    // ordering above. At 11 or 12 half-moves the piece sum must stay below 4: two white rooks, one
    // queen and one black bishop already fall outside.
    const uint16_t l = node.halfMovesLeft;
    if (l == 7 && node.whiteQueenCount >= 3)
        return true;
    if (l == 9 || l == 10)
        return true;
    if ((l == 11 || l == 12) && !(node.stateFlags & SF_MANYPIECES) &&
        node.whiteRookCount + node.whiteQueenCount + node.blackBishopCount < 4)
        return true;
    return l == 13 && (node.stateFlags & SF_LONGTASKMARGIN);
}

// The move list of one call and how it is obtained.
struct TMoveSource {
    TMove moves[kMaxMoves];
    // Moves in the current round. It is set to 0 when a round ends, which leaves the moves array
    // itself untouched.
    uint8_t count = 0;
    // Progress of the piece-by-piece generation, carried from one round to the next.
    uint8_t cursor = 0;
    // Length of the full list, kept so that the second pass can run over the same moves after
    // count has been cleared.
    uint8_t orderedCount = 0;
    uint8_t slotLimit = 0;
    // Set by the ordering; allows one more run over the list without SH_DONTLETFIGUREUNBLOCK.
    uint8_t secondPass = 0;
    // While non-zero, no multithreading level is launched and no no-mate is stored for this call.
    uint8_t handed = 0;  // the hand-over mark the list came with
    // True while another round may be fetched; false once the list at hand is the last one.
    bool generate = true;
    bool incremental = false;
    // Counts reasons why a failed list does not prove a no-mate: moves skipped by a heuristic,
    // undecided replies, or a list that was narrowed from the start. Only zero allows the
    // unconditional no-mate.
    int doubts = 0;
};

enum class ListOutcome : uint8_t { Ready, Mate };

// Ordinary generation, the first round.
ListOutcome GenerateOrdinary(TChessboard& node, TThreadAnalysisData& data, TMoveSource& src)
{
    const uint16_t l = node.halfMovesLeft;
    bool nearLeaf = false;
    // Up to 8 half-moves the moves come piece by piece, so a mate found early saves generating the
    // rest. Seven half-moves with three or more white queens is the exception and is handled as
    // part of the middle group.
    if (l <= 8 && !(l == 7 && node.whiteQueenCount >= 3)) {
        src.incremental = true;
    } else if (InMiddleGroup(node)) {
        src.incremental = (node.heuristics & kMiddleGroupIncremental) != 0;
        nearLeaf = true;
    }
    if (src.incremental) {
        src.count = 0;
        // Overwrites the false that ObtainFirstList may have set, so the pass loop knows whether
        // further rounds remain.
        src.generate = GenerateNextWhitePieceMoves(node, src.moves, src.count, src.cursor);
        return ListOutcome::Ready;
    }
    src.count = GenerateWhiteMovesBounded(node, src.moves);
    src.generate = false;
    // With SH_USEBLOCKBLACKPAWNSLEVEL the list keeps its generated order, and neither a slot limit
    // nor a second pass is set here.
    if (!(node.heuristics & SH_USEBLOCKBLACKPAWNSLEVEL)) {
        int mate = 0;
        src.count = static_cast<uint8_t>(
            OrderWhiteMoves(node, src.count, src.moves, mate, src.slotLimit, nearLeaf ? 1 : 0, &src.secondPass));
        // The ordering can prove a mate by itself; the node then answers at once without playing
        // the list.
        if (mate)
            return ListOutcome::Mate;
        if (!nearLeaf && data.m_bSingleQueenPatternActive &&
            MatchesSingleQueenMatePattern(node, data.m_SingleQueenPattern))
            PromoteZugzwangTriangleMoves(node, src.count, src.moves);
    }
    src.orderedCount = src.count;
    return ListOutcome::Ready;
}

// The first list of the call.
ListOutcome ObtainFirstList(TChessboard& node, TThreadAnalysisData& data, TMoveSource& src)
{
    // The mark is cleared as soon as it is read, so a node further down in the same thread does
    // not take this list for its own. The count is capped at the array's size before the copy.
    if (data.m_ucHandOverMode != 0) {
        src.handed = data.m_ucHandOverMode;
        data.m_ucHandOverMode = 0;
        src.count = std::min<uint8_t>(data.m_ucHandedMoveCount, kMaxMoves);
        std::memcpy(src.moves, data.m_pHandedMoves, sizeof(TMove) * src.count);
        src.generate = false;
        return ListOutcome::Ready;
    }
    const uint32_t set = node.heuristics;
    if (!(set & kMoveSourceHeuristics))
        return GenerateOrdinary(node, data, src);
    src.generate = false;
    src.slotLimit = 0;
    // The special sources are tested in a fixed order, and the first matching bit decides even if
    // several are set.
    if (set & SH_ZUGZWANGTRIANGLES) {
        src.count = GetZugzwangTriangleQueenMoves(node, src.moves);
        // Queen moves alone leave the other moves untried, hence a doubt. If there are none, the
        // complete list is used and no doubt arises.
        if (src.count != 0)
            ++src.doubts;
        else
            src.count = GenerateWhiteMovesBounded(node, src.moves);
        return ListOutcome::Ready;
    }
    if (set & SH_SEASNAKE) {
        // The exception removes the bit from the node itself, so the children and the final store
        // see the reduced set as well.
        if (SeaSnakeEndsHere(node)) {
            SetNodeHeuristics(node, node.heuristics & ~SH_SEASNAKE);
            return GenerateOrdinary(node, data, src);
        }
        uint8_t out[2] = {0, 0};
        // The first output byte is the number of moves; a non-zero second byte reports a mate
        // already found.
        GenerateWhiteCandidates(node, out, src.moves);
        if (out[1] != 0)
            return ListOutcome::Mate;
        src.count = out[0];
        // This is White's second move of the task, with two half-moves played. Known moves are
        // only brought forward; the doubt below is counted in either case.
        if (node.halfMovesLeft + 2 == node.taskHalfMoves && node.problem->m_bKnownMovesOn)
            src.count = PromoteKnownMoves(node, src.moves, src.count, node.problem->m_setKnownMoves);
        ++src.doubts;
        return ListOutcome::Ready;
    }
    if (set & SH_ZUGZWANG) {
        src.count = CollectMovesTowardTargetPositions(node, src.moves);
        // With 13 half-moves or fewer an empty target list falls back to all moves, and the
        // heuristic is dropped so that the result is not tied to it. Above that the empty list
        // stays, and the doubt turns the failure into an undecided answer.
        if (src.count == 0 && node.halfMovesLeft <= 13) {
            src.count = GenerateWhiteMovesBounded(node, src.moves);
            SetNodeHeuristics(node, node.heuristics & ~SH_ZUGZWANG);
        } else {
            ++src.doubts;
        }
        return ListOutcome::Ready;
    }
    if (set & SH_KEYWHITEFIGURE) {
        // The doubt is counted before the source is chosen, so it stands even when the ordinary
        // generation is used because no key square was found or too few half-moves are left.
        ++src.doubts;
        uint8_t out[2] = {255, 0};
        if (node.halfMovesLeft > 7) {
            if (FindKeyWhiteFigureSquare(node, out)[0] != kNoSquare) {
                src.count = RemoveMovesAllowingRepetition(node, src.moves);
                return ListOutcome::Ready;
            }
        }
        return GenerateOrdinary(node, data, src);
    }
    // Reached when SH_ONECOLORPLAYPOSSIBLE is the only source bit. The moves are the ordinary
    // ones, but a one-colour mode makes a failure doubtful.
    if (node.colourMode & CM_ONECOLOUR_MASK)
        ++src.doubts;
    return GenerateOrdinary(node, data, src);
}

// The problem's no-scheduler flag or the thread's mark keeps scheduler levels out.
bool AreSchedulerLevelsBarred(const TChessProblem& problem, const TThreadAnalysisData& data)
{
    return problem.m_bNoSchedulerLevels.load(std::memory_order_relaxed) || data.m_bNoSchedulerMark;
}

// The conditions for a scheduler level.
bool WantsSchedulerLevel(const TChessboard& node, const TThreadAnalysisData& data, const TMoveSource& src)
{
    const TChessProblem& problem = *node.problem;
    const int s = problem.m_bySchedulerLevels.load(std::memory_order_relaxed);
    const int levels = problem.m_byLevels;
    const int l = node.halfMovesLeft, played = node.taskHalfMoves - node.halfMovesLeft;
    // Too little depth does not justify a level: 17 half-moves always suffice, 15 or 16 only
    // without the long-task margin.
    if (s == 0 || !(l >= 17 || ((l == 15 || l == 16) && !(node.stateFlags & SF_LONGTASKMARGIN))))
        return false;
    // Scheduler levels begin where the multithreading levels end. With 2 multithreading levels and
    // 1 scheduler level, 2 half-moves played belong to the former and 4 to the latter, since 4 > 2
    // and 4 <= 4. At 6 only a custom scheduler with a slot limit of at least 2 still opens one.
    if (played <= 2 * levels - 2)
        return false;
    if (!(played <= 2 * (levels + s) - 2 || (problem.m_bCustomScheduler && src.slotLimit >= 2)))
        return false;
    if (data.m_ucQuickerMateNesting != 0 || AreSchedulerLevelsBarred(problem, data))
        return false;
    return !(node.heuristics & SH_SINGLEQUEENMATE) || problem.m_bQuickModeOff;
}

// The scheduler level's wait: false when the node must answer 0.
bool AwaitSchedulerLevel(const TChessboard& node, const TThreadAnalysisData& data)
{
    const TSearchControl& control = node.problem->m_ctl;
    const int16_t self = data.m_shThreadNumber;
    // Holds the thread back while it is paused or asked to stop, looking again every 10
    // milliseconds. A cancellation, or a steering request for a node above this one, ends the wait
    // at once, because this node's result is no longer wanted.
    while (data.m_ucStopState.load(std::memory_order_relaxed) != 0 ||
        (control.State() >= CS_PAUSE && control.IsFor(self))) {
        if (IsCancelled(node, data))
            return false;
        if (control.State() == CS_REQUEST && control.IsFor(self) && control.RequestLevel() > node.halfMovesLeft)
            return false;
        std::this_thread::sleep_for(kLevelWaitLook);
    }
    // Asked once more, as a cancellation may arrive just when the loop condition turns false.
    return !IsCancelled(node, data);
}

// The control service, before move `i`: pause, stop and steering (the generic loops' rules).
// A request at or below the node's level reorders the list and moves `i` back to the interrupted
// move. Nothing when the loop goes on; else the node's answer: 1 for a request one level above
// (the Black loop there counts its reply as answered), 0 for every other way out.
std::optional<int8_t> ServeControl(TChessboard& node, TThreadAnalysisData& data, TMove* moves, uint8_t count, int& i)
{
    const TControlReader reader{data.m_shThreadNumber, node.halfMovesLeft, &data.m_ucStopState, kPausePollGeneric};
    switch (node.problem->m_ctl.CheckMoveLoop(reader, moves, count, i)) {
    case TControlCheck::Go: return std::nullopt;
    case TControlCheck::Reordered: {
        const uint16_t l = node.halfMovesLeft;
        // The list was reordered in place, so count, pointer and index are published again to
        // match the interrupted move's new position.
        data.m_aucPlyMoveCount[l].store(count, std::memory_order_relaxed);
        data.m_apPlyMoves[l].store(moves, std::memory_order_relaxed);
        data.m_aucPlyMoveIndex[l].store(static_cast<uint8_t>(i), std::memory_order_relaxed);
        return std::nullopt;
    }
    case TControlCheck::RequestOneAbove: return kNodeMate;
    case TControlCheck::Stopped:
    case TControlCheck::RequestFurtherAbove:
    case TControlCheck::StoppedWhileWithdrawing: return kNodeNoMate;
    }
    return kNodeNoMate;
}

// A steering request for the thread at or below level `l` is in force.
bool IsSteeringAtLevel(const TSearchControl& control, int16_t thread, uint16_t l)
{
    return control.State() == CS_REQUEST && control.IsFor(thread) && control.RequestLevel() <= l;
}

// A white king move away from the black king onto a square without a black man.
bool RecedesFromBlackKing(const TChessboard& node, const TMove& move)
{
    // Captures are exempt. A king move that keeps the distance is not receding either; the
    // distance must grow.
    if (node.squares[move.from] != WHITE_KING || IsBlackPiece(node.squares[move.to]))
        return false;
    const Square king = node.BlackKingSquare();
    return KingDistance(move.to, king) > KingDistance(move.from, king);
}

bool WantsKingBand(const TChessboard& node, const TThreadAnalysisData& data)
{
    const int l = node.halfMovesLeft;
    // The pass is limited to the first 9 half-moves of a long task with the black king on the
    // edge. A node already inside a king-band pass is refused, which keeps the pass from nesting.
    return l >= 17 && node.taskHalfMoves - l <= 9 &&
        !((node.heuristics & SH_DONTLETKINGOUTOFBAND) && data.m_ucKingBandPass) && node.BlackKingEdgeDistance() == 0;
}

// What a slot thread of a scheduler level runs on its Black-to-move node.
int8_t AnalyzeSchedulerSlot(TChessboard& n)
{
    const TThreadAnalysisData& data = *n.analysisData;
    const int l = n.halfMovesLeft;
    const bool kingBand = l >= 17 && n.taskHalfMoves - l <= 9 &&
        !((n.heuristics & SH_DONTLETKINGOUTOFBAND) && data.m_ucKingBandPass) && n.BlackKingEdgeDistance() == 0 &&
        IsKingBandPassWanted(n);
    // Logging is chosen at run time here because the same function is handed to the scheduler
    // level by the plain and the logged node alike.
    if (NodeOptions(n).LogMoves)
        return kingBand ? AnalyzeBlackToMoveLoggedWithKingBand(n) : AnalyzeBlackToMoveLogged(n);
    return kingBand ? AnalyzeBlackToMoveWithKingBand(n) : AnalyzeBlackToMove(n);
}

// The node's kinds: the plain node, the one writing the moves log, and the node of the defence
// analysis, which runs every move in its own thread and measures what each position cost, plain
// or writing the moves log. The thread-level kinds analyse a position afresh: they ask neither
// register on entry, skip the colour-bound bishop test and record their mating move; one is
// plain, one measures.
enum class TWhiteNode : uint8_t { Plain, Logged, Level2, Level2Logged, ThreadLevel, ThreadLevelLevel2 };

constexpr bool IsLoggedNode(TWhiteNode kind) { return kind == TWhiteNode::Logged || kind == TWhiteNode::Level2Logged; }
constexpr bool IsLevel2Node(TWhiteNode kind)
{
    return kind == TWhiteNode::Level2 || kind == TWhiteNode::Level2Logged || kind == TWhiteNode::ThreadLevelLevel2;
}
constexpr bool IsThreadLevelNode(TWhiteNode kind)
{
    return kind == TWhiteNode::ThreadLevel || kind == TWhiteNode::ThreadLevelLevel2;
}
// The defence analysis's own node keeps its moves in its thread; the measuring thread-level node
// may hand them to a level of its kind.
constexpr bool HasLauncher(TWhiteNode kind) { return !IsLevel2Node(kind) || kind == TWhiteNode::ThreadLevelLevel2; }

// Keeps the line in one kind: a logged node gets logged replies and a measuring node gets replies
// that measure. The plain thread-level kind has no reply loop of its own and uses the ordinary
// one.
template <TWhiteNode Kind>
int8_t AnswerBlack(TChessboard& child, bool kingBand)
{
    if constexpr (Kind == TWhiteNode::Logged)
        return kingBand ? AnalyzeBlackToMoveLoggedWithKingBand(child) : AnalyzeBlackToMoveLogged(child);
    else if constexpr (Kind == TWhiteNode::Level2Logged)
        return kingBand ? BlackReplyLoopLevel2LoggedWithKingBand(child) : BlackReplyLoopLevel2Logged(child);
    else if constexpr (IsLevel2Node(Kind))
        return kingBand ? BlackReplyLoopLevel2WithKingBand(child) : BlackReplyLoopLevel2(child);
    else
        return kingBand ? AnalyzeBlackToMoveWithKingBand(child) : AnalyzeBlackToMove(child);
}

template <TWhiteNode Kind>
int8_t LaunchLevel(TChessboard& node, uint8_t count, TMove* moves, bool useRegister)
{
    // A kind without a launcher answers as if no worker could be started, so the caller simply
    // plays the list in its own thread.
    if constexpr (!HasLauncher(Kind))
        return kNoWorkerStarted;
    else if constexpr (Kind == TWhiteNode::Logged)
        return LaunchMultithreadingLevelGenericLogged(node, count, moves, useRegister);
    else if constexpr (Kind == TWhiteNode::ThreadLevelLevel2)
        return LaunchMultithreadingLevelGenericLevel2(node, count, moves, useRegister);
    else
        return LaunchMultithreadingLevelGeneric(node, count, moves, useRegister);
}

template <TWhiteNode Kind>
int8_t RetryWithKingBand(TChessboard& node)
{
    // The logged measuring kind takes the same retry as the plain measuring one.
    if constexpr (Kind == TWhiteNode::Logged)
        return SearchWithKingBandHeuristicLogged(node);
    else if constexpr (IsLevel2Node(Kind))
        return SearchWithKingBandHeuristicLevel2(node);
    else
        return SearchWithKingBandHeuristic(node);
}

template <TWhiteNode Kind>
bool MatesWithColourBoundBishop(TChessboard& node)
{
    if constexpr (Kind == TWhiteNode::Logged)
        return TestColourBoundBlackBishopLogged(node);
    else if constexpr (IsLevel2Node(Kind))
        return TestColourBoundBlackBishopLevel2(node);
    else
        return TestColourBoundBlackBishop(node);
}

// The cost counter of the defence analysis and the stamps of the level-2 node at one depth.
class TCostStamps {
public:
    // White nodes in one line differ by two half-moves, so half the depth gives each its own stamp
    // slot: 5 half-moves use slot 2 and 7 use slot 3. The entry value is read here, before any
    // look-up or search of the node.
    explicit TCostStamps(TChessboard& node)
        : m_rProblem(*node.problem), m_pData(node.analysisData), m_ullIndex(node.halfMovesLeft / 2u),
          m_ullEntry(Counter())
    {}
    uint64_t Counter() const { return m_rProblem.m_ullNodeCount.load(std::memory_order_relaxed); }
    void StampNodeStart() { m_rProblem.m_aullNodeStartStamps[m_ullIndex] = Counter(); }
    void StampMoveStart() { m_rProblem.m_aullMoveStartStamps[m_ullIndex] = Counter(); }
    // A mate: the failed moves before the mating one and the node's preparations are not charged.
    void DropWorkBeforeMatingMove()
    {
        // With a node start of 100, a move start of 160 and a counter at 200, the counter becomes
        // 100 + 200 - 160 = 140: the 40 of the mating move stay and the 60 before it go.
        const uint64_t nodeStart = m_rProblem.m_aullNodeStartStamps[m_ullIndex];
        const uint64_t moveStart = m_rProblem.m_aullMoveStartStamps[m_ullIndex];
        uint64_t now = Counter();
        // Other threads may change the counter meanwhile. A failed exchange reloads the current
        // value into now, and the new total is computed from that.
        while (!m_rProblem.m_ullNodeCount.compare_exchange_weak(now, nodeStart + now - moveStart,
            std::memory_order_relaxed)) {
        }
        // The thread's share follows, so that a deepening can take back exactly its own changes.
        if (m_pData != nullptr)
            m_pData->m_ullCountedProofSize += nodeStart - moveStart;
    }
    // The node's cost since its entry, recorded beside a verdict stored under (set, key).
    void Record(const TChessboard& node, uint32_t set, int32_t key)
    {
        // The cost is the counter's growth since the constructor ran, so on a mate
        // DropWorkBeforeMatingMove has to come first or the failed moves would be recorded too.
        m_rProblem.StoreSubproblemCost(node.halfMovesLeft, node, set, key, m_ullEntry);
    }

private:
    TChessProblem& m_rProblem;
    TThreadAnalysisData* const m_pData;
    const size_t m_ullIndex;
    const uint64_t m_ullEntry;
};

// The plain nodes keep no costs.
struct TNoCostStamps {
    // Same interface as TCostStamps with empty bodies, so AnalyzeWhite calls it without asking for
    // the kind.
    explicit TNoCostStamps(TChessboard&) {}
    void StampNodeStart() {}
    void StampMoveStart() {}
    void DropWorkBeforeMatingMove() {}
    void Record(const TChessboard&, uint32_t, int32_t) {}
};

// Answers one White node. The order matters: look-ups come before the node-start stamp, the quick
// tests before the list, and the stop test before a no-mate is stored. Repetition values follow
// one convention: a node with l half-moves left writes h[l + 1], so a child's value is read from
// h[l] and lifted by taking the maximum.
template <TWhiteNode Kind>
int8_t AnalyzeWhite(TChessboard& node, bool useRegister)
{
    constexpr bool Logged = IsLoggedNode(Kind);
    constexpr bool Level2 = IsLevel2Node(Kind);
    constexpr bool ThreadLevel = IsThreadLevelNode(Kind);
    TThreadAnalysisData& data = *node.analysisData;
    TChessProblem& problem = *node.problem;
    std::conditional_t<Level2, TCostStamps, TNoCostStamps> costs(node);
    uint16_t* h = data.m_ausPlyValue;
    const uint16_t l = node.halfMovesLeft;
    // Withdraws the published move list on every way out, since the list lives in this call's
    // frame.
    const TShownMovesScope shown(data, l);
    const int16_t self = data.m_shThreadNumber;
    const bool probe = data.m_ucQuickerMateNesting != 0;

    // Global register.
    int8_t answer = kNodeNoMate;
    if (!ThreadLevel && AskGlobalRegister(node, data, answer))
        return answer;

    // Temporary register.
    const int16_t extra = data.m_ashQuickerMateBounds[1];
    // Nodes with one half-move left normally skip the table because the mate-in-one test settles
    // them directly; a probe with extra moves asks even there.
    if (!ThreadLevel && useRegister && (l >= 3 || (probe && extra > 0)) && MayUseOwnTable(node)) {
        const uint8_t* sq = node.squares;
        // The bounded look-up also accepts a mate that needs the probe's extra moves: l = 5 with
        // extra = 1 asks for up to 7 half-moves.
        const int8_t a = probe && extra != 0
            ? problem.m_regTemporary.LookupWithBounds(l, static_cast<uint16_t>(l + 2 * extra), sq, node.heuristics,
                  node.heuristicsKey)
            : problem.m_regTemporary.Lookup(l, sq, node.heuristics, node.heuristicsKey);
        // In the defence analysis, outside a probe, a known verdict counts only if its cost is
        // known too; otherwise the position is searched again. The cost look-up stands last in the
        // condition because a hit changes the counters.
        if (a > TAggregatedTemporaryChessboardRegister::kUnknown &&
            (!problem.m_bDefenceAnalysis || probe ||
                (Level2 ? LookupSubproblemCostCounted(problem, l, node, node.heuristics, node.heuristicsKey)
                        : LookupSubproblemCost(problem, l, node, node.heuristics, node.heuristicsKey)))) {
            if (a == TAggregatedTemporaryChessboardRegister::kMateWithinBound)
                data.m_bQuickerMateCap = 1;
            answer = a == TAggregatedTemporaryChessboardRegister::kMateWithinBound ? kNodeMate : a;
            if constexpr (Logged) {
                // A register answer has no single heuristic behind it: the log gets all bits for a
                // mate and none for a no-mate.
                data.m_uiResponsibleHeuristic = answer != kNodeNoMate ? ~0u : 0u;
                LogResult(node, a);
            }
            return answer;
        }
    }

    // Work done from here on, up to the mating move, is what DropWorkBeforeMatingMove takes back
    // out of the cost counter.
    costs.StampNodeStart();

    // Mate in one.
    if (l == 1) {
        CountAnalysedPosition(node);
        if constexpr (Level2)
            ChangeProofSize(problem, &data, 1);
        if constexpr (ThreadLevel)
            return IsMateInOneRecordingMove(node) ? kNodeMate : kNodeNoMate;
        return IsMateInOne(node) ? kNodeMate : kNodeNoMate;
    }

    // King-band retry.
    if (WantsKingBand(node, data) && CanRetryWithKingBandHeuristic(node)) {
        const int8_t r = RetryWithKingBand<Kind>(node);
        // Only a mate is taken over. Any other answer says nothing about the unrestricted search,
        // which then runs as usual.
        if (r >= kNodeMate)
            return r;
    }

    // Progress and the root-move stop list.
    if (l % 16 == 9 && (l == 9 || node.taskHalfMoves - l >= 9)) {
        if (TSearchProgressCallback progress = g_pfnSearchProgress.load(std::memory_order_relaxed)) {
            progress(&node, 0);
            data.m_ullLastProgressTick = platform::TickCount();
        }
        if (!ServeRootMoveStopList(node, data))
            return kNodeNoMate;
    }

    // Colour-bound black bishop.
    const uint8_t colourMode = node.colourMode & CM_ONECOLOUR_MASK;
    if constexpr (!ThreadLevel) {
        if ((colourMode == CM_WHITEFIELDSONLY || colourMode == CM_BLACKFIELDSONLY) && node.whiteKnightCount > 0 &&
            !AreWhiteKnightsSoleGuardsNearBlackKing(node) && MatesWithColourBoundBishop<Kind>(node))
            return kNodeMate;
    }

    // The pass loop: one round per list, then the end of the list.
    TMoveSource src;
    if (ObtainFirstList(node, data, src) == ListOutcome::Mate)
        return kNodeMate;
    int repetitions = 0;
    bool endOfList = false;
    // The inner loop takes one list per turn. The outer loop runs again only for the second pass;
    // otherwise the node answers at its end.
    for (;;) {
        while (!endOfList) {
            // Multithreading level.
            const int played = node.taskHalfMoves - l;
            // Workers are used near the root but not at it. With 2 levels, 2 half-moves played
            // pass (2 / 2 <= 1) and 4 do not. Probes, move ordering, the reply builder,
            // handed-over lists and partial lists stay in this thread, and at least two moves are
            // needed to share out.
            if (HasLauncher(Kind) && played / 2 <= problem.m_byLevels - 1 && l != node.taskHalfMoves && !probe &&
                !data.m_bShortMateProbe && data.m_usPinnedRookProbePly.load(std::memory_order_relaxed) == kNoProbePly &&
                !data.m_bInBlackReplyBuilder && !data.m_ucOrderingNesting && !src.handed && src.count >= 2 &&
                !src.incremental && !(node.heuristics & SH_ZUGZWANGTRIANGLES) && !problem.m_bDefenceAnalysis &&
                !problem.m_bWhiteAnalysis && (l >= 13 || (l >= 11 && (node.stateFlags & SF_MANYPIECES)))) {
                const int8_t r = LaunchLevel<Kind>(node, src.count, src.moves, useRegister);
                // The moves were played by the level, so the repetition value is lifted here just
                // as the move loop would have done.
                if (r == kNodeRepetition) {
                    h[l + 1] = h[l];
                    return kNodeRepetition;
                }
                // An answer from the level is final for the node. If no worker started, the same
                // list is played below.
                if (r != kNoWorkerStarted)
                    return r;
            }

            // Scheduler level.
            std::unique_ptr<TSchedulerLevel> level;
            if (!Level2 && WantsSchedulerLevel(node, data, src)) {
                // Pauses are waited out before the level opens, so that no slot threads are
                // created for a node about to be abandoned.
                if (!AwaitSchedulerLevel(node, data))
                    return kNodeNoMate;
                const int s = problem.m_bySchedulerLevels.load(std::memory_order_relaxed);
                // Marks a level below the regular scheduler depth, which WantsSchedulerLevel
                // admits only through the custom scheduler's slot limit.
                const bool limited = played > 2 * (problem.m_byLevels + s) - 2 && src.slotLimit >= 2;
                bool cancelled = false;
                if constexpr (ThreadLevel) {
                    // A level that cannot be had is done without.
                    try {
                        level = OpenSchedulerLevel(node, src.slotLimit, limited, &AnalyzeSchedulerSlot, cancelled);
                    } catch (...) {
                        // Without a level the moves run in this thread, which costs time but not
                        // the result.
                        level.reset();
                    }
                } else {
                    level = OpenSchedulerLevel(node, src.slotLimit, limited, &AnalyzeSchedulerSlot, cancelled);
                }
                if (cancelled)
                    return kNodeNoMate;
            }
            // The first move's level was given up: its slot alone is awaited, later moves run here.
            bool levelForFirstMoveOnly = false;
            bool startFailed = false;

            // Mate with `move`: the node's answer.
            auto mate = [&](const TMove& move, TChessboard& child) {
                // Must precede the store: Record reads the counter, and the failed moves have to
                // be out of it by then.
                costs.DropWorkBeforeMatingMove();
                if (node.heuristics & SH_ZUGZWANGTRIANGLES)
                    data.m_LevelMove = move;
                // Notes whether the mating move captures on the square where Black's last move
                // promoted.
                if (node.lastMove.Promotion() != 0)
                    data.m_bPromotedCapture = move.to == node.lastMove.to;
                // Once the cap mark is set the mate may need the extra moves, so the longer length
                // is stored: l = 5 with extra = 2 gives 9.
                const uint16_t length = data.m_bQuickerMateCap ? static_cast<uint16_t>(l + 2 * extra) : l;
                if (StoreInOwnTable(node, length, true))
                    costs.Record(node, 0, 0);
                if constexpr (Logged)
                    LogResult(child, kNodeMate);
                if constexpr (ThreadLevel)
                    data.m_RecordedMove = move;
                level.reset();
                return kNodeMate;
            };
            // A slot's answer, awaited: true when it (or the level's mate mark) mates.
            auto slotAnswer = [&](int8_t r, uint16_t slot, TMove*& mating) {
                // The mark counts slots from 1 and 0 means none, so a mark of 3 names moves[2]. It
                // overrides this slot's own answer unless that answer is itself a mate.
                const uint8_t m = level->MateSlot();
                if (m != 0 && r != kNodeMate) {
                    mating = &src.moves[m - 1];
                    return true;
                }
                // Repetition and undecided answers are sorted out before the >= test, so that test
                // sees only the remaining codes. The slot's ply value is fetched from the level
                // and merged into this thread's array.
                if (IsRepetitionAnswer(r)) {
                    if (m == 0)
                        h[l] = std::max(h[l], level->SlotPlyValue(static_cast<uint8_t>(slot)));
                    h[l + 1] = std::max(h[l + 1], h[l]);
                    ++repetitions;
                } else if (r == kNodeUndecided) {
                    ++src.doubts;
                } else if (r >= kNodeMate) {
                    mating = &src.moves[slot];
                    return true;
                }
                return false;
            };
            // Waits on the slots NextSlotToAwait names until it names none; false, with `out` set,
            // when the node answers.
            auto awaitSlots = [&](bool checkBudget, TChessboard& child, int8_t& out) {
                for (;;) {
                    // Asked before each wait, so a cancelled node does not go on collecting the
                    // remaining slots one after another.
                    if (IsCancelled(node, data)) {
                        out = kNodeNoMate;
                        return false;
                    }
                    const uint16_t s = level->NextSlotToAwait(checkBudget);
                    if (s == kNoSlotToAwait)
                        return true;
                    TMove* mating = nullptr;
                    if (slotAnswer(level->WaitForSlotResult(static_cast<uint8_t>(s)), s, mating)) {
                        out = mate(*mating, child);
                        return false;
                    }
                }
            };

            // Move loop.
            data.m_aucPlyMoveCount[l].store(src.count, std::memory_order_relaxed);
            data.m_apPlyMoves[l].store(src.moves, std::memory_order_relaxed);
            // The index is signed and the loop has one turn beyond the last move, because a
            // steering request or a failed thread start can move it backwards.
            for (int i = 0; i <= src.count; ++i) {
                // After the last move only a steering request for this level is served here, without
                // reordering: left pending, it would be carried out by a node above.
                if (i == src.count && !IsSteeringAtLevel(problem.m_ctl, self, l))
                    break;
                costs.StampMoveStart();
                // Control requests.
                if (const std::optional<int8_t> control = ServeControl(node, data, src.moves, src.count, i))
                    return *control;
                // If the request moved the index back, the test fails and the loop resumes at the
                // interrupted move; otherwise the extra turn ends here.
                if (i == src.count)
                    break;
                TMove& move = src.moves[i];
                // Receding king.
                if (node.relaxationStage == 1 && (node.heuristics & SH_DONTRECEDEBLACKKING) &&
                    RecedesFromBlackKing(node, move)) {
                    // The move was never examined, so the node can no longer claim a proven
                    // no-mate.
                    ++src.doubts;
                    continue;
                }
                // Child.
                TChessboard& child = NextNodeSlot(node);
                // A refused move leaves no trace: it adds neither a doubt nor a repetition.
                if (MakeWhiteMove(child, move) == kMoveRefused)
                    continue;
                // Repetition.
                const uint16_t repeated = RepetitionHorizon(node, child, probe);
                if constexpr (Logged)
                    LogMove(child, move, true);
                // Tested before the filters, so a repeated position counts as a repetition and not
                // as a doubt.
                if (repeated != 0) {
                    h[l + 1] = std::max(h[l + 1], repeated);
                    ++repetitions;
                    if constexpr (Logged)
                        LogResult(child, kNodeRepetition);
                    continue;
                }
                // Heuristic filters.
                if (const uint32_t pruned = FilterWhiteMove(node, child)) {
                    ++src.doubts;
                    if constexpr (Logged) {
                        data.m_uiResponsibleHeuristic = pruned;
                        LogResult(child, kNodeUndecided);
                    }
                    continue;
                }
                // Dispatch: to a slot thread of the level, else in place.
                const auto index = static_cast<uint8_t>(i);
                if (level && !levelForFirstMoveOnly) {
                    // The progress display shows the lowest slot still running, since that move is
                    // the oldest one unfinished; with none running it shows the move being
                    // started.
                    const int32_t running = level->FindLowestRunningSlot();
                    data.m_aucPlyMoveIndex[l].store(index, std::memory_order_relaxed);
                    data.m_aucPlyMoveIndexShown[l].store(running >= 0 ? static_cast<uint8_t>(running) : index,
                        std::memory_order_relaxed);
                    bool started = false;
                    // Up to four attempts are made. After each of the first three failures the
                    // temporary register gives up some data to free memory; the fourth failure
                    // ends the attempts.
                    for (int failures = 0; !started;) {
                        started = level->StartSlotThread(child, index, src.count) != nullptr;
                        if (started)
                            break;
                        if (level->CheckStopRequest())
                            return kNodeNoMate;
                        if (++failures > 3)
                            break;
                        problem.m_regTemporary.EmptySomeDataWhenRegisterFull(true);
                    }
                    if (started || level->IsBusy()) {
                        int8_t r = kSlotNoResult;
                        if (started) {
                            r = level->WaitForSlotResult(index);
                            // Scheduler levels may have been barred after this one was opened. Its
                            // first slot is then still awaited, and the later moves run in this
                            // thread.
                            if (i == 0 && AreSchedulerLevelsBarred(problem, data))
                                levelForFirstMoveOnly = true;
                        } else {
                            // No thread now: await running slots, then come back to this move.
                            startFailed = true;
                            // The loop's increment brings the index back to the same move once the
                            // running slots have been awaited.
                            --i;
                        }
                        // The new slot has already answered, so its result is used at once and no
                        // other slot is awaited for this move.
                        if (r != kSlotNoResult) {
                            if (IsRepetitionAnswer(r))
                                h[l] = std::max(h[l], level->SlotPlyValue(index));
                            TMove* mating = nullptr;
                            if (slotAnswer(r, index, mating))
                                return mate(*mating, child);
                            continue;
                        }
                        if (levelForFirstMoveOnly) {
                            // The wait may return without a result, hence the loop; a cancellation
                            // is looked for between the turns.
                            while (r == kSlotNoResult) {
                                if (IsCancelled(node, data))
                                    return kNodeNoMate;
                                r = level->WaitForSlotResult(index);
                            }
                            TMove* mating = nullptr;
                            if (slotAnswer(r, index, mating))
                                return mate(*mating, child);
                            continue;
                        }
                        int8_t out = kNodeNoMate;
                        // The budget is considered only while further moves remain to be started
                        // and no start has failed in this round. Otherwise the call waits on
                        // without that check.
                        if (!awaitSlots(i + 1 < src.count && !startFailed, child, out))
                            return out;
                        continue;
                    }
                    // The fourth start failed while the level is not busy: this move runs here.
                }
                data.m_aucPlyMoveIndex[l].store(index, std::memory_order_relaxed);
                data.m_aucPlyMoveIndexShown[l].store(index, std::memory_order_relaxed);
                const bool kingBand = WantsKingBand(node, data) && IsKingBandPassWanted(child);
                const int8_t r = AnswerBlack<Kind>(child, kingBand);
                // The child's answer.
                if (r == kNodeUndecided) {
                    ++src.doubts;
                } else if (IsRepetitionAnswer(r)) {
                    h[l + 1] = std::max(h[l + 1], h[l]);
                    ++repetitions;
                } else if (r >= kNodeMate) {
                    return mate(move, child);
                }
            }

            // Pending slots, then the level goes.
            if (level) {
                int8_t out = kNodeNoMate;
                // Without the budget check the slots still pending are awaited. The child board
                // passed here serves only the log line of a mate.
                if (!awaitSlots(false, data.ChildSlot(l), out))
                    return out;
                level.reset();
            }

            // Next round: more moves of an incremental generation, or the end of the list.
            src.count = 0;
            if (src.generate)
                src.generate = GenerateNextWhitePieceMoves(node, src.moves, src.count, src.cursor);
            else
                endOfList = true;
        }

        // End of the list.
        if ((problem.m_ctl.State() >= CS_REQUEST && problem.m_ctl.IsFor(self)) ||
            data.m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark)
            return kNodeNoMate;
        // The result line, when it differs from the answer.
        [[maybe_unused]] std::optional<int8_t> logged;
        if (problem.m_bQuickModeOff) {
            // A repetition value above l is handed upwards and nothing is stored: at l = 9 a value
            // of 11 takes this branch, while 7 goes on to the tests below.
            if (h[l + 1] > l) {
                h[l + 1] = std::max(h[l + 1], h[l]);
                answer = kNodeRepetition;
            } else if (src.doubts == 0 && h[l + 1] == 0) {
                if (!src.handed && StoreInOwnTable(node, l, false))
                    costs.Record(node, 0, 0);
                answer = kNodeNoMate;
            } else {
                if (!src.handed) {
                    // A no-mate bounded by a repetition keeps no cost.
                    if (node.heuristics != 0) {
                        if (StoreDoubtfulNoMate(node))
                            costs.Record(node, node.heuristics, node.heuristicsKey);
                    } else if (src.doubts == 0) {
                        StoreInOwnTable(node, l, false);
                    }
                }
                answer = src.doubts != 0 || node.heuristics != 0 ? kNodeUndecided : kNodeNoMate;
                logged = kNodeUndecided;
            }
        } else {
            if (repetitions != 0) {
                answer = kNodeRepetition;
                // The thread-level node also counts the pass before the heuristics.
                if (ThreadLevel ? node.relaxationStage <= 1 : node.relaxationStage == 1)
                    ++src.doubts;
                h[l + 1] = std::max(h[l + 1], h[l]);
            } else {
                answer = src.doubts != 0 ? kNodeUndecided : kNodeNoMate;
            }
            if (!src.handed) {
                if (src.doubts != 0) {
                    if (StoreDoubtfulNoMate(node))
                        costs.Record(node, node.heuristics, node.heuristicsKey);
                } else if (StoreInOwnTable(node, l, false)) {
                    costs.Record(node, 0, 0);
                }
            }
            // Runs the ordered list again with the heuristic removed. The mark is cleared first,
            // so this happens at most once. The moves are still in the array, and only their count
            // and the end mark need resetting; doubts and repetitions from the first pass carry
            // over.
            if (src.secondPass && (node.heuristics & SH_DONTLETFIGUREUNBLOCK)) {
                src.secondPass = 0;
                SetNodeHeuristics(node, node.heuristics & ~SH_DONTLETFIGUREUNBLOCK);
                src.count = src.orderedCount;
                endOfList = false;
                continue;
            }
        }
        // The log shows the undecided verdict where it was set apart, even if the caller receives
        // a plain no-mate.
        if constexpr (Logged)
            LogResult(node, logged.value_or(answer));
        return answer;
    }
}

}  // namespace

int8_t AnalyzeWhiteToMove(TChessboard& node, bool useRegister)
{
    return AnalyzeWhite<TWhiteNode::Plain>(node, useRegister);
}

int8_t AnalyzeWhiteToMoveLogged(TChessboard& node, bool useRegister)
{
    return AnalyzeWhite<TWhiteNode::Logged>(node, useRegister);
}

// This kind has no launcher, so useRegister decides only about the look-up on entry.
int8_t AnalyzeWhiteToMoveLevel2(TChessboard& node, bool useRegister)
{
    return AnalyzeWhite<TWhiteNode::Level2>(node, useRegister);
}

int8_t AnalyzeWhiteToMoveLevel2Logged(TChessboard& node, bool useRegister)
{
    return AnalyzeWhite<TWhiteNode::Level2Logged>(node, useRegister);
}

int8_t ThreadLevelWhiteAnalysis(TChessboard& node, bool useRegister)
{
    return AnalyzeWhite<TWhiteNode::ThreadLevel>(node, useRegister);
}

// The entry look-ups are compiled out for this kind; useRegister matters only when a level is
// launched.
int8_t ThreadLevelWhiteAnalysisLevel2(TChessboard& node, bool useRegister)
{
    return AnalyzeWhite<TWhiteNode::ThreadLevelLevel2>(node, useRegister);
}
