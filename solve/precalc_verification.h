#pragma once
// Verification and repair of precalculated data. Every index of a position type is recomputed
// from the stored values of its successors (successor_mates.h) and compared with its own stored
// value; a mismatch is logged and, where the recomputation can repair it, stored anew in memory
// and, when the caller agrees, in the data file. Started on a file that says "no mate" at every
// index, passes of verify-and-repair store the mates in one, then longer ones, until every value
// equals its recomputation: the generator of precalculated data is this loop
// (precalc_generator.h).
//
// Threads: one worker per physical core takes chunks of indexes from an atomic counter; each
// owns one slot board with analysis data of its own. Stored values are read without a lock and
// written under the log lock; the register's entries are relaxed atomics, so both may meet.
// The first exception of any worker stops the others and ends the run.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board/chessboard.h"

class TChessProblem;
class TGlobalRegister;
class TGlobalRegisterManager;
class TOwnedChessboard;

// The fix decision: repair, leave, or ask at the first fixable fault (fault stored as 0).
constexpr int8_t kFixYes = 1;
constexpr int8_t kFixNo = 0;
constexpr int8_t kFixAsk = -1;

// What a run of VerifyPrecalculatedData is asked to do. The window fills it from the displayed
// board and its question; headless callers fill it themselves and run it on their own thread.
struct TPrecalcVerifyRequest {
    // The board whose position type is verified (the window's displayed board). Required.
    const TChessboard* board = nullptr;
    // The current problem: its control state pauses (1, 2) or stops (3) the run, its temporary
    // register is shrunk for the run. Null: a problem of the run's own.
    TChessProblem* problem = nullptr;
    // The data file is still being generated: a position stored as "no mate" whose recomputed
    // mate is at least as long as the longest stored one is no fault.
    bool partial = false;
    // No question and no box; the fix decision is taken as given (kFixAsk counts as kFixNo).
    bool quiet = false;
    // kFixYes, kFixNo, or kFixAsk: unless quiet, ask at the start (Yes, No, or Cancel to ask at
    // the first fault).
    int8_t fixDecision = kFixAsk;
    // Append every fault to the failure log "PrecalcFailures<type>.txt" (or its "_pass2" form).
    bool writeFailureLog = true;
    // The folder of the failure logs; empty: the current directory.
    std::filesystem::path logDirectory;
    // A solve is running: the verification is refused (it unloads every register).
    bool solveRunning = false;
    // Worker threads; 0: one per physical core.
    unsigned threads = 0;
};

struct TPrecalcVerifyResult {
    bool refused = false;    // not run: a solve or a register in use (the message says which)
    bool noData = false;     // the type has no data ("No information about positions of this type")
    bool checked = false;    // the parallel part ran
    bool cancelled = false;  // the control state was 3 at the end
    uint64_t positions = 0;  // the type's position count
    uint64_t processed = 0;  // indexes looked at
    uint64_t faults = 0;     // faults found
    uint64_t fixable = 0;    // of which fixable
    uint64_t fixed = 0;      // entries repaired in the data file
    std::string message;     // the box that ended the run, or the refusal
    std::string status;      // the final status text
};

// The record every worker call receives, by reference to the run's state.
struct VerificationContext {
    std::atomic<uint64_t>& processed;
    TChessProblem& problem;
    TGlobalRegister& reg;
    TGlobalRegisterManager& manager;
    bool secondPass;
    const std::vector<bool>& secondPassIndexes;
    bool hasPawns;
    uint16_t maxMateLimit;  // half-moves; 0: none
    std::atomic<int8_t>& fixDecision;
    bool quiet;
    const std::string& typeName;
    std::filesystem::path logPath;  // empty: no failure log
    std::mutex& logLock;
    // Changed under the log lock; the progress line reads them without it.
    std::atomic<uint64_t>& faults;
    std::atomic<uint64_t>& fixable;
    std::atomic<uint64_t>& fixed;
    std::FILE* updateFile;
    bool wideEntries;
    std::atomic<uint64_t>& lastReported;
    std::mutex& progressLock;
    uint64_t positionCount;
};

// The run's slot boards: each a copy of the displayed board in the node stack of analysis data
// of its own, whose root node is empty, so that no move of the slot can castle. The slots have
// White to move with 13 half-moves left, no history and no captures counted.
class TSlotBoards {
public:
    TSlotBoards(size_t count, const TChessboard& displayed, TChessProblem& problem);
    ~TSlotBoards();
    TSlotBoards(const TSlotBoards&) = delete;
    TSlotBoards& operator=(const TSlotBoards&) = delete;
    size_t Count() const { return m_vecRoots.size(); }
    TChessboard& Slot(size_t i);

private:
    std::vector<std::unique_ptr<TOwnedChessboard>> m_vecRoots;
};

// One index on the worker's slot board: recompute, compare, log and repair.
// Throws std::runtime_error("Break loop") when the problem is stopped, and what the
// recomputation throws.
void VerifyPrecalculatedPosition(VerificationContext& context, uint64_t index, TChessboard& slot);

// The second pass's indexes from a first-pass failure log: each line (read in pieces of at most
// 1023 characters) that begins with a decimal number below `positions` followed by a comma sets
// that entry of `bits`, which holds `positions` entries. Other lines are skipped.
bool ReadSecondPassIndexes(std::FILE* log, uint64_t positions, std::vector<bool>& bits);

// Verifies the precalculated data of the request's board's type. Runs on the
// calling thread; the options and memory limits it changes are restored on every way out.
TPrecalcVerifyResult VerifyPrecalculatedData(const TPrecalcVerifyRequest& request);

// The missing data of one group of types: men (kings included), with or without pawns.
struct TMissingPrecalcGroup {
    int men = 0;
    bool pawns = false;
    std::vector<std::string> names;
};

struct TPrecalcWalkRequest {
    // Verify the types that have data.
    bool verify = false;
    // Start verifying at this board's type (null: at once); the window's displayed board.
    const TChessboard* board = nullptr;
    TChessProblem* problem = nullptr;
    // Show each group's list and ask whether to go on (the window); otherwise walk every group.
    bool askAfterGroups = true;
    std::filesystem::path logDirectory;
    unsigned threads = 0;
};

struct TPrecalcWalkResult {
    std::vector<TMissingPrecalcGroup> missing;
    bool stopped = false;  // a verification was stopped; the walk ended there
};

// Walks every type of three to seven men, first without then with pawns: lists the types
// without data and, when asked, verifies those that have data.
TPrecalcWalkResult VerifyAllPrecalculatedData(const TPrecalcWalkRequest& request);

// A board of the type's men: White king f8, Black king h8, the men on a2, b2, c2, ... in name
// order, with analysis data of its own. False when the name holds no valid letters.
bool BuildTypeScratchBoard(const std::string& name, TChessboard& board);
