#include "heuristics/replies/ffm_candidate_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

constexpr TMove kUntouched = {0xEE, 0xEE, 0xEE, 0xEE};

}  // namespace

TEST(FindFfmCandidatesDispatch, TypeAboveNineLeavesTheListAlone)
{
    TestPosition p("Ke1 Ra1 ke8");
    p.Data().FfmType = 10;
    TMove list[kMaxMoves];
    std::fill(std::begin(list), std::end(list), kUntouched);
    EXPECT_EQ(FindFfmCandidatesDispatch(p.Node(), list, 0), 0);
    EXPECT_TRUE(std::all_of(std::begin(list), std::end(list), [](const TMove& m) { return m.Equals(kUntouched); }));
}

TEST(FindFfmCandidatesDispatch, TypeZeroGivesTheLegalChecks)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<std::string> expected;
    };
    // The rook on e2 is pinned: Rg2+ would leave the pin line, Rxe8+ stays on it. The queens are
    // shut in and give no check; with f8 held by Black no check is left.
    const Case cases[] = {
        {"OneQueen", "Ke1 Re2 Qa1 Nb1 Pa2 Pb2 Pc2 kg8 re8", {"e2e8"}},
        {"TwoQueens", "Ke1 Re2 Qa1 Qb1 Nc1 Pa2 Pb2 Pc2 kg8 re8", {"e2e8"}},
        {"NoLegalCheckOneQueen", "Ke1 Re2 Qa1 Nb1 Pa2 Pb2 Pc2 kg8 re8 bf8", {}},
        {"NoLegalCheckTwoQueensNothingToTake", "Ke1 Re2 Qa1 Qb1 Nc1 Pa2 Pb2 Pc2 kg8 re8 bf8", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int8_t withOthers : {0, 1}) {
            TestPosition p(c.pieces);
            p.Data().FfmType = 0;
            p.Data().FfmWithOtherHeuristics = withOthers;
            TMove list[kMaxMoves];
            const uint8_t n = FindFfmCandidatesDispatch(p.Node(), list, 0);
            EXPECT_EQ(MoveTexts(list, n), c.expected);
        }
    }
}
