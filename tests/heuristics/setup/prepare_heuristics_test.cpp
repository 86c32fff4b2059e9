/*
 * Runs the whole heuristic preparation on a root and a table of root moves keyed by score. Results
 * are read from four places: the set and key on the node, the returned word of state bits, the
 * markers in the thread's analysis data, and the table, which loses its score -1 when the main
 * set-up runs. Positions with little material take a shorter path and end with the reduced set-up,
 * while larger ones go through the main steps. An empty table brings an early end, and the
 * problem's own settings are applied there or at the little-material end, which is why many tests
 * vary both position and table.
 */
#include "heuristics/setup/prepare_heuristics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "board/fen.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/reduced_setup.h"
#include "problems/heuristic_names.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Seventeen men, eleven pieces: the main set-up runs without the little-material step.
constexpr const char* kLarge = "Kg1 Qd1 Ra1 Rf1 Bc1 Nb1 Pa2 Pb2 Pc2 kg8 qd8 ra8 rf8 bc8 pa7 pb7 pc7";
// Twelve pieces and four pawns.
constexpr const char* kManyPieces = "Kg1 Qd1 Ra1 Rf1 Bc1 Nb1 Pa2 Pb2 kg8 qd8 ra8 rf8 bc8 nb8 pa7 pb7";

// Nine half-moves, an odd count, put White on the move. The attached problem is needed because the
// preparation reads its heuristic settings.
TestPosition Root(const char* pieces, uint16_t halfMoves = 9)
{
    return TestPosition(pieces, {.derive = Derive::SetUp, .halfMoves = halfMoves, .problem = true});
}

// Builds a table with a single score and a single move. Several positions have nothing on a2 to
// play it; the tests look only at the score and the number of entries.
TRootMoveTable OneMoveUnder(int32_t score) { return {{score, {MakeMove(Sq("a2"), Sq("a3"))}}}; }

}  // namespace

TEST(PrepareHeuristics, SmallPositionsEndWithTheLittleMaterialSetUp)
{
    const char* kSmall[] = {"Kc3 Qd1 ka5 rh8", "Kc3 Rh2 ka5 nd4", "Kc1 Bc2 ka8 pa7", "Kh8 Bh1 ka1 pc2 pd2"};
    for (const char* pieces : kSmall) {
        SCOPED_TRACE(pieces);
        TestPosition p = Root(pieces);
        // The score -1 serves as a probe: the main set-up removes it, so finding it afterwards
        // shows that the short path was taken.
        TRootMoveTable table = OneMoveUnder(-1);
        PrepareHeuristics(p.Node(), table);
        // Step 29 never ran: the score -1 is still there, and so is nothing of steps 12 to 58.
        EXPECT_EQ(table.count(-1), 1u);
        EXPECT_FALSE(p.Node().stateFlags & SF_KEYFIELDPIECE);
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));

        // The set is the one steps 4 to 9 and the little-material set-up give.
        TestPosition q = Root(pieces);
        // The expected set is built by hand and passed through the reduced set-up directly. The
        // reduction bit is seeded from p's result, so the comparison is about the rest of the set.
        q.Node().heuristics = SH_3MOVESTOMATE | (p.Node().heuristics & SH_REDUCTIONTOGLOBREGPOS);
        HeuristicTrialCache cache;
        PrepareHeuristicsReduced(q.Node(), 1, 0, &cache);
        EXPECT_EQ(p.Node().heuristics, q.Node().heuristics);
    }
}

