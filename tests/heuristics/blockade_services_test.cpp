/*
 * Checks board queries about blocked white pieces, pins and squares that Black holds, each on a
 * small position written as text, where capitals are White and small letters Black. Most tests
 * walk a table, build a fresh position for every row and trace the row's name, so a failure points
 * at its case. Where a query fills a square list, the test checks the additions as well as the
 * answer.
 */
#include "board/boxed_in_figures.h"
#include "board/held_squares.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/test_position.h"

TEST(IsWhitePieceBoxedIn, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    // Rows mostly come in pairs that differ by one man. The a1 knight can jump only to b3 and c2,
    // so pawns on both box it in and removing the c2 pawn frees it; a white king on c2 does not
    // count as a blocker. The e4 pawn gets true although e5 is empty, so true for a pawn does not
    // mean that it cannot move.
    const Case cases[] = {
        {"KnightAllJumpsBlocked", "Kh1 Na1 Pb3 Pc2 kh8", "a1", true},
        {"KnightOneJumpFree", "Kh1 Na1 Pb3 kh8", "a1", false},
        {"KingIsNoBlocker", "Kc2 Na1 Pb3 kh8", "a1", false},
        {"RookInTheCorner", "Kh1 Ra1 Pa2 Nb1 kh8", "a1", true},
        {"RookWithOpenFile", "Kh1 Ra1 Nb1 kh8", "a1", false},
        {"QueenNeedsTheDiagonalToo", "Kh1 Qa1 Pa2 Nb1 kh8", "a1", false},
        {"QueenBoxedIn", "Kh1 Qa1 Pa2 Nb1 Pb2 kh8", "a1", true},
        {"BishopBoxedIn", "Kh1 Bc1 Pb2 Pd2 kh8", "c1", true},
        // An edge neighbour next to the black king that White would leave uncovered counts as blocked.
        {"BishopWouldHangNextToKing", "Kh1 Bg7 Pf6 Bf8 Ph6 kh7", "g7", true},
        {"BishopEdgeNeighbourCovered", "Kh1 Bg7 Pf6 Bf8 Ph6 Nf7 kh7", "g7", false},
        {"PawnAnsweredTrue", "Kh1 Pe4 kh8", "e4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        // Copied before the call, so the comparison below shows that the query leaves the compared
        // board fields as they were.
        const TChessboard before = *p.root;
        EXPECT_EQ(IsWhitePieceBoxedIn(*p.root, Sq(c.square)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(IsSquareAttackedByBoxedInWhiteFigure, Cases)
{
    TestPosition boxed("Kh1 Ra1 Pa2 Nb1 kh8", {.halfMoves = 9});
    EXPECT_TRUE(IsSquareAttackedByBoxedInWhiteFigure(*boxed.root, 1, 0));   // b1, by the boxed rook
    EXPECT_FALSE(IsSquareAttackedByBoxedInWhiteFigure(*boxed.root, 2, 2));  // c3, by the knight only
    // Without the a2 pawn the rook can leave along the a-file. It still attacks b1, but no longer
    // counts as boxed in.
    TestPosition free("Kh1 Ra1 Nb1 kh8", {.halfMoves = 9});
    EXPECT_FALSE(IsSquareAttackedByBoxedInWhiteFigure(*free.root, 1, 0));
}

TEST(FindUnlistedWhitePawnAttacker, Cases)
{
    // File 3, rank 3 is d4, which both pawns attack. The c-file pawn is reported first, and
    // listing each answer makes the next call move on until none is left.
    TestPosition p("Kh1 Pc3 Pe3 kh8", {.halfMoves = 9});
    TSquareList listed;
    EXPECT_EQ(FindUnlistedWhitePawnAttacker(*p.root, 3, 3, listed), Sq("c3"));
    listed.Add(Sq("c3"));
    EXPECT_EQ(FindUnlistedWhitePawnAttacker(*p.root, 3, 3, listed), Sq("e3"));
    listed.Add(Sq("e3"));
    EXPECT_EQ(FindUnlistedWhitePawnAttacker(*p.root, 3, 3, listed), kNoSquare);
    // No white pawn can attack d1, as it would have to stand below the first rank.
    EXPECT_EQ(FindUnlistedWhitePawnAttacker(*p.root, 3, 0, TSquareList{}), kNoSquare);
}

TEST(DoesWhiteLinePiecePinBlackPiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pinned;
        const char* piece;
        bool expected;
    };
    // A pin counts only if the piece has a move that leaves the line. The e5 pawn just advances
    // along the e-file, so the rook does not pin it until a knight on d4 gives it a capture. On d4
    // a pawn facing a bishop on c3 can take it, while with the bishop on b2 it cannot, and its
    // push to d3 would open the diagonal.
    const Case cases[] = {
        {"KnightOnTheFile", "Kh1 Re1 ke8 ne5", "e5", "e1", true},
        {"RookMovesAlongThePin", "Kh1 Re1 ke8 re5", "e5", "e1", false},
        {"ManBetween", "Kh1 Re1 ke8 ne5 pe6", "e5", "e1", false},
        {"BishopOnTheDiagonal", "Kh1 Bb2 kg7 nd4", "d4", "b2", true},
        {"PawnOnTheFileWithoutCaptures", "Kh1 Re1 ke8 pe5", "e5", "e1", false},
        {"PawnOnTheFileWithACapture", "Kh1 Re1 Nd4 ke8 pe5", "e5", "e1", true},
        {"PawnThatCouldTakeTheBishop", "Kh1 Bc3 kg7 pd4", "d4", "c3", false},
        {"PawnOnTheDiagonalFree", "Kh1 Bb2 kg7 pd4", "d4", "b2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(DoesWhiteLinePiecePinBlackPiece(*p.root, Sq(c.pinned), Sq(c.piece)), c.expected);
    }
}

TEST(AreFlanksOfWhiteLinePieceHeld, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* piece;
        const char* target;
        bool expected;
    };
    // The flanks are the two neighbours across the direction of travel: d3 and d5 for a rook going
    // from d4 to a4, c4 and e4 when it goes up the file, c5 and e3 for a bishop heading to g7. A
    // flank off the board needs no holder, so on d8 only d7 matters. A black man also holds a
    // flank if it is defended, as d5 is by the e6 pawn.
    const Case cases[] = {
        {"RookAlongRankBothFlanksWhite", "Kh1 Rd4 Pd3 Nd5 kh8", "d4", "a4", true},
        {"RookAlongRankOpenAbove", "Kh1 Rd4 Pd3 kh8", "d4", "a4", false},
        {"RookOnTheLastRank", "Kh1 Rd8 Pd7 kh6", "d8", "a8", true},
        {"RookAlongFile", "Kh1 Rd4 Pc4 Pe4 kh8", "d4", "d7", true},
        {"RookTargetOffItsLines", "Kh1 Rd4 Pc4 Pe4 kh8", "d4", "e7", false},
        {"BishopFlanksWhite", "Kh1 Bd4 Pc5 Pe3 kh8", "d4", "g7", true},
        {"BishopFlankOpen", "Kh1 Bd4 Pc5 kh8", "d4", "g7", false},
        {"BlackFlankDefended", "Kh1 Rd4 Pd3 kh8 nd5 pe6", "d4", "a4", true},
        {"QueenNever", "Kh1 Qd4 Pd3 Nd5 kh8", "d4", "a4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(AreFlanksOfWhiteLinePieceHeld(*p.root, Sq(c.piece), Sq(c.target)), c.expected);
    }
}

TEST(IsSquareHeldAgainstWhite, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        const char* held;  // one square or empty
        bool expected;
        const char* added;  // the square added to the out-list, or empty
    };
    // With the rook on d1 attacking d4, one black defender is too few and two are enough. A listed
    // white rook is ignored while its flanks are open, but counts again once they are held, as d1
    // and d3 are for the rook on d2. A listed black defender is not counted, which leaves only e5
    // against the rook.
    const Case cases[] = {
        {"OnlyTheWhiteKingAttacks", "Kd3 kh8", "e4", "", true, ""},
        {"TwoBlackDefenders", "Kh1 Rd1 kh8 nf5 pe5", "d4", "", true, ""},
        {"WhiteRookComes", "Kh1 Rd1 kh8 nf5", "d4", "", false, "d1"},
        {"ListedRookWithOpenFlanks", "Kh1 Rd1 kh8 nf5", "d4", "d1", true, ""},
        {"ListedRookFlanksHeld", "Kh1 Rd2 Pd1 Pd3 kh8 nf6", "a2", "d2", false, "d2"},
        {"ListedDefenderDoesNotCount", "Kh1 Rd1 kh8 nf5 pe5", "d4", "f5", false, "d1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        TSquareList held, out, excluded;
        if (*c.held)
            held.Add(Sq(c.held));
        const TChessboard before = *p.root;
        const Square s = Sq(c.square);
        EXPECT_EQ(IsSquareHeldAgainstWhite(*p.root, FileOf(s), RankOf(s), held, out, excluded), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
        // The count catches extra entries and the lookup below catches a wrong one.
        EXPECT_EQ(out.count, *c.added ? 1 : 0);
        if (*c.added) {
            EXPECT_TRUE(out.Contains(Sq(c.added)));
        }
    }
}

TEST(IsSquareHeldAgainstWhiteCapture, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        const char* target;
        bool expected;
        const char* added;
    };
    // The target matters because a defender standing on it does not count: the e5 pawn holds d4
    // when the target is d5, but not when it is e5 itself. That last row answers false without
    // adding the rook, unlike the undefended row. A pawn capturer is added even though e5 defends
    // d4.
    const Case cases[] = {
        {"NoCapturer", "Kh1 kh8 nd4", "d4", "d5", true, ""},
        {"PawnCapturerAdded", "Kh1 Pc3 kh8 nd4 pe5", "d4", "d5", false, "c3"},
        {"UndefendedAdded", "Kh1 Rd1 kh8 nd4", "d4", "d5", false, "d1"},
        {"DefendedTwice", "Kh1 Rd1 kh8 nd4 pe5 pc5", "d4", "d5", true, ""},
        {"DefendedOnceByAnother", "Kh1 Rd1 kh8 nd4 pe5", "d4", "d5", true, ""},
        {"DefendedOnlyByTheTargetPiece", "Kh1 Rd1 kh8 nd4 pe5", "d4", "e5", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        TSquareList list;
        uint8_t capturer = 0;
        EXPECT_EQ(IsSquareHeldAgainstWhiteCapture(*p.root, Sq(c.square), Sq(c.target), capturer, list), c.expected);
        EXPECT_EQ(list.count, *c.added ? 1 : 0);
        if (*c.added) {
            EXPECT_TRUE(list.Contains(Sq(c.added)));
        }
    }
}
