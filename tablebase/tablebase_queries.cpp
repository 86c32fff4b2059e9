#include "tablebase/tablebase_queries.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "board/chessboard.h"
#include "platform/debug_out.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "tablebase/tablebase_client.h"

std::atomic<uint32_t> TablebaseQueriesInFlight{0};

namespace {

// The fullmove number written into the keys of queried positions.
constexpr uint16_t kQueryMoveNumber = 64;

bool IsTablebaseUseOn(const TChessboard& node)
{
    return NodeOptions(node).LichessLevels >= 0 || (node.problem && node.problem->m_shLichessLevels > 0);
}

// Held by the one query that runs; the others wait for it on their own threads.
std::atomic<uint8_t> g_ucQueryGate{0};

void TakeQueryGate()
{
    uint8_t expected = 0;
    while (!g_ucQueryGate.compare_exchange_weak(expected, 1, std::memory_order_acq_rel)) {
        expected = 0;
        std::this_thread::yield();
    }
}

// Ends a query: the gate opens, then the count drops, so that a wait for the count also sees the
// gate free.
void ReleaseQueryCount()
{
    g_ucQueryGate.store(0, std::memory_order_release);
    TablebaseQueriesInFlight.fetch_sub(1, std::memory_order_acq_rel);
}

std::string StartPathOf(const TChessboard& node, const uint8_t* startSquares)
{
    if (startSquares)
        return LichessPathOf(startSquares);
    const TChessboard* start = node.problem ? node.problem->GetStartBoard() : nullptr;
    return start ? LichessPathOf(*start) : std::string();
}

}  // namespace

void EnterTablebaseQueryGate()
{
    TablebaseQueriesInFlight.fetch_add(1, std::memory_order_acq_rel);
    TakeQueryGate();
}

void WaitForTablebaseQueriesToEnd()
{
    while (TablebaseQueriesInFlight.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

uint8_t QueryTablebase(std::string key, const std::string& lichessPath, TTablebaseReport report, int16_t lichessLevels)
{
    // Switched off: no report.
    if (lichessLevels < 0) {
        ReleaseQueryCount();
        return kTablebaseQueryNoAnswer;
    }
    uint8_t result = kTablebaseQueryNoAnswer;
    try {
        // The key has '_' for blanks.
        std::replace(key.begin(), key.end(), ' ', '_');
        // A known or asked position ends here; otherwise a placeholder marks it as asked.
        bool known = false;
        {
            std::lock_guard lock(SavedTablebaseDataLock);
            if (FindSavedTablebaseEntry(key, SavedTablebaseData) != SavedTablebaseData.end())
                known = true;
            else
                SavedTablebaseData[key] = TTablebaseReply{};
        }
        if (known) {
            result = kTablebaseQueryKnown;
        } else {
            // The request; a refused answer leaves the placeholder.
            std::string reason;
            TTablebaseReply reply = ParseTablebaseReply(key, nullptr, &reason);
            if (!IsValidTablebaseReply(reply, false)) {
                platform::DebugOut("Tablebase answer for " + key +
                    " refused: " + (reason.empty() ? std::string("values out of range") : reason));
                std::this_thread::yield();
            } else {
                // Stored, then appended to the file without the store lock.
                {
                    std::lock_guard lock(SavedTablebaseDataLock);
                    SavedTablebaseData[key] = reply;
                }
                if (!lichessPath.empty())
                    SaveTablebaseData(key, reply, lichessPath);
                result = kTablebaseQueryAnswered;
            }
        }
    } catch (const std::exception& e) {
        // An allocation failure or the like ends the query without an answer.
        platform::DebugOut("Tablebase query for " + key + " failed: " + e.what());
        result = kTablebaseQueryNoAnswer;
    }
    // The report, then the count.
    if (report) {
        try {
            report(key, static_cast<int8_t>(result));
        } catch (...) {
            platform::DebugOut("Tablebase report for " + key + " failed");
        }
    }
    ReleaseQueryCount();
    return result;
}

void QueryTablebaseForNode(const TChessboard& node)
{
    if (!IsTablebaseUseOn(node) || MenOnBoard(node) > kMaxTablebaseQueryMen)
        return;
    EnterTablebaseQueryGate();
    std::string key, path;
    try {
        key = TablebaseKey(node, kQueryMoveNumber);
        path = StartPathOf(node, nullptr);
    } catch (...) {
        ReleaseQueryCount();
        return;
    }
    QueryTablebase(std::move(key), path, nullptr, NodeOptions(node).LichessLevels);
}

bool StartTablebaseQueryThread(const TChessboard& board, TTablebaseReport report, int16_t lichessLevels,
    const uint8_t* startSquares)
{
    // A switched-off tablebase would end the query at once without a report.
    if (lichessLevels < 0 || MenOnBoard(board) > kMaxTablebaseQueryMen)
        return false;
    // Counted at once, so that a wait for the queries sees this one; the gate is taken on the
    // query's own thread: the caller (the window) never waits for another query's answer.
    TablebaseQueriesInFlight.fetch_add(1, std::memory_order_acq_rel);
    try {
        std::string key = TablebaseKey(board, kQueryMoveNumber);
        std::string path = StartPathOf(board, startSquares);
        // A thread of its own: the HTTP library's thread state goes when the query ends.
        platform::StartThread(
            [key = std::move(key), path = std::move(path), report, lichessLevels]() mutable {
                TakeQueryGate();
                QueryTablebase(std::move(key), path, report, lichessLevels);
            },
            platform::kDefaultStackBytes, false)
            ->Detach();
        return true;
    } catch (const std::exception& e) {
        // No thread: the count goes back and the caller hears of it by the answer.
        platform::DebugOut(std::string("Tablebase query thread not started: ") + e.what());
        // The gate was never taken: only the count goes back.
        TablebaseQueriesInFlight.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
}

bool TablebaseMovesByScore(const TTablebaseReply* reply, TTablebaseScoreMap& scores, const TChessboard& node)
{
    if (!reply || reply->moveCount < 0)
        return false;
    const bool whiteToMove = node.IsWhiteToMove();
    for (const TTablebaseMove& m : reply->moves)
        scores[TablebaseMoveScore(m, whiteToMove)].insert({m.from, m.to, m.promotion, m.dtz});
    return true;
}

int FilterMovesByTablebase(const TChessboard& node, TMove* moves, int count, const TTablebaseScoreMap& scores)
{
    std::set<TTablebaseScoredMove> collected;
    for (const auto& [score, set] : scores) {
        if ((score > 0 && (score == kTablebaseWinUnknownDistance || score <= node.halfMovesLeft)) ||
            score == kTablebaseUnknownDtm)
            collected.insert(set.begin(), set.end());
    }
    if (collected.empty())
        return count;
    // An answer that names none of the list's moves removes nothing: the list must not empty.
    const bool anyListed = std::any_of(moves, moves + count, [&](const TMove& m) {
        return collected.count({m.from, m.to, m.Promotion(), 0}) != 0;
    });
    if (!anyListed)
        return count;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        const auto it = collected.find({m.from, m.to, m.Promotion(), 0});
        if (it == collected.end())
            continue;
        moves[kept] = m;
        moves[kept].score = it->dtz;
        ++kept;
    }
    return kept;
}

bool HasTablebaseDistance(const TTablebaseScoreMap& scores)
{
    for (const auto& [score, set] : scores) {
        if (score != 0 && score != kTablebaseWinUnknownDistance && score != kTablebaseUnknownDtm && score != -32767)
            return true;
    }
    return false;
}
