#include "search/probes/threat_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

enum class Collector { Plain, WithForcing, Append };

std::vector<std::string> Collect(Collector collector, TChessboard& node)
{
    TMove list[kMaxMoves];
    uint8_t n = 0;
    switch (collector) {
    case Collector::Plain: n = CollectWhiteThreatMoves(node, list); break;
    case Collector::WithForcing: n = CollectWhiteThreatMovesCopy(node, list); break;
    case Collector::Append: n = AppendWhiteThreatMoves(node, 0, list); break;
    }
    return MoveTexts(list, n);
}

bool Holds(const std::vector<std::string>& moves, const char* move)
{
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

struct ThreatCase {
    const char* name;
    const char* pieces;
    uint16_t halfMovesLeft;
    Collector collector;
    const char* move;
    bool collected;
};

// How gtest shows the case in failure messages.
void PrintTo(const ThreatCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

// Back-rank positions: Rb8 mates, any rook move along the b-file or the a-file keeps Rb8 or Ra8
// as a threat, Rg2 threatens nothing and frees g8.
const ThreatCase kThreatCases[] = {
    {"QuietThreatCollected", "Kg1 Rb2 kh8 pg7 ph7", 9, Collector::Plain, "b2a2", true},
    {"NoThreatNoSqueeze", "Kg1 Rb2 kh8 pg7 ph7", 9, Collector::Plain, "b2g2", false},
    // A check is never threat-tested: the mate Rb8 comes in as a squeeze.
    {"CheckThroughSqueeze", "Kg1 Rb2 kh8 pg7 ph7", 9, Collector::Plain, "b2b8", true},
    // Two half-moves left after it: no squeeze.
    {"SqueezeNeedsHalfMoves", "Kg1 Rb2 kh8 pg7 ph7", 3, Collector::Plain, "b2b8", false},
    {"ThreatWithFewHalfMoves", "Kg1 Rb2 kh8 pg7 ph7", 3, Collector::Plain, "b2a2", true},
    // Equal material (rook against five pawns): no squeeze either.
    {"EqualMaterialNoSqueeze", "Kg1 Rb2 kh8 pd7 pe7 pf7 pg7 ph7", 9, Collector::Plain, "b2b8", false},
    // The forcing collectors keep every check.
    {"CopyKeepsCheck", "Kg1 Rb2 kh8 pg7 ph7", 3, Collector::WithForcing, "b2b8", true},
    {"CopyKeepsCheckEqualMaterial", "Kg1 Rb2 kh8 pd7 pe7 pf7 pg7 ph7", 9, Collector::WithForcing, "b2b8", true},
    {"AppendKeepsCheck", "Kg1 Rb2 kh8 pg7 ph7", 3, Collector::Append, "b2b8", true},
    {"CopyDropsIdleMove", "Kg1 Rb2 kh8 pg7 ph7", 9, Collector::WithForcing, "b2g2", false},
    // Bxc3 with the rook kept and no black officers: retaken by d4, only a one-move threat
    // counts (there is none); not retaken, the two-move threat Kf7 and Rh1 mate counts.
    {"RetakenCaptureJudgedByOneMove", "Kf6 Ra1 Bb2 kh8 pc3 pd4", 9, Collector::Plain, "b2c3", false},
    {"SafeCaptureJudgedByTwoMoves", "Kf6 Ra1 Bb2 kh8 pc3", 9, Collector::Plain, "b2c3", true},
    {"QuietMoveJudgedByOneMove", "Kf6 Ra1 Bb2 kh8 pc3", 9, Collector::Plain, "b2a3", false},
    // After Kf6 Black's only legal move is Kg8: no threat and a flight, yet the forcing
    // collectors keep it.
    {"CopyKeepsSingleReply", "Kf5 Bb1 Ph6 kh8 ph7", 9, Collector::WithForcing, "f5f6", true},
    {"AppendKeepsSingleReply", "Kf5 Bb1 Ph6 kh8 ph7", 9, Collector::Append, "f5f6", true},
    {"PlainDropsSingleReply", "Kf5 Bb1 Ph6 kh8 ph7", 9, Collector::Plain, "f5f6", false},
};

class CollectWhiteThreatMovesTest : public testing::TestWithParam<ThreatCase> {};

TEST_P(CollectWhiteThreatMovesTest, CollectsOrNot)
{
    const ThreatCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMovesLeft});
    const TChessboard before = *p.root;
    EXPECT_EQ(Holds(Collect(c.collector, *p.root), c.move), c.collected);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Search, CollectWhiteThreatMovesTest, testing::ValuesIn(kThreatCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AppendWhiteThreatMoves, NeverRepeatsAListedMove)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7", {.halfMoves = 9});
    TMove list[kMaxMoves];
    const uint8_t first = CollectWhiteThreatMovesCopy(*p.root, list);
    ASSERT_GT(first, 1);
    const std::vector<std::string> given = MoveTexts(list, first);
    // Handing the whole list back: nothing new to add.
    EXPECT_EQ(AppendWhiteThreatMoves(*p.root, first, list), first);
    EXPECT_EQ(MoveTexts(list, first), given);
    // Handing one move: the others follow it, that one is not written again.
    list[0] = list[first - 1];
    const uint8_t total = AppendWhiteThreatMoves(*p.root, 1, list);
    const std::vector<std::string> after = MoveTexts(list, total);
    EXPECT_EQ(std::count(after.begin(), after.end(), after[0]), 1);
    EXPECT_EQ(total, first);
}

