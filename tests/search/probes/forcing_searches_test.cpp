/*
 * Checks the probes that follow forcing play for a few half-moves: winning material, giving safe
 * checks, finding a black reply that ends the line, and mating after Black passes. Each test sets
 * up a position under a problem, copies the node, calls the probe, and compares the answer with
 * the table and the node with the copy, since a probe must hand the node back as it was. The last
 * test first plays real moves, to give the probe a history to repeat.
 */
#include "search/probes/forcing_searches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Under a problem with a small temporary register, in a task of 11 half-moves whose run starts at
// the position: the probes read the problem (repetitions, register look-ups and stores).
PositionOptions ProbeOptions(uint16_t halfMoves)
{
    return {.halfMoves = halfMoves, .task = 11, .problem = true, .originalPlies = halfMoves};
}

}  // namespace

TEST(CanWhiteWinMaterial, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint8_t plies;
        int16_t bound;
        bool expected;
    };
    // An even half-move count puts Black on move. In BlackMatedWins the bound of 100 is out of
    // reach against a bare king, so only the mate can give true. In the last two rows the rook on
    // h1 checks; the queen can then win the knight on d4, unless the pawn on e5 takes back.
    const Case cases[] = {
        {"PawnWonAtOnce", "Ka1 Rd1 kh8 pd5", 9, 1, 1, true},
        {"BlackOfficerLeftAtOnePly", "Ka1 Rd1 kh8 pd5 na8", 9, 1, 1, false},
        {"RookTakenBackAtOnePly", "Ka1 Rd1 kh8 pd5 pe6", 9, 1, 1, false},
        {"KnightWonCleanly", "Ka1 Qd1 kh8 nd5", 9, 3, 3, true},
        // Black takes the queen back: the gain goes below the bound before White's next move.
        {"RecaptureCancelsGain", "Ka1 Qd1 kh8 nd5 pe6", 9, 3, 3, false},
        {"BlackMatedWins", "Kf6 Qg7 kh8", 8, 2, 100, true},
        {"BlackStalematedDoesNot", "Kf7 Qg6 kh8", 8, 2, 100, false},
        {"NoPliesNoWin", "Ka1 Rd1 kh8 pd5", 9, 0, 1, false},
        // Black in check: every evasion must still lose the material.
        {"BlackInCheckKnightLost", "Ka1 Rh1 Qc3 kh8 nd4", 8, 2, 3, true},
        {"BlackInCheckKnightSaved", "Ka1 Rh1 Qc3 kh8 nd4 pe5", 8, 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ProbeOptions(c.halfMoves));
        const TChessboard before = p.Node();
        EXPECT_EQ(CanWhiteWinMaterial(p.Node(), c.plies, c.bound, 0), c.expected);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }
}

TEST(CollectWhiteSafeChecksNoRepetition, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<std::string> moves;
    };
    // The rook on b7 has two checks, b8 and h7. On h7 it stands next to the king and is kept only
    // when its own king on g6 guards it; on b8 it is lost to the bishop on a7.
    const Case cases[] = {
        {"UnguardedCheckNextToKingDropped", "Kf6 Rb7 kh8", {"b7b8"}},
        {"GuardedCheckNextToKingKept", "Kg6 Rb7 kh8", {"b7b8", "b7h7"}},
        {"CapturableCheckDropped", "Kf6 Rb7 kh8 ba7", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ProbeOptions(9));
        const TChessboard before = p.Node();
        TMove moves[kMaxMoves];
        const uint8_t count = CollectWhiteSafeChecksNoRepetition(p.Node(), moves);
        std::vector<std::string> texts = MoveTexts(moves, count);
        // The expected lists are in alphabetical order, so the order in which the moves are
        // collected is not tested.
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.moves);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }
}

