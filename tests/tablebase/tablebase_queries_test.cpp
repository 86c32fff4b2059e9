/*
 * Drives tablebase queries through a fake transport that counts requests, can hold them open and
 * answers with a body chosen by the test. The tests follow a query from its position key through
 * the request to the saved reply, the file and the report callback, and check that a position is
 * asked once and that requests do not overlap. TablebaseQueriesInFlight ties caller and query
 * together: the caller counts a query in and the query counts itself out. The last tests need no
 * transport; they turn a reply into a score map and use it to filter a move list.
 */
#include "tablebase/tablebase_queries.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/thread.h"
#include "problems/program_options.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "tablebase/tablebase_client.h"

namespace {

// These counters are atomic because query threads change them while the test thread reads them.
std::atomic<int> g_requests{0};
std::atomic<int> g_concurrent{0};
std::atomic<int> g_mostConcurrent{0};
std::atomic<bool> g_holdRequest{false};
std::string g_body;  // set before any query runs
// Written by the fake transport without a lock, so it relies on requests running one at a time;
// the tests read it after the query has returned.
std::string g_lastUrl;

TTablebaseFetch FakeTransport(const std::string& url, long, long, size_t)
{
    const int now = ++g_concurrent;
    int most = g_mostConcurrent.load();
    // Raises the maximum without a lock. A failed exchange reloads most, and the loop ends once
    // this thread has stored its value or another has stored one at least as high.
    while (now > most && !g_mostConcurrent.compare_exchange_weak(most, now)) {
    }
    // Counted before the hold below, so a test that sees the count rise knows that the request is
    // under way and still unanswered.
    ++g_requests;
    g_lastUrl = url;
    while (g_holdRequest.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --g_concurrent;
    TTablebaseFetch fetch;
    fetch.ok = true;
    fetch.body = g_body;
    return fetch;
}

// The single move d1d7 has to be legal in the position asked, or the query refuses the answer. A
// test that expects an answered query therefore needs a queen or rook on d1 with a free d-file.
const char* kAnswer = R"({"wdl":2,"dtm":5,"dtz":1,"moves":[{"uci":"d1d7","wdl":-2,"dtm":-4,"dtz":3}]})";

std::atomic<int> g_reports{0};
std::atomic<int> g_lastReport{-1};
void CountReport(const std::string&, int8_t result)
{
    // The result is stored before the count goes up, so a test that waits for the count then reads
    // the result belonging to it.
    g_lastReport = result;
    ++g_reports;
}

// Puts the fake transport, an empty store and a known level setting in place for each test, and
// restores the process-wide ones afterwards.
class TablebaseQueriesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = InstallTablebaseTransport(&FakeTransport);
        // A position saved by an earlier test would be answered as known and send no request.
        ClearSavedTablebaseData();
        g_requests = 0;
        g_reports = 0;
        g_mostConcurrent = 0;
        g_body = kAnswer;
        m_levels = LichessLevels;
        LichessLevels = 1;
    }
    void TearDown() override
    {
        // Must come first: a query thread still running would otherwise find the transport changed
        // or save its reply after the store was cleared. A test that holds requests has to release
        // them before it gets here, or this wait does not end.
        WaitForTablebaseQueriesToEnd();
        InstallTablebaseTransport(m_previous);
        ClearSavedTablebaseData();
        LichessLevels = m_levels;
    }
    TTablebaseTransport m_previous = nullptr;
    int16_t m_levels = 0;
};

}  // namespace

TEST_F(TablebaseQueriesTest, AsksOncePerPositionAndSavesTheAnswer)
{
    ScratchDir dir;
    const std::string path = dir.File("q.lichess");
    // QueryTablebase counts down once on its way out, so a direct caller has to count the query in
    // first. It is set again before the second call for the same reason.
    TablebaseQueriesInFlight = 1;
    EXPECT_EQ(QueryTablebase("4k3/8/8/8/8/8/8/3QK3 w - - 0 64", path, &CountReport), kTablebaseQueryAnswered);
    EXPECT_EQ(g_lastUrl,
        kDefaultTablebaseBaseUrl + std::string("standard?fen=4k3%2F8%2F8%2F8%2F8%2F8%2F8%2F3QK3_w_-_-_0_64"));
    TablebaseQueriesInFlight = 1;
    // The final number differs, 12 instead of 64, and the key has underscores for blanks, yet it
    // is the same position. The call is answered from the store, and it still reports to the
    // callback, which makes two reports for one request.
    EXPECT_EQ(QueryTablebase("4k3/8/8/8/8/8/8/3QK3_w_-_-_0_12", path, &CountReport), kTablebaseQueryKnown);
    EXPECT_EQ(TablebaseQueriesInFlight.load(), 0u);
    EXPECT_EQ(g_requests.load(), 1);
    EXPECT_EQ(g_reports.load(), 2);
    // Emptying the store first proves that the reply comes back from the file and not from memory.
    ClearSavedTablebaseData();
    EXPECT_TRUE(LoadTablebaseData(path));
    const auto saved = FindSavedTablebaseReply("4k3/8/8/8/8/8/8/3QK3_w_-_-_0_64");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->moveCount, 1);
}