TEST(PrepareHeuristics, EntryBitsGoAndThreeMovesToMateStays)
{
    for (const char* pieces : {"Kc3 Qd1 ka5 rh8", kLarge}) {
        SCOPED_TRACE(pieces);
        TestPosition p = Root(pieces);
        // These bits are left on the node as if by earlier work. None may survive, as the
        // preparation starts its set afresh instead of adding to what it finds.
        p.Node().heuristics = SH_KEYLINE | SH_ZUGZWANG | SH_SEASNAKE | SH_KEYFIELD;
        TRootMoveTable table = OneMoveUnder(0);
        PrepareHeuristics(p.Node(), table);
        EXPECT_EQ(p.Node().heuristics & (SH_KEYLINE | SH_ZUGZWANG | SH_SEASNAKE | SH_KEYFIELD), 0u);
        EXPECT_TRUE(p.Node().heuristics & SH_3MOVESTOMATE);

        // The settings switch it off where they apply: at the little-material end, or at the
        // early end with an empty table.
        for (bool empty : {false, true}) {
            TestPosition off = Root(pieces);
            off.Problem().m_mapHeuristicSettings = {{SH_3MOVESTOMATE, "OFF"}};
            TRootMoveTable moves = empty ? TRootMoveTable{} : OneMoveUnder(0);
            PrepareHeuristics(off.Node(), moves);
            // Comparing pointers is enough here, because the loop's list holds kLarge itself. Only
            // the large position with a move in its table misses both ends that apply the
            // settings, so there the "OFF" has no effect.
            if (empty || pieces != kLarge)
                EXPECT_FALSE(off.Node().heuristics & SH_3MOVESTOMATE);
            else
                EXPECT_TRUE(off.Node().heuristics & SH_3MOVESTOMATE);
        }
    }
}

TEST(PrepareHeuristics, SettingsApplyAtTheEarlyEndOnly)
{
    // The settings switch on SH_ZUGZWANG, which no step sets.
    struct TableCase {
        const char* name;
        TRootMoveTable table;
        bool applied;
        size_t entriesAfter;
    };
    // Applying the settings and emptying the table are separate matters: the first and last cases
    // both end with no entries, yet only the first has its settings applied, because emptiness is
    // judged before the score -1 is taken out.
    const TableCase kCases[] = {
        {"Empty", {}, true, 0},
        {"OneMove", OneMoveUnder(3), false, 1},
        // A table of only the score -1 counts as not empty, and is empty afterwards.
        {"OnlyMinusOne", OneMoveUnder(-1), false, 0},
    };
    for (const TableCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root(kLarge);
        p.Problem().m_mapHeuristicSettings = {{SH_ZUGZWANG, "on"}};
        // The preparation edits the table it is given, so it gets a copy and the case stays
        // constant.
        TRootMoveTable table = c.table;
        PrepareHeuristics(p.Node(), table);
        EXPECT_EQ((p.Node().heuristics & SH_ZUGZWANG) != 0, c.applied);
        EXPECT_EQ(table.size(), c.entriesAfter);
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
    }
}

TEST(PrepareHeuristics, WordBits)
{
    struct WordCase {
        const char* name;
        const char* pieces;
        TRootMoveTable table;
        bool globalRegister;
        // All bits in set must be in the returned word and all bits in clear must be missing; a
        // bit named in neither is not checked.
        uint16_t set;
        uint16_t clear;
    };
    // The piece counts include the kings: kLarge has 11 and must not give SF_MANYPIECES,
    // kManyPieces has 12 and must. For the score cases, a highest score of 10 makes the range 0 to
    // 2, which leaves 10 itself outside. Material cannot set the early bit in kLarge either, as
    // White counts 28 there against 25 for Black.
    const WordCase kCases[] = {
        {"LoneBishop", "Kc1 Bc2 ka8 pa7", OneMoveUnder(0), false, SF_LONEWHITEBISHOP, SF_GLOBALREGISTER},
        {"BishopAndPawn", "Kc1 Bc2 Pb2 ka8 pa7", OneMoveUnder(0), false, 0, SF_LONEWHITEBISHOP},
        {"LargeLoneBishopNot", kLarge, OneMoveUnder(0), false, 0, SF_LONEWHITEBISHOP},
        {"SmallGlobalRegister", "Kc3 Qd1 ka5 rh8", OneMoveUnder(0), true, SF_GLOBALREGISTER, 0},
        {"LargeGlobalRegister", kLarge, OneMoveUnder(0), true, SF_GLOBALREGISTER, 0},
        {"ManyPieces", kManyPieces, OneMoveUnder(0), false, SF_MANYPIECES, 0},
        {"ElevenPieces", kLarge, OneMoveUnder(0), false, 0, SF_MANYPIECES},
        // Moves under scores from 0 to a fifth of the highest: under 0 of {0}, none of {10}.
        {"LowScore", kLarge, OneMoveUnder(0), false, SF_EARLYROOTMOVES, 0},
        {"HighScoreEvenMaterial", kLarge, OneMoveUnder(10), false, 0, SF_EARLYROOTMOVES},
        {"OnlyMinusOneEvenMaterial", kLarge, OneMoveUnder(-1), false, 0, SF_EARLYROOTMOVES},
    };
    for (const WordCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root(c.pieces);
        // The flag goes on the node before the call and must come back in the word; the LoneBishop
        // case shows that it does not appear unasked.
        if (c.globalRegister)
            p.Node().stateFlags |= SF_GLOBALREGISTER;
        TRootMoveTable table = c.table;
        const uint16_t word = PrepareHeuristics(p.Node(), table);
        EXPECT_EQ(word & c.set, c.set);
        EXPECT_EQ(word & c.clear, 0);
    }
}

