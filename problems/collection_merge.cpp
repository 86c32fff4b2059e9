/*
 * Compares two problem collections by the 64 squares of their start boards, either to take out of
 * the open one what the other also holds or to move in what it lacks. Both operations build an
 * index of the open collection, look up each problem of the other in it, and update the index with
 * every change to the map. Ownership moves with the problem, into the result or into the open
 * collection. The text functions then turn a result into the message for the user.
 */
#include "problems/collection_merge.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kSaveQuestion = "\n\nDo you want to save changes? (select 'No' to reject them)";

}  // namespace

size_t TStartPositionIndex::THash::operator()(const TBoardSquares& squares) const
{
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(squares.data()), squares.size()));
}

TStartPositionIndex::TStartPositionIndex(const TProblemMap& problems)
{
    m_mapNumbers.reserve(problems.size());
    for (const auto& [number, problem] : problems) {
        if (problem)
            m_mapNumbers[StartSquaresOf(*problem)].push_back(number);
    }
}

// Numbers are kept in the order they were added, so among duplicates the earliest entry answers.
// Remove can leave an empty list behind, which counts as no match.
std::optional<uint32_t> TStartPositionIndex::First(const TBoardSquares& squares) const
{
    const auto found = m_mapNumbers.find(squares);
    if (found == m_mapNumbers.end() || found->second.empty())
        return std::nullopt;
    return found->second.front();
}

void TStartPositionIndex::Add(uint32_t number, const TBoardSquares& squares)
{
    m_mapNumbers[squares].push_back(number);
}

void TStartPositionIndex::Remove(uint32_t number, const TBoardSquares& squares)
{
    const auto found = m_mapNumbers.find(squares);
    if (found == m_mapNumbers.end())
        return;
    std::vector<uint32_t>& numbers = found->second;
    numbers.erase(std::remove(numbers.begin(), numbers.end(), number), numbers.end());
}

// A problem without a start board yields all zeros, so such problems match one another. The
// stipulation plays no part in the comparison.
TBoardSquares StartSquaresOf(const TChessProblem& problem)
{
    TBoardSquares squares = {};
    if (problem.m_pStartBoard)
        std::memcpy(squares.data(), problem.m_pStartBoard->squares, squares.size());
    return squares;
}

// Each problem of `other` takes out at most one match: if 4 and 9 share a position, one copy in
// `other` removes 4 and a second removes 9.
TRemoveResult TakeOutProblemsFoundIn(TProblemMap& open, const TProblemMap& other, std::optional<uint32_t> keep)
{
    TRemoveResult result;
    TStartPositionIndex index(open);
    for (const auto& [number, problem] : other) {
        if (!problem)
            continue;
        const TBoardSquares squares = StartSquaresOf(*problem);
        const std::optional<uint32_t> match = index.First(squares);
        if (!match)
            continue;
        if (keep && *match == *keep) {
            result.currentMatched = true;
            continue;
        }
        const auto entry = open.find(*match);
        result.removed.emplace(*match, std::move(entry->second));
        open.erase(entry);
        // Without this, a later duplicate in `other` would get a number that `open` no longer
        // holds, and the unchecked find above would be dereferenced at its end.
        index.Remove(*match, squares);
    }
    return result;
}

std::string RemoveResultText(const TRemoveResult& result)
{
    std::string text = "Removed problems: " + std::to_string(result.removed.size());
    if (result.currentMatched)
        text += "\nWarning: the current problem cannot be removed.";
    if (!result.removed.empty())
        text += kSaveQuestion;
    return text;
}

TAppendResult MoveInNewProblems(TProblemMap& open, TProblemMap& other)
{
    TAppendResult result;
    TStartPositionIndex index(open);
    for (auto entry = other.begin(); entry != other.end();) {
        TChessProblem* problem = entry->second.get();
        if (!problem) {
            ++entry;
            continue;
        }
        const TBoardSquares squares = StartSquaresOf(*problem);
        if (const std::optional<uint32_t> match = index.First(squares)) {
            // Compared in whole moves: 5 and 6 half-moves both count as 3, so they are not
            // reported.
            const uint16_t ours = open.at(*match)->GetMoveCount();
            const uint16_t theirs = problem->GetMoveCount();
            if (ours != theirs)
                result.differingMoves[*match] = {ours, theirs};
            ++entry;
            continue;
        }
        // One past the highest number, so gaps stay unfilled: 1, 2, 5 gives 6.
        const uint32_t number = open.empty() ? 1 : open.rbegin()->first + 1;
        problem->m_nNumber = number;
        open.emplace(number, std::move(entry->second));
        // A second copy of this position in `other` now finds a match and stays there.
        index.Add(number, squares);
        result.appended.push_back(number);
        entry = other.erase(entry);
    }
    return result;
}

std::string AppendResultText(const TAppendResult& result)
{
    std::string text = "Appended problems: " + std::to_string(result.appended.size());
    if (!result.differingMoves.empty()) {
        text += "\nMoreover some problems differ only by stipulation (#n): \n";
        bool first = true;
        for (const auto& [number, moves] : result.differingMoves) {
            if (!first)
                text += ", ";
            first = false;
            // Gives, for example, "12 #3 vs. #4", the open collection's count first.
            text +=
                std::to_string(number) + " #" + std::to_string(moves.first) + " vs. #" + std::to_string(moves.second);
        }
    }
    if (!result.appended.empty())
        text += kSaveQuestion;
    return text;
}