TEST_F(TablebaseQueriesTest, RefusedAnswerKeepsThePositionAsked)
{
    // A body cut short, one that is not JSON, and one that is well-formed but holds no result. All
    // three must end the same way. The empty path and the null callback are accepted too.
    for (const char* body : {"{\"wdl\":", "<html>500</html>", R"({"wdl":null,"dtm":null,"moves":[]})"}) {
        SCOPED_TRACE(body);
        ClearSavedTablebaseData();
        g_requests = 0;
        g_body = body;
        TablebaseQueriesInFlight = 1;
        EXPECT_EQ(QueryTablebase("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", "", nullptr), kTablebaseQueryNoAnswer);
        TablebaseQueriesInFlight = 1;
        EXPECT_EQ(QueryTablebase("8/8/8/8/8/8/8/K1k5_w_-_-_0_64", "", nullptr), kTablebaseQueryKnown);
        EXPECT_EQ(g_requests.load(), 1);
        EXPECT_EQ(TablebaseQueriesInFlight.load(), 0u);
        const auto placeholder = FindSavedTablebaseReply("8/8/8/8/8/8/8/K1k5_w_-_-_0_1");
        ASSERT_TRUE(placeholder.has_value());
        // The count of -1 tells a position that was asked in vain from one with a saved answer, so
        // code that finds an entry must still check it.
        EXPECT_EQ(placeholder->moveCount, -1);
    }
}

// An answer that names moves the position does not have is another position's: it is refused
// whole, stored nowhere, and the position stays asked. The same answer with the position's own
// moves is taken.
TEST_F(TablebaseQueriesTest, AnswerWithAMoveNotLegalInThePositionIsRefused)
{
    // The rook stands on d2 and the king on a1, so h1h8 starts from an empty square, while d2d7
    // and a1b1 are legal.
    const struct {
        const char* name;
        const char* moves;
        uint8_t result;
        int16_t count;
    } cases[] = {
        {"OtherPosition", R"({"uci":"h1h8","wdl":-2,"dtm":-22},{"uci":"e6e7","wdl":-2,"dtm":-22})",
            kTablebaseQueryNoAnswer, -1},
        {"OwnMoves", R"({"uci":"d2d7","wdl":-2,"dtm":-22},{"uci":"a1b1","wdl":-2,"dtm":-24})", kTablebaseQueryAnswered,
            2},
    };
    const std::string key = "6k1/8/8/8/8/8/3R4/K7_w_-_-_0_64";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.File("r.lichess");
        ClearSavedTablebaseData();
        g_body = std::string(R"({"wdl":2,"dtm":23,"dtz":1,"moves":[)") + c.moves + "]}";
        TablebaseQueriesInFlight = 1;
        EXPECT_EQ(QueryTablebase(key, path, nullptr), c.result);
        EXPECT_EQ(TablebaseQueriesInFlight.load(), 0u);
        const auto stored = FindSavedTablebaseReply(key);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->moveCount, c.count);
        // The path lies in a fresh directory each round, so the file can exist only if this
        // round's query wrote it.
        EXPECT_EQ(std::filesystem::exists(path), c.count >= 0);
    }
}

TEST_F(TablebaseQueriesTest, NodeQueriesAskAtMostSevenMen)
{
    // The first row has exactly seven men counting both kings, the second adds a knight and makes
    // eight, which sends no request but still leaves the in-flight count at 0.
    const struct {
        const char* pieces;
        int requests;
    } cases[] = {
        {"Ke1 Qd1 Ra1 Rh1 Nb1 ke8 pa7", 1},
        {"Ke1 Qd1 Ra1 Rh1 Nb1 Ng1 ke8 pa7", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieces);
        g_requests = 0;
        TestPosition p(c.pieces, {.halfMoves = 5, .task = 5, .problem = true});
        QueryTablebaseForNode(p.Node());
        EXPECT_EQ(g_requests.load(), c.requests);
        EXPECT_EQ(TablebaseQueriesInFlight.load(), 0u);
    }
    // The eight-man row sent nothing, so this is still the URL of the first row. King on e1 and
    // rooks on a1 and h1 give the castling part KQ.
    EXPECT_TRUE(g_lastUrl.ends_with("_w_KQ_-_0_64")) << g_lastUrl;
}

