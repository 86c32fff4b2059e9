/*
 * Checks black pawn mobility, white promotion against a bare king, and black officer guards round
 * the black king. Table rows each build a fresh TestPosition and pass its root node to the
 * function. Pawn mobility also depends on state outside the node: a square in the thread's
 * analysis data, which counts only while a heuristic bit is set on the node.
 */
#include "heuristics/position/pawn_mobility_counts.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(CountMobileBlackPawns, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        // The pawn on this square is left out of the count. No row has a pawn on h8, so h8
        // excludes nothing; with a6 excluded only b6 is counted.
        const char* excluded;
        uint8_t expected;
    };
    // A pinned pawn counts only if some move stays on the pin line. From f6, pinned to h8, the
    // push to f5 leaves the diagonal, but taking a bishop on e5 does not.
    const Case cases[] = {
        {"PushAlongFilePin", "Ka1 Re1 ke8 pe5", "h8", 1},
        {"DiagonalPinBlocksPush", "Kh1 Bd4 kh8 pf6", "h8", 0},
        {"DiagonalPinAllowsCaptureOfThePinner", "Kh1 Be5 kh8 pf6", "h8", 1},
        {"BlockedPawn", "Ka1 Nd4 kh8 pd5", "h8", 0},
        {"CaptureOnly", "Ka1 Nd4 Nc4 kh8 pd5", "h8", 1},
        {"ExcludedPawn", "Ka1 kh8 pa6 pb6", "a6", 1},
        {"NoPawns", "Ka1 kh8", "h8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(CountMobileBlackPawns(*p.root, Sq(c.excluded)), c.expected);
    }
}

TEST(CountMobileBlackPawns, SeaSnakeSquareStopsThePush)
{
    TestPosition p("Ka1 kh8 pd5", {.halfMoves = 8});
    p.Data().m_aucSeaSnakeSquares[1] = Sq("d4");
    EXPECT_EQ(CountMobileBlackPawns(*p.root, Sq("h8")), 1);
    // The stored square has no effect until this bit is set. Then d4, straight ahead of the pawn,
    // takes the count from 1 to 0, while e4 leaves it at 1.
    p.root->heuristics |= SH_SEASNAKE;
    EXPECT_EQ(CountMobileBlackPawns(*p.root, Sq("h8")), 0);
    p.Data().m_aucSeaSnakeSquares[1] = Sq("e4");
    EXPECT_EQ(CountMobileBlackPawns(*p.root, Sq("h8")), 1);
}

TEST(CanPromoteAgainstBareKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        // Three half-moves give White two moves, enough for b6-b7-b8 but not for the three pushes
        // from b5.
        uint16_t halfMoves;
        bool expected;
    };
    const Case cases[] = {
        {"TwoMovesTwoPushes", "Ka1 Qd1 Rc1 Pb6 kh8", 3, true},
        {"OneOfficerOnly", "Ka1 Qd1 Pb6 kh8", 3, false},
        {"ThreePushesTwoMoves", "Ka1 Qd1 Rc1 Pb5 kh8", 3, false},
        {"BlackPawnLeft", "Ka1 Qd1 Rc1 Pb6 kh8 pa5", 3, false},
        {"NoWhitePawn", "Ka1 Qd1 Rc1 kh8", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        EXPECT_EQ(CanPromoteAgainstBareKing(*p.root), c.expected);
    }
}

TEST(CountBlackOfficerGuardsAroundBlackKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // The pawns on d5 and f5 both guard e4 beside the king, yet the count stays 0.
    const Case cases[] = {
        // In the corner only g8, g7 and h7 count: the rook reaches g7, the knight g8 and h7.
        {"CornerThreeSquares", "Ka1 kh8 rg1 nf6 pg7", 3},
        {"PawnsDoNotCount", "Ka1 ke5 pd5 pf5", 0},
        {"NoPieces", "Ka1 ke5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(CountBlackOfficerGuardsAroundBlackKing(*p.root), c.expected);
    }
}