// A move past the list's capacity throws; nothing is written beyond the list.
TEST(AppendWhiteThreatMoves, ThrowsPastTheListsCapacity)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7", {.halfMoves = 9});
    TMove list[kMaxMoves + 1];
    const TMove filler = MakeMove(Sq("h8"), Sq("h8"));
    const TMove sentinel = MakeMove(Sq("a1"), Sq("a1"), 0, 77);
    std::fill(list, list + kMaxMoves, filler);
    list[kMaxMoves] = sentinel;
    TMove few[kMaxMoves];
    ASSERT_GT(AppendWhiteThreatMoves(*p.root, 0, few), 1);
    EXPECT_THROW(AppendWhiteThreatMoves(*p.root, kMaxMoves - 1, list), ChessException);
    EXPECT_FALSE(list[kMaxMoves - 1].Equals(filler));
    EXPECT_EQ(list[kMaxMoves].score, 77);
    EXPECT_THROW(AppendWhiteThreatMoves(*p.root, kMaxMoves, list), ChessException);
    EXPECT_EQ(list[kMaxMoves].score, 77);
}

struct CoverCase {
    const char* name;
    const char* pieces;
    const char* key;
    Square stop;
    bool covered;
};

const CoverCase kCoverCases[] = {
    // Rh7-h5 or Rh7-e7 take on e5 at once.
    {"RookCoversAtOnce", "Ke1 Ne5 ka1 rh7", "e5", kNoSquare, true},
    // The king's replies come first; one lands on b2, which ends the probe.
    {"StopSquareEndsTheProbe", "Ke1 Ne5 ka1 rh7", "e5", Sq("b2"), false},
    // Ng8-f6 does not reach e5, but its next move (Nd7) does.
    {"KnightCoversOnItsNextMove", "Ke1 Ne5 ka1 ng8", "e5", kNoSquare, true},
    {"NobodyComes", "Ke1 Ne5 ka1 ph7", "e5", kNoSquare, false},
};

TEST(CanBlackReplyCoverSquare, AnswersInReplyOrder)
{
    for (const CoverCase& c : kCoverCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanBlackReplyCoverSquare(*p.root, Sq(c.key), c.stop), c.covered);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

TEST(CanBlackReplyCoverSquare, NoReplyWithoutAHalfMove)
{
    TestPosition p("Ke1 Ne5 ka1 rh7", {.halfMoves = 0});
    EXPECT_FALSE(CanBlackReplyCoverSquare(*p.root, Sq("e5"), kNoSquare));
}

}  // namespace