TEST(PrepareHeuristics, BlackMaterialAheadSetsTheEarlyBitWithoutLowScores)
{
    // Black: queen, two rooks and more against White's rook and pawns.
    const char* pieces = "Kg1 Rf1 Pa2 Pb2 Pc2 Pf2 Pg2 kg8 qd8 ra8 rf8 bc8 pa7 pb7 pc7";
    // Neither score can set the bit: -1 lies below the range, and 10 lies above its upper end of
    // 2. It must come from material, where Black has 9 + 10 + 3 + 3 = 25 against White's 5 + 5 =
    // 10.
    for (int32_t score : {-1, 10}) {
        SCOPED_TRACE(score);
        TestPosition p = Root(pieces);
        TRootMoveTable table = OneMoveUnder(score);
        EXPECT_TRUE(PrepareHeuristics(p.Node(), table) & SF_EARLYROOTMOVES);
    }
}

TEST(PrepareHeuristics, ResetsTheRelaxationPassCounterAndMarkers)
{
    for (const char* pieces : {"Kc3 Qd1 ka5 rh8", kLarge}) {
        SCOPED_TRACE(pieces);
        TestPosition p = Root(pieces);
        TThreadAnalysisData& data = p.Data();
        // The fields get values that a previous run might have left, so that a reset can be told
        // from a default. Both positions are needed because the short path and the main path must
        // each do the resetting.
        data.m_ucRelaxLogValue = 5;
        data.m_bKingBandStrict = 0;
        data.m_ucDiagonalPieceSquare = 12;
        data.FfmWithOtherHeuristics = 1;
        data.m_bPromotedQueenRelaxable = 1;
        TRootMoveTable table = OneMoveUnder(0);
        PrepareHeuristics(p.Node(), table);
        EXPECT_EQ(data.m_ucRelaxLogValue, 0);
        // This marker's reset value is -1, not 0 as for its neighbours.
        EXPECT_EQ(data.FfmWithOtherHeuristics, -1);
        EXPECT_EQ(data.m_bPromotedQueenRelaxable, 0);
        EXPECT_EQ(data.m_bFigureUnblockEff, 0);
        EXPECT_EQ(data.m_pRootNode, &p.Node());
        // The first preparation value is White's material without the king: 9 for the lone queen
        // of the small position, and 9 + 10 + 6 + 3 = 28 for kLarge.
        EXPECT_EQ(data.m_ausPreparationValues[0],
            9 * p.Node().whiteQueenCount + 5 * p.Node().whiteRookCount +
                3 * (p.Node().whiteBishopCount + p.Node().whiteKnightCount) + p.Node().whitePawnCount);
    }
}