TEST(CanWhiteKeepCheckingSafely, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t n;
        bool expected;
    };
    // The first two rows share a position in which Rb7-b8+ is safe, so n alone decides. In
    // MateOnTheWay Ra1-a8 mates with the first check, and the answer is true although three were
    // asked for.
    const Case cases[] = {
        {"NoChecksLeftToGive", "Kf6 Rb7 kh8", 0, false},
        {"OneSafeCheck", "Kf6 Rb7 kh8", 1, true},
        {"MateOnTheWay", "Kg6 Ra1 kh8", 3, true},
        {"NoCheckAtAll", "Ka1 Nb1 kh8", 3, false},
        {"NoCheckThroughThePawns", "Ka1 Rg1 kh8 pg7 ph7", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ProbeOptions(9));
        const TChessboard before = p.Node();
        EXPECT_EQ(CanWhiteKeepCheckingSafely(p.Node(), c.n), c.expected);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }
}

TEST(HasBlackReplyEndingLine, RefutingReplyAndRestoredSet)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint32_t stateFlags;
        uint32_t heuristics;
        bool expected;
    };
    const Case cases[] = {
        {"RefutingReply", "Kh1 Bc1 ke5 pd7", SF_BAREKINGENDING, 0, true},
        {"RefutingReplyUnderFindForcedMate", "Kh1 Bc1 ke5 pd7", SF_BAREKINGENDING, SH_FINDFORCEDMATE, true},
        {"NothingEndsTheLine", "Kh1 Rb1 ke5 pd7", 0, SH_FINDFORCEDMATE, false},
        {"BlackInCheck", "Kh1 Re1 ke5 pd7", 0, SH_FINDFORCEDMATE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ProbeOptions(8));
        p.Node().stateFlags |= c.stateFlags;
        // Known values are set before the copy is taken: whatever set the probe searches with, the
        // node must have its own set and key again afterwards.
        p.Node().heuristics = c.heuristics;
        p.Node().heuristicsKey = 12345;
        const TChessboard before = p.Node();
        EXPECT_EQ(HasBlackReplyEndingLine(p.Node()), c.expected);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
        EXPECT_EQ(p.Node().heuristics, c.heuristics);
        EXPECT_EQ(p.Node().heuristicsKey, 12345);
    }
}

TEST(FindMateInThreeAfterBlackPass, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    // With Black's move skipped, Kf6-g6 leaves only Kh8-g8 and Ra1-a8 then mates, so three
    // half-moves are enough.
    const Case cases[] = {
        {"MateAfterPass", "Kf6 Ra1 kh8", true},
        {"NoMateAfterPass", "Kc3 Rb1 kh8", false},
        // Black in check cannot pass: no mate is claimed and nothing recurses.
        {"BlackInCheck", "Kf6 Rh1 kh8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ProbeOptions(8));
        const TChessboard before = p.Node();
        EXPECT_EQ(FindMateInThreeAfterBlackPass(p.Node()), c.expected);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }
}

TEST(CanWhiteKeepCheckingSafely, ReplyRepeatingThePositionFails)
{
    // Rh1-a1 Kg8-h8, then the only check Ra1-h1+ is met by Kh8-g8, back to the start position.
    TestPosition p("Kc3 Rh1 Pa2 kg8", ProbeOptions(9));
    // The pawn on a2 keeps the rook from checking on a8, which leaves h1 as its only checking
    // square.
    TChessboard* afterWhite = PlayMove(p.Node(), "h1a1");
    ASSERT_NE(afterWhite, nullptr);
    TChessboard* line = PlayMove(*afterWhite, "g8h8");
    ASSERT_NE(line, nullptr);
    const TChessboard before = *line;
    EXPECT_FALSE(CanWhiteKeepCheckingSafely(*line, 2));
    EXPECT_TRUE(SameBoardFields(*line, before));
    // The same position without that history keeps checking.
    TestPosition fresh("Kc3 Ra1 Pa2 kh8", ProbeOptions(7));
    // Nine half-moves less the two played are seven, so the board and the half-moves left match
    // the line above and only the history differs. After Ra1-h1+ Kh8-g8 the rook can go on with
    // Rh1-g1+.
    EXPECT_TRUE(CanWhiteKeepCheckingSafely(fresh.Node(), 2));
}
