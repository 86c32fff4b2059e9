/*
 * Builds small problem collections and checks what merging one into another, or taking shared
 * problems out of one, does to both. The positions hold nothing but two kings, so the black king's
 * square alone decides whether two problems match, while the move count varies on its own. The
 * result of each call is then turned into its message text, where the question about saving
 * appears only when something was appended or removed.
 */
#include "problems/collection_merge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_position.h"

namespace {

// A direct mate in `moves` with `pieces` on its start board.
std::unique_ptr<TChessProblem> MakeProblem(uint32_t number, const PositionText& pieces, int moves = 2)
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nNumber = number;
    // A mate in n lasts 2n - 1 half-moves, as the defender does not answer the last one: #2 is
    // stored as 3 and #4 as 7.
    problem->m_shPlies = static_cast<uint16_t>(2 * moves - 1);
    PlacePieces(*problem->m_pStartBoard, pieces);
    return problem;
}

// Kings on distinct squares give distinct positions.
std::string Kings(int i)
{
    // The remainder picks the file and the quotient the row: 12 gives e4, 40 gives a8. Starting at
    // row 3 keeps the kings from touching, and indices 0 to 47 stay on the board.
    return "Ka1 k" + std::string(1, static_cast<char>('a' + i % 8)) + std::to_string(3 + i / 8);
}

TProblemMap Collection(int count)
{
    TProblemMap problems;
    for (int i = 1; i <= count; ++i)
        problems[i] = MakeProblem(i, Kings(i));
    return problems;
}

std::vector<uint32_t> Numbers(const TProblemMap& problems)
{
    std::vector<uint32_t> numbers;
    for (const auto& [number, problem] : problems)
        numbers.push_back(number);
    return numbers;
}

}  // namespace

TEST(MoveInNewProblems, AppendsNewPositionsAndListsDifferingMoveCounts)
{
    TProblemMap open = Collection(12);
    open[12]->m_shPlies = 5;  // #3
    TProblemMap other;
    for (int i = 1; i <= 4; ++i)
        other[i] = MakeProblem(i, Kings(20 + i));
    other[5] = MakeProblem(5, Kings(12), 4);  // problem 12's position as #4
    const TAppendResult result = MoveInNewProblems(open, other);
    // Indices 21 to 24 are not among the 12 in use, so those four are new and numbered on from 12.
    EXPECT_EQ(result.appended, (std::vector<uint32_t>{13, 14, 15, 16}));
    EXPECT_EQ(open.size(), 16u);
    EXPECT_EQ(open.at(16)->m_nNumber, 16u);
    // Moved, not copied: the other collection keeps only what was not appended.
    EXPECT_EQ(Numbers(other), std::vector<uint32_t>{5});
    EXPECT_EQ(AppendResultText(result),
        "Appended problems: 4\nMoreover some problems differ only by stipulation (#n): \n12 #3 vs. #4"
        "\n\nDo you want to save changes? (select 'No' to reject them)");
}

TEST(MoveInNewProblems, AProblemAppendedMatchesLaterOnesOfTheSamePosition)
{
    TProblemMap open = Collection(2);
    TProblemMap other;
    other[1] = MakeProblem(1, Kings(30));
    other[2] = MakeProblem(2, Kings(30), 3);
    const TAppendResult result = MoveInNewProblems(open, other);
    // The first entry becomes problem 3; the second then matches it with another move count, so it
    // is reported, not appended.
    EXPECT_EQ(result.appended, std::vector<uint32_t>{3});
    EXPECT_EQ(AppendResultText(result),
        "Appended problems: 1\nMoreover some problems differ only by stipulation (#n): \n3 #2 vs. #3"
        "\n\nDo you want to save changes? (select 'No' to reject them)");
}

TEST(MoveInNewProblems, NothingNewIsAnInformation)
{
    TProblemMap open = Collection(3);
    // Position and move count both agree here, so nothing is listed as differing.
    TProblemMap other = Collection(2);
    const TAppendResult result = MoveInNewProblems(open, other);
    EXPECT_TRUE(result.appended.empty());
    EXPECT_EQ(AppendResultText(result), "Appended problems: 0");
}

TEST(TakeOutProblemsFoundIn, TakesTheFirstMatchEachTimeAndKeepsTheCurrentProblem)
{
    TProblemMap open = Collection(8);
    // Problems 3 and 7 share a position; problem 5 is the current one.
    open[7] = MakeProblem(7, Kings(3));
    TProblemMap other;
    other[1] = MakeProblem(1, Kings(3));
    other[2] = MakeProblem(2, Kings(3));
    other[3] = MakeProblem(3, Kings(5));
    other[4] = MakeProblem(4, Kings(40));
    // Entries 1 and 2 share one position: the first takes out problem 3, the second then finds 7.
    // Entry 4 matches nothing.
    TRemoveResult result = TakeOutProblemsFoundIn(open, other, 5u);
    EXPECT_EQ(Numbers(result.removed), (std::vector<uint32_t>{3, 7}));
    EXPECT_TRUE(result.currentMatched);
    EXPECT_EQ(Numbers(open), (std::vector<uint32_t>{1, 2, 4, 5, 6, 8}));
    EXPECT_EQ(RemoveResultText(result),
        "Removed problems: 2\nWarning: the current problem cannot be removed."
        "\n\nDo you want to save changes? (select 'No' to reject them)");
}

TEST(TakeOutProblemsFoundIn, OnlyTheCurrentProblemMatchedIsAnInformation)
{
    TProblemMap open = Collection(3);
    TProblemMap other;
    other[1] = MakeProblem(1, Kings(2));
    const TRemoveResult result = TakeOutProblemsFoundIn(open, other, 2u);
    EXPECT_TRUE(result.removed.empty());
    EXPECT_EQ(RemoveResultText(result), "Removed problems: 0\nWarning: the current problem cannot be removed.");
}
