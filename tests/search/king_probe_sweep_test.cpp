// Random positions through the bounded mate probes and the king relocation probes: whatever they
// answer, the node they are given is the same afterwards and the square list stays a set.

#include <gtest/gtest.h>

#include "brute_force_mate.h"
#include "search/probes/bounded_forced_mate.h"
#include "search/probes/white_king_probes.h"
#include "support/board_compare.h"

namespace {

constexpr TSeaSnakeRecord kNoSnake = {{255, 255, 255, 255}, 255};

bool IsSet(const TSquareList& list)
{
    for (int i = 0; i < list.count; ++i)
        for (int j = i + 1; j < list.count; ++j)
            if (list.squares[i] == list.squares[j])
                return false;
    return list.count <= TSquareList::kCapacity;
}

TEST(BoundedProbeSweep, NodeUnchangedOnEveryRung)
{
    using TProbe = bool (*)(TChessboard&, const TMove&, TSquareList*, const TSeaSnakeRecord&);
    const TProbe probes[] = {ProbeForcedMateBounded, ProbeForcedMateBoundedRung2, ProbeForcedMateBoundedRung3,
        ProbeForcedMateBoundedRung4};
    ForRandomMatePositions(1172, 40, [&](TChessboard& node, int index) {
        SCOPED_TRACE(index);
        node.halfMovesLeft = index % 2 ? 1 : 3;
        const TChessboard before = node;
        for (TProbe probe : probes) {
            TSquareList squares;
            const bool withList = probe(node, node.lastMove, &squares, kNoSnake);
            EXPECT_TRUE(SameBoardFields(before, node));
            EXPECT_TRUE(IsSet(squares));
            // Without a list the probe stops at its first success; the answer is the same.
            EXPECT_EQ(probe(node, node.lastMove, nullptr, kNoSnake), withList);
            EXPECT_TRUE(SameBoardFields(before, node));
        }
    });
}

TEST(RelocationProbeSweep, NodeUnchangedOnEveryLevel)
{
    using TProbe = bool (*)(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t, uint8_t*);
    const TProbe probes[] = {ProbeWithWhiteKingOnRung1, ProbeWithWhiteKingOn, ProbeWithWhiteKingOnLevel1,
        ProbeWithWhiteKingOnLevel0};
    ForRandomMatePositions(1173, 40, [&](TChessboard& node, int index) {
        SCOPED_TRACE(index);
        // Both sides to move, down to no half-move left.
        node.halfMovesLeft = static_cast<uint16_t>(index % 5);
        // Any square but the black king's and its neighbours.
        Square target = static_cast<Square>((index * 37) % 64);
        while (std::abs(FileOf(target) - node.blackKingFile) <= 1 && std::abs(RankOf(target) - node.blackKingRank) <= 1)
            target = static_cast<Square>((target + 19) % 64);
        const TChessboard before = node;
        for (TProbe probe : probes) {
            TSquareList squares;
            const bool answer = probe(node, FileOf(target), RankOf(target), kNoSnake, &squares, 0, nullptr);
            EXPECT_TRUE(SameBoardFields(before, node));
            EXPECT_TRUE(IsSet(squares));
            uint8_t flag = 0;
            EXPECT_FALSE(probe(node, FileOf(target), RankOf(target), kNoSnake, &squares, 2, &flag));
            EXPECT_EQ(flag != 0, answer);
            EXPECT_TRUE(SameBoardFields(before, node));
        }
    });
}

}  // namespace
