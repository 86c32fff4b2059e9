#include "heuristics/setup/reduced_setup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kBands = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;

TestPosition Root(const char* pieces, uint16_t halfMoves = 9)
{
    return TestPosition(pieces, {.derive = Derive::SetUp, .halfMoves = halfMoves, .problem = true});
}

uint16_t RunReduced(TestPosition& p, uint8_t finalMode = 1, uint8_t entryGlobalRegister = 0)
{
    HeuristicTrialCache cache;
    return PrepareHeuristicsReduced(p.Node(), finalMode, entryGlobalRegister, &cache);
}

}  // namespace

TEST(PrepareHeuristicsReduced, RookAgainstKnightCapturesTheKnight)
{
    // The black king on the a-file has a flight on a4; the band of the edge becomes band two
    // without black pawns.
    TestPosition p = Root("Kc3 Rh2 ka5 nd4");
    const uint16_t word = RunReduced(p);
    const TChessboard& node = p.Node();
    EXPECT_TRUE(node.heuristics & SH_CAPTUREKNIGHT);
    EXPECT_EQ(p.Data().m_bCaptureKnightStep, 0);
    EXPECT_EQ(p.Data().m_ucBandRelaxCaptures, 1);
    EXPECT_EQ(p.Data().m_usDeferCheckMoves, 3);
    EXPECT_EQ(node.heuristics & kBands, SH_DONTLETKINGOUTOFBAND_TWO);
    EXPECT_TRUE(word & SF_LONGTASKMARGIN);
    EXPECT_TRUE(node.stateFlags & SF_LONGTASKMARGIN);
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));

    // With a black pawn the band stays.
    TestPosition pawn = Root("Kc3 Rh2 ka5 nd4 ph7");
    RunReduced(pawn);
    EXPECT_TRUE(pawn.Node().heuristics & SH_CAPTUREKNIGHT);
    EXPECT_EQ(pawn.Node().heuristics & kBands, SH_DONTLETKINGOUTOFBAND);
}

TEST(PrepareHeuristicsReduced, RookAgainstKnightWithoutFlightOnlyRelaxes)
{
    // A knight but no flight: no knight capture, and no relaxation of the lone-rook case either.
    TestPosition p = Root("Kc7 Rb1 ka8 na7");
    RunReduced(p);
    EXPECT_FALSE(p.Node().heuristics & SH_CAPTUREKNIGHT);
    EXPECT_EQ(p.Data().m_ucBandRelaxCaptures, 0);
    // Against a bishop the lone rook relaxes after one capture, the check deferred by one move.
    TestPosition bishop = Root("Kc3 Rh2 ka5 bg8");
    RunReduced(bishop);
    EXPECT_FALSE(bishop.Node().heuristics & SH_CAPTUREKNIGHT);
    EXPECT_EQ(bishop.Data().m_ucBandRelaxCaptures, 1);
    EXPECT_EQ(bishop.Data().m_usDeferCheckMoves, 1);
}

TEST(PrepareHeuristicsReduced, QueenAgainstRookRelaxesWithoutDeferredCheck)
{
    TestPosition p = Root("Kc3 Qd1 ka5 rh8");
    p.Data().m_usDeferCheckMoves = 7;
    RunReduced(p);
    EXPECT_EQ(p.Data().m_ucBandRelaxCaptures, 1);
    EXPECT_EQ(p.Data().m_usDeferCheckMoves, 0);
    EXPECT_FALSE(p.Node().heuristics & SH_CAPTUREKNIGHT);
}