TEST(PrepareHeuristics, RunsOnEverySampleProblem)
{
    TProblemMap problems;
    ReadProblemFile(std::string(BRENNACK_SAMPLE_DIR).append("/sample.cp"), problems, false);
    ASSERT_FALSE(problems.empty());
    for (const auto& [number, problem] : problems) {
        SCOPED_TRACE(number);
        const TChessboard* start = problem->GetStartBoard();
        ASSERT_NE(start, nullptr);
        // At least one half-move is required before the count is cast to an unsigned type below; a
        // negative one would turn into a large number.
        ASSERT_GE(problem->m_shPlies, 1);
        for (bool empty : {false, true}) {
            // The root is rebuilt from the start board's FEN with the problem's own length. It
            // carries a fresh problem object, so the settings have to be copied over separately.
            TestPosition p(ToFENString(*start, true),
                {.derive = Derive::SetUp, .halfMoves = static_cast<uint16_t>(problem->m_shPlies), .problem = true});
            p.Problem().m_mapHeuristicSettings = problem->m_mapHeuristicSettings;
            TRootMoveTable table = empty ? TRootMoveTable{} : OneMoveUnder(0);
            EXPECT_NO_THROW(PrepareHeuristics(p.Node(), table));
            EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
            // With the empty table the problem's settings are applied, so this holds only while no
            // sample problem switches SH_3MOVESTOMATE off.
            EXPECT_TRUE(p.Node().heuristics & SH_3MOVESTOMATE);
            EXPECT_FALSE(HeuristicsText(p.Node()).empty());
        }
    }
}

TEST(PrepareHeuristics, KingNearCornerEndsWithoutBandsAndWithThePromotedQueenBit)
{
    // Same-coloured bishops against h-pawns, nine men: the main set-up reaches step 52.
    for (const char* pieces : {"Kd1 Bc1 Be3 kb7 ph5 ph4 ph3 ph2 ph6", "Kd1 Bc1 Be3 Bg1 Ba3 kb7 ph5 ph4 ph3"}) {
        SCOPED_TRACE(pieces);
        TestPosition p = Root(pieces);
        TRootMoveTable table = OneMoveUnder(0);
        PrepareHeuristics(p.Node(), table);
        const uint32_t set = p.Node().heuristics;
        EXPECT_TRUE(set & SH_KEEPKINGNEARCORNER);
        EXPECT_TRUE(set & SH_DONTLETPROMOTEDQUEENMOVE);
        // Both band bits must be gone once the king is kept near the corner, and of the two
        // promoted-piece bits only the queen one may remain.
        EXPECT_FALSE(set & (SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO | SH_DONTLETPROMOTEDFIGUREMOVE));
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
    }
}

// Either blocked-figure list of the analysis data brings the unblock rule in: the extra squares
// alone as well as the tracked figures.
TEST(PrepareHeuristics, EitherBlockedFigureListIsApplied)
{
    struct Case {
        const char* name;
        uint8_t tracked;
        uint8_t extra;
        bool applied;
    };
    const Case kCases[] = {
        {"NoList", 0, 0, false},
        {"TrackedFigures", 1, 0, true},
        {"ExtraSquaresOnly", 0, 1, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root(kLarge);
        TThreadAnalysisData& data = p.Data();
        data.m_ucTrackedFigureCount = c.tracked;
        // The square is filled in even when its count is 0, here and for the extra list. The
        // NoList case therefore shows that the counts decide, not what the arrays hold.
        data.m_aucTrackedFigureSquares[0] = Sq("c8");
        data.m_ucExtraBlockedCount = c.extra;
        data.m_aucExtraBlockedSquares[0] = Sq("c8");
        // A table with a move keeps the preparation from stopping at the early end, so the main
        // set-up gets to read the lists.
        TRootMoveTable table = OneMoveUnder(3);
        PrepareHeuristics(p.Node(), table);
        // The whole array is searched, because the test does not depend on which slot the black
        // bishop's square c8 lands in.
        const bool listed = std::find(std::begin(p.Node().blockedFigures), std::end(p.Node().blockedFigures),
                                Sq("c8")) != std::end(p.Node().blockedFigures);
        EXPECT_EQ(listed, c.applied);
    }
}
