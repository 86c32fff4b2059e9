#pragma once
// The forced-mate node tests' harness: a recorder of what the nodes report, a fixture that
// installs it, and a fixture that runs one worker slot through the thread procedure.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ffm/ffm_level_launcher.h"
#include "ffm/ffm_search.h"
#include "support/test_position.h"
#include "threads/thread_slot.h"

// What the recorder saw, with the node's state at that moment.
struct Seen {
    FfmSearchEvent event;
    FfmProbe probe;
    uint16_t plies;
    TFfmSearchTuple tuple;
    uint16_t budget;
    const TChessboard* node;
    uint16_t halfMovesLeft;
    const TChessboard* parent;
    uint32_t heuristics;
    uint8_t strict;
};

inline std::vector<Seen> g_vSeen;
inline bool g_bStopAtProbe = false;  // the first probe throws, so the test ends there

struct ProbeStopped : std::runtime_error {
    ProbeStopped() : std::runtime_error("probe stopped") {}
};

inline void Record(const TFfmSearchRecord& r)
{
    g_vSeen.push_back({r.event, r.probe, r.plies, r.tuple, r.budget, r.node, r.node->halfMovesLeft, r.node->parent,
        r.node->heuristics, r.node->analysisData->m_bKingBandStrict});
    if (g_bStopAtProbe && r.event == FfmSearchEvent::Probe)
        throw ProbeStopped();
}

// The events of one kind, of every node or only of `node`.
inline std::vector<Seen> Events(FfmSearchEvent event, const TChessboard* node = nullptr)
{
    std::vector<Seen> out;
    for (const Seen& s : g_vSeen)
        if (s.event == event && (node == nullptr || s.node == node))
            out.push_back(s);
    return out;
}

class FfmSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_vSeen.clear();
        g_bStopAtProbe = false;
        m_pfnPrevious = SetFfmSearchRecorder(&Record);
    }
    void TearDown() override
    {
        SetFfmSearchRecorder(m_pfnPrevious);
        g_bStopAtProbe = false;
    }

    TFfmSearchRecorder m_pfnPrevious = nullptr;
};

inline constexpr const char* kMateInOne = "Kg6 Ra1 kh8";  // Ra8 mates
inline constexpr const char* kMateInTwo = "Kf6 Rb1 kh8";  // Kf7, then Rh1
inline constexpr const char* kNoMate = "Kc3 Rb1 kh8";     // the king gets away

// The thread procedures enter the instance of exactly the slot's six values, with the workers'
// budget; the slot's node has one half-move left.
class FfmSearchRoutingTest : public FfmSearchTest {
protected:
    int8_t RunSlot(const TFfmSearchTuple& tuple)
    {
        g_vSeen.clear();
        m_position.Problem().m_bWorkerError.store(0);
        m_position.Problem().m_wsWorkerError.clear();
        m_slots.Resize(1);
        ThreadSlot& slot = m_slots[0];
        slot.SetParameters(tuple);
        slot.m_pNode = &m_position.Node();
        slot.m_pMoves = nullptr;
        slot.m_ucMoveCount = 0;
        slot.m_shThreadNumber = 1;
        slot.m_cState.exchange(kSlotRunning);
        FindMateMultithreadingLevelThreadProcFFM(&slot);
        return slot.m_cResult;
    }
    void ExpectEntered(const TFfmSearchTuple& e)
    {
        const std::vector<Seen> entries = Events(FfmSearchEvent::Entry);
        ASSERT_EQ(entries.size(), 1u);
        const TFfmSearchTuple& t = entries[0].tuple;
        EXPECT_EQ(t.FfmType, e.FfmType);
        EXPECT_EQ(t.VerifyHeuristics, e.VerifyHeuristics);
        EXPECT_EQ(t.bLogMoves, e.bLogMoves);
        EXPECT_EQ(t.bUseTemporaryRegister, e.bUseTemporaryRegister);
        EXPECT_EQ(t.bQueenMoveDepthCap, e.bQueenMoveDepthCap);
        EXPECT_EQ(t.m_shLookForQuickerMateDepth, e.m_shLookForQuickerMateDepth);
        EXPECT_EQ(entries[0].budget, kFfmWorkerBudget);
    }
    // The slot ran no node and raised the depth message.
    void ExpectDepthRefused()
    {
        EXPECT_TRUE(Events(FfmSearchEvent::Entry).empty());
        EXPECT_EQ(m_position.Problem().m_bWorkerError.load(), 1);
        EXPECT_EQ(m_position.Problem().m_wsWorkerError,
            "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for m_shLookForQuickerMateDepth");
    }

    TestPosition m_position{kMateInOne, {.halfMoves = 1, .task = 11, .problem = true}};
    ThreadSlotDeque m_slots;
};
