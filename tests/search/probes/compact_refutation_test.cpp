#include "search/probes/compact_refutation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "heuristics/heuristic_flags.h"
#include "packing/heap_buffer.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/search_control.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

using TRegister = TAggregatedTemporaryChessboardRegister;

// A task long enough for the register rules (task and half-moves left both count).
constexpr uint16_t kLongTask = 11;

// The mate entry the sub-register of the node's heuristics holds for its position within
// `halfMoves`.
bool SubregisterHoldsMateWithin(TChessboard& node, uint16_t halfMoves)
{
    const auto& subregisters = node.problem->m_regTemporary.Subregisters();
    const auto it = subregisters.find(TRegister::SubproblemKey(node.heuristics, node.heuristicsKey));
    return it != subregisters.end() &&
        it->second->LookupMateEntry(halfMoves, node.squares, PositionHash(node.squares)) == kRegisterMate;
}

PositionOptions ProblemOptions(uint16_t halfMoves, uint16_t task)
{
    return {.derive = Derive::SetUpClear, .halfMoves = halfMoves, .task = task, .problem = true};
}

}  // namespace

// The node answers of the search's own rules, each on a position that shows one of them.
TEST(AnalyzeCompact, NodeAnswers)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // odd: the White node, even: the Black node
        uint16_t budget;
        uint8_t answer;
    };
    const Case cases[] = {
        // White is mated: the evasions leave no move at all.
        {"WhiteWithoutAnyMove", "Ka1 qb2 kc3", 5, 2, kCompactRefuted},
        // The king's three steps are generated, and each is refused as illegal.
        {"EveryWhiteMoveIllegal", "Ka1 nc3 rh2 kh8", 5, 2, kCompactRefuted},
        {"BlackStalemated", "Kf7 Qg6 kh8", 4, 1, kCompactRefuted},
        {"BlackStalematedWithTheReplyList", "Kf7 Qg6 kh8", 4, 3, kCompactRefuted},
        {"BlackMated", "Kf7 Qg7 kh8", 4, 1, kCompactNotRefuted},
        // At the last Black ply a reply without a mate in one and without a verdict is passed
        // over: White is not refuted. (The knight keeps the verdict's closing material tests off
        // the rook, here and below.)
        {"LastPlyPassesRepliesOver", "Kc1 Rb1 Nh1 kh8", 4, 1, kCompactNotRefuted},
        {"WhiteWithBudgetTwo", "Kc1 Rb1 Nh1 kh8", 5, 2, kCompactNotRefuted},
        // A budget beyond the half-moves left is cut to them: no move is made below 1.
        {"WhiteBudgetAboveTheHalfMovesLeft", "Kc1 Rb1 Nh1 kh8", 3, 600, kCompactNotRefuted},
        {"BlackBudgetAboveTheHalfMovesLeft", "Kf7 Qg6 kh8", 2, 600, kCompactRefuted},
        // Without half-moves left Black makes no move, stalemated or not.
        {"BlackWithoutHalfMovesLeft", "Kf7 Qg6 kh8", 0, 1, kCompactNotRefuted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ProblemOptions(c.halfMoves, kLongTask));
        TChessboard& node = p.Node();
        const uint8_t answer = node.IsWhiteToMove() ? AnalyzeWhiteToMoveCompact(node, c.budget)
                                                    : AnalyzeBlackRepliesCompact(node, c.budget);
        EXPECT_EQ(answer, c.answer);
    }
}

