#include "heuristics/verdicts/line_history_tests.h"

#include <gtest/gtest.h>

#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Black moves of a line played by hand after `line`'s last node, each answered by a white king
// shuffle h5-h6 first.
void PlayBlack(TestPosition& line, const char* from, const char* to)
{
    const bool atH5 = line.last->squares[Sq("h5")] == WHITE_KING;
    line.PlayByHand(atH5 ? "h5" : "h6", atH5 ? "h6" : "h5");
    line.PlayByHand(from, to);
}

// b2-b1 promotes to a queen, after `wait` black king shuffles the queen goes b1-b4-a4.
void PlayPromotedQueenLine(TestPosition& line, int wait)
{
    PlayBlack(line, "b2", "b1");
    line.last->squares[Sq("b1")] = BLACK_QUEEN;
    for (int i = 0; i < wait; ++i)
        PlayBlack(line, i % 2 == 0 ? "a8" : "a7", i % 2 == 0 ? "a7" : "a8");
    PlayBlack(line, "b1", "b4");
    PlayBlack(line, "b4", "a4");
}

constexpr PositionOptions kLine{.halfMoves = 9, .problem = true};

}  // namespace

TEST(DidPieceComeFromBlackPawn, FollowsThePieceBackToItsPawn)
{
    TestPosition promoted("Kh5 ka8 pb2", kLine);
    PlayPromotedQueenLine(promoted, 0);
    EXPECT_TRUE(DidPieceComeFromBlackPawn(*promoted.last, Sq("a4")));
    EXPECT_FALSE(DidPieceComeFromBlackPawn(*promoted.last, Sq("a8")));

    // The queen stood on b1 from the start.
    TestPosition original("Kh5 ka8 qb1", kLine);
    PlayBlack(original, "a8", "a7");
    PlayBlack(original, "b1", "b4");
    PlayBlack(original, "b4", "a4");
    EXPECT_FALSE(DidPieceComeFromBlackPawn(*original.last, Sq("a4")));
}

TEST(DidPieceComeFromBlackPawn, SearchRootNeedsItsHistory)
{
    TestPosition top("Kh5 ka8 qb1", kLine);
    EXPECT_FALSE(DidPieceComeFromBlackPawn(top.Node(), Sq("a1")));  // no parent, no last move

    TestPosition line("Kh5 ka8 pb2", kLine);
    PlayPromotedQueenLine(line, 0);
    TChessboard& root = *line.last;
    root.taskHalfMoves = root.halfMovesLeft;  // the search starts here
    EXPECT_FALSE(DidPieceComeFromBlackPawn(root, Sq("a4")));
    line.Problem().m_bWhiteAnalysis = 1;  // the moves before belong to the line
    EXPECT_TRUE(DidPieceComeFromBlackPawn(root, Sq("a4")));
}

TEST(DidPieceComeFromBlackPawn, GivesUpAfterThirtyThreeSteps)
{
    struct Case {
        int wait;  // black moves between the promotion and the queen's two moves
        bool expected;
    };
    // The node's own move is looked at first; the promotion is then wait + 2 steps back.
    for (const Case c : {Case{31, true}, Case{32, false}}) {
        SCOPED_TRACE(c.wait);
        TestPosition line("Kh5 ka8 pb2", {.halfMoves = 81, .problem = true});
        PlayPromotedQueenLine(line, c.wait);
        EXPECT_EQ(DidPieceComeFromBlackPawn(*line.last, Sq("a4")), c.expected);
    }
}

TEST(FindCheckForcingRetreat, OnlyAnswerTakesBlacksLastMoveBack)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::initializer_list<std::string_view> line;  // White's move and Black's last move
        int originalPlies;
        uint8_t expected;
        const char* check;  // the check found, when one is
    };
    const Case cases[] = {
        // Bh2+ leaves only Kb8-a8.
        {"KingMustGoBack", "Kb6 Rc1 Bg1 ka8", {"c1c2", "a8b8"}, kPliesOfTask, 1, "g1"},
        // The knight can interpose instead.
        {"InterpositionRejects", "Kb6 Rc1 Bg1 ka8 ne8", {"c1c2", "a8b8"}, kPliesOfTask, 0, nullptr},
        // Rd8 mates: no reply at all. Bh2+ lets the king go to a8, which is no retreat.
        {"MatingCheck", "Kb6 Rd1 Bg1 kc8", {"d1d2", "c8b8"}, kPliesOfTask, 1, "d2"},
        // Rh1+ Kg8 brings back the start position four half-moves up. White's castling right
        // on h1 is gone by then; only Black's rights count, so the positions are the same.
        {"RepetitionWithinTheTask", "Ke1 Rh1 Ne6 kg8", {"h1f1", "g8h8"}, kPliesOfTask, 0, nullptr},
        // The same position lies beyond the repetition bound: it does not count.
        {"RepetitionBeyondTheBound", "Ke1 Rh1 Ne6 kg8", {"h1f1", "g8h8"}, 7, 1, "f1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true, .originalPlies = c.originalPlies});
        TChessboard* node = PlayLine(p.Node(), c.line, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        TMove found[1] = {};
        EXPECT_EQ(FindCheckForcingRetreat(*node, found), c.expected);
        if (c.check) {
            EXPECT_EQ(found[0].from, Sq(c.check));
        }
    }
}

TEST(FindCheckForcingRetreat, NothingToTakeBackAtTheTop)
{
    TestPosition p("Kb6 Rc1 Bh2 kb8", kLine);
    TMove found[1] = {};
    EXPECT_EQ(FindCheckForcingRetreat(p.Node(), found), 0);
}
