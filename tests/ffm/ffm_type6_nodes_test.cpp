// The FfmType 6 ("#2+") nodes' own examples, run on every instance of FfmType 6 and, where the
// rule is the template's, of FfmType 5 too: the probe chosen by the bound and the depth, the
// steering requests at the node's ply and above it, and the doubtful line of an empty list.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "board/heuristics_key.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "platform/spin_flag.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "search/search_control.h"
#include "support/ffm_moves_log_capture.h"
#include "support/ffm_node_instances.h"
#include "support/ffm_search_harness.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

std::vector<TFfmNodeInstance> InstancesOfSixAndFive()
{
    std::vector<TFfmNodeInstance> out = FfmNodeInstancesOfType(6);
    for (const TFfmNodeInstance& row : FfmNodeInstancesOfType(5))
        out.push_back(row);
    return out;
}

// The probe a node asks first, stopped as it starts: with a bound of at most 15 half-moves the
// mate within min(bound - 2, half-moves left, 11); otherwise by the depth.
struct ProbeCase {
    const char* name;
    uint16_t halfMoves;
    uint16_t budget;
    int16_t depth;  // only the instances of this depth; 0: every one
    FfmProbe probe;
    uint16_t plies;
};

const ProbeCase kProbes[] = {
    {"BudgetFourThirteenLeft", 13, 4, 0, FfmProbe::MateWithinPlies, 5},
    {"BudgetEightThirteenLeft", 13, 8, 0, FfmProbe::MateWithinPlies, 11},
    {"BudgetEightNineLeft", 9, 8, 0, FfmProbe::MateWithinPlies, 9},
    {"DepthElevenNineLeft", 9, kFfmWorkerBudget, 11, FfmProbe::Depth11, 9},
    {"DepthElevenThirteenLeft", 13, kFfmWorkerBudget, 11, FfmProbe::Depth11, 11},
    {"DepthNineNineLeft", 9, kFfmWorkerBudget, 9, FfmProbe::Depth9, 9},
    {"DepthNineElevenLeft", 11, kFfmWorkerBudget, 9, FfmProbe::Depth11, 11},
};

TEST_F(FfmSearchTest, TypeSixAndFiveChooseTheProbeByBoundAndDepth)
{
    g_bStopAtProbe = true;
    for (const TFfmNodeInstance& row : InstancesOfSixAndFive()) {
        for (const ProbeCase& c : kProbes) {
            if (c.depth != 0 && c.depth != row.tuple.m_shLookForQuickerMateDepth)
                continue;
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + c.name);
            g_vSeen.clear();
            TestPosition p(kNoMate, {.halfMoves = c.halfMoves, .task = 21, .problem = true});
            EXPECT_THROW(row.search(p.Node(), c.budget), ProbeStopped);
            const std::vector<Seen> probes = Events(FfmSearchEvent::Probe);
            ASSERT_EQ(probes.size(), 1u);
            EXPECT_EQ(probes[0].probe, c.probe);
            EXPECT_EQ(probes[0].plies, c.plies);
        }
    }
}

// The nodes below the searched one answer no mate and may act on the control block.
const TChessboard* g_pTop = nullptr;
std::vector<TMove> g_vBelow;  // the candidate above each node below
std::function<void(TChessboard& below)> g_fnBelow;

int8_t BelowScript(const TFfmSearchTuple& /*tuple*/, TChessboard& node, uint16_t /*budget*/)
{
    if (&node == g_pTop)
        return -1;
    g_vBelow.push_back(node.parent->lastMove);
    if (g_fnBelow)
        g_fnBelow(node);
    return 0;
}

class FfmTypeSixSteeringTest : public FfmSearchTest {
protected:
    void SetUp() override
    {
        FfmSearchTest::SetUp();
        if (IsSkipped())
            return;
        m_pfnScript = SetFfmSearchScript(&BelowScript);
    }
    void TearDown() override
    {
        SetFfmSearchScript(m_pfnScript);
        g_pTop = nullptr;
        g_fnBelow = nullptr;
        g_vBelow.clear();
        FfmSearchTest::TearDown();
    }

