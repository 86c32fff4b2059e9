#include "heuristics/setup/safe_white_moves.h"

#include <gtest/gtest.h>

#include <cstring>

#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/forced_safe_mode.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

struct SafeMoveCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool safe;
};

// The answer, and the node as it was: squares, counts and kept officer squares.
void ExpectSafeMove(const SafeMoveCase& c, uint16_t halfMoves = 9)
{
    SCOPED_TRACE(c.name);
    TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = halfMoves});
    const TChessboard before = p.Node();
    EXPECT_EQ(HasSafeMoveForWhitePiece(p.Node(), Sq(c.square)), c.safe);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
}

}  // namespace

TEST(HasSafeMoveForWhitePiece, AnswersByKindAndLeavesTheNodeAlone)
{
    const SafeMoveCase kCases[] = {
        {"WhiteKing", "Ke1 kh8", "e1", false},
        {"EmptySquare", "Ke1 kh8", "d4", false},
        {"BlackMan", "Ke1 kh8 nd4", "d4", false},
        // The rook's only move is onto b1: a knight is taken at once, defended or not; a bishop
        // only when the exchange rule allows it.
        {"RookTakesDefendedKnight", "Kh3 Ra1 Pa2 nb1 bd3 kh8", "a1", true},
        {"RookWeighsDefendedBishop", "Kh3 Ra1 Pa2 bb1 nd2 kh8", "a1", false},
        {"RookTakesLoneBishop", "Kh3 Ra1 Pa2 bb1 kh8", "a1", true},
        // Both escape squares of the cornered queen are guarded by black pawns.
        {"QueenHemmedByPawns", "Ka1 Ng1 Qh1 pg3 ph3 ka8", "h1", false},
        // Without the g3 pawn h2 is free.
        {"QueenWithAFreeSquare", "Ka1 Ng1 Qh1 ph3 ka8", "h1", true},
        // The boxed queen's only move is onto b1: a queen is taken at once, a rook weighed.
        {"QueenTakesDefendedQueen", "Kh3 Qa1 Pa2 Pb2 qb1 nd2 kh8", "a1", true},
        {"QueenWeighsDefendedRook", "Kh3 Qa1 Pa2 Pb2 rb1 nd2 kh8", "a1", false},
        {"KnightTakesRook", "Kh3 Na3 Pb2 rb1 kh8", "a3", true},
        // Every square of the knight is guarded by a pawn or taken by its own men.
        {"KnightBoxedIn", "Kh1 Na1 Pc2 pa4 pc4 kh8", "a1", false},
        {"KnightWithAFreeSquare", "Kh1 Na1 Pc2 pa5 kh8", "a1", true},
        {"PawnTakes", "Ke1 Pd4 ne5 kh8", "d4", true},
        {"PawnPushDefendedByBlackOnly", "Ke1 Pd4 pe6 kh8", "d4", false},
        {"PawnPushFree", "Ke1 Pd4 kh8", "d4", true},
        {"PawnBlocked", "Ke1 Pd4 pd5 kh8", "d4", false},
        // Two rooks: the kept squares keep their order.
        {"TwoRooksKeepTheirSlots", "Kh3 Ra1 Rb2 Pa2 bb1 nd2 kh8", "a1", false},
    };
    for (const SafeMoveCase& c : kCases)
        ExpectSafeMove(c);
}

TEST(HasSafeMoveForWhitePiece, PawnTakesEnPassantAfterTheDoubleStep)
{
    TestPosition p("Ke1 Pe5 pd7 kh8", {.derive = Derive::SetUp, .halfMoves = 10});
    // Black's double step d7-d5 made by hand; the pawn then stands beside the white pawn.
    TChessboard& child = p.PlayByHand("d7", "d5", Derive::SetUp);
    // The push e5-e6 is free too: block it so that only the capture remains.
    child.squares[Sq("e6")] = BLACK_KNIGHT;
    ++child.blackKnightCount;
    EXPECT_TRUE(HasSafeMoveForWhitePiece(child, Sq("e5")));
    child.lastMove = MakeMove(Sq("d6"), Sq("d5"));
    EXPECT_FALSE(HasSafeMoveForWhitePiece(child, Sq("e5")));
}

namespace {

struct CustomCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    uint32_t set;
    bool custom;
};

