#pragma once
// TRootChessboard: the root position of a solve with several root workers, with the table of
// White first moves that all root workers read and update under one lock.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "problems/move_vector.h"

struct TRootMoveEntry;

// First-move states: a value with the top bit set is open, any other is the verdict stored
// when the move was closed.
constexpr uint8_t kRootMoveFresh = 254;
constexpr uint8_t kRootMoveOpenBit = 0x80;

// The size of the console progress line's buffer.
constexpr size_t kProgressLineSize = 2048;

// Where the progress panel drew an entry of the current line.
struct TPanelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One move of the line last reported to the window.
struct CurrentLineEntry {
    TMove m_Move;              // the move that led to the entry's node
    std::string m_strText;     // its long notation; may be empty
    uint16_t m_usMoveNumber;   // the node's half-moves left + 1: those left before the move
    uint16_t m_usDepth;        // the half-moves from the root to the node
    int16_t m_shThreadNumber;  // the thread that searches the line
    uint8_t m_aucSquares[64];  // the node's position, after the move
    TPanelRect m_rcPanel;      // written by the progress panel
};

// The moves of the line last reported to the window, nearest the root first. Guarded by the
// window's status lock: only a caller that holds it reads or rebuilds the list.
extern std::vector<CurrentLineEntry> CurrentLine;

class TRootChessboard : public TChessboard {
public:
    // A root for `threadCount` root workers. With `withOwnData` the board part gets new analysis
    // data, like a board built with its own data; without, a problem gives it its data when it is
    // first analysed (TChessProblem::PrepareAnalysisData). The board owns them either way; the
    // caller points it at the problem.
    TRootChessboard(uint16_t threadCount, uint16_t processorCount, bool withOwnData);
    ~TRootChessboard();
    TRootChessboard(const TRootChessboard&) = delete;
    TRootChessboard& operator=(const TRootChessboard&) = delete;

    // Keeps the present thread count as the previous one, then stores `threadCount`.
    void SetThreadCount(int16_t threadCount);
    // Scans the open first moves under the lock; 255 when none is open. A move counts when its
    // pass count is below the running result, which then becomes that count less the move's
    // working threads (8-bit arithmetic). The worker loops only test the result for 0.
    uint8_t MinOpenPassCount();

    // The console progress line of a search node, zero-terminated in `out` (`size` bytes, at
    // most kProgressLineSize needed): "Pass %d%s, %s%0.1f%% %lld" with 13 blanks and a carriage
    // return, filled with the node's pass, its heuristic set and the temporary register's counts,
    // the numbered line of moves from the root to the node's parent, the progress percentage and
    // the position counter. Allocates nothing. A line too long for `out` loses its deepest moves
    // and keeps its ending.
    static void FormatProgressLine(const TChessboard& node, char* out, size_t size);
    // Rebuilds CurrentLine from the line that leads to `node`. The caller holds the window's
    // status lock.
    static void RebuildCurrentLine(const TChessboard& node);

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
