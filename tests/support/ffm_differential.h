#pragma once
// Test helper: the differential harness of the FindForcedMate searches.
//
// Random small positions (fixed seed, White to move with a queen or a rook) are searched, each
// under a problem of its own with a fresh temporary register and the heuristic set
// {SH_FINDFORCEDMATE} with its key. The harness checks two rules against the brute-force mate
// search by the rules (no cut-off, nothing pruned):
//   - every answer 1 is a mate within the half-moves searched, min(h, 2b - 1);
//   - every mate the loop registration stored with at most 7 half-moves is a mate within them.
// A difference that the search's own make-move refusals explain (the same brute force played
// with MakeWhiteMove or MakeBlackMove finds the mate) is printed with the routine that refused,
// not failed. Each run prints its counts, and fails when no answer was a brute-force mate: such
// a run proves nothing.

#include <array>
#include <compare>
#include <cstdint>
#include <mutex>
#include <vector>

#include "board/chessboard.h"

// A mate the loop registration handed to the register: the squares and the half-moves stored.
struct TRecordedLoopMate {
    std::array<PieceCode, 64> squares;
    uint16_t halfMoves;

    auto operator<=>(const TRecordedLoopMate&) const = default;
};

// Records the loop-mate registration's stores while it lives. One recorder at a time; the
// stores of every thread are recorded.
class TLoopMateRecorder {
public:
    TLoopMateRecorder();
    ~TLoopMateRecorder();
    TLoopMateRecorder(const TLoopMateRecorder&) = delete;
    TLoopMateRecorder& operator=(const TLoopMateRecorder&) = delete;

    // The stores so far, in order.
    std::vector<TRecordedLoopMate> Stores() const;
    void Clear();

private:
    static void Record(const TChessboard& node, uint16_t halfMoves);

    mutable std::mutex m_mtx;
    std::vector<TRecordedLoopMate> m_stores;
};

// A FindForcedMate search under test: the routine, the thread's FfmType while it runs, the budget
// in White moves and the node's half-moves left (odd).
struct TFfmDifferentialCase {
    const char* name;
    int8_t (*search)(TChessboard& node, uint16_t budget);
    uint8_t ffmType;
    uint16_t budget;
    uint16_t halfMoves;
};

struct TFfmDifferentialCounts {
    int positions = 0;
    int answers = 0;        // answers 1
    int bruteMates = 0;     // answers 1 the brute force confirms
    int storesChecked = 0;  // distinct stores of at most 7 half-moves
    int explained = 0;      // differences a make-move refusal explains
};

// Searches `count` random positions drawn from `seed` with tasks of `task` half-moves and checks
// the rules above; every unexplained difference is a test failure naming the position.
TFfmDifferentialCounts RunFfmDifferential(const TFfmDifferentialCase& c, unsigned seed, int count, uint16_t task = 11);

// Why the brute force by the rules finds no mate where the search saw one: nullptr when the rules
// find the mate, else the make-move routine whose refusals explain the difference, or "none".
const char* ExplainFalseMate(TChessboard& node, int halfMoves);
