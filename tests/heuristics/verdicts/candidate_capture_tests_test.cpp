/*
 * Tests whether the white man on a given square has a good capture, and whether White can mate
 * through a chain of safe checks. The capture table weighs the target against its defenders, pins
 * and the sweeping-rook flag; the chain tests vary the half-moves left and a repetition in the
 * played line.
 */
#include "heuristics/verdicts/candidate_capture_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "heuristics/heuristic_flags.h"
#include "support/play_move.h"
#include "support/test_position.h"

TEST(CanWhitePieceCaptureFreely, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool sweepingRook;
        bool expected;
    };
    // A defender spoils the queen's capture of a knight held by f5, but not a pawn's capture of a
    // rook held by f6. The bishop on b6 pins d4 to Ke3: taking on e5 leaves that diagonal, taking
    // on c5 stays on it.
    const Case cases[] = {
        {"QueenTakesLooseKnight", "Ka1 Qd4 ne4 kg4", "d4", false, true},
        {"BlackKingNextToKnight", "Ka1 Qd4 ne4 kf4", "d4", false, false},
        {"KnightDefendedByPawn", "Ka1 Qd4 ne4 kg4 pf5", "d4", false, false},
        {"PawnTakesDefendedRook", "Ka1 Pd4 re5 ke8 pf6", "d4", false, true},
        {"PinnedPawnOffItsDiagonal", "Ke3 Pd4 re5 ke8 bb6", "d4", false, false},
        {"PinnedPawnAlongThePin", "Ke3 Pd4 rc5 ke8 bb6", "d4", false, true},
        {"BishopTakesQueen", "Ka1 Bd4 qe5 ke8", "d4", false, true},
        {"SweepingRookStopsTheBishop", "Ka1 Bd4 qe5 ke8", "d4", true, false},
        {"SweepingRookLetsTheRook", "Ka1 Rd4 qd7 ke8", "d4", true, true},
        {"KnightTakesRook", "Ka1 Nd4 rf5 ke8", "d4", false, true},
        {"KingTakesLooseKnight", "Kd4 ne4 kg4", "d4", false, true},
        {"KingTakesDefendedKnight", "Kd4 ne4 kg4 pf5", "d4", false, false},
        {"RookTakesAlongTheRank", "Ke1 Re2 nb2 kf8", "e2", false, true},
        {"PinnedRookKeepsToTheFile", "Ke1 Re2 nb2 re8 kf8", "e2", false, false},
        {"NoPieceThere", "Ka1 ne4 kg4", "d4", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        if (c.sweepingRook)
            p.Node().heuristics |= SH_SWEEPINGWHITEROOK;
        const TChessboard before = p.Node();
        EXPECT_EQ(CanWhitePieceCaptureFreely(p.Node(), Sq(c.square)), c.expected);
        // Compares all 64 squares with the copy made before the call, so a capture tried on the
        // node must be taken back.
        EXPECT_EQ(std::memcmp(before.squares, p.Node().squares, 64), 0);
    }
}

TEST(HasSafeCheckChainToMate, MatingCheckNeedsMoreThanOneHalfMove)
{
    // Rh8 mates, but one half-move left is never enough.
    for (const uint16_t halfMoves : {1, 3}) {
        SCOPED_TRACE(halfMoves);
        TestPosition p("Kb6 Rh1 ka8", {.halfMoves = halfMoves});
        EXPECT_EQ(HasSafeCheckChainToMate(p.Node(), kNoSquare), halfMoves > 1);
    }
}

TEST(HasSafeCheckChainToMate, Chains)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    };
    // Rh8+, Ka7 and Ra1 take three half-moves, yet the chain is expected to hold with 5 left and
    // not with 3.
    const Case cases[] = {
        // Rh8+ leaves only Ka7, and Ra1 mates.
        {"OneStepThenMate", "Kc6 Rg1 Rh2 ka8", 5, true},
        {"OneStepThenTooFewHalfMoves", "Kc6 Rg1 Rh2 ka8", 3, false},
        // Checks the king can escape in many ways lead nowhere.
        {"OpenKing", "Ka1 Rb1 ke5", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .problem = true});
        EXPECT_EQ(HasSafeCheckChainToMate(p.Node(), kNoSquare), c.expected);
    }
}

TEST(HasSafeCheckChainToMate, RepeatedPositionIsNotFollowed)
{
    // After Bh2-g1 Ka8-b8, the only safe check Bh2+ is met by Ka8 alone, which brings back the
    // start position, where Rc8 mates. Within the repetition bound the chain stops there.
    for (const int plies : {kPliesOfTask, 7}) {
        SCOPED_TRACE(plies);
        TestPosition p("Kh1 Rc1 Bh2 ka8 pa7 pb7", {.halfMoves = 9, .problem = true, .originalPlies = plies});
        // Both moves are played from the root so that the start position lies in the node's own
        // history and can be repeated.
        TChessboard* node = PlayLine(p.Node(), {"h2g1", "a8b8"}, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        // Nine half-moves less the two played leave 7 here. With originalPlies at 7 the chain may
        // pass through the start position again; with kPliesOfTask it is cut there.
        EXPECT_EQ(HasSafeCheckChainToMate(*node, kNoSquare), plies == 7);
    }
}