void ExpectCustom(const CustomCase& c, uint8_t relaxCount = 2, uint8_t expectedCount = 2, uint16_t blackMaterial = 0)
{
    SCOPED_TRACE(c.name);
    TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
    p.Node().heuristics = c.set;
    p.Data().m_ucFfmRelaxCount = relaxCount;
    p.Data().m_ausPreparationValues[kBlackMaterialValue] = blackMaterial;
    const TChessboard before = p.Node();
    DecideFfmCustomRelaxation(p.Node());
    EXPECT_EQ(p.Data().m_bFfmCustom, c.custom ? 1 : 0);
    EXPECT_EQ(p.Data().m_ucFfmCustomRelaxCount, c.custom ? expectedCount : 0);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof before), 0);
}

constexpr uint32_t kPawnCase = SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLETPROMOTEDQUEENMOVE;

}  // namespace

TEST(DecideFfmCustomRelaxation, BandCaseNeedsTheKingsThreeApart)
{
    const CustomCase kCases[] = {
        {"ThreeApart", "Kd6 Rb1 Rc7 ka8", 9, SH_DONTLETKINGOUTOFBAND, true},
        {"FourApart", "Ke6 Rb1 Rc7 ka8", 9, SH_DONTLETKINGOUTOFBAND, false},
        {"NoBand", "Kd6 Rb1 Rc7 ka8", 9, 0, false},
        {"ThreeOfficers", "Kd6 Rb1 Rc7 Bh2 ka8", 9, SH_DONTLETKINGOUTOFBAND, false},
        // Four apart the pawn case is examined: no white pawn to promote and no flight.
        {"FourApartPawnCase", "Ke6 Rb1 Rc7 ka8 pd2 pe2 pf2", 9, SH_DONTLETKINGOUTOFBAND | kPawnCase, true},
    };
    for (const CustomCase& c : kCases)
        ExpectCustom(c);
}

TEST(DecideFfmCustomRelaxation, BandCaseRaisesTheCountWithManyLowPawns)
{
    const char* pieces = "Kd6 Rb1 Rc7 ka8 pd2 pe3 pf3";
    ExpectCustom({"Raised", pieces, 9, SH_DONTLETKINGOUTOFBAND | SH_DONTLETPROMOTEDQUEENMOVE, true}, 1, 3, 25);
    ExpectCustom({"LittleMaterial", pieces, 9, SH_DONTLETKINGOUTOFBAND | SH_DONTLETPROMOTEDQUEENMOVE, true}, 1, 1, 24);
    ExpectCustom({"NoPromotedBit", pieces, 9, SH_DONTLETKINGOUTOFBAND, true}, 1, 1, 25);
}

TEST(DecideFfmCustomRelaxation, PawnCaseStopsWhereWhitePromotes)
{
    const CustomCase kCases[] = {
        // Too few black pawns on the second rank, or a bit missing: nothing.
        {"TwoLowPawns", "Ke6 Rb1 Rc7 ka8 pd2 pe2 pf3", 9, kPawnCase, false},
        {"NoQueenCheckBit", "Ke6 Rb1 Rc7 ka8 pd2 pe2 pf2", 9, SH_DONTLETPROMOTEDQUEENMOVE, false},
        // A free push onto the eighth rank.
        {"SafePush", "Ke6 Rb1 Rc7 Pg7 ka8 pd2 pe2 pf2", 9, kPawnCase, false},
        // The black king has flights.
        {"KingFlights", "Ke6 Rh1 ka8 pd2 pe2 pf2", 9, kPawnCase, false},
        // Black to move without white pawns: straight to the flight test.
        {"BlackToMove", "Ke6 Rb1 Rc7 ka8 pd2 pe2 pf2", 8, kPawnCase, true},
    };
    for (const CustomCase& c : kCases)
        ExpectCustom(c);
}

TEST(DecideFfmCustomRelaxation, AQueenAttackedOnlyByTheKingChangesNothing)
{
    // Black to move in check from b7: the king's attack on the queen does not count.
    ExpectCustom({"KingOnly", "Kh3 Qb7 ka8 pd2 pe2 pf2", 8, kPawnCase, false});
    // Two queens always stop.
    ExpectCustom({"TwoQueens", "Kh3 Qb6 Qh5 ka8 pd2 pe2 pf2", 8, kPawnCase, false});
}
