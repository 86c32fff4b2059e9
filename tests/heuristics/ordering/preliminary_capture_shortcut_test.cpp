#include "heuristics/ordering/preliminary_pass.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/position/white_piece_moves.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// The key the preliminary pass gives `move` (the ordering's preliminary route past the route
// test), and whether it is among the moves to search.
struct TKeyed {
    uint8_t key = 255;
    bool searched = false;
};

TKeyed PreliminaryKeyOf(TChessboard& node, const char* move)
{
    TMove moves[kMaxMoves];
    const int count = GenerateWhiteMovesBounded(node, moves);
    TOrderingContext ctx;
    ctx.m_nCount = count;
    ComputeNodeFeatures(node, ctx, nullptr);
    PreparePreliminaryPass(node, ctx, moves);
    uint8_t forcing = 0;
    const int searched = RunPreliminaryPass(node, ctx, moves, forcing);
    for (int i = 0; i < count; ++i)
        if (moves[i].Equals(MoveFromText(move)))
            return {moves[i].score, i < searched};
    return {};
}

}  // namespace

// The state bit that switches the preliminary keys' bias on.
constexpr uint32_t kBiasStateBit = 0x8000;

// A lone white queen against a king in the open with one knight beside it (lone-queen class 1):
// under SH_SAVEQUEENROOK the capture of the knight is keyed at once, at most 1 and without the
// bias, so the bias removal takes it to 0 when the bias is on.
TEST(RunPreliminaryPass, SaveQueenRookCaptureIsKeyedAtOnceWithoutTheBias)
{
    for (const bool bias : {false, true}) {
        SCOPED_TRACE(bias);
        TestPosition p("Ka1 Qd1 ke5 nd5", {.halfMoves = 9, .task = 9, .problem = true});
        p.Node().heuristics = SH_SAVEQUEENROOK;
        if (bias)
            p.Node().stateFlags |= kBiasStateBit;
        const TKeyed capture = PreliminaryKeyOf(p.Node(), "d1d5");
        EXPECT_EQ(capture.key, bias ? 0 : 1);
        EXPECT_TRUE(capture.searched);
    }
}

TEST(RunPreliminaryPass, WithoutSaveQueenRookTheLostQueenIsNotKeyedFirst)
{
    TestPosition p("Ka1 Qd1 ke5 nd5", {.halfMoves = 9, .task = 9, .problem = true});
    const TKeyed capture = PreliminaryKeyOf(p.Node(), "d1d5");
    EXPECT_GT(capture.key, 1);
}
