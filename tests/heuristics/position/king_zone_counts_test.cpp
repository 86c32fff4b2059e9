// Counts and tests of the zone around the black king.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/setup.h"
#include "heuristics/position/king_zone_counts.h"
#include "support/random_board.h"
#include "support/test_position.h"

TEST(KingZoneCounts, BoxesAreClippedToTheBoard)
{
    // King on a1: the radius-3 box is a1-d4; e4, a5 and the pawn stay out.
    TestPosition p({"Kh8", "Nd4", "Be4", "Ra5", "Qd1", "Pb2", "ka1"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CountWhitePiecesWithinThreeOfBlackKing(p.Node()), 2);
    EXPECT_EQ(CountWhitePiecesWithinTwoOfBlackKing(p.Node()), 0);
    EXPECT_EQ(CountWhitePiecesNextToBlackKing(p.Node()), 0);
}

TEST(KingZoneCounts, GuardsCountEachPieceOnceAndPawnsOnlyInTheFullForm)
{
    // The pawn on f6 reaches e7 and g7; the rook on a7 reaches d7, e7 and f7; the white king on
    // g6 is within two and reaches f7 too.
    TestPosition p({"Kg6", "Ra7", "Pf6", "ke8", "Pb2"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CollectWhiteGuardsOfBlackKingZone(p.Node()), 3);
    EXPECT_EQ(CollectWhiteGuardsOfBlackKingZoneNoPawns(p.Node()), 2);
    EXPECT_EQ(CountWhitePieceGuardsOfBlackKingZone(p.Node()), 1);
}

TEST(KingZoneCounts, CentralPawnMass)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool mass;
    };
    const Case kCases[] = {
        {"FourHeld", {"Ka1", "kh8", "pc5", "pd5", "pc6", "pd6"}, true},
        // d4 is lost; c4 (by d5) and c5 (by d6) make up for it.
        {"ThreeHeldAndTwoWings", {"Ka1", "kh8", "pd5", "pc6", "pd6"}, true},
        {"TwoHeld", {"Ka1", "kh8", "pc5", "pd5"}, false},
        {"NoPawns", {"Ka1", "kh8"}, false},
        // The d5 pawn is pinned along its rank and holds neither c4 nor e4.
        {"PinnedPawnHoldsNothing", {"Ka1", "Ra5", "kh5", "pd5", "pc6", "pd6"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(HasBlackCentralPawnMass(p.Node()), c.mass);
    }
}

TEST(KingZoneCounts, WhiteMoveToUnattackedSquareIsACheckingMove)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        uint16_t halfMoves;
        bool found;
        uint8_t count;  // CountWhiteChecksToUnattackedSquares
    };
    const Case kCases[] = {
        {"QuietMovesOnly", {"Ka1", "Pb2", "kh8"}, 9, false, 0},
        {"RookCheck", {"Ka1", "Ra2", "kh8"}, 9, true, 2},
        // The bishop covers a8, not h2.
        {"OneOfTwoChecksCovered", {"Ka1", "Ra2", "kh8", "bd5"}, 9, true, 1},
        {"EveryCheckCovered", {"Ka1", "Rb2", "kh8", "rb7", "rg1"}, 9, false, 0},
        {"BlackPassesFirst", {"Ka1", "Ra2", "kh8"}, 8, true, 2},
        // No pass in check: no check is counted, and nothing recurses.
        {"BlackInCheckCannotPass", {"Ka1", "Ra8", "kh8", "Rb2"}, 8, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        EXPECT_EQ(HasWhiteMoveToUnattackedSquare(p.Node()), c.found);
        EXPECT_EQ(CountWhiteChecksToUnattackedSquares(p.Node()), c.count);
    }
}

TEST(KingZoneCounts, RookNextToTheKingGuardsOnlyWhenDefended)
{
    TestPosition bare({"Ka1", "Rd7", "ke8"}, {.derive = Derive::SetUp});
    EXPECT_FALSE(DoesWhiteRookGuardLineNextToBlackKing(bare.Node()));
    TestPosition defended({"Kc6", "Rd7", "ke8"}, {.derive = Derive::SetUp});
    EXPECT_TRUE(DoesWhiteRookGuardLineNextToBlackKing(defended.Node()));
    TestPosition far({"Ka1", "Rd1", "ke8"}, {.derive = Derive::SetUp});
    EXPECT_TRUE(DoesWhiteRookGuardLineNextToBlackKing(far.Node()));
    TestPosition blocked({"Ka1", "Rd1", "Pd4", "ke8"}, {.derive = Derive::SetUp});
    EXPECT_FALSE(DoesWhiteRookGuardLineNextToBlackKing(blocked.Node()));
}

TEST(KingZoneCounts, PiecesInRangeOfTheBlackKing)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* square;
        bool white;
        bool inRange;
    };
    const Case kCases[] = {
        {"KnightThreeAndTwo", {"Ka1", "Nb6", "ke8"}, "b6", true, true},
        {"KnightThreeAndThree", {"Ka1", "Nb4", "ke7"}, "b4", true, false},
        {"RookUpTheNextFile", {"Ka1", "Rf1", "ke8"}, "f1", true, true},
        {"RookBlockedOnTheNextFile", {"Ka1", "Rf1", "Pf4", "ke8"}, "f1", true, false},
        {"BishopWalksDiagonally", {"Ka1", "Bb3", "kg8"}, "b3", true, true},
        {"BishopOffTheDiagonal", {"Ka1", "Ba2", "kg5"}, "a2", true, false},
        {"PawnBelowTheKing", {"Ka1", "Pd6", "ke8"}, "d6", true, true},
        {"BlackKnightFar", {"Ka1", "nb4", "ke8"}, "b4", false, false},
        {"BlackKnightNear", {"Ka1", "nc6", "ke8"}, "c6", false, true},
        {"BlackRookAlongTheRank", {"Ka1", "ra7", "ke8"}, "a7", false, true},
        {"BlackPawnNever", {"Ka1", "pd7", "ke8"}, "d7", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        const Square s = Sq(c.square);
        if (c.white)
            EXPECT_EQ(IsWhitePieceInRangeOfBlackKing(p.Node(), FileOf(s), RankOf(s)), c.inRange);
        else
            EXPECT_EQ(IsBlackPieceInRangeOfBlackKing(p.Node(), FileOf(s), RankOf(s)), c.inRange);
    }
}

