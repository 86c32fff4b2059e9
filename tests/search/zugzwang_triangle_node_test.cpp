#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "search/analysis_nodes.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

// SH_ZUGZWANGTRIANGLES switched on (as a problem's settings may) before any triangle is stored:
// the node takes all of White's moves and finds Qb8 mate, never a queen move to square 255.
TEST(AnalyzeWhiteToMove, ZugzwangTrianglesWithoutTriangleTakesAllMoves)
{
    struct Case {
        const char* name;
        bool stored;  // a triangle whose queen moves miss the mate: b1-a2, then a3
        bool mate;
    };
    const Case cases[] = {
        {"NoTriangle", false, true},
        {"TriangleElsewhere", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kg6 Qb1 kh8 ra7", {.derive = Derive::SetUp, .halfMoves = 3, .task = 9, .problem = true});
        if (c.stored) {
            uint8_t* q = p.Data().m_SingleQueenPattern.squares;
            q[0] = Sq("b1");
            q[1] = 255;
            q[2] = Sq("a3");
            q[3] = Sq("a2");
        }
        p.Node().heuristics |= SH_ZUGZWANGTRIANGLES;
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        EXPECT_EQ(AnalyzeWhiteToMove(p.Node(), false) == kNodeMate, c.mate);
    }
}
