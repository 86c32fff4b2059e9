#pragma once
// TRootMoveEntry: what a root runner hands one root worker of a multithreaded solve.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "board/chessboard.h"
#include "problems/move_vector.h"

class TRootChessboard;

// Results of a root worker.
constexpr int32_t kRootWorkerRunning = 0;
constexpr int32_t kRootWorkerSolved = 1;
constexpr int32_t kRootWorkerFinished = 2;  // ended without a solution, or failed

// The first failure among the root workers of one run: the message of the exception that ended
// a worker first. The runner reports it once every worker has ended.
class TRootWorkerFailure {
public:
    // Keeps `message` unless a failure is kept already.
    void Record(const std::string& message)
    {
        std::lock_guard<std::mutex> lock(m_cs);
        if (!m_bFailed) {
            m_bFailed = true;
            m_strMessage = message;
        }
    }
    bool Failed()
    {
        std::lock_guard<std::mutex> lock(m_cs);
        return m_bFailed;
    }
    std::string Message()
    {
        std::lock_guard<std::mutex> lock(m_cs);
        return m_strMessage;
    }

private:
    std::mutex m_cs;
    bool m_bFailed = false;
    std::string m_strMessage;
};

struct TRootMoveEntry {
    // The worker's own node: a copy of `board` with a clone of its analysis data.
    explicit TRootMoveEntry(const TChessboard& board)
        : m_upNode(std::make_unique<TOwnedChessboard>(board)), m_pNode(m_upNode->get())
    {}

    std::unique_ptr<TOwnedChessboard> m_upNode;
    TChessboard* m_pNode;
    TRootChessboard* m_pRoot = nullptr;
    uint8_t m_ucWorkerNumber = 0;
    // Written by the worker; the runner reads it only after the worker's thread has ended.
    int32_t m_nResult = kRootWorkerRunning;
    TMoveVector m_vFoundMoves;
    // Where the worker's thread leaves the message of an exception; may be null.
    TRootWorkerFailure* m_pFailure = nullptr;
};
