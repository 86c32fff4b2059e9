#include "heuristics/position/black_king_surroundings.h"

#include <gtest/gtest.h>

#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/position/line_piece_tests.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(GetBlackKingEdgeSide, NamesTheSideOfTheTwoOuterRings)
{
    struct Case {
        const char* king;
        uint8_t expected;
    } cases[] = {
        {"kb2", kNoAnswer},
        {"kb4", 1},
        {"ka4", 1},
        {"kh5", 3},
        {"kg5", 3},
        {"kd1", 0},
        {"kd2", 0},
        {"kd8", 2},
        {"ke7", 2},
        {"ka8", kNoAnswer},
        {"kg7", kNoAnswer},
        {"kd4", kNoAnswer},
        {"kc3", kNoAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.king);
        EXPECT_EQ(GetBlackKingEdgeSide(BoardOf(std::string("Kh1 ") + c.king)), c.expected);
    }
}

TEST(HasGuardedWhitePawnNextToBlackKing, NeedsAGuardDiagonallyBelowFromTheThirdRank)
{
    EXPECT_TRUE(HasGuardedWhitePawnNextToBlackKing(BoardOf("Kh1 ke4 Pd3 Pc2")));
    EXPECT_TRUE(HasGuardedWhitePawnNextToBlackKing(BoardOf("Kh1 ke4 Pd3 Pe2")));
    EXPECT_FALSE(HasGuardedWhitePawnNextToBlackKing(BoardOf("Kh1 ke4 Pd3")));
    EXPECT_FALSE(HasGuardedWhitePawnNextToBlackKing(BoardOf("Kh1 ke4 Pd3 Pd2")));
    // The second rank is too low, guarded or not.
    EXPECT_FALSE(HasGuardedWhitePawnNextToBlackKing(BoardOf("Kh1 ke3 Pd2 Pc1")));
}

TEST(IsBlackKingNearlySurrounded, BareQueenIsNotEnoughAndAHemmedKingIs)
{
    // A queen without a bishop or knight: the support flag is clear with at most two officers.
    EXPECT_FALSE(IsBlackKingNearlySurrounded(BoardOf("Kc6 Qb6 ka8")));
    // Queen and bishop, the king in the corner without a flight.
    EXPECT_TRUE(IsBlackKingNearlySurrounded(BoardOf("Kh1 Qb6 Bc1 ka8")));
    // The same with a free flight more than two: the king is loose.
    EXPECT_FALSE(IsBlackKingNearlySurrounded(BoardOf("Kh1 Qh2 Bc1 ke5")));
    // Two heavy pieces and more material than Black.
    EXPECT_FALSE(IsBlackKingNearlySurrounded(BoardOf("Kh1 Qb6 Rc1 Bd1 ka8")));
}

TEST(HasWhiteLinePieceBehindSquare, LooksPastBlockersBeyondTheSquare)
{
    // King e4, square e6: a rook on e8 backs it behind a white or a black blocker on e7.
    EXPECT_TRUE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke4 Re8"), 4, 5));
    EXPECT_TRUE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke4 Ne7 Re8"), 4, 5));
    EXPECT_TRUE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke4 ne7 Qe8"), 4, 5));
    EXPECT_FALSE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke4 Be8"), 4, 5));
    // King e3, square e6: e5 lies between the king's neighbour e4 and the square and must be empty.
    EXPECT_FALSE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke3 pe5 Re8"), 4, 5));
    EXPECT_TRUE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke3 Re8"), 4, 5));
    // Two files away from the king the file is not looked at.
    EXPECT_FALSE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke4 Rg8"), 6, 5));
    // Along the rank; the file-only form leaves it out.
    EXPECT_TRUE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke4 Ra4"), 1, 3));
    EXPECT_FALSE(HasWhiteLinePieceBehindSquare(BoardOf("Kh1 ke4 Ra4"), 1, 3, false));
}

TEST(IsBlackPieceAnchored, FollowsThePawnColumnDownToTheKing)
{
    EXPECT_TRUE(IsBlackPieceAnchored(BoardOf("Kh1 ke4 pe5 pe6"), Sq("e6")));
    EXPECT_FALSE(IsBlackPieceAnchored(BoardOf("Kh1 ke4 pe5 pe6 Nf4"), Sq("e6")));  // e5 can take f4
    EXPECT_FALSE(IsBlackPieceAnchored(BoardOf("Kh1 ke4 pe6"), Sq("e6")));
    EXPECT_FALSE(IsBlackPieceAnchored(BoardOf("Kh1 ke4 ne5"), Sq("e5")));
    EXPECT_FALSE(IsBlackPieceAnchored(BoardOf("Kh1 ke4 Pe5"), Sq("e5")));
    EXPECT_TRUE(IsBlackPieceAnchored(BoardOf("Kh1 ke4"), Sq("e4")));
}

TEST(IsBlackPieceAnchored, ReadsAtMostTheSixteenStoredListedFigures)
{
    TestPosition p("Kh1 ke4 na8 nb8");
    TThreadAnalysisData& data = p.Data();
    for (int i = 0; i < 16; ++i)
        data.m_aucListedFigureSquares[i] = Sq("h8");
    data.m_aucListedFigureSquares[15] = Sq("a8");
    data.m_ucListedFigureCount = 40;  // the count goes on past the stored squares
    EXPECT_TRUE(IsBlackPieceAnchored(p.Node(), Sq("a8")));
    EXPECT_FALSE(IsBlackPieceAnchored(p.Node(), Sq("b8")));
    data.m_ucListedFigureCount = 15;
    EXPECT_FALSE(IsBlackPieceAnchored(p.Node(), Sq("a8")));
}

