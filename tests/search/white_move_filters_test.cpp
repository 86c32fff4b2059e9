#include "search/white_move_filters.h"

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/set_up_line.h"

namespace {

// A White-to-move node set up from pieces, in pass `pass`, with heuristic set `set`.
struct FilterNode {
    SetUpLine line;
    TChessProblem problem;
    FilterNode(std::initializer_list<std::string_view> pieces, uint32_t set, uint8_t pass = 1, uint16_t halfMoves = 9)
        : line(pieces, halfMoves)
    {
        TChessboard& b = line.Board();
        b.problem = &problem;
        b.heuristics = set;
        b.heuristicsKey = 4711;
        b.relaxationStage = pass;
    }
    // The child after the move from `from` to `to`, made without cut-offs.
    TChessboard& Child(TChessboard& node, const char* from, const char* to)
    {
        TChessboard& child = NextNodeSlot(node);
        TMove move = MakeMove(Sq(from), Sq(to));
        EXPECT_NE(MakeWhiteMoveQuickGui(child, move), kMoveRefused);
        return child;
    }
};

struct FilterCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    uint32_t set;
    uint8_t pass;
    const char* from;
    const char* to;
    uint32_t pruned;  // 0: the move passes
};

const FilterCase kCases[] = {
    // A rook move onto a square a black rook covers is pruned in pass 1 only.
    {"RookOntoCoveredSquare", {"Ka1", "Rd1", "kh8", "rb5"}, SH_SWEEPINGWHITEROOK, 1, "d1", "d5", SH_SWEEPINGWHITEROOK},
    {"SecondPassPrunesNothing", {"Ka1", "Rd1", "kh8", "rb5"}, SH_SWEEPINGWHITEROOK, 2, "d1", "d5", 0},
    // From off the first rank and off the king's edge lines onto its h-file: no rook test.
    {"RookOntoKingsEdgeFile", {"Ka1", "Rd4", "kh8", "ph7", "ng6"}, SH_SWEEPINGWHITEROOK, 1, "d4", "h4", 0},
    // The same move with the king off the h-file is pruned: the knight takes on h4.
    {"RookOntoOrdinaryFile", {"Ka1", "Rd4", "kg8", "ph7", "ng6"}, SH_SWEEPINGWHITEROOK, 1, "d4", "h4",
        SH_SWEEPINGWHITEROOK},
    // A double check is never pruned by the surrounded-king filter.
    {"DoubleCheck", {"Ka1", "Re1", "Ne4", "ke8"}, SH_ASSERTBLACKKINGSURROUNDED, 1, "e4", "d6", 0},
    // A quiet move leaves a central king all its flights.
    {"QuietMoveLeavesFlights", {"Ka1", "Rh1", "ke5"}, SH_ASSERTBLACKKINGSURROUNDED, 1, "a1", "b1",
        SH_ASSERTBLACKKINGSURROUNDED},
    // A bishop leaving the king's diagonal under the king-band pass.
    {"BishopLeavesDiagonal", {"Ka1", "Bc3", "kh8"}, SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL, 1, "c3",
        "d2", SH_DONTLEAVEMAINDIAGONAL},
    {"BishopStaysOnDiagonal", {"Ka1", "Bc3", "kh8"}, SH_DONTLETKINGOUTOFBAND | SH_DONTLEAVEMAINDIAGONAL, 1, "c3",
        "d4", 0},
};

TEST(FilterWhiteMove, AnswersTheTable)
{
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FilterNode f(c.pieces, c.set, c.pass);
        TChessboard& node = f.line.Board();
        node.analysisData->m_ucKingBandPass = 1;
        TChessboard& child = f.Child(node, c.from, c.to);
        EXPECT_EQ(FilterWhiteMove(node, child), c.pruned);
    }
}

// Taking an officer while the black king can still run ends the rook sweep in the child; the
// child's parameters key is left as it was.
TEST(FilterWhiteMove, OfficerCaptureEndsTheRookSweep)
{
    FilterNode f({"Ka1", "Qd1", "kh8", "nd5", "ba6"}, SH_SWEEPINGWHITEROOK);
    TChessboard& node = f.line.Board();
    TChessboard& child = f.Child(node, "d1", "d5");
    EXPECT_EQ(FilterWhiteMove(node, child), 0u);
    EXPECT_EQ(child.heuristics & SH_SWEEPINGWHITEROOK, 0u);
    EXPECT_EQ(child.heuristicsKey, 4711);
}

// After a marked black move that took a White officer, SH_DONTLOSEANYFIGURES marks the child;
// without the mark the later filters do nothing.
TEST(FilterWhiteMove, LostOfficerNeedsTheMarkedBlackMove)
{
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        FilterNode f({"Ka1", "Nd4", "kh8", "rd8"}, SH_DONTLETFIGUREUNBLOCK | SH_DONTLOSEANYFIGURES, 1, 10);
        TChessboard& root = f.line.Board();
        root.analysisData->m_bFigureUnblockEff = 1;
        TChessboard& node = NextNodeSlot(root);
        TMove capture = MakeMove(Sq("d8"), Sq("d4"));
        ASSERT_NE(MakeBlackMoveReplay(node, capture), kMoveRefused);
        if (marked)
            node.lastMove.flags |= MOVE_WHITE_MARK;
        TChessboard& child = f.Child(node, "a1", "a2");
        EXPECT_EQ(FilterWhiteMove(node, child), 0u);
        EXPECT_EQ((child.stateFlags & SF_OFFICERLOST) != 0, marked);
    }
}

}  // namespace
