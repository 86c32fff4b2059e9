/*
 * Checks that the move sorter and two qsort comparators agree on one order, by score read as a
 * signed byte. MovesScored turns a list of scores into moves, the code under test reorders them,
 * and Scores reads the result back for comparison with a shared table. Only scores are compared,
 * so the order among moves with equal scores is left open.
 */
#include "heuristics/replies/move_scores.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> Scores(const std::vector<TMove>& moves)
{
    std::vector<int> out;
    // MovesScored casts -2 to the byte 254; the int8_t cast turns it back into -2.
    for (const TMove& m : moves)
        out.push_back(static_cast<int8_t>(m.score));
    return out;
}

std::vector<TMove> MovesScored(const std::vector<int>& scores)
{
    std::vector<TMove> moves;
    for (size_t i = 0; i < scores.size(); ++i)
        moves.push_back(
            MakeMove(static_cast<Square>(i), static_cast<Square>(i + 8), 0, static_cast<uint8_t>(scores[i])));
    return moves;
}

struct SortCase {
    const char* name;
    std::vector<int> scores;
    std::vector<int> sorted;
};

const SortCase kSortCases[] = {
    // Signed order: the dropped moves (127) last, the lowest score first.
    {"DroppedLast", {3, -2, 127, 0, -2}, {-2, -2, 0, 3, 127}},
    {"FullSignedRange", {127, -128, 0, -1, 126}, {-128, -1, 0, 126, 127}},
    {"Empty", {}, {}},
};

}  // namespace

TEST(SortMovesByScore, SortsBySignedScoreAscending)
{
    for (const SortCase& c : kSortCases) {
        SCOPED_TRACE(c.name);
        std::vector<TMove> moves = MovesScored(c.scores);
        SortMovesByScore(moves.data(), moves.data() + moves.size());
        EXPECT_EQ(Scores(moves), c.sorted);
    }
}

TEST(CompareMoveScores, GivesQsortTheSameOrder)
{
    for (const SortCase& c : kSortCases) {
        SCOPED_TRACE(c.name);
        if (c.scores.empty())
            continue;  // qsort takes no null array
        std::vector<TMove> moves = MovesScored(c.scores);
        std::qsort(moves.data(), moves.size(), sizeof(TMove), CompareMoveScores);
        EXPECT_EQ(Scores(moves), c.sorted);
        // The first qsort left the array sorted, so it is rebuilt to give the second comparator
        // unsorted input.
        moves = MovesScored(c.scores);
        std::qsort(moves.data(), moves.size(), sizeof(TMove), CompareMoveKeysSigned);
        EXPECT_EQ(Scores(moves), c.sorted);
    }
}

TEST(CompareMoveScores, IsTheSignedDifference)
{
    // The extremes give -128 - 127 = -255, which fits an int but not a signed byte.
    const TMove low = MakeMove(0, 8, 0, static_cast<uint8_t>(-128)), high = MakeMove(1, 9, 0, 127);
    EXPECT_EQ(CompareMoveScores(&low, &high), -255);
    EXPECT_EQ(CompareMoveScores(&high, &low), 255);
    EXPECT_EQ(CompareMoveScores(&low, &low), 0);
}
