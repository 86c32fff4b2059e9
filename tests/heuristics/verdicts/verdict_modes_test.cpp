// The plain and the logging verdict agree on a fixed table of random reply positions under mixed
// heuristic sets, and the logging mode names the section that decided.

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <random>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/setup_tests.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "problems/chess_problem.h"
#include "support/random_positions.h"

namespace {

// The bits of the sections, in the verdict's order.
constexpr uint32_t kSectionBits[] = {SH_3MOVESTOMATE, SH_SAVEQUEENROOK, SH_DONTLETFIGUREUNBLOCK,
    SH_DONTLETPROMOTEDQUEENMOVE, SH_DONTLETPROMOTEDFIGUREMOVE, SH_KEYLINE, SH_KEYDIAGONAL,
    SH_DONTLETBLACKQUEENCHECKTWICE, SH_DONTLOSEANYFIGURES, SH_AREKINGSNEAR, SH_KEEPKINGNEARCORNER,
    SH_DONTLETKINGOUTOFBAND, SH_DONTLETKINGOUTOFBAND_TWO, SH_ASSERTBLACKKINGSURROUNDED, SH_CAPTUREKNIGHT,
    SH_KEYWHITEFIGURE, SH_REDUCTIONTOGLOBREGPOS, SH_ZUGZWANGTRIANGLES, SH_DONTLEAVEMAINDIAGONAL, SH_SEASNAKE,
    SH_SWEEPINGWHITEROOK};

constexpr uint32_t kUntouchedReason = 0x5A5A5A5;
constexpr int kPositions = 120;

struct TModeRun {
    int8_t result;
    uint32_t reason;
    bool whiteInCheck;
};

// Plays `reply` from a fresh copy of `parent` and asks the verdict in one mode.
TModeRun RunVerdict(TChessboard& parent, const TChessboard& saved, TMove reply, uint32_t set, bool logged)
{
    parent = saved;
    TChessboard& child = NextNodeSlot(parent);
    if (MakeBlackMove(child, reply) != kMoveMade)
        return {INT8_MIN, 0, false};
    child.heuristics = set;
    child.analysisData->m_uiResponsibleHeuristic = kUntouchedReason;
    const int8_t result =
        logged ? GetMoveHeuristicVerdictLogged(child, nullptr) : GetMoveHeuristicVerdict(child, nullptr);
    return {result, child.analysisData->m_uiResponsibleHeuristic, IsCheckCode(child.whiteKingCheck)};
}

// A deciding reason of the logging mode: a bit of the set, the shared section's reason, or a
// closing test's code.
bool NamesADecidingTest(uint32_t reason, uint32_t set)
{
    const auto code = static_cast<int32_t>(reason);
    if (code >= -13 && code <= -2)
        return true;
    if (reason == kVerdictReasonSharedSection)
        return (set & (SH_REDUCTIONTOGLOBREGPOS | SH_ZUGZWANGTRIANGLES)) != 0;
    return std::popcount(reason) == 1 && (reason & set) != 0;
}

}  // namespace

TEST(GetMoveHeuristicVerdictLogged, SameResultAsThePlainVerdictOnAFixedTable)
{
    std::mt19937 rng(7001);
    TChessProblem problem;
    int positions = 0, sectionObjections = 0;
    for (int attempt = 0; positions < kPositions && attempt < 20 * kPositions; ++attempt) {
        auto line = RandomLine(rng, false);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        // Long and short tasks, so that the register reduction's depth gate opens too.
        if (rng() % 3 == 0)
            node.halfMovesLeft = node.taskHalfMoves = 20;
        AttachProblem(*line->root, problem, line->root->taskHalfMoves, line->root->halfMovesLeft);
        node.problem = &problem;
        TMove moves[kMaxSideMoves];
        const uint8_t count = ListLegalBlackMoves(node, moves);
        if (count == 0)
            continue;
        const TMove reply = moves[rng() % count];
        uint32_t set = 0;
        for (int bits = 1 + static_cast<int>(rng() % 4); bits > 0; --bits)
            set |= kSectionBits[rng() % std::size(kSectionBits)];
        // The parameters of the sections, drawn per position.
        TThreadAnalysisData& data = line->Data();
        problem.m_byKeyLineFile = static_cast<uint8_t>(rng() % 8);
        problem.m_shKeyDiagonal = rng() % 2 ? static_cast<int16_t>(0 | (63 << 8)) : static_cast<int16_t>(7 | (56 << 8));
        problem.m_byWhitePieces = static_cast<uint8_t>(1 + rng() % 4);
        data.m_ucLoseNoFiguresMode = static_cast<uint8_t>(rng() % 3);
        data.m_bCaptureKnightAux = static_cast<uint8_t>(rng() % 2);
        data.m_bPromotedStrict = static_cast<uint8_t>(rng() % 2);
        data.m_ucKeyWhiteFigureSquare = rng() % 2 ? static_cast<uint8_t>(rng() % 64) : kNoSquare;
        data.m_ucKeyPinnedSquare = static_cast<uint8_t>(rng() % 64);
        data.m_ausPlyValue[0] = static_cast<uint16_t>(rng() % 2);

        const TChessboard saved = node;
        const TModeRun plain = RunVerdict(node, saved, reply, set, false);
        const TModeRun logged = RunVerdict(node, saved, reply, set, true);
        if (plain.result == INT8_MIN)
            continue;
        ++positions;
        SCOPED_TRACE(testing::Message() << "position " << positions << " set 0x" << std::hex << set);
        EXPECT_EQ(plain.result, logged.result);
        // The plain mode records nothing.
        EXPECT_EQ(plain.reason, kUntouchedReason);
        if (logged.result == kVerdictHopeless || logged.result == kVerdictHopelessMaterial) {
            // Only the check test, which objects to White in check with no escape, names nothing.
            if (logged.reason == kUntouchedReason) {
                EXPECT_TRUE(logged.whiteInCheck);
            } else {
                EXPECT_TRUE(NamesADecidingTest(logged.reason, set)) << std::hex << logged.reason;
                sectionObjections += (logged.reason & set) != 0 ? 1 : 0;
            }
        } else {
            EXPECT_EQ(logged.reason, kUntouchedReason);
        }
    }
    EXPECT_EQ(positions, kPositions);
    // The table reaches sections that decide, not only the closing tests.
    EXPECT_GE(sectionObjections, 10);
}
