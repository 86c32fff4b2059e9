// The FfmSearch node with one and with two multithreading levels: the second level shares the
// node's candidates among worker threads running the same node search, and the answers agree.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "board/heuristics_key.h"
#include "ffm/ffm_search.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/test_position.h"

namespace {

std::atomic<const TChessboard*> g_pTop{nullptr};
std::atomic<int> g_nHandOffs{0};

void CountHandOffs(const TFfmSearchRecord& r)
{
    if (r.event == FfmSearchEvent::HandOff && r.node == g_pTop.load())
        ++g_nHandOffs;
}

struct LevelsCase {
    const char* name;
    const char* position;
    uint16_t halfMoves;
    uint16_t task;
};

// Small enough for the thread sanitizer: two checks of a rook, each refuted.
const LevelsCase kLevels[] = {
    {"NoMate", "Kd4 Rb1 kh8 ra7", 13, 15},
};

}  // namespace

TEST(FfmNodeLevels, OneAndTwoLevelsAnswerAlike)
{
    const TFfmSearchRecorder previous = SetFfmSearchRecorder(&CountHandOffs);
    for (const LevelsCase& c : kLevels) {
        SCOPED_TRACE(c.name);
        std::vector<int8_t> answers;
        for (const uint8_t levels : {1, 2}) {
            TestPosition p(c.position,
                {.halfMoves = c.halfMoves, .task = c.task, .markedLine = false, .problem = true});
            p.Problem().m_byLevels = levels;
            p.Data().m_ucThreadsPerLevel = 4;
            p.Node().heuristics = SH_FINDFORCEDMATE;
            p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
            g_pTop = &p.Node();
            g_nHandOffs = 0;
            answers.push_back(FfmSearch<3, 0, 0, 1, 0, 9>(p.Node(), kFfmWorkerBudget));
            EXPECT_EQ(g_nHandOffs.load(), levels == 2 ? 1 : 0);
            g_pTop = nullptr;
        }
        EXPECT_EQ(answers[0], answers[1]);
    }
    SetFfmSearchRecorder(previous);
}
