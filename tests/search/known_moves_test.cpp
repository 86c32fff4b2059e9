#include "search/known_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/play_move.h"
#include "support/test_position.h"

namespace {

TMoveSet SetOf(std::initializer_list<std::string_view> moves)
{
    TMoveSet set;
    for (std::string_view m : moves)
        set.insert(MoveFromText(m));
    return set;
}

}  // namespace

TEST(PromoteKnownMoves, Table)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> list;
        std::initializer_list<std::string_view> known;
        std::vector<std::string> expected;
    };
    // White: Kd1, Rh1; both known moves d1c1 < h1h8 are missing from the list.
    const Case cases[] = {
        {"EmptySet", {"h1h2"}, {}, {"h1h2"}},
        {"MissingMovesInReverseSetOrder", {"h1h2"}, {"d1c1", "h1h8"}, {"h1h8", "d1c1", "h1h2"}},
        {"ListedMoveStaysWhereItIs", {"h1h3", "h1h2"}, {"d1c1", "h1h2"}, {"d1c1", "h1h3", "h1h2"}},
        {"MoveWhiteCannotPlay", {"h1h2"}, {"d1d3", "h1a8"}, {"h1h2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kd1 Rh1 ke8", {.halfMoves = 9, .task = 11});
        TMove moves[kMaxMoves];
        for (size_t i = 0; i < c.list.size(); ++i)
            moves[i] = MoveFromText(c.list[i]);
        const uint8_t count = PromoteKnownMoves(p.Node(), moves, static_cast<uint8_t>(c.list.size()), SetOf(c.known));
        EXPECT_EQ(MoveTexts(moves, count), c.expected);
    }
}

// A listed move whose high flag bits differ is still the known move.
TEST(PromoteKnownMoves, MarksAboveThePromotionBitsDoNotCount)
{
    TestPosition p("Kd1 Rh1 ke8", {.halfMoves = 9, .task = 11});
    TMove moves[kMaxMoves] = {MoveFromText("h1h2")};
    moves[0].flags |= 0x20;
    moves[0].score = 9;
    EXPECT_EQ(PromoteKnownMoves(p.Node(), moves, 1, SetOf({"h1h2"})), 1);
}

// A full list takes no more moves: the known moves are problem data.
TEST(PromoteKnownMoves, AFullListStaysFull)
{
    TestPosition p("Kd1 Rh1 ke8", {.halfMoves = 9, .task = 11});
    TMove moves[kMaxMoves];
    std::fill(moves, moves + kMaxMoves, MoveFromText("h1h2"));
    EXPECT_EQ(PromoteKnownMoves(p.Node(), moves, kMaxMoves, SetOf({"d1c1"})), kMaxMoves);
    EXPECT_EQ(MoveTexts(moves, 1)[0], "h1h2");
    // One place left: one move goes in.
    EXPECT_EQ(PromoteKnownMoves(p.Node(), moves, kMaxMoves - 1, SetOf({"d1c1", "h1h8"})), kMaxMoves);
    EXPECT_EQ(MoveTexts(moves, 1)[0], "d1c1");
}

// The key figure's list: the checks after which Black can only take its king move back, and
// that return repeats nothing earlier in the line.
TEST(RemoveMovesAllowingRepetition, Table)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<std::string_view> line;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        // Nf7+ leaves only Kg8 (from either knight); Ng6+ allows hxg6.
        {"ChecksForcingTheKingBack", "Kb1 Ne5 Nd6 kg8 pg7 ph7", {"b1a1", "g8h8"}, {"d6f7", "e5f7"}},
        {"NoCheck", "Kb1 Bc1 kg8 pg7 ph7", {"b1a1", "g8h8"}, {}},
        // Ra8 mates: no reply at all keeps the check.
        {"MatingCheck", "Kb1 Ra1 kg8 pg7 ph7", {"b1c1", "g8h8"}, {"a1a8"}},
        // Nf7+ Kg8 would bring back the position four half-moves up.
        {"ReturnRepeats", "Kb1 Nf7 kg8 pg7 ph7", {"f7e5", "g8h8", "e5f7", "h8g8", "f7e5", "g8h8"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 13, .problem = true, .registerHashSize = 0});
        TChessboard* node = &p.Node();
        for (std::string_view m : c.line)
            node = node ? PlayMove(*node, m) : nullptr;
        ASSERT_NE(node, nullptr);
        TMove out[kMaxMoves];
        const uint8_t count = RemoveMovesAllowingRepetition(*node, out);
        std::vector<std::string> kept = MoveTexts(out, count);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
    }
}
