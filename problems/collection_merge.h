#pragma once
// Merging another .cp collection into the open one: taking out the problems whose start
// positions the other file holds, or moving in the problems whose positions are new. Problems
// are matched by the 64 squares of their start boards; the open collection's positions are
// indexed once, so a merge costs one look-up per problem of the other file.
//
// The caller holds CollectionLock (and the window's display lock) around the map changes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "problems/problem_collection.h"

// The problems of a collection by the 64 squares of their start positions, each list in number
// order.
class TStartPositionIndex {
public:
    explicit TStartPositionIndex(const TProblemMap& problems);

    // The lowest number with these squares; none when no problem has them.
    std::optional<uint32_t> First(const TBoardSquares& squares) const;
    // Records problem `number`, which is above every number recorded for these squares.
    void Add(uint32_t number, const TBoardSquares& squares);
    // Forgets problem `number` under these squares.
    void Remove(uint32_t number, const TBoardSquares& squares);

private:
    struct THash {
        size_t operator()(const TBoardSquares& squares) const;
    };
    std::unordered_map<TBoardSquares, std::vector<uint32_t>, THash> m_mapNumbers;
};

// The squares of the problem's start board; all empty when it has none.
TBoardSquares StartSquaresOf(const TChessProblem& problem);
// (half-moves of the task + 1) / 2.
uint16_t MoveCountOf(const TChessProblem& problem);

// What a remove took out.
struct TRemoveResult {
    TProblemMap removed;          // by number, not freed yet
    bool currentMatched = false;  // the kept problem matched and stayed
};
// For each problem of `other` in number order, the first problem of `open` with its start
// position is taken out of `open`; problem `keep` (none: every one may go) stays.
TRemoveResult TakeOutProblemsFoundIn(TProblemMap& open, const TProblemMap& other, std::optional<uint32_t> keep);
// "Removed problems: n", the warning about the kept problem and, when anything was removed, the
// question whether to save.
std::string RemoveResultText(const TRemoveResult& result);

// What an append moved in.
struct TAppendResult {
    std::vector<uint32_t> appended;  // the new numbers, in order
    // Per matched problem of `open`: its move count and that of the other file's problem (the
    // last one wins).
    std::map<uint32_t, std::pair<uint16_t, uint16_t>> differingMoves;
};
// For each problem of `other` in number order: without a problem of the same start position in
// `open`, it moves into `open` under the highest number + 1 (its number field follows) and leaves
// `other`; with one whose move count differs, the pair is recorded.
TAppendResult MoveInNewProblems(TProblemMap& open, TProblemMap& other);
// "Appended problems: n", the problems that differ only by stipulation and, when anything was
// appended, the question whether to save.
std::string AppendResultText(const TAppendResult& result);