    // A node of `halfMoves` left, handed `moves` as a worker gets them.
    void Prepare(TestPosition& p, const std::vector<const char*>& moves)
    {
        TChessboard& node = p.Node();
        node.heuristics = SH_FINDFORCEDMATE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        g_pTop = &node;
        g_vBelow.clear();
        g_fnBelow = nullptr;
        m_vHanded.clear();
        for (const char* m : moves)
            m_vHanded.push_back(MoveFromText(m));
        TThreadAnalysisData& data = p.Data();
        data.m_ucHandOverMode = 2;
        data.m_ucHandedMoveCount = static_cast<uint8_t>(m_vHanded.size());
        data.m_pHandedMoves = m_vHanded.data();
    }
    static std::vector<std::string> MovesBelow()
    {
        return MoveTexts(g_vBelow.data(), static_cast<int>(g_vBelow.size()));
    }

    // Searches the node on a thread of its own; once the nodes below have set `step` to `ready`,
    // runs `meanwhile` on this thread. Answers the node's result.
    static int8_t SearchOnAThread(const TFfmNodeInstance& row, TChessboard& node, const std::atomic<int>& step,
        int ready, const std::function<void()>& meanwhile)
    {
        int8_t result = -1;
        auto worker = platform::StartOwnThread([&] { result = row.search(node, kFfmWorkerBudget); });
        while (step.load() != ready)
            std::this_thread::yield();
        meanwhile();
        worker->Join();
        return result;
    }

    std::vector<TMove> m_vHanded;
    TFfmSearchScript m_pfnScript = nullptr;
};

constexpr const char* kKingMoves = "Kd4 Rb1 kh8 ra7";  // no quick mate; the white king's moves are candidates

// A request at the node's own ply, sent while candidate `at` is searched: a swap puts the next
// candidate before it and searches it again after that one; a shift puts it at the end.
TEST_F(FfmTypeSixSteeringTest, RequestsAtTheNodesPlyReorderTheCandidates)
{
    struct Case {
        const char* name;
        uint8_t mode;
        std::vector<const char*> list;
        const char* at;
        std::vector<std::string> searched;
    };
    const Case cases[] = {
        {"SwapAtCandidateTwo", RQ_SWAP_WITH_NEXT, {"d4c4", "d4d5", "d4e4", "d4e5", "d4c5"}, "d4e4",
            {"d4c4", "d4d5", "d4e4", "d4e5", "d4e4", "d4c5"}},
        {"ShiftAtCandidateOne", RQ_SHIFT_TO_END, {"d4c4", "d4d5", "d4e4", "d4e5"}, "d4d5",
            {"d4c4", "d4d5", "d4e4", "d4e5", "d4d5"}},
    };
    for (const TFfmNodeInstance& row : InstancesOfSixAndFive()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + c.name);
            TestPosition p(kKingMoves, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
            Prepare(p, c.list);
            TSearchControl& control = p.Problem().m_ctl;
            const TMove at = MoveFromText(c.at);
            bool sent = false;
            g_fnBelow = [&](TChessboard& below) {
                if (!sent && below.parent->lastMove.from == at.from && below.parent->lastMove.to == at.to) {
                    control.SendRequest(9, kAllThreads, c.mode);
                    sent = true;
                }
            };
            EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 0);
            EXPECT_EQ(MovesBelow(), c.searched);
            EXPECT_EQ(control.State(), CS_RUN);  // the block is back at its saved pair
        }
    }
}

// A request one ply above the node ends it with a mate (the reply above is answered); three
// above, with no mate. The request stays for the nodes above.
TEST_F(FfmTypeSixSteeringTest, RequestAboveTheNodeEndsIt)
{
    for (const TFfmNodeInstance& row : InstancesOfSixAndFive()) {
        for (const auto& [above, result] : {std::pair<uint16_t, int8_t>{1, 1}, {3, 0}}) {
            SCOPED_TRACE(FfmTupleText(row.tuple) + " " + std::to_string(above));
            TestPosition p(kKingMoves, {.halfMoves = 9, .task = 15, .markedLine = false, .problem = true});
            Prepare(p, {"d4c4", "d4d5"});
            p.Problem().m_ctl.SendRequest(static_cast<uint16_t>(9 + above), kAllThreads, RQ_SKIP);
            EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), result);
            EXPECT_TRUE(g_vBelow.empty());
            EXPECT_EQ(p.Problem().m_ctl.State(), CS_REQUEST);
        }
    }
}