TEST(IsBlackKingBoxMostlyAnchored, FiveAnchoredNeedAWholeSide)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::initializer_list<const char*> listed;
        bool expected;
    } cases[] = {
        {"BelowRankWhole", "Kh1 ke5 nd4 ne4 nf4 nd6 nf6", {"d4", "e4", "f4", "d6", "f6"}, true},
        {"NoWholeSide", "Kh1 ke5 nd4 ne4 nd5 nf5 ne6", {"d4", "e4", "d5", "f5", "e6"}, false},
        {"FourOnly", "Kh1 ke5 nd4 ne4 nf4 nd6", {"d4", "e4", "f4", "d6"}, false},
        {"KingOnTheEdge", "Kh1 ke8 nd8 nf8 nd7 ne7 nf7", {"d8", "f8", "d7", "e7", "f7"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        TThreadAnalysisData& data = p.Data();
        data.m_ucListedFigureCount = 0;
        for (const char* s : c.listed)
            data.m_aucListedFigureSquares[data.m_ucListedFigureCount++] = Sq(s);
        EXPECT_EQ(IsBlackKingBoxMostlyAnchored(p.Node()), c.expected);
    }
}

TEST(MaxBlackKingFlightsAfterReply, TakesTheMostOverTheLegalReplies)
{
    TestPosition boxed("Kh1 Qb6 ka8 ph7", {.halfMoves = 6});
    EXPECT_EQ(MaxBlackKingFlightsAfterReply(boxed.Node()), 0);
    // Ka7 leaves a6 and a8; the pawn moves leave a7 alone.
    TestPosition rook("Kh1 Rb1 ka8 ph7", {.halfMoves = 6});
    EXPECT_EQ(MaxBlackKingFlightsAfterReply(rook.Node()), 2);
}

TEST(FindSafeSquareForBlackLinePiece, WalksTheLinesInOrder)
{
    const TSquareList none{};
    // The rook's left line comes first, nearest square first: b1 is free of white reach.
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1"), Sq("c1"), nullptr, none), Sq("b1"));
    // An excluded square is passed over and the line goes on.
    TSquareList excluded;
    excluded.Add(Sq("b1"));
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1"), Sq("c1"), nullptr, excluded), Sq("a1"));
    // A white rook reaching b1, then a1 too: the left line fails, rank-down is empty, up: c2.
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1 Rb5"), Sq("c1"), nullptr, none), Sq("a1"));
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1 Ra5 Rb5"), Sq("c1"), nullptr, none), Sq("c2"));
    // With the rooks listed as ignored, b1 is safe again.
    TSquareList ignore;
    ignore.Add(Sq("a5"));
    ignore.Add(Sq("b5"));
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1 Ra5 Rb5"), Sq("c1"), &ignore, none), Sq("b1"));
    // A square a white pawn can take on is skipped; a black guard makes a square safe.
    // (The knight on b1 ends the left line at once; c2 is taken by the rook on h2.)
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1 nb1 Rh2 Pb2"), Sq("c1"), nullptr, none), Sq("c4"));
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1 nb1 Rh2"), Sq("c1"), nullptr, none), Sq("c3"));
    EXPECT_EQ(FindSafeSquareForBlackLinePiece(BoardOf("Kh8 kh6 rc1 Rb5 na3"), Sq("c1"), nullptr, none), Sq("b1"));
}

TEST(FindSquareBesideWeakKingNeighbour, FindsAFreeSquareBesideALooseNeighbour)
{
    struct Case {
        const char* name;
        const char* pieces;
        Square expected;
    } cases[] = {
        // The rook on g8 has no black guard and one white attacker: f7 beside it is free.
        {"LooseRook", "Kh1 Ra8 kh8 rg8 pg7 ph7", Sq("f7")},
        // Two white attackers on g8; h7 has none.
        {"TwoAttackers", "Kh1 Ra8 Bc4 kh8 rg8 pg7 ph7", kNoSquare},
        // The king has a flight on g7.
        {"KingHasAFlight", "Kh1 Ra8 kh8 rg8 ph7", kNoSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindSquareBesideWeakKingNeighbour(BoardOf(c.pieces)), c.expected);
    }
}

// A rook or queen on, or moving straight onto, a line next to the king, on a square Black cannot win.
TEST(HasWhiteLinePieceCuttingBlackKing, NeedsASafeSquareOnALineNextToTheKing)
{
    struct Case {
        const char* pieces;
        bool expected;
    } cases[] = {
        {"Kh1 Rb5 ka8", true},           // already on the file next to the king
        {"Kh1 Rh7 ka8", true},           // already on the rank next to the king
        {"Kh1 Re5 ka8", true},           // moves along its rank onto file b
        {"Kh1 Re5 Pc5 Pe6 ka8", false},  // its ways to file b and rank 7 are blocked
        {"Kh1 Re4 ka8 bd6", false},      // the bishop attacks b4 and e7
        {"Kh1 Re4 ka8 bd2", true},       // b4 attacked, e7 free
        {"Kh1 Rb3 ka8 nc5", false},      // b3 attacked by the knight
        {"Kh1 Rb2 ka1", false},          // next to the king and unguarded
        {"Kc3 Rb2 ka1", true},           // next to the king and guarded by the king
        {"Kh1 Rb2 Bd4 ka1", true},       // next to the king and guarded by a bishop
        {"Kh1 Qe3 ka8", true},           // a queen counts
        {"Kh1 Bb5 ka8", false},          // a bishop does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        EXPECT_EQ(HasWhiteLinePieceCuttingBlackKing(BoardOf(c.pieces)), c.expected);
    }
}
