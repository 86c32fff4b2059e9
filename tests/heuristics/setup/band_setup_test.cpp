/*
 * Checks how set-up steps choose between the two king bands, the surround and the corner hold, by
 * the exact bits they leave on a hand-built root. ExpectStep carries the plain table cases: it
 * presets the bits, builds a fresh run and compares the whole set and its key. Tests that also
 * need analysis data, run flags or the problem record build the run themselves. The material
 * counts are taken before a step is called; only SetKingBand and SurroundBlackKing, which write
 * their bits outright, run without them.
 */
#include "heuristics/setup/band_setup.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kBands = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;

struct StepCase {
    const char* name;
    const char* pieces;
    uint32_t before;
    uint32_t after;
};

// Runs one step on a root holding `before`; the set must be `after`, with its key.
void ExpectStep(TSetupStep step, const StepCase& c)
{
    SCOPED_TRACE(c.name);
    TestPosition p(c.pieces, {.derive = Derive::SetUp, .problem = true});
    p.Node().heuristics = c.before;
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
    TRootMoveTable table;
    TSetupRun run{p.Node(), table};
    run.counts = CountSetupMaterial(p.Node());
    step(run);
    // Compared as a whole, so a bit the step should have left alone fails the case just like a
    // missing one.
    EXPECT_EQ(p.Node().heuristics, c.after);
    EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
}

// Same-coloured bishops against h-pawns: the king is kept near its corner.
constexpr const char* kTwoBishops = "Kd1 Bc1 Be3 kb7 ph5 ph4";
// g1 and a3 are dark squares like c1 and e3, so all four bishops share a colour. The second pair
// is what makes the step add the surround.
constexpr const char* kFourBishops = "Kd1 Bc1 Be3 Bg1 Ba3 kb7 ph5 ph4";

}  // namespace

TEST(BandSetUp, KingNearCornerDropsBothBandsWhateverCameBefore)
{
    // The step adds both bits by itself, as the row starting from an empty set shows.
    const uint32_t kept = SH_KEEPKINGNEARCORNER | SH_DONTLETPROMOTEDQUEENMOVE;
    // A surround set earlier is dropped with the bands, yet the four bishops end with one they did
    // not start with. SH_DONTLETPROMOTEDFIGUREMOVE gives way to the queen's bit, and without the
    // corner case nothing changes.
    const StepCase kCases[] = {
        {"Band", kTwoBishops, SH_DONTLETKINGOUTOFBAND | SH_3MOVESTOMATE, kept | SH_3MOVESTOMATE},
        {"BandTwoAndSurround", kTwoBishops, SH_DONTLETKINGOUTOFBAND_TWO | SH_ASSERTBLACKKINGSURROUNDED, kept},
        {"PromotedFigure", kTwoBishops, kBands | SH_DONTLETPROMOTEDFIGUREMOVE, kept},
        {"Empty", kTwoBishops, 0, kept},
        {"FourBishopsSurround", kFourBishops, kBands, kept | SH_ASSERTBLACKKINGSURROUNDED},
        {"NoCornerCase", "Kd1 Rf1 Bc1 kb7 ph5", kBands | SH_DONTLETPROMOTEDFIGUREMOVE,
            kBands | SH_DONTLETPROMOTEDFIGUREMOVE},
    };
    for (const StepCase& c : kCases)
        ExpectStep(KingNearCornerStep, c);

    // ExpectStep keeps its position to itself, so the corner distance in the analysis data needs a
    // run built here.
    TestPosition p(kTwoBishops, {.derive = Derive::SetUp, .problem = true});
    TRootMoveTable table;
    TSetupRun run{p.Node(), table};
    run.counts = CountSetupMaterial(p.Node());
    KingNearCornerStep(run);
    EXPECT_EQ(p.Node().analysisData->m_cKingNearCorner, 3);  // b7: one from each edge
}

TEST(BandSetUp, KeyRookOnTheKingsEdgeLineTurnsTheSurroundIntoTheBand)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* rook;
        bool band;
    };
    // Sharing a line is not enough: c1 and c5 share the c-file, but it is no edge, and the rook on
    // b1 is not on the king's a-file.
    const Case kCases[] = {
        {"EdgeFile", "Kd1 Ra1 Bc1 ka5 pb6", "a1", true},
        {"EdgeRank", "Kd1 Rh8 Bc1 kc8 pb6", "h8", true},
        {"InnerFile", "Kd1 Rc1 Bb1 kc5 pb6", "c1", false},
        {"OtherLine", "Kd1 Rb1 Bc1 ka5 pb6", "b1", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .problem = true});
        // No key is computed for these bits, so the step itself has to bring it up to date in both
        // outcomes.
        p.Node().heuristics = SH_ASSERTBLACKKINGSURROUNDED | SH_KEYWHITEFIGURE | SH_DONTRECEDEBLACKKING;
        // SH_KEYWHITEFIGURE says only that there is a key figure; its square is kept in the
        // analysis data, so the two are set together.
        p.Node().analysisData->m_ucKeyWhiteFigureSquare = Sq(c.rook);
        TRootMoveTable table;
        TSetupRun run{p.Node(), table};
        run.counts = CountSetupMaterial(p.Node());
        KeyRookOnEdgeStep(run);
        // The surround, where it stays, lets the king recede.
        const uint32_t after = c.band ? SH_DONTLETKINGOUTOFBAND | SH_KEYWHITEFIGURE | SH_DONTRECEDEBLACKKING
                                      : SH_ASSERTBLACKKINGSURROUNDED | SH_KEYWHITEFIGURE;
        EXPECT_EQ(p.Node().heuristics, after);
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
    }
}

