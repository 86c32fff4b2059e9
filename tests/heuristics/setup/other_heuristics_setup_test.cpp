#include "heuristics/setup/other_heuristics_setup.h"

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

struct StepCase {
    const char* name;
    uint32_t before;
    uint32_t after;
};

// Runs one step on a root holding `before`; the set must be `after`, with its key.
void ExpectStep(TSetupStep step, const StepCase& c, const char* pieces = "Kc3 Qd1 Rh1 ka5 rh8 ph7")
{
    SCOPED_TRACE(c.name);
    TestPosition p(pieces, {.derive = Derive::SetUp, .problem = true});
    p.Node().heuristics = c.before;
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
    TRootMoveTable table;
    TSetupRun run{p.Node(), table};
    run.counts = CountSetupMaterial(p.Node());
    step(run);
    EXPECT_EQ(p.Node().heuristics, c.after);
    EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
}

}  // namespace

TEST(OtherHeuristicsSetUp, ExclusionsKeepTheRightBit)
{
    const StepCase kCases[] = {
        {"BothPromotedBits", SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE | SH_3MOVESTOMATE,
            SH_DONTLETPROMOTEDFIGUREMOVE | SH_3MOVESTOMATE},
        {"QueenBitAlone", SH_DONTLETPROMOTEDQUEENMOVE, SH_DONTLETPROMOTEDQUEENMOVE},
        {"KeepFiguresOverSaveQueen", SH_DONTLOSEANYFIGURES | SH_SAVEQUEENROOK, SH_DONTLOSEANYFIGURES},
    };
    for (const StepCase& c : kCases)
        ExpectStep(ExclusionStep, c);
}

TEST(OtherHeuristicsSetUp, SingleQueenMateExcludesFindForcedMateAndReduction)
{
    const StepCase kCases[] = {
        {"Both", SH_SINGLEQUEENMATE | SH_FINDFORCEDMATE | SH_REDUCTIONTOGLOBREGPOS | SH_3MOVESTOMATE,
            SH_SINGLEQUEENMATE | SH_3MOVESTOMATE},
        {"WithoutSingleQueen", SH_FINDFORCEDMATE | SH_REDUCTIONTOGLOBREGPOS,
            SH_FINDFORCEDMATE | SH_REDUCTIONTOGLOBREGPOS},
    };
    for (const StepCase& c : kCases)
        ExpectStep(MainDiagonalExclusionStep, c);
}

TEST(OtherHeuristicsSetUp, SeaSnakeRemovesFindForcedMate)
{
    const StepCase kCases[] = {
        {"Snake", SH_SEASNAKE | SH_FINDFORCEDMATE | SH_3MOVESTOMATE, SH_SEASNAKE | SH_3MOVESTOMATE},
        {"NoSnake", SH_FINDFORCEDMATE, SH_FINDFORCEDMATE},
    };
    for (const StepCase& c : kCases)
        ExpectStep(SeaSnakeConsequencesStep, c);
    // A surround without a flight becomes the strict band.
    ExpectStep(SeaSnakeConsequencesStep,
        {"SurroundedNoFlight", SH_SEASNAKE | SH_ASSERTBLACKKINGSURROUNDED, SH_SEASNAKE | SH_DONTLETKINGOUTOFBAND},
        "Kc5 Rh4 Qe2 ka5");
}

TEST(OtherHeuristicsSetUp, SaveQueenByTheQueenForm)
{
    // One queen, no rook, little material, the black king free without her: keep the queen.
    ExpectStep(SaveQueenRookStep, {"LoneQueen", SH_3MOVESTOMATE, SH_3MOVESTOMATE | SH_SAVEQUEENROOK},
        "Kg1 Qd1 Pa2 kg8 pa7");
    // With a rook the queen form does not apply.
    ExpectStep(SaveQueenRookStep, {"QueenAndRook", SH_3MOVESTOMATE, SH_3MOVESTOMATE}, "Kg1 Qd1 Rf1 Pa2 kg8 pa7");
}

TEST(OtherHeuristicsSetUp, PromotedPieceGivesWayToQueenChecks)
{
    // A lone white knight: the figure bit becomes the queen bit.
    ExpectStep(PromotedPieceQueenChecksStep, {"LoneKnight", SH_DONTLETPROMOTEDFIGUREMOVE, SH_DONTLETPROMOTEDQUEENMOVE},
        "Kg1 Nd1 kg8 pa2");
    ExpectStep(PromotedPieceQueenChecksStep,
        {"KnightAndPawn", SH_DONTLETPROMOTEDFIGUREMOVE, SH_DONTLETPROMOTEDFIGUREMOVE}, "Kg1 Nd1 Ph2 kg8 pa2");
    // Five black pawns on the second rank against a white queen: the queen checks instead.
    ExpectStep(PromotedPieceQueenChecksStep, {"FivePawns", SH_DONTLETPROMOTEDQUEENMOVE, SH_DONTLETBLACKQUEENCHECKTWICE},
        "Kh8 Qh5 ka8 pa2 pb2 pc2 pd2 pe2");
    ExpectStep(PromotedPieceQueenChecksStep, {"FourPawns", SH_DONTLETPROMOTEDQUEENMOVE, SH_DONTLETPROMOTEDQUEENMOVE},
        "Kh8 Qh5 ka8 pa2 pb2 pc2 pd2");
}
