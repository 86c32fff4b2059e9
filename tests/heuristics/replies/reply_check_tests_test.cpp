#include "heuristics/replies/reply_check_tests.h"

#include <gtest/gtest.h>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// White to move; `lastMove` the black reply that led here ("" for none).
TChessboard WhiteNode(const char* pieces, const char* lastMove = "")
{
    TChessboard b = BoardOf(pieces, {.halfMoves = 9});
    if (*lastMove)
        b.lastMove = MoveFromText(lastMove);
    return b;
}

}  // namespace

TEST(CanWhiteEscapeCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* lastMove;
        bool expected;
    };
    const Case cases[] = {
        // Rook and knight check together: only a flight helps.
        {"DoubleCheckWithFlight", "Ke1 ka8 re8 nd3 rh2 bh3", "c5d3", true},
        {"DoubleCheckWithoutFlight", "Ke1 ka8 re8 nd3 rh2 bb3 bh3", "c5d3", false},
        // A back-rank check: the rook on the file takes the checker, or the knight steps in.
        {"CheckerTaken", "Kh1 Pg2 Ph2 Rd8 ka8 rd1", "d4d1", true},
        {"Interposed", "Kh1 Pg2 Ph2 Nf3 ka8 rd1", "d4d1", true},
        {"NothingHelps", "Kh1 Pg2 Ph2 ka8 rd1", "d4d1", false},
        // A pawn that has just made its double step is taken en passant.
        {"EnPassantAfterDoubleStep", "Kc4 Pb3 Pb4 Pb5 Pc3 Pc5 Pd3 Pd4 Pe5 kh8 pd5 pe6", "d7d5", true},
        {"NoEnPassantAfterSingleStep", "Kc4 Pb3 Pb4 Pb5 Pc3 Pc5 Pd3 Pd4 Pe5 kh8 pd5 pe6", "d6d5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = WhiteNode(c.pieces, c.lastMove);
        const TChessboard before = b;
        EXPECT_EQ(CanWhiteEscapeCheck(b), c.expected);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(CountWhiteKingFreeSquares, CountsWithTheKingLifted)
{
    // The rook's rank runs through the lifted king: e1 counts as attacked.
    TChessboard b = WhiteNode("Kd1 Pc2 Pd2 Pe2 ka8 ra1");
    const TChessboard before = b;
    EXPECT_EQ(CountWhiteKingFreeSquares(b), 0);
    EXPECT_TRUE(SameBoardFields(b, before));
    b.squares[Sq("e2")] = 0;
    EXPECT_EQ(CountWhiteKingFreeSquares(b), 1);  // e2
    TChessboard corner = WhiteNode("Ka1 kc2");
    EXPECT_EQ(CountWhiteKingFreeSquares(corner), 1);  // a2
}

TEST(FindSkeweredWhitePiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* behind;  // "" for none
    };
    const Case cases[] = {
        {"QueenBehindTheKing", "Kd1 Qf1 ka8 ra1", "f1"},
        {"KnightCheck", "Kd1 Qf1 ka8 nc3", ""},
        {"KnightBehindCoveredByTheKing", "Kd1 Ne1 ka8 ra1", ""},
        {"KnightBehindUncovered", "Kd1 Nf1 ka8 ra1", "f1"},
        {"OnlyQueenAgainstQueen", "Kd1 Qf1 ka8 qa1 Bg2", "f1"},
        {"OneOfTwoRooksAgainstRook", "Kd1 Rf1 Rh1 ka8 ra1", ""},
        {"OneOfTwoRooksUncovered", "Kd1 Rf1 Rh3 ka8 ra1", "f1"},
        {"PawnBehind", "Kd1 Pe1 ka8 ra1", ""},
        {"BlackPieceBehind", "Kd1 ne1 ka8 ra1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = WhiteNode(c.pieces);
        EXPECT_EQ(FindSkeweredWhitePiece(b), *c.behind ? Sq(c.behind) : kNoSquare);
    }
}

TEST(CanWhiteInterposeCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        {"KnightStepsIn", "Kh1 Ne3 ka8 ra1", true},
        {"NothingStepsIn", "Kh1 Nh4 ka8 ra1", false},
        {"CheckerAdjacent", "Kh1 Ne3 ka8 rg1", false},
        {"BishopStepsIn", "Kh1 Be4 kh8 ra1", true},
        {"PinnedBishopCannot", "Kh1 Be4 kh8 ra1 qa8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanWhiteInterposeCheck(WhiteNode(c.pieces)), c.expected);
    }
}

TEST(TestDiscoveredAttackOnSquare, BlackPieceBehindTheMove)
{
    struct Case {
        const char* name;
        const char* pieces;  // after the black rook left e4
        const char* expected;
    };
    // Seen from e1, the rook's move from e4 uncovers the queen on e8.
    const Case cases[] = {
        {"QueenGuarded", "Kh1 Be1 ka8 qe8 nf6 ra4", "e8"},
        {"QueenUnguardedFarFromItsKing", "Kh1 Be1 ka8 qe8 ra4", ""},
        {"QueenUnguardedNextToItsKing", "Kh1 Be1 kd8 qe8 ra4", "e8"},
        {"QueenNextToItsKingAttackedTwice", "Kh1 Be1 Nf6 Ng7 kd8 qe8 ra4", ""},
        {"WhitePieceBehind", "Kh1 Be1 ka8 Qe8 ra4", ""},
        {"BishopCannotUseTheFile", "Kh1 Be1 ka8 be8 nf6 ra4", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        p.Node().lastMove = MoveFromText("e4a4");
        const TChessboard before = p.Node();
        EXPECT_EQ(TestDiscoveredAttackOnSquare(p.Node(), FileOf(Sq("e1")), RankOf(Sq("e1"))),
            *c.expected ? Sq(c.expected) : kNoSquare);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }
}

TEST(TestDiscoveredAttackOnSquare, WhiteMoverLeavesTheKeptSquaresInOrder)
{
    // The white bishop left a3 and uncovers the rook on a6 toward a1, where the first of two
    // kept knights stands; the other knight guards the rook. Taking the a1 knight off moves the
    // c5 knight into the first kept slot; the node must be back in its old order afterwards.
    TestPosition p("Kh1 Na1 Nc5 Ra6 Bb4 kh8", {.halfMoves = 8});
    p.Node().lastMove = MoveFromText("a3b4");
    ASSERT_TRUE(p.Node().officerSquaresKept);
    ASSERT_EQ(p.Node().whiteKnightSquares[0], Sq("a1"));
    const TChessboard before = p.Node();
    EXPECT_EQ(TestDiscoveredAttackOnSquare(p.Node(), 0, 0), Sq("a6"));
    EXPECT_TRUE(SameBoardFields(p.Node(), before));
}
