#include "board/safe_arrivals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

struct Case {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    const char* target;
    std::vector<std::string> accepted;  // in acceptance order
};

const Case kCases[] = {
    // The rook leaves d4 and opens the file to the black rook on d1.
    {"OwnSquareShieldsTheTarget", {"Kh1", "kh8", "Rd4", "rd1", "pd5"}, "d5", {}},
    // Black attacks e5 only through the white king's square.
    {"KingShieldsTheTarget", {"Ke4", "kh8", "re1"}, "e5", {}},
    {"KingNextToTheTarget", {"Ke4", "kh8"}, "e5", {"e4"}},
    {"NothingReaches", {"Ka1", "kh8", "Nb1"}, "e5", {}},
    // The bishop on c3 shields e5 from the black bishop on a1; the rook on e2 is safe.
    {"OnlyTheSecondIsSafe", {"Kh1", "kh8", "Bc3", "Re2", "ba1"}, "e5", {"e2"}},
    {"KingComesAfterThePieces", {"Ke4", "kh8", "Nc4", "Bb8"}, "e5", {"c4", "b8", "e4"}},
    // Next to the black king a second defender is needed: a rook behind the first counts.
    {"BlackKingNextToTheTarget", {"Kh1", "ke6", "Re2"}, "e5", {}},
    {"SecondDefenderBehind", {"Kh1", "ke6", "Re2", "Re1"}, "e5", {"e2"}},
    {"SecondDefenderBeside", {"Kh1", "ke6", "Re2", "Nc4"}, "e5", {"c4", "e2"}},
    // A black pawn takes either arrival.
    {"GuardedByPawn", {"Kh1", "kh8", "Re2", "Nc4", "pf6"}, "e5", {}},
};

std::vector<std::string> Squares(const uint8_t* buffer, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(SquareName(buffer[i]));
    return out;
}

}  // namespace

TEST(SafeWhiteArrivals, Cases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        const TChessboard before = b;
        const Square t = Sq(c.target);
        uint8_t buffer[16];
        const uint8_t n = CollectWhitePiecesReachingSafely(b, FileOf(t), RankOf(t), buffer);
        EXPECT_EQ(Squares(buffer, n), c.accepted);
        EXPECT_TRUE(SameBoardFields(b, before));

        const bool found = FindWhitePieceReachingSafely(b, FileOf(t), RankOf(t), buffer);
        EXPECT_EQ(found, !c.accepted.empty());
        if (found) {
            EXPECT_EQ(SquareName(buffer[0]), c.accepted.front());
        }
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

// The Find form answers the first piece the Collect form accepts, on random positions.
TEST(SafeWhiteArrivals, FindAgreesWithCollect)
{
    std::mt19937 rng(1021);
    for (int i = 0; i < 300; ++i) {
        auto line = RandomLine(rng, rng() % 2 == 0, 14);
        if (!line)
            continue;
        TChessboard b = *line->last;
        const TChessboard before = b;
        for (int s = 0; s < 64; ++s) {
            uint8_t all[16], first[16];
            const uint8_t n = CollectWhitePiecesReachingSafely(b, FileOf(s), RankOf(s), all);
            const bool found = FindWhitePieceReachingSafely(b, FileOf(s), RankOf(s), first);
            ASSERT_EQ(found, n > 0) << "square " << s;
            if (found) {
                ASSERT_EQ(first[0], all[0]) << "square " << s;
            }
        }
        ASSERT_TRUE(SameBoardFields(b, before));
    }
}
