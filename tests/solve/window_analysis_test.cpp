#include "solve/window_analysis.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "board/side_moves.h"
#include "problems/chess_problem.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

PositionOptions Position(uint16_t plies)
{
    return {.derive = Derive::SetUp, .halfMoves = plies, .task = plies, .problem = true};
}

// The key under which `move` was filed; kOutcomeNoMate - 1 when it is nowhere.
int FindKey(const TOutcomeMap& outcomes, const char* move)
{
    for (const auto& [key, list] : outcomes)
        for (const TMoveText& entry : list.m_vecMoves)
            if (MoveTexts(&entry.move, 1)[0] == move)
                return key;
    return kOutcomeNoMate - 1;
}

std::vector<std::string> Moves(const TMoveTextList& list)
{
    std::vector<std::string> out;
    for (const TMoveText& entry : list.m_vecMoves)
        out.push_back(MoveTexts(&entry.move, 1)[0]);
    return out;
}

}  // namespace

TEST(ClassifyMovesByGlobalRegister, WhiteMoveWithoutReplyIsMateOrStalemate)
{
    // Black's king is boxed in: Rc8 mates, Rc2 leaves Black without a move and out of check.
    TestPosition p("Kb6 Bh2 Rc1 ka8", Position(3));
    TOutcomeMap outcomes;
    ClassifyMovesByGlobalRegister(p.Node(), nullptr, outcomes);
    EXPECT_EQ(FindKey(outcomes, "c1c8"), 1);
    EXPECT_EQ(FindKey(outcomes, "c1c2"), kOutcomeNoMate);
    ASSERT_EQ(outcomes.count(1), 1u);
    EXPECT_EQ(outcomes[1].m_vecMoves[0].text, "Rc1-c8");
}

TEST(ClassifyMovesByGlobalRegister, BlackMoveThatRefutesAtOnceIsNoMateAndNotExact)
{
    // Kxa8 leaves White the wrong bishop for its rook pawn: the make-move refutes at once.
    TestPosition p("Kh1 Bc1 Pa4 Na8 kb7", Position(4));
    TOutcomeMap outcomes;
    EXPECT_EQ(ClassifyMovesByGlobalRegister(p.Node(), nullptr, outcomes), 0);
    EXPECT_EQ(FindKey(outcomes, "b7a8"), kOutcomeNoMate);
    // The other king moves are unknown without precalculated data, which leaves the answer exact.
    TestPosition q("Kh1 Bc1 Pa4 Nd8 kb7", Position(4));
    TOutcomeMap others;
    EXPECT_EQ(ClassifyMovesByGlobalRegister(q.Node(), nullptr, others), 1);
    EXPECT_EQ(FindKey(others, "b7a7"), kOutcomeUnknown);
}

TEST(ClassifyMovesByGlobalRegister, LoneKnightAgainstBareKingLetsEveryMoveEscape)
{
    TestPosition p("Ke1 Nb1 ke8", Position(4));
    TOutcomeMap outcomes;
    EXPECT_EQ(ClassifyMovesByGlobalRegister(p.Node(), nullptr, outcomes), 0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes.begin()->first, kOutcomeNoMate);
    EXPECT_EQ(outcomes.begin()->second.m_vecMoves.size(), 5u);  // d8 d7 e7 f7 f8
}

TEST(ClassifyMovesByGlobalRegister, NothingWithOneHalfMoveLeft)
{
    TestPosition p("Kb6 Bh2 Rc1 ka8", Position(1));
    TOutcomeMap outcomes;
    EXPECT_EQ(ClassifyMovesByGlobalRegister(p.Node(), nullptr, outcomes), 0);
    EXPECT_TRUE(outcomes.empty());
}

TEST(ThreatensMateWithinPlies, BlackInCheckLeavesTheMapUntouched)
{
    // In check from the a1 rook; were Black to pass, Rh8 would mate.
    TestPosition p("Kc6 Ra1 Rh1 ka8", Position(4));
    TThreatMap threats;
    threats[5].m_vecMoves.push_back({MakeMove(0, 1), "kept"});
    EXPECT_EQ(ThreatensMateWithinPlies(p.Node(), 7, threats), 0);
    ASSERT_EQ(threats.size(), 1u);
    EXPECT_EQ(threats[5].m_vecMoves.size(), 1u);
}

TEST(ThreatensMateWithinPlies, SearchesNoLongerThanTheHalfMovesLeft)
{
    // After a Black pass White mates in two (Kb6 and Rh8, or Kc7 and Ra1), never in one.
    TestPosition two("Kc6 Rh1 ka8", Position(2));
    TThreatMap none;
    EXPECT_EQ(ThreatensMateWithinPlies(two.Node(), 7, none), 0);
    EXPECT_TRUE(none.empty());

    TestPosition four("Kc6 Rh1 ka8", Position(4));
    TThreatMap threats;
    EXPECT_EQ(ThreatensMateWithinPlies(four.Node(), 7, threats), 2);
    ASSERT_EQ(threats.count(3), 1u);
    EXPECT_EQ(Moves(threats[3]), (std::vector<std::string>{"c6c7", "c6b6"}));
    EXPECT_EQ(threats[3].m_vecMoves[1].text, "Kc6-b6");
}

