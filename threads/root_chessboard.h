#pragma once
// TRootChessboard: the root position of a solve with several root workers, with the table of
// White first moves that all root workers read and update under one lock.

#include <cstdint>
#include <mutex>
#include <vector>

#include "board/chessboard.h"
#include "problems/move_vector.h"

struct TRootMoveEntry;

// First-move states: a value with the top bit set is open, any other is the verdict stored
// when the move was closed.
constexpr uint8_t kRootMoveFresh = 254;
constexpr uint8_t kRootMoveOpenBit = 0x80;

class TRootChessboard : public TChessboard {
public:
    // A root for `threadCount` root workers. The board part owns new analysis data, like a
    // board built with its own data; the caller points it at the problem.
    TRootChessboard(uint16_t threadCount, uint16_t processorCount);
    ~TRootChessboard();
    TRootChessboard(const TRootChessboard&) = delete;
    TRootChessboard& operator=(const TRootChessboard&) = delete;

    // Keeps the present thread count as the previous one, then stores `threadCount`.
    void SetThreadCount(int16_t threadCount);
    // Scans the open first moves under the lock; 255 when none is open. A move counts when its
    // pass count is below the running result, which then becomes that count less the move's
    // working threads (8-bit arithmetic). The worker loops only test the result for 0.
    uint8_t MinOpenPassCount();

    int16_t m_shThreadCount;
    uint16_t m_usProcessorCount;
    TMoveVector m_vRootMoves;
    std::vector<uint8_t> m_vMoveStates;
    std::vector<uint8_t> m_vMoveThreads;
    std::vector<uint8_t> m_vMovePasses;
    std::vector<TRootMoveEntry*> m_vWorkers;  // not owned: the root runner builds and frees them
    // Guards the four first-move lists; never taken twice by one thread.
    std::mutex m_csRootMoves;
    uint32_t m_uiPreviousThreadCount = 0;
};
