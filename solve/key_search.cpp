#include "solve/key_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "board/make_move.h"
#include "board/move_text.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "search/position_count.h"
#include "solve/solve_driver.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr Square kKingHome[kCastlingRights] = {4, 4, 60, 60};
constexpr Square kRookHome[kCastlingRights] = {7, 0, 63, 56};
constexpr PieceCode kKingCode[kCastlingRights] = {WHITE_KING, WHITE_KING, BLACK_KING, BLACK_KING};
constexpr PieceCode kRookCode[kCastlingRights] = {WHITE_ROOK, WHITE_ROOK, BLACK_ROOK, BLACK_ROOK};
constexpr char kRightLetters[] = "KQkq";
constexpr int kMaxKeySearchThreads = 64;

bool KingAndRookAtHome(const uint8_t* squares, int right)
{
    return squares[kKingHome[right]] == kKingCode[right] && squares[kRookHome[right]] == kRookCode[right];
}

// Raises the stop of the problem and of its thread once the deadline has passed, and again
// every few milliseconds until the solve ends, since a new run starts from a cleared state.
class TDeadlineWatch {
public:
    TDeadlineWatch(uint64_t deadline, TChessProblem& problem)
    {
        // The start board stays for the whole solve, but its node is rewritten while the solve
        // runs: the start thread's data are taken once, here.
        TThreadAnalysisData* startData = problem.GetStartBoard() ? problem.GetStartBoard()->analysisData : nullptr;
        m_hThread = platform::Thread::Start(
            [this, deadline, &problem, startData] {
                std::unique_lock lock(m_csFinished);
                while (!m_bFinished) {
                    if (platform::TickCount() >= deadline) {
                        m_bFired.store(true, std::memory_order_relaxed);
                        problem.m_ctl.StopAll();
                        if (startData)
                            startData->m_ucStopState.store(kCancelMark, std::memory_order_relaxed);
                    }
                    m_cvWake.wait_for(lock, std::chrono::milliseconds(5));
                }
            },
            64 * 1024, platform::kPriorityNormal);
    }
    ~TDeadlineWatch() { Finish(); }
    TDeadlineWatch(const TDeadlineWatch&) = delete;
    TDeadlineWatch& operator=(const TDeadlineWatch&) = delete;

    // Ends the watch; answers whether the deadline passed while it ran.
    bool Finish()
    {
        {
            std::lock_guard lock(m_csFinished);
            m_bFinished = true;
        }
        m_cvWake.notify_all();
        if (m_hThread) {
            m_hThread->Join();
            m_hThread.reset();
        }
        return m_bFired.load(std::memory_order_relaxed);
    }

private:
    std::mutex m_csFinished;
    std::condition_variable m_cvWake;
    bool m_bFinished = false;
    std::atomic<bool> m_bFired{false};
    std::unique_ptr<platform::Thread> m_hThread;
};

// FindKeys's en-passant case: the en-passant field stands for Black's double step, which the line
// plays before the task's position; answers the square the pawn came from.
Square DoubleStepOrigin(const TKeySearchPosition& position)
{
    const Square over = position.enPassant;
    if (over >= 64 || RankOf(over) != 5)
        throw std::runtime_error("en-passant square is not on the sixth rank");
    const Square from = static_cast<Square>(over + 8), to = static_cast<Square>(over - 8);
    if (position.squares[to] != BLACK_PAWN || position.squares[over] != 0 || position.squares[from] != 0)
        throw std::runtime_error("en-passant field " + SquareText(over) + " without a black pawn that just moved " +
            SquareText(from) + "-" + SquareText(to));
    return from;
}

}  // namespace

TKeySearchPosition KeySearchPositionFromSquares(const uint8_t (&squares)[64], int mateMoves)
{
    TKeySearchPosition position;
    std::copy(std::begin(squares), std::end(squares), position.squares);
    for (int right = 0; right < kCastlingRights; ++right)
        position.castling[right] = KingAndRookAtHome(squares, right);
    position.mateMoves = mateMoves;
    return position;
}

std::string LongAlgebraicText(const TMove& move)
{
    std::string text = SquareText(move.from) + SquareText(move.to);
    switch (move.Promotion()) {
    case KIND_QUEEN: text += 'q'; break;
    case KIND_ROOK: text += 'r'; break;
    case KIND_BISHOP: text += 'b'; break;
    case KIND_KNIGHT: text += 'n'; break;
    default: break;
    }
    return text;
}

