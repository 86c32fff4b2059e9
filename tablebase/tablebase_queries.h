#pragma once
// One tablebase query from start to end (store, request, check, store, file, report), the gate
// that keeps queries to one at a time, and the move scores the search takes from an answer.

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "board/types.h"
#include "problems/program_options.h"
#include "tablebase/saved_tablebase_data.h"

struct TChessboard;

// Called on the querying thread when a query ends: the key (the position's FEN with '_' for
// blanks) and the result byte.
using TTablebaseReport = void (*)(const std::string& key, int8_t result);

// Results of a query.
constexpr uint8_t kTablebaseQueryNoAnswer = 0;  // refused, failed or switched off
constexpr uint8_t kTablebaseQueryAnswered = 1;  // a new answer was stored
constexpr uint8_t kTablebaseQueryKnown = 2;     // the position was in the store already

// Queries started and not yet ended, process-wide, also those still waiting for the one-query
// gate. Whoever frees problems that a query may still name (a reload, an open, the exit) waits
// until it reads 0.
extern std::atomic<uint32_t> TablebaseQueriesInFlight;

// Only positions of at most this many men (MenOnBoard, both kings included) are asked.
constexpr int kMaxTablebaseQueryMen = 7;

// Counts the caller in and takes the one-query gate, yielding while another query holds it.
void EnterTablebaseQueryGate();
// Waits, yielding, until no query is in flight.
void WaitForTablebaseQueriesToEnd();

// One query of `key`; the caller has counted itself into TablebaseQueriesInFlight, and the count
// is released on every path. `lichessPath` is the file an accepted answer is appended to (empty:
// none). `report` (when given) gets the result, except when the tablebase is switched off:
// `lichessLevels` below 0 (a solve's search gives its own copy of the option; the window's calls
// read the option on its thread).
uint8_t QueryTablebase(std::string key, const std::string& lichessPath, TTablebaseReport report,
    int16_t lichessLevels = LichessLevels);

// A query for a search node on the calling thread (fullmove number 64 in the key); nothing when
// the tablebase is off for the node's problem or the node has more than kMaxTablebaseQueryMen men.
void QueryTablebaseForNode(const TChessboard& node);

// The same query on a detached thread that calls `report` once when done. The key and the file
// path are made before the thread starts; the thread waits for the gate, the caller never does. False when no query was started (tablebase use off,
// too many men, no thread): `report` is then never called and the count is not held.
// `lichessLevels` as for QueryTablebase.
// `startSquares`: the start position whose saved answers the answer joins; null for the
// problem's start board, which the caller then must not share with a running solve.
bool StartTablebaseQueryThread(const TChessboard& board, TTablebaseReport report, int16_t lichessLevels = LichessLevels,
    const uint8_t* startSquares = nullptr);

// One move of an answer as the search scores it.
struct TTablebaseScoredMove {
    uint8_t from;
    uint8_t to;
    uint8_t promotion;
    uint8_t dtz;
    bool operator<(const TTablebaseScoredMove& other) const
    {
        if (from != other.from)
            return from < other.from;
        if (to != other.to)
            return to < other.to;
        return (promotion & MOVE_PROMOTION_MASK) < (other.promotion & MOVE_PROMOTION_MASK);
    }
};
// Moves by score from White's point of view: 1 to 32766 White mates in that many half-moves,
// 32767 White wins, 0 draw, -32767 White loses, -32768 unknown.
using TTablebaseScoreMap = std::map<int16_t, std::set<TTablebaseScoredMove>>;

constexpr int16_t kTablebaseWinUnknownDistance = 32767;

// Fills `scores` from the answer's moves; false without an answer or with a negative count.
bool TablebaseMovesByScore(const TTablebaseReply* reply, TTablebaseScoreMap& scores, const TChessboard& node);
// Keeps the candidate moves that mate within the node's half-moves left, win at an unknown
// distance or have an unknown value, each with its dtz as sort key; when none qualifies the list
// stays as it is. Answers the new count.
int FilterMovesByTablebase(const TChessboard& node, TMove* moves, int count, const TTablebaseScoreMap& scores);
// True when some move has a known non-zero distance.
bool HasTablebaseDistance(const TTablebaseScoreMap& scores);
