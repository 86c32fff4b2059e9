/*
 * Checks when black officers count as blocked, stuck or hemmed in, and when a neighbour or a step
 * of their own can free them. The helpers for single steps and guards come first, then the tests
 * for knight, bishop, rook and queen, mostly as pairs of positions that differ in one man or one
 * flag. The bishop, rook and queen tests also pass in counters and square lists that the calls
 * write to, so it matters whether a test reuses them or starts with new ones.
 */
#include "board/blocked_black_officers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Shared by the tests that ask one yes or no question about the piece on one square.
struct SquareCase {
    const char* name;
    const char* pieces;
    const char* square;
    bool expected;
};

}  // namespace

TEST(IsBlackKnightBlocked, EveryJumpOnABlackPiece)
{
    // A knight on a8 has just the jumps b6 and c7, so two men decide the answer.
    const TChessboard own = BoardOf("Kh1 kh8 na8 pb6 pc7");
    EXPECT_TRUE(IsBlackKnightBlocked(own, 0, 7, false));
    // Here the king stands on c7. It counts as an obstacle only if the last argument is true.
    const TChessboard king = BoardOf("Kh1 kc7 na8 pb6");
    EXPECT_TRUE(IsBlackKnightBlocked(king, 0, 7, true));
    EXPECT_FALSE(IsBlackKnightBlocked(king, 0, 7, false));
    EXPECT_FALSE(IsBlackKnightBoxedIn(king, 0, 7));
    EXPECT_FALSE(IsBlackKnightBlocked(BoardOf("Kh1 kh8 na8 pb6"), 0, 7, true));
}

// A step must be possible and must not break a pin: pawn g7 could go to g6, but that would open
// the diagonal from b2 to the king. Rook a1 is shut in by a2 and b1 together, and without the
// knight it has b1.
TEST(HasBlackPieceFreeStep, StepsThePinAllows)
{
    const SquareCase cases[] = {
        {"PawnPush", "Kh1 kh8 pe5", "e5", true},
        {"PawnBlocked", "Kh1 kh8 pe5 Pe4", "e5", false},
        {"PawnCapture", "Kh1 kh8 pe5 Pe4 Nd4", "e5", true},
        {"PawnPinnedOnDiagonal", "Kh1 kh8 pg7 Bb2", "g7", false},
        {"KnightFree", "Kh1 ke8 ng7", "g7", true},
        {"KnightPinned", "Kh1 ke8 ne7 Re1", "e7", false},
        {"RookShutIn", "Kh1 kh8 ra1 pa2 nb1", "a1", false},
        {"RookWithEmptyNeighbour", "Kh1 kh8 ra1 pa2", "a1", true},
        {"KingWithFlight", "Kh1 kh8", "h8", true},
        {"KingWithoutFlight", "Kh1 kh8 Rg1 Ra7", "h8", false},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(HasBlackPieceFreeStep(b, Sq(c.square)), c.expected);
    }
}

// The piece itself cannot move, so the answer depends on the men around it. Knight b1 can jump off
// and free the rook, while in EverythingStuck pawn h7 faces a pawn on h6 and every flight square
// of king g8 is covered.
TEST(CanNeighbourUnblockBlackFigure, NeighbourThatCanStepAside)
{
    const SquareCase cases[] = {
        {"KnightJumpsAway", "Kh1 kh8 ra1 pa2 nb1", "a1", true},
        {"EverythingStuck", "Kh1 kg8 rh8 ph7 Ph6 Rf1 Bd4", "h8", false},
        {"KnightNeighbourOnJump", "Kh1 kh8 na8 pb6 bc7", "a8", true},
    };
    for (const SquareCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(CanNeighbourUnblockBlackFigure(b, Sq(c.square)), c.expected);
        // The second function must agree with the first on all of these positions.
        EXPECT_EQ(CanBoxedBlackPieceBeFreed(b, Sq(c.square)), c.expected);
    }
}

// A guard has to be marked and has to protect the square by its own way of moving: bishop e5
// protects d4, but bishop d5 beside it does not. A pawn on e5 covers d4 too and still does not
// count.
TEST(HasAdjacentEqualOrStrongerGuard, CloseGuardsOfMarkedSquares)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        const char* marked;
        bool expected;
    } cases[] = {
        {"QueenNextToRook", "Kh1 kh8 rd4 qd5", "d4", "d5", true},
        {"QueenNotMarked", "Kh1 kh8 rd4 qd5", "d4", "a1", false},
        {"BishopBesideIsNoGuard", "Kh1 kh8 nd4 bd5", "d4", "d5", false},
        {"BishopDiagonallyNext", "Kh1 kh8 nd4 be5", "d4", "e5", true},
        {"CheaperKnight", "Kh1 kh8 rd4 nf5", "d4", "f5", false},
        {"PawnNeverCounts", "Kh1 kh8 nd4 pe5", "d4", "e5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        uint8_t marked[64] = {};
        marked[Sq(c.marked)] = 1;
        marked[Sq(c.square)] = 1;  // the square itself never guards
        EXPECT_EQ(HasAdjacentEqualOrStrongerGuard(b, Sq(c.square), marked), c.expected);
    }
}