TEST(ThreatAfterWhiteMove, QuietMoveThreatensAndMateDoesNot)
{
    TestPosition p("Kc6 Rh2 ka8", Position(5));
    TThreatMap threats;
    // Rh2-h1 keeps the rook's file: the king's two steps still threaten.
    EXPECT_EQ(ThreatAfterWhiteMove(p.Node(), MoveFromText("h2h1"), threats), 2);
    EXPECT_EQ(threats.count(3), 1u);
    TestPosition q("Kb6 Bh2 Rc1 ka8", Position(5));
    TThreatMap mate;
    EXPECT_EQ(ThreatAfterWhiteMove(q.Node(), MoveFromText("c1c8"), mate), 0);
    EXPECT_TRUE(mate.empty());
}

TEST(CollectShortestMates, KeepsTheRegisterSizeWhileTheProblemSearches)
{
    // A task of 5 half-moves asks for 16384 slots; the position starts with 1024.
    TestPosition p("Kc6 Rh1 ka8", Position(5));
    TAggregatedTemporaryChessboardRegister& reg = p.Problem().m_regTemporary;
    ASSERT_EQ(reg.HashTableSize(), 1024u);
    TThreatMap threats;
    p.Problem().m_ctl.m_bIdle.store(0);
    CollectShortestMates(p.Node(), 3, threats);
    EXPECT_EQ(reg.HashTableSize(), 1024u);
    p.Problem().m_ctl.m_bIdle.store(1);
    CollectShortestMates(p.Node(), 3, threats);
    EXPECT_EQ(reg.HashTableSize(), 0x4000u);
}

TEST(TMoveTextEntry, SwapAndFind)
{
    std::vector<TMoveTextEntry> entries = {TMoveTextEntry({MoveFromText("a7a8=1"), "a7-a8Q"}, 0),
        TMoveTextEntry({MoveFromText("a7a8=4"), "a7-a8N"}, 1), TMoveTextEntry({MoveFromText("a7a8=4"), "a7-a8N"}, 0)};
    entries[0].Swap(entries[0]);
    EXPECT_EQ(entries[0].text, "a7-a8Q");
    entries[0].Swap(entries[1]);
    EXPECT_EQ(entries[0].text, "a7-a8N");
    EXPECT_EQ(entries[0].flag, 1);
    EXPECT_EQ(entries[1].text, "a7-a8Q");
    const TMoveTextEntry wanted({MakeMove(Sq("a7"), Sq("a8"), 0x20 | 4), ""}, 0);
    EXPECT_EQ(FindMoveTextEntry(entries.begin(), entries.end(), wanted) - entries.begin(), 2);
    const TMoveTextEntry absent({MoveFromText("a7a8=2"), ""}, 0);
    EXPECT_EQ(FindMoveTextEntry(entries.begin(), entries.end(), absent), entries.end());

    TMoveTextSet set;
    set.insert({MoveFromText("b2b3"), "x"});
    set.insert({MakeMove(Sq("b2"), Sq("b3"), 0x80), "y"});
    set.insert({MoveFromText("a2a3"), "z"});
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.begin()->text, "z");
    EXPECT_EQ(std::next(set.begin())->text, "x");
    TMoveTextList list{{}, 1};
    list.Add({MoveFromText("b2b3"), "x"});
    list.Add({MakeMove(Sq("b2"), Sq("b3"), 0x80), "y"});
    EXPECT_EQ(list.m_vecMoves.size(), 1u);
}

// Add appends at the end; with the switch on a move already listed (same from, to and promotion
// kind, whatever its mark or text) is not added again, another promotion is.
TEST(TMoveTextList, AddKeepsOrderAndSkipsListedMovesWhenAsked)
{
    struct Case {
        uint8_t noDuplicates;
        std::vector<std::string> texts;
    };
    const Case cases[] = {{0, {"Q", "Q marked", "N", "Q again", "b3"}}, {1, {"Q", "N", "b3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.noDuplicates));
        TMoveTextList list{{}, c.noDuplicates};
        list.Add({MoveFromText("a7a8=1"), "Q"});
        list.Add({MakeMove(Sq("a7"), Sq("a8"), 0x80 | 1), "Q marked"});
        list.Add({MoveFromText("a7a8=4"), "N"});
        list.Add({MoveFromText("a7a8=1"), "Q again"});
        list.Add({MoveFromText("b2b3"), "b3"});
        std::vector<std::string> texts;
        for (const TMoveText& entry : list.m_vecMoves)
            texts.push_back(entry.text);
        EXPECT_EQ(texts, c.texts);
    }
}