// A White node whose every move is passed over at the last Black ply answers 0 and stores its
// position as a mate within budget + 1 half-moves, but only where the insert guards let it.
TEST(AnalyzeWhiteToMoveCompact, StoresTheUnrefutedPositionUnderTheInsertGuards)
{
    struct Case {
        const char* name;
        uint16_t task;
        bool stopState;  // a stop for another thread: no guard fails
        bool cancelled;  // the thread's cancel counter blocks register writes
        bool stored;
    };
    const Case cases[] = {
        {"Stored", kLongTask, false, false, true},
        {"ShortestTaskTheRegisterTakes", kRegisterTaskMinimum, false, false, true},
        {"TaskTooShort", kRegisterTaskMinimum - 1, false, false, false},
        {"WritesBlocked", kLongTask, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kc1 Rb1 Nh1 kh8", ProblemOptions(5, c.task));
        if (c.cancelled)
            p.Data().m_ucCancelCount.store(1);
        EXPECT_EQ(AnalyzeWhiteToMoveCompact(p.Node(), 2), kCompactNotRefuted);
        EXPECT_EQ(SubregisterHoldsMateWithin(p.Node(), 3), c.stored);
        EXPECT_FALSE(SubregisterHoldsMateWithin(p.Node(), 1));
    }
}

// The global register's value against the node's half-moves left: equal is a mate in time (0),
// longer or none a refutation (2), unknown no answer, so that the temporary register decides.
TEST(CompactAnswerFromGlobalRegister, ComparesTheStoredMateWithTheHalfMovesLeft)
{
    struct Case {
        const char* name;
        uint8_t storedMoves;  // one-byte data: mate in moves, 0 none, 255 unknown
        uint16_t halfMoves;
        uint8_t answer;
    };
    const Case cases[] = {
        {"EqualToTheHalfMovesLeft", 3, 5, kCompactNotRefuted},
        {"Shorter", 2, 5, kCompactNotRefuted},
        {"Longer", 4, 5, kCompactRefuted},
        {"NoMate", 0, 5, kCompactRefuted},
        {"Unknown", 255, 5, kCompactNoRegisterAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlobalRegister reg(KeyOfName("Q"));
        const uint64_t count = reg.GetPositionCount();
        HeapBuffer data = AllocateHeapBuffer(count + 64);
        std::memset(data.get(), c.storedMoves, count + 64);
        reg.AttachData(std::move(data), count + 64);
        TChessboard board = BoardOf("Ka1 Qb3 kh8", {.halfMoves = c.halfMoves, .task = kLongTask});
        EXPECT_EQ(CompactAnswerFromGlobalRegister(reg, board), c.answer);
    }
}

// With no register of the node's type the lookup falls through to the temporary register.
TEST(AnalyzeWhiteToMoveCompact, WithoutGlobalAnswerTheTemporaryRegisterDecides)
{
    struct Case {
        const char* name;
        bool mate;
        uint8_t answer;
    };
    const Case cases[] = {
        {"StoredMate", true, kCompactNotRefuted},
        {"StoredNoMate", false, kCompactRefutedPartly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Qb3 kh8", ProblemOptions(5, kLongTask));
        TChessboard& node = p.Node();
        node.stateFlags |= SF_GLOBALREGISTER;
        p.Problem().m_regTemporary.Insert(5, node.squares, c.mate);
        EXPECT_EQ(AnalyzeWhiteToMoveCompact(node, 2), c.answer);
    }
}

namespace {

// Ka1-b1 kh8-g8 Kb1-a1 kg8-h8: White to move again as at the root, with Ka1-b1 its only legal
// move, which repeats the position four half-moves back.
struct RepeatingLine : TestPosition {
    explicit RepeatingLine(uint32_t heuristics = 0, const char* pieces = "Ka1 rh2 kh8")
        : TestPosition(pieces, {.derive = Derive::SetUpClear, .halfMoves = 9, .task = kLongTask, .problem = true})
    {
        root->heuristics = heuristics;
        PlayByHand("a1", "b1", Derive::SetUp);
        PlayByHand("h8", "g8", Derive::SetUp);
        PlayByHand("b1", "a1", Derive::SetUp);
        PlayByHand("g8", "h8", Derive::SetUp);
    }
};

}  // namespace

// Without safe mode the repeating move is simply refuted; with it the refutation rests on the
// repeated position, whose half-moves left the node passes up.
TEST(AnalyzeWhiteToMoveCompact, RepetitionOfThePositionFourHalfMovesBack)
{
    for (const bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "SafeMode" : "QuickMode");
        RepeatingLine line;
        line.Problem().m_bQuickModeOff = safe ? 1 : 0;
        TChessboard& node = *line.last;
        ASSERT_EQ(node.halfMovesLeft, 5);
        const uint8_t answer = AnalyzeWhiteToMoveCompact(node, 2);
        if (safe) {
            EXPECT_EQ(answer, kCompactStopOrCycle);
            // The position after Ka1-b1 had 8 half-moves left.
            EXPECT_EQ(line.Data().m_ausPlyValue[6], 8);
        } else {
            EXPECT_EQ(answer, kCompactRefuted);
        }
    }
}

// The FindForcedMate candidates leave moves out from the start: a list with a legal move is
// never refuted exhaustively. The rook's checks are candidates.
TEST(AnalyzeWhiteToMoveCompact, CandidatePathNeverAnswersExhaustive)
{
    struct Case {
        const char* name;
        uint32_t heuristics;
        uint8_t answer;
    };
    const Case cases[] = {
        {"AllMoves", 0, kCompactRefuted},
        {"Candidates", SH_FINDFORCEDMATE, kCompactRefutedPartly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatingLine line(c.heuristics, "Ka1 Rc1 rh2 kh8");
        EXPECT_EQ(AnalyzeWhiteToMoveCompact(*line.last, 2), c.answer);
    }
}

// The control block: a stop for this thread ends the White node at its next move and the Black
// node in its loop; a steering request for a loop above ends both; one for the Black node's own
// level is withdrawn there, and the node goes on.
TEST(AnalyzeCompact, ControlRequests)
{
    enum class Control { Stop, RequestAbove, RequestHere };
    struct Case {
        const char* name;
        Control control;
        uint16_t halfMoves;
        uint8_t answer;
    };
    const Case cases[] = {
        {"StopWhite", Control::Stop, 5, kCompactStopOrCycle},
        {"StopBlack", Control::Stop, 4, kCompactStopOrCycle},
        {"RequestAboveWhite", Control::RequestAbove, 5, kCompactStopOrCycle},
        {"RequestAboveBlack", Control::RequestAbove, 4, kCompactStopOrCycle},
        {"RequestAtTheBlackNode", Control::RequestHere, 4, kCompactNotRefuted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kc1 Rb1 Nh1 kh8", ProblemOptions(c.halfMoves, kLongTask));
        TSearchControl& control = p.Problem().m_ctl;
        switch (c.control) {
        case Control::Stop: control.StopAll(); break;
        case Control::RequestAbove: control.SendRequest(c.halfMoves + 1, kAllThreads, RQ_SKIP); break;
        case Control::RequestHere: control.SendRequest(c.halfMoves, kAllThreads, RQ_SKIP); break;
        }
        TChessboard& node = p.Node();
        const uint8_t answer =
            node.IsWhiteToMove() ? AnalyzeWhiteToMoveCompact(node, 2) : AnalyzeBlackRepliesCompact(node, 1);
        EXPECT_EQ(answer, c.answer);
        if (c.control == Control::RequestHere) {
            EXPECT_EQ(control.State(), CS_RUN);
        }
    }
}

namespace {

// A White-to-move node with heuristic set `set`; moves are made without cut-offs.
struct FilterNode : TestPosition {
    FilterNode(const char* pieces, uint32_t set, uint16_t halfMoves = 9)
        : TestPosition(pieces, {.derive = Derive::SetUp, .halfMoves = halfMoves, .problem = true})
    {
        Node().heuristics = set;
        Node().heuristicsKey = 4711;
    }
};

}  // namespace

// The four filters on single moves. Unlike the search's screen they run in every pass; the main
// diagonal follows the band's strictness, and the surround filter stays off for the custom
// FindForcedMate pass.
TEST(ApplyWhiteMoveFilters, Table)
{
    constexpr uint32_t kBand = SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL;
    struct Case {
        const char* name;
        const char* pieces;
        uint32_t set;
        bool strictBand;
        bool ffmCustom;
        const char* move;
        bool passes;
    };
    const Case cases[] = {
        // A rook move onto a square a black rook covers.
        {"RookOntoCoveredSquare", "Ka1 Rd1 kh8 rb5", SH_SWEEPINGWHITEROOK, true, false, "d1d5", false},
        // From off the first rank and off the king's edge lines onto its h-file: no rook test.
        {"RookOntoKingsEdgeFile", "Ka1 Rd4 kh8 ph7 ng6", SH_SWEEPINGWHITEROOK, true, false, "d4h4", true},
        // The same move with the king off the h-file: the knight takes on h4.
        {"RookOntoOrdinaryFile", "Ka1 Rd4 kg8 ph7 ng6", SH_SWEEPINGWHITEROOK, true, false, "d4h4", false},
        {"DoubleCheck", "Ka1 Re1 Ne4 ke8", SH_ASSERTBLACKKINGSURROUNDED, true, false, "e4d6", true},
        // A quiet move leaves a central king all its flights.
        {"QuietMoveLeavesFlights", "Ka1 Rh1 ke5", SH_ASSERTBLACKKINGSURROUNDED, true, false, "a1b1", false},
        {"SurroundOffForCustomCandidates", "Ka1 Rh1 ke5", SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE, true, true,
            "a1b1", true},
        {"BishopLeavesDiagonal", "Ka1 Bc3 kh8", kBand, true, false, "c3d2", false},
        {"BishopLeavesDiagonalBandNotStrict", "Ka1 Bc3 kh8", kBand, false, false, "c3d2", true},
        {"BishopStaysOnDiagonal", "Ka1 Bc3 kh8", kBand, true, false, "c3d4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterNode f(c.pieces, c.set);
        TChessboard& node = f.Node();
        node.analysisData->m_bKingBandStrict = c.strictBand ? 1 : 0;
        node.analysisData->m_bFfmCustom = c.ffmCustom ? 1 : 0;
        TChessboard* child = PlayMove(node, c.move, MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(ApplyWhiteMoveFilters(node, *child), c.passes);
    }
}

// Taking an officer while the black king can still run ends the rook sweep in the child; the
// child's parameters key is left as it was.
TEST(ApplyWhiteMoveFilters, OfficerCaptureEndsTheRookSweep)
{
    FilterNode f("Ka1 Qd1 kh8 nd5 ba6", SH_SWEEPINGWHITEROOK);
    TChessboard& node = f.Node();
    TChessboard* child = PlayMove(node, "d1d5", MoveMakers::Replay);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(ApplyWhiteMoveFilters(node, *child));
    EXPECT_EQ(child->heuristics & SH_SWEEPINGWHITEROOK, 0u);
    EXPECT_EQ(child->heuristicsKey, 4711);
}

// After a marked black move that took a White officer, SH_DONTLOSEANYFIGURES marks the child.
TEST(ApplyWhiteMoveFilters, LostOfficerNeedsTheMarkedBlackMove)
{
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        FilterNode f("Ka1 Nd4 kh8 rd8", SH_DONTLOSEANYFIGURES, 10);
        TChessboard* node = PlayMove(f.Node(), "d8d4", MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        if (marked)
            node->lastMove.flags |= MOVE_WHITE_MARK;
        TChessboard* child = PlayMove(*node, "a1a2", MoveMakers::Replay);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(ApplyWhiteMoveFilters(*node, *child));
        EXPECT_EQ((child->stateFlags & SF_OFFICERLOST) != 0, marked);
    }
}