TKeySearchResult FindKeys(const TKeySearchPosition& position, const TKeySearchLimits& limits)
{
    if (position.mateMoves < 1 || 2 * position.mateMoves > kMaxHalfMoves)
        throw std::runtime_error("mate length out of range: " + std::to_string(position.mateMoves));
    for (int right = 0; right < kCastlingRights; ++right)
        if (position.castling[right] && !KingAndRookAtHome(position.squares, right))
            throw std::runtime_error(std::string("castling right ") + kRightLetters[right] +
                " given, but king and rook are not on their home squares");
    const uint64_t start = platform::TickCount();
    const auto taskHalfMoves = static_cast<uint16_t>(2 * position.mateMoves - 1);

    // A problem with a start board of its own for its threads (a root board for two or more):
    //    the line's first node. With an en-passant field it is the position before Black's double
    //    step.
    const auto threads = static_cast<uint8_t>(std::clamp<int>(limits.threads, 1, kMaxKeySearchThreads));
    TChessProblem problem;
    problem.m_chThreadsOption = static_cast<int8_t>(threads);
    problem.m_byLevels = std::max<uint8_t>(limits.levels, 1);
    problem.m_byRequestedMode = limits.firstKeyOnly ? RM_FIRSTSOLUTION : RM_ALLSOLUTIONS;
    problem.RebuildStartBoard(threads);
    problem.SetMateMoves(position.mateMoves);
    problem.m_regSolved.SetFileless(true);
    problem.m_regTemporary.SetCapacity(1u << 20);
    TChessboard& first = *problem.PrepareAnalysisData();
    std::copy(std::begin(position.squares), std::end(position.squares), first.squares);
    const bool doubleStep = position.enPassant != kNoSquare;
    Square origin = kNoSquare;
    if (doubleStep) {
        origin = DoubleStepOrigin(position);
        first.squares[origin] = BLACK_PAWN;
        first.squares[position.enPassant - 8] = 0;
    }
    try {
        SetUpPosition(first, true);
    } catch (const ChessException& e) {
        throw std::runtime_error("illegal position: " + e.Message());
    }
    first.problem = &problem;
    first.parent = nullptr;
    problem.m_bNoMoveVerdicts = limits.moveVerdicts ? 0 : 1;
    problem.m_bPlainReplyLists = limits.plainReplyLists ? 1 : 0;
    problem.m_byPlainWhiteOrdering = limits.plainWhiteOrdering;
    if (limits.safeMode || limits.exact)
        problem.m_wFlags |= PF_SAFEMODE;
    problem.m_bRootSetGiven = limits.exact || limits.heuristics != 0 ? 1 : 0;
    problem.m_nGivenRootSet = limits.exact ? 0 : limits.heuristics;
    problem.m_bPassWithoutHeuristicsOnly = limits.exact ? 1 : 0;
    first.taskHalfMoves = taskHalfMoves;
    first.halfMovesLeft = static_cast<uint16_t>(taskHalfMoves + (doubleStep ? 1 : 0));

    // The task's root: the start board. With the double step, the start board takes the
    //    position after it, and the first node becomes a node of its own above the start board.
    std::deque<TChessboard> before;
    TChessboard* top = &first;
    if (doubleStep) {
        if (IsCheckCode(first.whiteKingCheck))
            throw std::runtime_error("en-passant field " + SquareText(position.enPassant) +
                ": White would have been in check before Black's double step");
        TChessboard& child = NextNodeSlot(first);
        TMove step = MakeMove(origin, static_cast<Square>(position.enPassant - 8));
        if (MakeBlackMoveReplay(child, step) == kMoveRefused)
            throw std::runtime_error(
                "en-passant field " + SquareText(position.enPassant) + ": Black's double step would have been illegal");
        top = &before.emplace_back(first);
        first = child;
        first.parent = top;
    }
    if (IsCheckCode(first.blackKingCheck))
        throw std::runtime_error("Black is in check with White to move");

    // A castling right the text leaves out while king and rook stand at home is taken away
    //    by a move onto the rook's home square before the line's first node: each such move is
    //    a node of its own above it, with the same position.
    const TChessboard lineStart = *top;
    for (int right = 0; right < kCastlingRights; ++right) {
        if (position.castling[right] || !KingAndRookAtHome(position.squares, right))
            continue;
        TChessboard& above = before.emplace_back(lineStart);
        above.parent = nullptr;
        above.halfMovesLeft = static_cast<uint16_t>(top->halfMovesLeft + 1);
        top->parent = &above;
        top->lastMove = MakeMove(kRookHome[right], kRookHome[right]);
        top = &above;
    }

    // The solve, with the problem's root threads, without a window.
    std::unique_ptr<TDeadlineWatch> watch;
    if (limits.timeoutMs != 0)
        watch = std::make_unique<TDeadlineWatch>(start + limits.timeoutMs, problem);
    TSolveResult solutions;
    SolveProblem(problem, solutions, nullptr, nullptr, false, nullptr, 0, false, nullptr);
    TKeySearchResult result;
    result.timedOut = watch && watch->Finish();
    result.keys = solutions.moves;
    result.nodes = problem.m_ullPositionCount.load(std::memory_order_relaxed);
    result.registerElements = LastSolveRegisterElements();
    result.orderingCalls = problem.m_ullOrderingCalls.load(std::memory_order_relaxed);
    result.candidateEvaluations = problem.m_ullCandidateEvaluations.load(std::memory_order_relaxed);
    result.quickMode = problem.m_bQuickModeOff.load(std::memory_order_relaxed) == 0;
    result.passes = problem.m_passLog.Entries();

    std::sort(result.keys.begin(), result.keys.end(),
        [](const TMove& a, const TMove& b) { return LongAlgebraicText(a) < LongAlgebraicText(b); });
    result.keys.erase(std::unique(result.keys.begin(), result.keys.end(),
                          [](const TMove& a, const TMove& b) { return a.Equals(b); }),
        result.keys.end());
    return result;
}