// Bishop h1 attacks f3 once. Without a defender the step there loses the knight, and the pawn on
// g4 evens the count. The pinned knight on e7 may not go to c6 even though no white piece attacks
// that square.
TEST(CanPieceStepSafely, AttackersAgainstDefenders)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        bool expected;
    } cases[] = {
        {"KnightIntoBishopAttack", "Ka1 kh8 nd4 Bh1", "d4", "f3", false},
        {"DefendedByPawn", "Ka1 kh8 nd4 Bh1 pg4", "d4", "f3", true},
        {"UnattackedSquare", "Ka1 kh8 nd4 Bh1", "d4", "b5", true},
        {"PinnedKnight", "Kh1 ke8 ne7 Re1", "e7", "c6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(CanPieceStepSafely(b, Sq(c.from), Sq(c.to)), c.expected);
    }
}

TEST(IsBlackKnightStuck, NoSafeJump)
{
    // c7 is taken by the rook, and b6 is open to the bishop on d4 without a defender. Without that
    // bishop, in the last position, b6 is a free jump.
    TChessboard held = BoardOf("Kh1 kh8 na8 rc7 Bd4");
    EXPECT_TRUE(IsBlackKnightStuck(held, 0, 7, 1));
    TChessboard king = BoardOf("Kh1 kc7 na8 Bd4");
    EXPECT_TRUE(IsBlackKnightStuck(king, 0, 7, 1));
    // The position is the same as before; only the last argument turns the answer round.
    EXPECT_FALSE(IsBlackKnightStuck(king, 0, 7, 0));
    TChessboard free = BoardOf("Kh1 kh8 na8 rc7");
    EXPECT_FALSE(IsBlackKnightStuck(free, 0, 7, 1));
}

TEST(RemoveFarthestBlackKnight, DropsTheFarthestKnightOnly)
{
    TChessboard b = BoardOf("Kh1 kh8 na1 ng6 ra8 nb1");
    {
        // No entry is a black knight: a8 holds a rook, h1 the white king, and 255 is no square.
        // List and length must stay as they are.
        uint8_t squares[3] = {Sq("a8"), Sq("h1"), 255};
        EXPECT_EQ(RemoveFarthestBlackKnight(b, squares, 3), 3);
        EXPECT_EQ(std::vector<uint8_t>(squares, squares + 3), (std::vector<uint8_t>{Sq("a8"), Sq("h1"), 255}));
    }
    {
        // a1 and b1 are both seven steps away: the first is taken.
        uint8_t squares[4] = {Sq("g6"), Sq("a1"), Sq("a8"), Sq("b1")};
        // Distance is counted in king steps to the black king on h8. b1 is 6 files and 7 ranks
        // away, which makes 7, and g6 is 2 away. The later entries close up and keep their order.
        EXPECT_EQ(RemoveFarthestBlackKnight(b, squares, 4), 3);
        EXPECT_EQ(std::vector<uint8_t>(squares, squares + 3), (std::vector<uint8_t>{Sq("g6"), Sq("a8"), Sq("b1")}));
    }
}

TEST(RemoveFarthestBlackKnight, ThreadListMovesItsCompanionsDown)
{
    TestPosition position("Kh1 kh8 na1 ng6 ra8");
    TChessboard& node = position.Node();
    TThreadAnalysisData& data = position.Data();
    const uint8_t listed[3] = {Sq("g6"), Sq("a1"), Sq("a8")};
    // The three arrays belong together by index, so all are filled in the same order.
    std::copy(listed, listed + 3, data.m_aucTrackedFigureSquares);
    std::copy(listed, listed + 3, node.blockedFigures);
    const uint8_t origins[3] = {10, 20, 30};
    std::copy(origins, origins + 3, data.m_aucTrackedFigureInfo);
    // Removing entry 1 from the thread's own list must also move blockedFigures and the info bytes
    // down, or they would describe the wrong piece. The 30 that belongs to a8 goes from slot 2 to
    // slot 1, and the freed slot becomes 255.
    EXPECT_EQ(RemoveFarthestBlackKnight(node, data.m_aucTrackedFigureSquares, 3), 2);
    EXPECT_EQ(data.m_aucTrackedFigureSquares[1], Sq("a8"));
    EXPECT_EQ(node.blockedFigures[1], Sq("a8"));
    EXPECT_EQ(node.blockedFigures[2], 255);
    EXPECT_EQ(data.m_aucTrackedFigureInfo[1], 30);
    EXPECT_EQ(data.m_aucTrackedFigureInfo[2], 255);
}