TEST(BandSetUp, SurroundStepsNeedNoBandSet)
{
    // The queen on b4 takes every flight of the king on a6.
    const char* kNoFlight = "Kc3 Qb4 Rb1 Nc1 ka6 pa7";
    const StepCase kCases[] = {
        {"NoBandFewFlights", kNoFlight, SH_3MOVESTOMATE, SH_3MOVESTOMATE | SH_ASSERTBLACKKINGSURROUNDED},
        {"BandSet", kNoFlight, SH_DONTLETKINGOUTOFBAND, SH_DONTLETKINGOUTOFBAND},
        {"BandTwoSet", kNoFlight, SH_DONTLETKINGOUTOFBAND_TWO, SH_DONTLETKINGOUTOFBAND_TWO},
        {"ManyFlights", "Kh1 Nh2 kd5 pa6", 0, 0},
    };
    for (const StepCase& c : kCases) {
        // Both steps must give the same result on each row. ExpectStep sets up a new position per
        // call, so the second never sees what the first did.
        ExpectStep(SurroundWithoutBandStep, c);
        ExpectStep(SurroundWithoutFlightsStep, c);
    }
}

TEST(BandSetUp, SetAndSurroundHaveTheirExactEffects)
{
    TestPosition p("Kc3 Qb4 Rb1 Nc1 ka6 pa7", {.derive = Derive::SetUp, .problem = true});
    TRootMoveTable table;
    TSetupRun run{p.Node(), table};
    p.Node().heuristics = SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO;
    p.Node().analysisData->m_bKingBandStrict = 0;
    // Takes the surround away and closes the band question, but leaves band two standing beside
    // the new band.
    SetKingBand(run);
    EXPECT_EQ(p.Node().heuristics, SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO);
    EXPECT_EQ(p.Node().analysisData->m_bKingBandStrict, 1);
    EXPECT_FALSE(run.bandOpen);
    EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));

    // Works on the set left by the call above: the band goes, band two stays. Only the `true`
    // argument below removes band two as well.
    SurroundBlackKing(run);
    EXPECT_EQ(p.Node().heuristics, SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETKINGOUTOFBAND_TWO);
    SurroundBlackKing(run, true);
    EXPECT_EQ(p.Node().heuristics, SH_ASSERTBLACKKINGSURROUNDED);
    EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
}

TEST(BandSetUp, ManyOfficersSurroundUnlessPawnsGoFirst)
{
    for (bool pawnsFirst : {false, true}) {
        TestPosition p("Kc3 Qb4 Rb1 Nc1 ka6 pa7", {.derive = Derive::SetUp, .problem = true});
        TRootMoveTable table;
        TSetupRun run{p.Node(), table};
        run.counts = CountSetupMaterial(p.Node());
        // Set by hand here; in a real run FiguresStep raises it, as the next test shows, and the
        // surround then stays off despite the many officers.
        run.pawnsBeforePromotion = pawnsFirst;
        SurroundManyOfficersStep(run);
        EXPECT_EQ((p.Node().heuristics & SH_ASSERTBLACKKINGSURROUNDED) != 0, !pawnsFirst);
    }
}

TEST(BandSetUp, PawnsBeforePromotionLiftTheBandsSaveQueenAndQueenChecks)
{
    // When the pawns go first, all of these but SH_3MOVESTOMATE must go; otherwise the set must
    // come back untouched.
    const uint32_t held = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO | SH_ASSERTBLACKKINGSURROUNDED |
        SH_SAVEQUEENROOK | SH_DONTLETBLACKQUEENCHECKTWICE | SH_3MOVESTOMATE;
    struct Case {
        const char* name;
        const char* pieces;
        bool march;
        uint32_t kept = 0;  // what the figure decisions before the march added
    };
    // A lone queen with a pawn on the sixth or seventh rank, kings close, Black ahead.
    const Case kCases[] = {
        {"SixthRank", "Kd6 Qa1 Pc6 kd8 rh8 rg7 ph7", true},
        // Off the edge the lone rook keeps its figures first and guards against a promoted queen.
        {"SeventhRank", "Ke5 Rh1 Pa7 Pb2 kd7 qh8 ph7", true, SH_DONTLETPROMOTEDQUEENMOVE},
        {"PawnOnA6", "Kd6 Qa1 Pa6 kd8 rh8 rg7 ph7", false},
        {"ThreeWhitePawns", "Kd6 Qa1 Pc6 Pb2 Pa2 kd8 qh8 rg7 ph7", false},
        {"SecondOfficer", "Kd6 Qa1 Nb1 Pc6 kd8 qh8 rg7 ph7", false},
        {"KingsApart", "Kd2 Qa1 Pc6 kd8 rh8 rg7 ph7", false},
        {"WhiteAhead", "Kd6 Qa1 Pc6 kd8 rh8 ph7", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .problem = true});
        p.Node().heuristics = held;
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        // Cleared first so that a 1 afterwards can only come from the step.
        p.Problem().m_bQuickModeOff = 0;
        TRootMoveTable table;
        TSetupRun run{p.Node(), table};
        run.counts = CountSetupMaterial(p.Node());
        FiguresStep(run);
        EXPECT_EQ(p.Node().heuristics, c.march ? SH_3MOVESTOMATE | SH_DONTLOSEANYFIGURES | c.kept : held);
        // Mode 2 goes with SH_DONTLOSEANYFIGURES when the pawns go first; 0 shows that the mode
        // was not touched by a refused march.
        EXPECT_EQ(p.Node().analysisData->m_ucLoseNoFiguresMode, c.march ? 2 : 0);
        EXPECT_EQ(run.pawnsBeforePromotion, c.march);
        EXPECT_EQ(p.Problem().m_bQuickModeOff, c.march ? 1 : 0);
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
    }
}
