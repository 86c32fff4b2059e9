#include "heuristics/position/target_position.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

TSquareList ListOf(std::initializer_list<const char*> names)
{
    TSquareList list;
    for (const char* n : names)
        list.Add(Sq(n));
    return list;
}

}  // namespace

TEST(CollectWhiteDifferencesToTarget, MissingOfficerAnswersItsCountAndListsNothing)
{
    const TChessboard node = BoardOf("Ka1 Nb1 Pe4 ke8");
    const TChessboard target = BoardOf("Ka1 Nb1 Nc1 ke8");
    TSquareList out;
    EXPECT_EQ(CollectWhiteDifferencesToTarget(node, target, {}, out), 1);
    EXPECT_EQ(out.count, 0);
}

TEST(CollectWhiteDifferencesToTarget, ExcusesPawnsABlackPawnCouldReplace)
{
    // The white pawn on c4 differs; a black pawn from c6 can walk down to it on the target board.
    const TChessboard node = BoardOf("Ka1 Nb1 Pc4 ke8 pc6");
    const TChessboard target = BoardOf("Ka1 Nb1 ke8 pc6");
    TSquareList out;
    EXPECT_EQ(CollectWhiteDifferencesToTarget(node, target, {}, out), 0);
    EXPECT_EQ(out.count, 0);
    // The sources given decide: a pawn on a7 cannot come to c4.
    EXPECT_EQ(CollectWhiteDifferencesToTarget(node, target, ListOf({"a7"}), out), 0);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.squares[0], Sq("c4"));
    // A differing knight is always listed.
    out.Clear();
    EXPECT_EQ(CollectWhiteDifferencesToTarget(BoardOf("Ka1 Nb2 ke8"), BoardOf("Ka1 Nb1 ke8"), {}, out), 0);
    ASSERT_EQ(out.count, 1);  // b2; the empty b1 is not a white man of the node
    EXPECT_EQ(out.squares[0], Sq("b2"));
}

TEST(CollectBlackDifferencesToTarget, EachSourceExcusesOneSquare)
{
    // Two black pawns stand where the target has none; one source can explain one of them.
    const TChessboard node = BoardOf("Ka1 ke8 pc4 pc3");
    const TChessboard target = BoardOf("Ka1 ke8");
    TSquareList out;
    EXPECT_EQ(CollectBlackDifferencesToTarget(node, target, ListOf({"c6"}), out), 0);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.squares[0], Sq("c4"));  // c3 came first and took the source
    // Without sources every differing black pawn is listed.
    out.Clear();
    EXPECT_EQ(CollectBlackDifferencesToTarget(node, target, {}, out), 0);
    EXPECT_EQ(out.count, 2);
    // A source the node still holds a black pawn on is passed over.
    out.Clear();
    EXPECT_EQ(CollectBlackDifferencesToTarget(BoardOf("Ka1 ke8 pc4 pc6"), BoardOf("Ka1 ke8 pc6"), ListOf({"c6"}), out),
        0);
    EXPECT_EQ(out.count, 1);
}

TEST(MatchesTargetPosition, PawnDifferencesFollowTheDistanceRule)
{
    struct Case {
        const char* name;
        const char* node;
        const char* target;
        bool withSources;
        bool expected;
    } cases[] = {
        {"Equal", "Kh1 ke8 Pe4", "Kh1 ke8 Pe4", false, true},
        {"PawnThreeFromKing", "Kh1 ke8 Pe5", "Kh1 ke8", false, true},
        {"PawnTwoFromKing", "Kh1 ke8 Pe6", "Kh1 ke8", false, false},
        {"PawnTwoFromKingWithSources", "Kh1 ke8 Pe6", "Kh1 ke8", true, true},
        {"BlackPawnToComeFar", "Kh1 ke8", "Kh1 ke8 pa3", false, true},
        {"BlackPawnToComeNotInSources", "Kh1 ke8", "Kh1 ke8 pa3", true, false},
        {"OfficerDiffers", "Kh1 ke8 Na3", "Kh1 ke8", false, false},
        {"KingDiffers", "Kh2 ke8", "Kh1 ke8", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TSquareList sources = c.withSources ? ListOf({"h7"}) : TSquareList{};
        EXPECT_EQ(MatchesTargetPosition(BoardOf(c.node), BoardOf(c.target), sources), c.expected);
    }
}

TEST(MatchesTargetPosition, AWhitePawnThatJustLeftTheSquareFails)
{
    TChessboard node = BoardOf("Kh1 ke8 Pa4");
    node.lastMove = MoveFromText("a3a4");
    EXPECT_FALSE(MatchesTargetPosition(node, BoardOf("Kh1 ke8 Pa3 Pa4"), {}));
    node.lastMove = MoveFromText("h1h1");
    EXPECT_TRUE(MatchesTargetPosition(node, BoardOf("Kh1 ke8 Pa3 Pa4"), {}));
}

TEST(OrderMovesTowardPosition, TargetThenSafeChecksThenQuietThenUnsafeThenIllegal)
{
    TestPosition p("Ka1 Ra3 Rh2 Nb1 ke8 pd3 rb8", {.halfMoves = 5});
    const TChessboard target = BoardOf("Ka1 Ra3 Rh2 Nc3 ke8 pd3 rb8");
    // Given in the reverse of the expected order.
    const char* expected[] = {"b1c3", "h2h8", "a3a4", "h2e2", "h2c2", "a1b2"};
    std::vector<TMove> moves;
    for (int i = 5; i >= 0; --i)
        moves.push_back(MoveFromText(expected[i]));
    OrderMovesTowardPosition(p.Node(), moves.data(), static_cast<uint8_t>(moves.size()), target, {});
    const int8_t keys[] = {-128, -5, 0, 5, 10, 127};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_TRUE(moves[i].Equals(MoveFromText(expected[i])));
        EXPECT_EQ(static_cast<int8_t>(moves[i].score), keys[i]);
    }
}

TEST(CanWhiteForcePosition, BlackWithoutALegalReplyAnswersYes)
{
    for (const char* pieces : {"Kh1 Qb6 ka8", "Kb6 Qb7 ka8"}) {  // stalemate, mate
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, {.halfMoves = 4});
        EXPECT_TRUE(CanWhiteForcePosition(p.Node(), 2, BoardOf("Kh1 ka8"), {}, false, false));
    }
}

TEST(CanWhiteForcePosition, WhiteReachesTheTargetWithinTheDepth)
{
    TestPosition p("Ka1 Nb1 ke8 ph7", {.halfMoves = 5});
    EXPECT_TRUE(CanWhiteForcePosition(p.Node(), 1, BoardOf("Ka1 Nc3 ke8 ph7"), {}, false, false));
    EXPECT_FALSE(CanWhiteForcePosition(p.Node(), 1, BoardOf("Ka1 Ne4 ke8 ph7"), {}, false, false));
    // Nc3, h6 (the black pawn far from its king passes), Ne4: Black's king moves spoil it.
    EXPECT_FALSE(CanWhiteForcePosition(p.Node(), 3, BoardOf("Ka1 Ne4 ke8 ph7"), {}, false, false));
    // With the checks-only flag, depth 1 still tries quiet moves.
    EXPECT_TRUE(CanWhiteForcePosition(p.Node(), 1, BoardOf("Ka1 Nc3 ke8 ph7"), {}, true, false));
}