TEST_F(TablebaseQueriesTest, SwitchedOffNodeQueryCountsItselfInAndOut)
{
    // The problem's own level of 2 does not switch the query back on. The refused thread start
    // must also undo its count, or a later wait for the queries to end would hang.
    LichessLevels = -1;
    TestPosition p("Ke1 Qd1 ke8", {.halfMoves = 5, .task = 5, .problem = true});
    p.Problem().m_shLichessLevels = 2;
    QueryTablebaseForNode(p.Node());
    EXPECT_EQ(g_requests.load(), 0);
    EXPECT_EQ(TablebaseQueriesInFlight.load(), 0u);
    EXPECT_FALSE(StartTablebaseQueryThread(p.Node(), &CountReport));
    EXPECT_EQ(TablebaseQueriesInFlight.load(), 0u);
}

TEST_F(TablebaseQueriesTest, ThreadQueryReportsOnceAndReleasesTheCount)
{
    TestPosition p("Ke1 Qd1 ke8", {.halfMoves = 5, .task = 5, .problem = true});
    g_holdRequest = true;
    ASSERT_TRUE(StartTablebaseQueryThread(p.Node(), &CountReport));
    // Waits until the thread is inside the transport; only then is the in-flight count of 1
    // certain to describe a running request.
    while (g_requests.load() == 0)
        std::this_thread::yield();
    // While the request runs the position is asked already: a second query answers at once.
    EXPECT_EQ(TablebaseQueriesInFlight.load(), 1u);
    g_holdRequest = false;
    WaitForTablebaseQueriesToEnd();
    // The report is awaited by itself, because the end of the queries is not taken as proof that
    // the callback has run.
    while (g_reports.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(g_lastReport.load(), kTablebaseQueryAnswered);
    TablebaseQueriesInFlight = 1;
    EXPECT_EQ(QueryTablebase(TablebaseKey(p.Node(), 64), "", &CountReport), kTablebaseQueryKnown);
    EXPECT_EQ(g_reports.load(), 2);
    EXPECT_EQ(g_requests.load(), 1);
}

// The window starts a query while another one waits for its answer: the start returns at once,
// counted in, and the new query waits for the gate on its own thread. (Should the start wait,
// a watcher ends the held request after ten seconds, so that the test fails rather than hangs.)
TEST_F(TablebaseQueriesTest, ThreadQueryStartsWithoutWaitingForTheRunningOne)
{
    TestPosition first("Ke1 Qd1 ke8", {.halfMoves = 5, .task = 5, .problem = true});
    TestPosition second("Ke1 Rd1 ke8", {.halfMoves = 5, .task = 5, .problem = true});
    g_holdRequest = true;
    ASSERT_TRUE(StartTablebaseQueryThread(first.Node(), &CountReport));
    while (g_requests.load() == 0)
        std::this_thread::yield();
    std::atomic<bool> started{false};
    auto watcher = platform::StartOwnThread([&started] {
        for (int i = 0; i < 1000 && !started.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        g_holdRequest = false;
    });
    ASSERT_TRUE(StartTablebaseQueryThread(second.Node(), &CountReport));
    // Read before started is set, since the watcher drops the hold as soon as it sees that flag;
    // the other way round, a prompt start could look like a late one.
    const bool stillHeld = g_holdRequest.load();
    started = true;
    EXPECT_TRUE(stillHeld) << "the start waited for the running query";
    EXPECT_EQ(g_requests.load(), 1);
    EXPECT_EQ(TablebaseQueriesInFlight.load(), 2u);
    // The watcher uses started by reference, so it must have ended before that variable goes out
    // of scope.
    watcher->Join();
    WaitForTablebaseQueriesToEnd();
    while (g_reports.load() < 2)
        std::this_thread::yield();
    EXPECT_EQ(g_requests.load(), 2);
    EXPECT_EQ(g_mostConcurrent.load(), 1);
}

TEST_F(TablebaseQueriesTest, ConcurrentQueriesRunOneAtATime)
{
    const char* positions[] = {"Ke1 Qd1 ke8", "Ke1 Rd1 ke8", "Ke1 Qd2 ke8", "Ke1 Qd3 ke8"};
    // The threads refer to the elements of this vector, so it must be complete before the first
    // one starts and outlive the joins.
    std::vector<std::unique_ptr<TestPosition>> nodes;
    for (const char* text : positions)
        nodes.push_back(
            std::make_unique<TestPosition>(text, PositionOptions{.halfMoves = 5, .task = 5, .problem = true}));
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int round = 0; round < 3; ++round) {
        for (auto& node : nodes)
            threads.push_back(platform::StartOwnThread([&node] { QueryTablebaseForNode(node->Node()); }));
    }
    for (const auto& t : threads)
        t->Join();
    // Twelve threads ask four positions three times each. With the queen on d2 or d3 the move d1d7
    // of the answer is not legal and the answer is refused, yet the position stays asked, so it
    // too costs one request.
    EXPECT_EQ(g_requests.load(), 4);
    EXPECT_EQ(g_mostConcurrent.load(), 1);
    EXPECT_EQ(TablebaseQueriesInFlight.load(), 0u);
}

namespace {

// Builds a reply from move text, result and distance. The dtz runs up from 10 in list order, so a
// test can tell from a sort key which entry it came from.
TTablebaseReply MovesReply(std::vector<std::tuple<const char*, int8_t, int16_t>> moves)
{
    TTablebaseReply r;
    r.result = 1;
    r.dtm = 5;
    uint8_t dtz = 10;
    for (const auto& [uci, result, dtm] : moves) {
        TTablebaseMove m{};
        m.from = String2Field(std::string_view(uci).substr(0, 2));
        m.to = String2Field(std::string_view(uci).substr(2, 2));
        m.result = result;
        m.SetDtm(dtm);
        m.dtz = dtz++;
        r.moves.push_back(m);
    }
    r.moveCount = static_cast<int16_t>(r.moves.size());
    return r;
}

}  // namespace

TEST(FilterMovesByTablebase, KeepsMovesThatMateInTime)
{
    TChessboard node = BoardOf("Ke1 Qd1 ke8", {.halfMoves = 5, .task = 5});
    TMove moves[] = {MoveFromText("d1d7"), MoveFromText("d1d6"), MoveFromText("d1h5"), MoveFromText("e1e2")};
    // dtm -4 after White's move: score 5, kept; dtm -6: score 7, too slow; unknown: kept.
    const TTablebaseReply reply =
        MovesReply({{"d1d7", -1, -4}, {"d1d6", -1, -6}, {"d1h5", -2, kTablebaseUnknownDtm}, {"e1e2", 0, 0}});
    TTablebaseScoreMap scores;
    // The map's key is the score of a move: a distance of -4 for the opponent gives 5 and -6 gives
    // 7. The unknown distance keeps -32768 as its key and the draw gets 0.
    ASSERT_TRUE(TablebaseMovesByScore(&reply, scores, node));
    EXPECT_TRUE(scores.count(5) && scores.count(7) && scores.count(-32768) && scores.count(0));
    EXPECT_TRUE(HasTablebaseDistance(scores));
    EXPECT_EQ(FilterMovesByTablebase(node, moves, 4, scores), 2);
    // Kept moves close up at the front in their old order, and just the returned number of entries
    // counts. The sort keys 10 and 12 belong to the first and third entry of the reply.
    EXPECT_EQ(MoveTexts(moves, 2), (std::vector<std::string>{"d1d7", "d1h5"}));
    EXPECT_EQ(moves[0].score, 10);  // the dtz becomes the sort key
    EXPECT_EQ(moves[1].score, 12);
}

TEST(FilterMovesByTablebase, LeavesTheListWhenNothingQualifies)
{
    TChessboard node = BoardOf("Ke1 Qd1 ke8", {.halfMoves = 5, .task = 5});
    TMove moves[] = {MoveFromText("d1d6"), MoveFromText("e1e2")};
    const TTablebaseReply reply = MovesReply({{"d1d6", -1, -6}, {"e1e2", 0, 0}});
    TTablebaseScoreMap scores;
    ASSERT_TRUE(TablebaseMovesByScore(&reply, scores, node));
    // Here 7 is too slow and 0 is no mate, so nothing would be left. The filter then returns the
    // full count and leaves the order alone, because an empty list would leave the search without
    // a move.
    EXPECT_EQ(FilterMovesByTablebase(node, moves, 2, scores), 2);
    EXPECT_EQ(MoveTexts(moves, 2), (std::vector<std::string>{"d1d6", "e1e2"}));
    TTablebaseReply failed;
    EXPECT_FALSE(TablebaseMovesByScore(&failed, scores, node));
    EXPECT_FALSE(TablebaseMovesByScore(nullptr, scores, node));
    // A draw, both extreme scores and the unknown value say nothing about how far a mate is, so a
    // map with these keys alone has no distance to filter by.
    TTablebaseScoreMap onlyUnknownDistances{{0, {}}, {32767, {}}, {-32767, {}}, {-32768, {}}};
    EXPECT_FALSE(HasTablebaseDistance(onlyUnknownDistances));
}
