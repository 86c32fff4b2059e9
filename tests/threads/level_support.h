#pragma once
// A calling node for the level launchers: a problem, an owner node with its data, and the node
// at entry left + 1 of the owner's node stack.

#include <chrono>
#include <thread>

#include "board/chessboard.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "search/search_control.h"
#include "threads/thread_analysis_data.h"

struct LevelCaller {
    TChessProblem problem;
    TOwnedChessboard owner;
    TChessboard* node = nullptr;

    // `task` half-moves in all, `left` of them left at the node; the thread is `number`.
    explicit LevelCaller(uint8_t threadsPerLevel, uint16_t task = 21, uint16_t left = 19, int16_t number = 0)
    {
        TThreadAnalysisData& data = *owner->analysisData;
        owner->problem = &problem;
        owner->parent = nullptr;
        owner->taskHalfMoves = task;
        owner->halfMovesLeft = task;
        data.m_ucThreadsPerLevel = threadsPerLevel;
        data.m_shThreadNumber = number;
        node = &data.m_pNodeStack[left + 1];
        *node = *owner;
        node->halfMovesLeft = left;
        node->parent = owner.get();
        node->analysisData = &data;
    }
    TThreadAnalysisData& Data() { return *owner->analysisData; }
    TSearchControl& Control() { return problem.m_ctl; }
};

// Waits until `done` holds, for at most `limit`; answers whether it holds.
template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const uint64_t start = platform::SteadyNanoseconds();
    while (!done()) {
        if (platform::SecondsSince(start) > std::chrono::duration<double>(limit).count())
            return false;
        std::this_thread::yield();
    }
    return true;
}
