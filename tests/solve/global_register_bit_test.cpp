#include "solve/global_register_bit.h"

#include <gtest/gtest.h>

#include "support/filled_global_data.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// No global register is loaded: whatever the line's length and material, the bit is cleared.
TEST(SettleGlobalRegisterBit, ClearsTheBitWhenNoRegisterCoversTheNode)
{
    struct Case {
        const char* pieces;
        uint16_t halfMoves;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K6Q w - -", 1},
        {"7k/8/8/8/8/8/8/K6Q w - -", 13},
        {"7k/pppppp2/8/8/8/8/PPPPPP2/K6Q w - -", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        TestPosition w(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .problem = true});
        w.Node().stateFlags |= SF_GLOBALREGISTER;
        SettleGlobalRegisterBit(w.Node());
        EXPECT_EQ(w.Node().stateFlags & SF_GLOBALREGISTER, 0u);
    }
}

// The root tablebase stage differs from the node rule only inside a quicker-mate deepening with
// additional moves: there it loads a register that the node look-up would not load at 11
// half-moves, and looks a blocked single-queen position up below the task's root too.
TEST(SettleGlobalRegisterBit, TablebaseStageLoadsTheRegisterOnlyInsideADeepeningWithAdditionalMoves)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t task;
        uint8_t nesting;
        int16_t additional;
        TRegisterBitRule rule;
        bool bit;
    };
    // Five men besides the kings: the type is looked up whatever the pattern.
    constexpr const char* kFew = "Ka1 Qb2 Pc3 kh8 ph7";
    // Six men besides the kings: only single-queen positions are looked up, and, by the node rule,
    // below the root only after a capture or a promotion. With the queen lifted every black man
    // is stuck and the white king stands under a pawn that the bishop defends.
    constexpr const char* kBlocked = "Kc1 Qh1 kg8 ra1 bb1 pa2 pa3 pc2";
    constexpr const char* kFreeRook = "Kc1 Qh1 kg8 rd8 bb1 pa2 pa3 pc2";
    const Case cases[] = {
        {"NodeRuleDoesNotLoad", kFew, 11, 1, 2, TRegisterBitRule::Node, false},
        {"NoDeepening", kFew, 11, 0, 0, TRegisterBitRule::TablebaseStage, false},
        {"DeepeningWithoutAdditionalMoves", kFew, 11, 1, 0, TRegisterBitRule::TablebaseStage, false},
        {"DeepeningWithAdditionalMoves", kFew, 11, 1, 2, TRegisterBitRule::TablebaseStage, true},
        {"BlockedQueenBelowTheRootNodeRule", kBlocked, 13, 1, 2, TRegisterBitRule::Node, false},
        {"BlockedQueenBelowTheRootOutsideADeepening", kBlocked, 13, 0, 0, TRegisterBitRule::TablebaseStage, false},
        {"BlockedQueenBelowTheRoot", kBlocked, 13, 1, 2, TRegisterBitRule::TablebaseStage, true},
        {"FreeRookBelowTheRoot", kFreeRook, 13, 1, 2, TRegisterBitRule::TablebaseStage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition w(c.pieces, {.derive = Derive::SetUp, .halfMoves = 11, .task = c.task, .problem = true});
        const FilledGlobalData data(1, {&w.Node()});
        TThreadAnalysisData& thread = *w.Node().analysisData;
        thread.m_ucQuickerMateNesting = c.nesting;
        thread.m_ashQuickerMateBounds[1] = c.additional;
        // The thread knows the single-queen pattern: below the root its custom type has a key.
        thread.m_ucSingleQueenMateState = 0;
        SettleGlobalRegisterBit(w.Node(), c.rule);
        EXPECT_EQ((w.Node().stateFlags & SF_GLOBALREGISTER) != 0, c.bit);
        thread.m_ucQuickerMateNesting = 0;
        thread.m_ashQuickerMateBounds[1] = 0;
    }
}

}  // namespace