TEST(PrepareHeuristicsReduced, TwoKnightsTrackEveryBlackOfficerUpToEight)
{
    // Nine black officers: the first eight from a1 upward are tracked, and the band of the edge
    // king goes.
    TestPosition p = Root("Kc1 Nc2 Nd2 ka8 qb8 rc8 rd8 be8 bf8 ng8 nh8 qh7 rg7");
    RunReduced(p, 0);
    const TChessboard& node = p.Node();
    const TThreadAnalysisData& data = p.Data();
    EXPECT_EQ(node.heuristics & kBands, 0u);
    EXPECT_TRUE(node.heuristics & SH_DONTLETFIGUREUNBLOCK);
    ASSERT_EQ(data.m_ucTrackedFigureCount, 8);
    const char* kTracked[] = {"g7", "h7", "b8", "c8", "d8", "e8", "f8", "g8"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(node.blockedFigures[i], Sq(kTracked[i])) << i;
        EXPECT_EQ(data.m_aucTrackedFigureSquares[i], Sq(kTracked[i])) << i;
        EXPECT_EQ(data.m_aucTrackedFigureInfo[i], Sq(kTracked[i])) << i;
    }
    EXPECT_EQ(data.m_bBlockedFiguresFound, 1);
    EXPECT_EQ(data.m_bTrackedAtRoot, 1);
    EXPECT_EQ(data.m_bTrackedBlackPawn, 0);
    EXPECT_EQ(data.m_usTrackedListPly, node.halfMovesLeft);
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));

    // A figure already tracked is not listed twice.
    TestPosition listed = Root("Kc1 Nc2 Nd2 ka8 rh8 bh7");
    listed.Data().m_bBlockedListGiven = 1;
    listed.Data().m_ucTrackedFigureCount = 1;
    listed.Data().m_aucTrackedFigureSquares[0] = Sq("h8");
    RunReduced(listed);
    EXPECT_EQ(listed.Data().m_ucTrackedFigureCount, 2);
    EXPECT_EQ(listed.Node().blockedFigures[0], Sq("h8"));
    EXPECT_EQ(listed.Node().blockedFigures[1], Sq("h7"));
}

TEST(PrepareHeuristicsReduced, SettingsApplyInBothModes)
{
    for (uint8_t finalMode : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(finalMode);
        TestPosition p = Root("Kc3 Qd1 ka5 rh8");
        p.Problem().m_mapHeuristicSettings = {{SH_ZUGZWANG, "on"}, {SH_DONTLETKINGOUTOFBAND, "OFF"}};
        const uint16_t word = RunReduced(p, finalMode, 1);
        EXPECT_TRUE(p.Node().heuristics & SH_ZUGZWANG);
        EXPECT_FALSE(p.Node().heuristics & SH_DONTLETKINGOUTOFBAND);
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
        EXPECT_TRUE(word & SF_GLOBALREGISTER);
        EXPECT_EQ((p.Node().stateFlags & SF_LONGTASKMARGIN) != 0, finalMode == 1);
    }
}

TEST(PrepareHeuristicsReduced, ABadSettingsListPropagatesWithTheBitsSetSoFar)
{
    TestPosition p = Root("Kc3 Qd1 ka5 rh8");
    p.Problem().m_mapHeuristicSettings = {{SH_AREKINGSNEAR, "on"}, {SH_DONTLETFIGUREUNBLOCK, "a9"}};
    EXPECT_THROW(RunReduced(p), std::runtime_error);
    EXPECT_TRUE(p.Node().heuristics & SH_AREKINGSNEAR);
}

TEST(PrepareHeuristicsReduced, WordBitsOfTheMaterial)
{
    struct WordCase {
        const char* name;
        const char* pieces;
        uint16_t set;
        uint16_t clear;
    };
    const WordCase kCases[] = {
        {"BareKing", "Kc3 Qd1 ka5", SF_BAREBLACKKING, 0},
        {"BlackPawn", "Kc3 Qd1 ka5 ph7", 0, SF_BAREBLACKKING},
        // The black king on the edge with two flights and at most one black officer.
        {"LooseKing", "Kh1 Qe1 ka4", SF_LOOSEBLACKKING, 0},
        // A white bishop against a black bishop of the other colour.
        {"OppositeBishops", "Kc3 Bc1 ka5 bb7", SF_OPPOSITEBISHOPS, 0},
        {"SameColourBishops", "Kc3 Bc2 ka5 bb7", 0, SF_OPPOSITEBISHOPS},
    };
    for (const WordCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root(c.pieces);
        const uint16_t word = RunReduced(p);
        EXPECT_EQ(word & c.set, c.set);
        EXPECT_EQ(word & c.clear, 0);
    }
}

TEST(PrepareHeuristicsReduced, BlackPawnPairNoWhiteManHolds)
{
    // Long enough for the pawns of the second rank to run: pawns on c2 and d2.
    TestPosition p = Root("Kh8 Bh1 ka1 pc2 pd2", 13);
    EXPECT_TRUE(RunReduced(p) & SF_BLACKPAWNPAIR);
    EXPECT_EQ(p.Data().m_ucBlackPawnDuoFile, 2);
    // A white pawn beside them holds the pair.
    TestPosition held = Root("Kh8 Pb4 ka1 pc2 pd2", 13);
    EXPECT_FALSE(RunReduced(held) & SF_BLACKPAWNPAIR);
    EXPECT_EQ(held.Data().m_ucBlackPawnDuoFile, 255);
}
