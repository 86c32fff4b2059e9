#pragma once
// The keys of a direct mate: every first move of White after which White forces mate within
// the task's moves (a quicker mate counts). Each first move is made with the search's own
// make-move routine and its position handed to the Black-to-move analysis node, so the answer
// follows whatever the search does.

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "problems/pass_log.h"

// Castling rights, in FEN order.
enum TCastlingRight : uint8_t { kWhiteKingSide, kWhiteQueenSide, kBlackKingSide, kBlackQueenSide, kCastlingRights };

// A direct-mate task with White to move.
struct TKeySearchPosition {
    uint8_t squares[64] = {};
    bool castling[kCastlingRights] = {};
    Square enPassant = kNoSquare;  // the square a white pawn may capture onto (sixth rank)
    int mateMoves = 1;
};

struct TKeySearchLimits {
    bool firstKeyOnly = false;     // stop at the first key found, in generation order
    uint64_t timeoutMs = 0;        // 0: no limit
    uint8_t threads = 1;           // root threads of the solve (the problem's THREADS), 1 to 64
    uint8_t levels = 1;            // multithreading levels (THREADS n^levels); with one thread always 1
    bool moveVerdicts = true;      // false: the reply-list builders ask no move verdict in this run
    bool plainReplyLists = false;  // true: the replies in generated order, nothing scored or sorted
    // A non-empty set (SH_ bits) replaces the root's heuristic set, also the one the heuristic
    // set-up chooses; the parameters keep the values the set-up gives them.
    uint32_t heuristics = 0;
    bool safeMode = false;  // quick mode off, as the option QuickMode = 0 gives
    // Safe mode, and the root's set empty in place of the set-up's choice: the search without
    // heuristics, which never misses a key.
    bool exact = false;
    // A comparison run of the White move ordering: 0 as built, kPlainPreliminaryPass or
    // kNoWhiteOrdering (problems/chess_problem.h).
    uint8_t plainWhiteOrdering = 0;
};

struct TKeySearchResult {
    std::vector<TMove> keys;            // ordered by LongAlgebraicText
    uint64_t nodes = 0;                 // the positions the analysis nodes counted
    bool timedOut = false;              // the limit ended the search; `keys` holds those found before
    int64_t registerElements = 0;       // the problem's temporary register after the search, all its entries
    uint64_t orderingCalls = 0;         // calls of OrderWhiteMoves
    uint64_t candidateEvaluations = 0;  // candidate evaluations of White moves (EvaluateCandidate)
    bool quickMode = true;              // quick mode stayed on to the end (the set-up can force safe mode)
    std::vector<TPassLogEntry> passes;  // the passes over the first moves, in the order run
};

// A position whose castling rights are every right its kings and rooks on their home squares
// allow, without an en-passant capture.
TKeySearchPosition KeySearchPositionFromSquares(const uint8_t (&squares)[64], int mateMoves);

// Finds the keys. Throws std::runtime_error with a text for a position that cannot be a
// direct-mate task: an illegal placement, Black in check, a castling right without its king
// and rook at home, an en-passant field that no black double step can explain.
TKeySearchResult FindKeys(const TKeySearchPosition& position, const TKeySearchLimits& limits);

// The move as "e2e4", a promotion as "e7e8q", castling as the king's move "e1g1".
std::string LongAlgebraicText(const TMove& move);
