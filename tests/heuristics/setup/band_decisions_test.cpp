/*
 * Runs single decision steps of the heuristic set-up on small boards and compares the heuristic
 * bits and king-band fields they leave behind. Root builds the position, presets the bits with a
 * fitting key and takes the material counts, so a step starts from a consistent run.
 * FixedTrialProbe replaces the trial probe by a constant answer, which lets a table row choose
 * whether trials pass. A test that needs further analysis data or run fields writes them after
 * Root is built and before it calls the step.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/band_setup.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint32_t kBand = SH_DONTLETKINGOUTOFBAND;
constexpr uint32_t kBandTwo = SH_DONTLETKINGOUTOFBAND_TWO;
constexpr uint32_t kSurround = SH_ASSERTBLACKKINGSURROUNDED;

// Every trial probe of the set-up answers `code` (0: the trial passes) while it lives.
class FixedTrialProbe {
public:
    // SetTrialProbe returns the probe it replaces, and the destructor puts that one back, so a
    // test cannot leave its constant answer behind for the next.
    explicit FixedTrialProbe(uint8_t code) : m_previous(SetTrialProbe(&Probe)) { s_code = code; }
    ~FixedTrialProbe() { SetTrialProbe(m_previous); }
    // A copy would restore the previous probe a second time, and too early.
    FixedTrialProbe(const FixedTrialProbe&) = delete;
    FixedTrialProbe& operator=(const FixedTrialProbe&) = delete;

private:
    static uint8_t Probe(TChessboard&, uint16_t, uint16_t, uint8_t) { return s_code; }
    // Static because Probe gets no object to read from. Instances therefore share one code, and
    // the tests keep one alive at a time.
    static inline uint8_t s_code = 0;
    TTrialProbe m_previous;
};

// A root with a set-up run on it, the counts taken.
struct Root {
    Root(const char* pieces, uint32_t set, uint16_t halfMoves = 9)
        : p(pieces, {.derive = Derive::SetUp, .halfMoves = halfMoves, .problem = true}), run{p.Node(), table}
    {
        // Writing the bits directly does not touch the key, so it is recomputed before a step can
        // see the pair.
        p.Node().heuristics = set;
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        run.counts = CountSetupMaterial(p.Node());
    }
    uint32_t Set() { return p.Node().heuristics; }
    bool KeyFits() { return p.Node().heuristicsKey == ComputeHeuristicsKey(p.Node()); }
    TThreadAnalysisData& Data() { return p.Data(); }

    // Declaration order matters here: members are initialised in this order, and `run` is built
    // from both the node of `p` and `table`.
    TestPosition p;
    TRootMoveTable table;
    TSetupRun run;
};

}  // namespace

TEST(BandStep, EdgeKingSkipsTheFirstDecisionsAndTakesTheBandUnlessThreeHeavyPiecesReachIt)
{
    const FixedTrialProbe pass(0);
    struct Case {
        const char* name;
        const char* pieces;
        bool band;
    };
    const Case kCases[] = {
        {"EdgeKing", "Kc1 Rh2 Bd3 ka8 pa7 pb7", true},
        // Two queens would take the band at the first decisions; on the edge they are skipped,
        // and three heavy pieces reaching the king's lines leave the king without it.
        {"EdgeKingThreeHeavyPieces", "Kh1 Qd1 Qe1 Rb1 ka8 pa7 nb8", false},
        {"OffTheEdgeTwoQueens", "Kh1 Qd1 Qe1 Rc1 kb7 ra8 nb8 pa7 pa6 pb6", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Root r(c.pieces, SH_3MOVESTOMATE | kBandTwo | kSurround);
        // The row's name is also data: a name starting with "Edge" promises edge class 0, so
        // renaming a row can make this fail.
        ASSERT_EQ(r.run.counts.edgeClass == 0, std::string(c.name).starts_with("Edge"));
        BandStep(r.run);
        EXPECT_EQ((r.Set() & kBand) != 0, c.band);
        // An unrelated bit, preset to show that the step leaves it alone whether or not it takes
        // the band.
        EXPECT_TRUE(r.Set() & SH_3MOVESTOMATE);
        EXPECT_TRUE(r.KeyFits());
    }
}

// Failing its trials, the band of a cornered king with at most one flight is strict with exceptions.
TEST(BandStep, EdgeBandIsStrictAndDropsTheOtherHolds)
{
    // The band is taken and stays strict with either answer; a failed trial only adds the
    // exceptions flag. The exact comparison of the set also proves that band two and the surround
    // are gone.
    for (uint8_t code : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(code);
        const FixedTrialProbe probe(code);
        Root r("Kc1 Rh2 Bd3 ka8 pa7 pb7", kBandTwo | kSurround);
        BandStep(r.run);
        EXPECT_EQ(r.Set(), kBand);
        EXPECT_EQ(r.Data().m_bKingBandStrict, 1);
        EXPECT_EQ(r.Data().m_bKingBandExceptions, code == 0 ? 0 : 1);
    }
}

TEST(KeyFigureStep, SecondRoundOnlyWhenTheBandOfAKingOffTheEdgeIsCleared)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t probe;
        bool band;
        uint8_t strict;
        int rounds;
    };
    // The first two rows fail the same trial. Off the edge this clears the band and brings another
    // figures round; on the edge the band stays, but is no longer strict.
    const Case kCases[] = {
        {"OffTheEdgeFails", "Kh1 Rd1 Bc1 kc6 pb7 pc7 pd7", 1, false, 0, 2},
        {"EdgeFails", "Kh1 Rd1 Bc1 ka8 pa7 pb7", 1, true, 0, 1},
        {"OffTheEdgePasses", "Kh1 Rd1 Bc1 kc6 pb7 pc7 pd7", 0, true, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const FixedTrialProbe probe(c.probe);
        // Seven half-moves: the key figure is not looked for, the preset bit stands.
        Root r(c.pieces, kBand | SH_KEYWHITEFIGURE, 7);
        r.Data().m_bKingBandStrict = 1;
        r.run.strictCacheA = 0;  // a stale answer: the step must ask again
        // FiguresStep leaves the round at 1, so this value means one round is already done, and a
        // 2 afterwards shows that it ran again.
        r.run.figuresRound = 1;
        KeyFigureStep(r.run);
        EXPECT_EQ((r.Set() & kBand) != 0, c.band);
        EXPECT_EQ(r.Data().m_bKingBandStrict, c.strict);
        EXPECT_EQ(r.run.figuresRound, c.rounds);
        EXPECT_TRUE(r.KeyFits());
    }
}

TEST(StrictnessStep, FailedStrictBandGoesOffTheEdgeAndTurnsIntoBandTwoOnIt)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t probe;
        // Decides between the two edge rows that fail: with 0 the band is exchanged for band two,
        // with 3 it stays and only loses its strictness.
        uint16_t deferCheck;
        // The whole set is compared, so 0 means that no bit at all is left, band two included.
        uint32_t after;
        uint8_t strict;
    };
    const Case kCases[] = {
        {"OffTheEdge", "Kh1 Rd1 kc6 pb7", 1, 0, 0, 0},
        {"EdgeBecomesBandTwo", "Kh1 Rd1 ka8 pa7", 1, 0, kBandTwo, 0},
        {"EdgeKeepsALooseBandWithDeferredChecks", "Kh1 Rd1 ka8 pa7", 1, 3, kBand, 0},
        {"Passes", "Kh1 Rd1 ka8 pa7", 0, 0, kBand, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const FixedTrialProbe probe(c.probe);
        Root r(c.pieces, kBand);
        r.Data().m_bKingBandStrict = 1;
        r.Data().m_usDeferCheckMoves = c.deferCheck;
        StrictnessStep(r.run);
        EXPECT_EQ(r.Set(), c.after);
        EXPECT_EQ(r.Data().m_bKingBandStrict, c.strict);
        EXPECT_EQ(r.Data().m_bKingBandExceptions, 0);
        EXPECT_TRUE(r.KeyFits());
    }
}

TEST(BandTwoStep, KingOneFromTheEdgeTakesBandTwoWhenHeavyPiecesPassTheTrial)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t probe;
        bool pawnsFirst;
        uint32_t after;
    };
    const Case kCases[] = {
        {"Rook", "Kh1 Rd1 kb6 pb7", 0, false, kBandTwo},
        {"TrialFails", "Kh1 Rd1 kb6 pb7", 1, false, 0},
        {"NoHeavyPiece", "Kh1 Bd1 kb6 pb7", 0, false, 0},
        {"PawnsGoFirst", "Kh1 Rd1 kb6 pb7", 0, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const FixedTrialProbe probe(c.probe);
        Root r(c.pieces, 0);
        // b6 is one file in from the edge, hence class 1. Without this check the rows expecting 0
        // could pass merely because the king was classed differently.
        ASSERT_EQ(r.run.counts.edgeClass, 1);
        r.run.pawnsBeforePromotion = c.pawnsFirst;
        BandTwoStep(r.run);
        EXPECT_EQ(r.Set(), c.after);
        EXPECT_TRUE(r.KeyFits());
    }
}

TEST(QueenRelaxationStep, LoneFreeUnattackedBlackQueenRelaxesTheBandOnCaptures)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint32_t set;
        bool relaxed;
    };
    // Each negative row breaks one condition of the first: the bishop on c4 attacks e6 through d5,
    // h8 adds a second free black piece, c1 holds a white rook, or no band is set.
    const Case kCases[] = {
        {"Band", "Kh1 Bc1 kb6 qe6 pb7", kBand, true},
        {"BandTwo", "Kh1 Bc1 kb6 qe6 pb7", kBandTwo, true},
        {"QueenAttacked", "Kh1 Bc4 kb6 qe6 pb7", kBand, false},
        {"FreeBlackRook", "Kh1 Bc1 kb6 qe6 rh8 pb7", kBand, false},
        {"WhiteRook", "Kh1 Rc1 kb6 qe6 pb7", kBand, false},
        {"NoBand", "Kh1 Bc1 kb6 qe6 pb7", kSurround, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Root r(c.pieces, c.set);
        // Starting from 4 makes the reset visible: relaxing the band on captures clears the
        // deferred checks, while the other rows must keep them.
        r.Data().m_usDeferCheckMoves = 4;
        QueenRelaxationStep(r.run);
        EXPECT_EQ(r.Data().m_ucBandRelaxCaptures, c.relaxed ? 1 : 0);
        EXPECT_EQ(r.Data().m_usDeferCheckMoves, c.relaxed ? 0 : 4);
        EXPECT_EQ(r.Data().m_bBandSubbandOnly, c.relaxed ? 0 : 1);
        // The outcome goes into the analysis data alone; the bits stay as they were even when the
        // band is relaxed.
        EXPECT_EQ(r.Set(), c.set);
    }
}

TEST(SurroundNextToRookStep, LoneAvoidingRookBesideABareKingTurnsTheStrictBandIntoTheSurround)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* listed;
        uint8_t strict;
        uint32_t after;
    };
    const Case kCases[] = {
        {"Rook", "Kg1 Rd1 kb6 rh8", "h8", 1, kSurround},
        {"NotStrict", "Kg1 Rd1 kb6 rh8", "h8", 0, kBand},
        {"NoListedPiece", "Kg1 Rd1 kb6 rh8", nullptr, 1, kBand},
        {"BlackManNextToTheKing", "Kg1 Rd1 kb6 rh8 pb7", "h8", 1, kBand},
        // The knight stands between; the diagonal counts all the same.
        {"WhiteBishopOnTheKingsDiagonal", "Kg1 Rd1 Be3 Nc5 kb6 rh8", "h8", 1, kBand},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Root r(c.pieces, kBand);
        r.Data().m_bKingBandStrict = c.strict;
        // The strict flag was written after Root took the key. Rows in which the step changes
        // nothing would otherwise be judged on a key older than the flag.
        r.p.Node().heuristicsKey = ComputeHeuristicsKey(r.p.Node());
        r.run.loneAvoidingPiece = c.listed ? Sq(c.listed) : kNoSquare;
        SurroundNextToRookStep(r.run);
        EXPECT_EQ(r.Set(), c.after);
        EXPECT_TRUE(r.KeyFits());
    }
}

TEST(SurroundCandidatesStep, KingOffTheEdgeIsSurroundedUnlessAFinalBandHoldsIt)
{
    struct Case {
        const char* name;
        uint32_t before;
        // Two movable men are enough for the surround, one is not: the last row has the bits of
        // the first and keeps them.
        uint8_t movable;
        uint32_t after;
    };
    // Five pieces: the open flag goes to 0, so a band already set stays.
    const char* kPieces = "Kh1 Rd1 Bc1 kd5 nc6 pd6 pe6 pf6 pc5";
    // The surround replaces band two but gives way to the band proper. SH_SINGLEQUEENMATE blocks
    // it as well, even with no band set.
    const Case kCases[] = {
        {"BandTwo", kBandTwo, 2, kSurround},
        {"Nothing", 0, 2, kSurround},
        {"FinalBand", kBand, 2, kBand},
        {"SingleQueenMate", SH_SINGLEQUEENMATE, 2, SH_SINGLEQUEENMATE},
        {"OneMovableBlackMan", kBandTwo, 1, kBandTwo},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Root r(kPieces, c.before);
        r.Data().m_ucMovableBlackMen = c.movable;
        SurroundCandidatesStep(r.run);
        EXPECT_EQ(r.Set(), c.after);
        EXPECT_FALSE(r.run.bandOpen);
        EXPECT_TRUE(r.KeyFits());
    }
}

TEST(FiguresStep, KeepsTheFiguresOfALightForceAndOfAFarQueenAndKnight)
{
    struct Case {
        const char* name;
        const char* pieces;
        // The first two rows share a board, so this flag alone takes SH_DONTLOSEANYFIGURES away;
        // the hold on a promoted queen does not depend on it.
        bool few;
        uint32_t after;
    };
    // The last two rows differ only in the pawn on g2, which is enough to stop the queen and
    // knight from being kept.
    const Case kCases[] = {
        {"TwoMinorPieces", "Kg1 Bc1 Nb1 kd5 pd6 pe6 pc6", false, SH_DONTLOSEANYFIGURES | SH_DONTLETPROMOTEDQUEENMOVE},
        {"FewBlackNeighbours", "Kg1 Bc1 Nb1 kd5 pd6 pe6 pc6", true, SH_DONTLETPROMOTEDQUEENMOVE},
        {"FarQueenAndKnight", "Ka1 Qh1 Nh2 kf6 rb8 rc8 bd8 nb7 pa7 pb6 pc7", false, SH_DONTLOSEANYFIGURES},
        {"QueenKnightAndPawn", "Ka1 Qh1 Nh2 Pg2 kf6 rb8 rc8 bd8 nb7 pa7 pb6 pc7", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Root r(c.pieces, 0);
        r.run.few = c.few;
        FiguresStep(r.run);
        EXPECT_EQ(r.Set(), c.after);
        // The round is counted even when the step sets no bit, as in the last row.
        EXPECT_EQ(r.run.figuresRound, 1);
        EXPECT_TRUE(r.KeyFits());
    }
}