// A held thread (stop byte 1) does not carry out a request addressed to another thread: it waits
// at its loop head and leaves when it is cancelled, the request still standing for its thread.
TEST_F(FfmTypeSixSteeringTest, HeldThreadWaitsUnderAnotherThreadsRequest)
{
    using namespace std::chrono_literals;
    constexpr int16_t kOther = 3;
    for (const TFfmNodeInstance& row : FfmNodeInstancesOfType(6)) {
        SCOPED_TRACE(FfmTupleText(row.tuple));
        TestPosition p(kKingMoves, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
        Prepare(p, {"d4c4", "d4d5", "d4e4"});
        p.Data().m_shThreadNumber = 2;
        TSearchControl& control = p.Problem().m_ctl;
        std::atomic<int> held{0};
        // Held while the first candidate is searched, with a request for another thread pending.
        g_fnBelow = [&](TChessboard&) {
            if (held.load() != 0)
                return;
            control.SendRequest(9, kOther, RQ_SHIFT_TO_END);
            p.Data().m_ucStopState.store(kHoldMark);
            held = 1;
        };
        const int8_t result = SearchOnAThread(row, p.Node(), held, 1, [&] {
            std::this_thread::sleep_for(30ms);
            p.Data().m_ucStopState.store(kCancelMark);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MovesBelow(), std::vector<std::string>{"d4c4"});
        EXPECT_EQ(control.State(), CS_REQUEST);
        EXPECT_EQ(control.Thread(), kOther);
    }
}

// A stop for every thread written while the node waits for the flag to withdraw a request served
// below it stays in force: the withdrawal tests the state again under the flag.
TEST_F(FfmTypeSixSteeringTest, StopPostedDuringTheWithdrawalStaysInForce)
{
    using namespace std::chrono_literals;
    for (const TFfmNodeInstance& row : FfmNodeInstancesOfType(6)) {
        SCOPED_TRACE(FfmTupleText(row.tuple));
        TestPosition p(kKingMoves, {.halfMoves = 9, .task = 9, .markedLine = false, .problem = true});
        Prepare(p, {"d4c4", "d4d5", "d4e4"});
        TSearchControl& control = p.Problem().m_ctl;
        std::atomic<int> step{0};  // 1: the request was sent below; 2: the test holds the flag
        g_fnBelow = [&](TChessboard&) {
            if (step.load() != 0)
                return;
            control.SendRequest(7, kAllThreads, RQ_SKIP);  // served by a node below this one
            step = 1;
            while (step.load() != 2)
                std::this_thread::yield();
        };
        const int8_t result = SearchOnAThread(row, p.Node(), step, 1, [&] {
            const platform::SpinFlagGuard flag(control.m_bSpin);
            step = 2;
            std::this_thread::sleep_for(30ms);  // the node reaches its withdrawal and waits
            control.m_shThread.store(kAllThreads);
            control.m_byState.store(CS_STOP);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MovesBelow(), std::vector<std::string>{"d4c4"});
        EXPECT_EQ(control.State(), CS_STOP);
        EXPECT_EQ(control.Thread(), kAllThreads);
    }
}

// A node whose generator finds no candidate answers no mate; the logged instances write one
// doubtful line that names the FindForcedMate heuristic.
TEST_F(FfmSearchTest, TypeSixAndFiveEmptyListWritesOneDoubtfulLine)
{
    const MovesLogCapture capture;
    const std::string named = std::string("doubtful (") + HeuristicName(SH_FINDFORCEDMATE) + ")\n";
    for (const TFfmNodeInstance& row : InstancesOfSixAndFive()) {
        SCOPED_TRACE(FfmTupleText(row.tuple));
        // White has no move at all.
        TestPosition p("Ka1 kc2 qb3", {.halfMoves = 5, .task = 11, .markedLine = false, .problem = true});
        p.Node().heuristics = SH_FINDFORCEDMATE;
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        p.Data().m_uiResponsibleHeuristic = 0;
        if (row.tuple.bLogMoves != 0)
            capture.Open(p.Data());
        EXPECT_EQ(row.search(p.Node(), kFfmWorkerBudget), 0);
        const std::vector<Seen> generators = Events(FfmSearchEvent::Generator, &p.Node());
        ASSERT_EQ(generators.size(), 1u);
        const std::string log = capture.Text(p.Data());
        if (row.tuple.bLogMoves != 0) {
            EXPECT_EQ(CountOccurrences(log, "doubtful"), 1) << log;
            EXPECT_EQ(CountOccurrences(log, named), 1) << log;
        } else {
            EXPECT_EQ(log, "");
        }
        capture.Clear(p.Data());
        g_vSeen.clear();
    }
}

}  // namespace