TEST(KingZoneCounts, RooksCuttingOffTheKingWithTheMinorPiecesGone)
{
    // The rook on d1 bars the d-file once the black bishop on d4 is taken away.
    TestPosition p({"Ka1", "Rd1", "Bh1", "ke8", "bd4"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CountWhiteRooksCuttingOffBlackKing(p.Node()), 1);
    EXPECT_EQ(p.Node().squares[Sq("d4")], BLACK_BISHOP);
    // The first black knight (a2) is the one taken away; the one on d4 still blocks.
    TestPosition blocked({"Ka1", "Rd1", "Bh1", "ke8", "nd4", "na2"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CountWhiteRooksCuttingOffBlackKing(blocked.Node()), 0);
}

TEST(KingZoneCounts, FlightsStandingAndLifted)
{
    // The rook on a5 checks along the fifth rank: f5 behind the king counts as a flight while the
    // king stands on e5, and the ring square g5 is covered once it is lifted.
    TestPosition p({"Kh1", "Ra5", "ke5", "pd4", "pd6", "pe4", "pe6", "pf4", "pf6"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CountBlackKingFlightsUpToTwo(p.Node()), 1);  // f5; d5 is on the rook's line
    const uint8_t free = CountFreeSquaresTwoFromBlackKing(p.Node());
    EXPECT_EQ(p.Node().squares[Sq("e5")], BLACK_KING);
    // The ring of e5: c3..g3, c7..g7, c4..c6, g4..g6 less the rank-5 squares c5 and g5.
    EXPECT_EQ(free, 14);
    // On the king's rank next to it: 2; next to it on the file beside it: 1, though occupied.
    EXPECT_EQ(DoesRookLineReachBlackKingZone(p.Node(), Sq("d5")), 2);
    EXPECT_EQ(DoesRookLineReachBlackKingZone(p.Node(), Sq("f6")), 1);
    // From a5 along the rank: b5 and c5 are empty up to the file next to the king.
    EXPECT_EQ(DoesRookLineReachBlackKingZone(p.Node(), Sq("a5")), 1);
}

TEST(KingZoneCounts, BoundedRingCountTellsWhetherTheFullCountExceedsItsLimit)
{
    std::mt19937 rng(2719);
    for (int position = 0; position < 300; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        TChessboard b = RandomBoard(rng);
        const TChessboard before = b;
        const int full = CountFreeSquaresTwoFromBlackKing(b);
        // Within a step of the edge at least five of the ring's squares lie off the board.
        const int kf = b.blackKingFile, kr = b.blackKingRank;
        if (kf < 2 || kf > 5 || kr < 2 || kr > 5) {
            EXPECT_LE(full, 11);
        }
        for (int limit = 0; limit < 16; ++limit) {
            const int bounded = CountFreeSquaresTwoFromBlackKing(b, static_cast<uint8_t>(limit));
            EXPECT_EQ(bounded > limit, full > limit) << "limit " << limit;
            EXPECT_LE(bounded, full) << "limit " << limit;
        }
        EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0) << "the board was changed";
    }
}