// A white pawn on b5 closes the way only while it is protected and no black pawn can remove it.
// With c4 behind it the bishop is blocked; a black pawn on c6 could take on b5, and without c4 the
// bishop could take it itself.
TEST(IsBlackBishopBlocked, ShallowNeighbours)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool kingCounts;
        bool expected;
    } cases[] = {
        {"OwnPawn", "Kh1 kh8 ba8 pb7", "a8", false, true},
        {"KingCounts", "Kh1 kb7 ba8", "a8", true, true},
        {"KingDoesNotCount", "Kh1 kb7 ba8", "a8", false, false},
        {"WhitePawnHeldByPawn", "Kh1 kh8 ba6 pb7 Pb5 Pc4", "a6", false, true},
        {"WhitePawnBlackCanTake", "Kh1 kh8 ba6 pb7 Pb5 Pc4 pc6", "a6", false, false},
        {"WhitePawnWithoutDefender", "Kh1 kh8 ba6 pb7 Pb5", "a6", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        const Square s = Sq(c.square);
        uint8_t counter = 0;
        TSquareList whiteList;
        EXPECT_EQ(IsBlackBishopBlocked(b, FileOf(s), RankOf(s), counter, whiteList, c.kingCounts, false, false, true),
            c.expected);
        // The counter goes up by one whether or not the bishop is blocked.
        EXPECT_EQ(counter, 1);
    }
}

TEST(IsBlackRookBlocked, CornerRookHeldByOwnMen)
{
    const TChessboard b = BoardOf("Kh1 kh8 ra1 pa2 nb1");
    uint8_t counter = 0;
    TSquareList whiteList;
    EXPECT_TRUE(IsBlackRookBlocked(b, 0, 0, counter, whiteList, false, false));
    // Without the knight the rank is open from b1 on, so the rook is not blocked even with the
    // last flag set.
    EXPECT_FALSE(IsBlackRookBlocked(BoardOf("Kh1 kh8 ra1 pa2"), 0, 0, counter, whiteList, false, true));
}

TEST(IsBlackQueenHemmedIn, PinnedQueenKeepsToItsLine)
{
    TSquareList visited, whiteList;
    // Pinned on the diagonal to a8: every way off it is forbidden, and on it c6 is taken by the
    // bishop and d5 is held by the pawn.
    EXPECT_TRUE(IsBlackQueenHemmedIn(BoardOf("Kh1 ka8 qb7 Bd5 Pe4"), 1, 6, visited, whiteList));
    // The queen's own square is entered in the visited list.
    EXPECT_TRUE(visited.Contains(Sq("b7")));
    // New lists, because the first call has already put b7 into visited. A knight on d5 neither
    // pins the queen nor attacks c6.
    TSquareList visited2, whiteList2;
    EXPECT_FALSE(IsBlackQueenHemmedIn(BoardOf("Kh1 ka8 qb7 Nd5 Pe4"), 1, 6, visited2, whiteList2));
}

TEST(IsBlackQueenBlocked, DeepTestForgivesOpenNeighbours)
{
    TSquareList visited, whiteList;
    // The queen has empty neighbours such as b8 and c8, so the first call says no. Only the last
    // argument differs in the second.
    EXPECT_FALSE(IsBlackQueenBlocked(BoardOf("Kh1 ka8 qb7 Bd5 Pe4"), 1, 6, visited, whiteList, true, false));
    EXPECT_TRUE(IsBlackQueenBlocked(BoardOf("Kh1 ka8 qb7 Bd5 Pe4"), 1, 6, visited, whiteList, true, true));
}

TEST(IsBlackBishopHemmedIn, CornerBishopBehindItsPawn)
{
    uint8_t counter = 0;
    TSquareList whiteList;
    EXPECT_TRUE(IsBlackBishopHemmedIn(BoardOf("Kh1 kh8 ba8 pb7"), 0, 7, counter, whiteList, true));
    // The open diagonal is an escape before any square is counted.
    EXPECT_FALSE(IsBlackBishopHemmedIn(BoardOf("Kh1 kh8 ba8"), 0, 7, counter, whiteList, true));
    // The counter is not reset between the two calls, so this 1 comes from the first call alone.
    EXPECT_EQ(counter, 1);
}

// The knight on f6 ends the diagonal, which leaves c3, d4 and e5 to be counted. Three squares with
// one attacker each are enough for an escape, and two are not.
TEST(HasDiagonalEscape, ThreeSinglyAttackedSquares)
{
    // c3, d4 and e5 are each attacked by one rook; b2 next to the bishop is not looked at.
    TSquareList whiteList;
    EXPECT_TRUE(HasDiagonalEscape(BoardOf("Kh1 kh7 ba1 Rc8 Rd8 Re8 nf6"), 0, 0, 0, 0, true, whiteList));
    // A second attacker of e5 leaves two such squares.
    EXPECT_FALSE(HasDiagonalEscape(BoardOf("Kh1 kh7 ba1 Rc8 Rd8 Re8 Ng6 nf6"), 0, 0, 0, 0, true, whiteList));
    // A white rook on the diagonal is an escape only as a capture of an officer or of a rook.
    EXPECT_TRUE(HasDiagonalEscape(BoardOf("Kh1 kh7 ba1 Rd4"), 0, 0, 0, 0, false, whiteList));
}
