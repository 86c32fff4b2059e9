/*
 * Sets up small positions from piece strings, runs one setup decision on each and checks the
 * answer, plus the lists or flags that some of these functions leave in the thread data and the
 * node. The questions cover the black king's band, flights and cut-offs, black pawns, and the list
 * of blocked black figures. That list is held twice, in the thread data and in the node, so
 * SetBlockedList fills both before a function edits it. Most tests are tables of near-identical
 * positions in which one man or one number changes the answer. The checks that involve White's
 * analysis or mate threats attach a problem in their own options.
 */
#include "heuristics/setup/relaxation_tests.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Attaches no problem, so a test that calls p.Problem() has to spell out its own options. The
// half-move count matters to the promotion test, which passes it case by case.
PositionOptions RootOptions(uint16_t halfMoves = 9) { return {.derive = Derive::SetUp, .halfMoves = halfMoves}; }

// Writes the squares in the order given, without sorting, to the same slots of both copies of the
// list. Tests rely on this order to tell a sorted result from an untouched one.
void SetBlockedList(TestPosition& p, std::initializer_list<const char*> squares)
{
    TThreadAnalysisData& data = p.Data();
    data.m_ucTrackedFigureCount = 0;
    // Node slots past the new count must read as empty, since the node's copy has no count written
    // here. The thread data's slots past the count are left as they are.
    std::fill(std::begin(p.Node().blockedFigures), std::end(p.Node().blockedFigures), kNoSquare);
    for (const char* s : squares) {
        data.m_aucTrackedFigureSquares[data.m_ucTrackedFigureCount] = Sq(s);
        p.Node().blockedFigures[data.m_ucTrackedFigureCount] = Sq(s);
        ++data.m_ucTrackedFigureCount;
    }
}

}  // namespace

// d5 and e2 try the two centre files on different ranks, a4 and h4 the fourth rank on the border
// files.
TEST(DecideBandInclCorner, FalseOnTheCentreFilesAndTheFourthRank)
{
    // The king's file or rank alone decides, whatever the white pawns hold.
    for (const char* king : {"kd5", "ke2", "ka4", "kh4"}) {
        SCOPED_TRACE(king);
        TestPosition p({"Kh8", king, "Pb3", "Pc3", "Pf3", "Pg3"}, RootOptions());
        EXPECT_FALSE(DecideBandInclCorner(p.Node()));
        EXPECT_EQ(p.Data().m_bBandInclCorner, 0);
    }
}

// Each false case moves one pawn of a true one so that a single square opens. With the pawn on c6
// instead of c5 it guards b7 and d7, so d6 is free; with a4 instead of b4 it guards b5, so c5 is
// free.
TEST(DecideBandInclCorner, TestsTheThreeCentralSquaresOfTheQuadrant)
{
    // King b7: d6 (taken on from c5), c5 (from b4) and d5 (from c4). Each pawn holds one square.
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool answer;
    };
    // The g5 rows cover a central square occupied by a black pawn: it counts as held while e5
    // blocks it, but adding only a knight on f6 turns the answer to false.
    const Case kCases[] = {
        {"AllThreeHeld", {"Kh1", "kb7", "Pb4", "Pc4", "Pc5"}, true},
        {"D6Open", {"Kh1", "kb7", "Pb4", "Pc4", "Pc6"}, false},
        {"C5Open", {"Kh1", "kb7", "Pa4", "Pc4", "Pc5"}, false},
        {"D5Open", {"Kh1", "kb7", "Pb4", "Pa4", "Pc5"}, false},
        // King g5: e6 a black pawn held by the white pawn e5, e5 taken on from d4, f5 from g4.
        {"G5BlockedPawnOnE6", {"Ka1", "kg5", "pe6", "Pe5", "Pd4", "Pg4"}, true},
        {"G5BlockedPawnWithBlackManBeside", {"Ka1", "kg5", "pe6", "nf6", "Pe5", "Pd4", "Pg4"}, false},
        {"G5F5Open", {"Ka1", "kg5", "pe6", "Pe5", "Pd4", "Pg3"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(DecideBandInclCorner(p.Node()), c.answer);
        // The stored flag has to agree with the return value in both directions.
        EXPECT_EQ(p.Data().m_bBandInclCorner, c.answer ? 1 : 0);
    }
}

// In these rows a pawn n moves from promotion fails with 2n+1 half-moves left and succeeds with
// 2n+3. From a7 the double step makes n 5, hence 11 and 13; six single steps would not fit the 13.
// From a4 n is 3, hence 7 and 9.
TEST(CanLeadingBlackPawnPromoteInTime, CountsTheDoubleStepAndTheFirstPawnFromA1)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool answer;
    };
    // With a7 and h2 both present, five half-moves are enough only because h2 is the pawn
    // measured; a7 would need far more.
    const Case kCases[] = {
        {"StartingRankElevenHalfMoves", "Kh1 kh8 pa7", 11, false},
        {"StartingRankThirteenHalfMoves", "Kh1 kh8 pa7", 13, true},
        {"FourthRankSeven", "Kh1 kh8 pa4", 7, false},
        {"FourthRankNine", "Kh1 kh8 pa4", 9, true},
        // h2 comes before a7 from a1: one step needs two half-moves.
        {"FirstFromA1", "Kh1 kh8 pa7 ph2", 3, false},
        {"FirstFromA1Five", "Kh1 kh8 pa7 ph2", 5, true},
        {"NoPawn", "Kh1 kh8", 99, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions(c.halfMoves));
        EXPECT_EQ(CanLeadingBlackPawnPromoteInTime(p.Node()), c.answer);
    }
}

// From a1 only five squares of the ring at distance two lie on the board, so 5 is the full count
// here.
TEST(CountSafeSquaresAtDistanceTwo, CornerKingLooksAtFiveSquares)
{
    TestPosition open("Kh8 ka1", RootOptions());
    EXPECT_EQ(CountSafeSquaresAtDistanceTwo(open.Node()), 5);
    // Each of a3, b3, c3, c2 and c1 counts; squares nearer or farther do not.
    for (const char* square : {"a3", "b3", "c3", "c2", "c1"}) {
        SCOPED_TRACE(square);
        // The knight is Black's own man, so the square it stands on is lost to the king.
        TestPosition p(std::string("Kh8 ka1 n") + square, RootOptions());
        EXPECT_EQ(CountSafeSquaresAtDistanceTwo(p.Node()), 4);
    }
    for (const char* square : {"b2", "a4", "d1", "d4"}) {
        SCOPED_TRACE(square);
        TestPosition p(std::string("Kh8 ka1 n") + square, RootOptions());
        EXPECT_EQ(CountSafeSquaresAtDistanceTwo(p.Node()), 5);
    }
    // A white rook on the third rank takes a3, b3 and c3.
    TestPosition rook("Kh8 Rh3 ka1", RootOptions());
    // Of the five squares only c2 and c1 remain, 5 - 3 = 2.
    EXPECT_EQ(CountSafeSquaresAtDistanceTwo(rook.Node()), 2);
}

// The list goes in as h8, b8, d8. Losing the knight on b8 would leave h8, d8, so finding d8 first
// shows that the survivors are sorted.
TEST(DropMinorFiguresFromBlockedList, KeepsQueenAndRookSortedBySquare)
{
    TestPosition p("Kh1 ka8 rh8 nb8 qd8", RootOptions());
    SetBlockedList(p, {"h8", "b8", "d8"});
    ASSERT_TRUE(DropMinorFiguresFromBlockedList(p.Node()));
    const TThreadAnalysisData& data = p.Data();
    EXPECT_EQ(data.m_ucTrackedFigureCount, 2);
    // Keeps the length from before the cut, while the count gives the new one.
    EXPECT_EQ(data.m_ucTrackedFigureAux, 3);
    EXPECT_EQ(data.m_aucTrackedFigureSquares[0], Sq("d8"));
    EXPECT_EQ(data.m_aucTrackedFigureSquares[1], Sq("h8"));
    // The vacated slot is reset differently in the two copies: 0 in the thread data, kNoSquare in
    // the node.
    EXPECT_EQ(data.m_aucTrackedFigureSquares[2], 0);
    EXPECT_EQ(p.Node().blockedFigures[0], Sq("d8"));
    EXPECT_EQ(p.Node().blockedFigures[1], Sq("h8"));
    EXPECT_EQ(p.Node().blockedFigures[2], kNoSquare);
    EXPECT_EQ(data.m_ucBlockedFigureEvents, 0);
}

// A cut needs both a queen and a minor figure in the list itself. All the figures stand on the
// board in each case, so only the listing differs.
TEST(DropMinorFiguresFromBlockedList, ChangesNothingWithoutQueenAndMinorFigure)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> listed;
    };
    const Case kCases[] = {
        {"NoQueen", {"h8", "b8"}},
        {"NoMinorFigure", {"h8", "d8"}},
        {"SingleEntry", {"d8"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Kh1 ka8 rh8 nb8 qd8", RootOptions());
        SetBlockedList(p, c.listed);
        // Copied after the list is filled, so the comparison shows that the node's entries and
        // their order survive the call.
        const TChessboard before = p.Node();
        EXPECT_FALSE(DropMinorFiguresFromBlockedList(p.Node()));
        EXPECT_EQ(p.Data().m_ucTrackedFigureCount, c.listed.size());
        EXPECT_TRUE(std::equal(std::begin(before.blockedFigures), std::end(before.blockedFigures),
            std::begin(p.Node().blockedFigures)));
    }
    // Not while the White move analysis runs.
    TestPosition p("Kh1 ka8 rh8 nb8 qd8", {.derive = Derive::SetUp, .problem = true});
    SetBlockedList(p, {"h8", "b8", "d8"});
    // The same men and list lose the knight in the test above; with this flag set all three
    // entries stay.
    p.Problem().m_bWhiteAnalysis = 1;
    EXPECT_FALSE(DropMinorFiguresFromBlockedList(p.Node()));
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 3);
}

TEST(RemoveFreedFiguresFromBlockedList, RemovingEveryFigureAnswersFalse)
{
    TestPosition p("Kh1 ka8 rh8 nb8 qd8", RootOptions());
    SetBlockedList(p, {"h8", "b8", "d8"});
    TSquareList& freed = p.Data().m_BlockingSquares;
    freed.Clear();
    for (const char* s : {"b8", "d8", "h8"})
        freed.Add(Sq(s));
    // False here means that no blocked figure is left, not that nothing changed: the count has
    // dropped to 0 and the freed list has been used up.
    EXPECT_FALSE(RemoveFreedFiguresFromBlockedList(p.Node()));
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 0);
    EXPECT_EQ(p.Data().m_ucTrackedFigureAux, 3);
    EXPECT_EQ(freed.count, 0);
}

// Removal does not keep the order. Taking h8 from slot 0 of h8, b8, d8 moves d8 there and leaves
// b8 in slot 1, unlike the sorted result of DropMinorFiguresFromBlockedList.
TEST(RemoveFreedFiguresFromBlockedList, MovesTheLastEntryIntoTheGap)
{
    TestPosition p("Kh1 ka8 rh8 nb8 qd8", RootOptions());
    SetBlockedList(p, {"h8", "b8", "d8"});
    TSquareList& freed = p.Data().m_BlockingSquares;
    freed.Clear();
    freed.Add(Sq("h8"));
    freed.Add(Sq("e4"));  // not listed: ignored
    EXPECT_TRUE(RemoveFreedFiguresFromBlockedList(p.Node()));
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 2);
    EXPECT_EQ(p.Data().m_ucTrackedFigureAux, 3);
    EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[0], Sq("d8"));
    EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[1], Sq("b8"));
    EXPECT_EQ(freed.count, 0);
    // Nothing freed: false, the list stays.
    EXPECT_FALSE(RemoveFreedFiguresFromBlockedList(p.Node()));
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 2);
}

// For the king on e5 a rook on f1 needs the f-file open up to f6, so a pawn on f3 spoils it and
// one on f7 does not. The line piece must also survive: a bishop on h3 takes on f1, and the king
// takes on f6 unless the pawn on g5 guards it.
TEST(IsBlackKingCutOffByLinePiece, LinePieceOnTheNeighbouringFileOrRank)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool byLine;
        bool byRook;
    };
    const Case kCases[] = {
        {"RookOnNeighbouringFile", "Ka1 Rf1 ke5", true, true},
        {"QueenOnNeighbouringRank", "Ka1 Qa4 ke5", true, false},
        {"RookBlockedBeforeTheFarRank", "Ka1 Rf1 Pf3 ke5", false, false},
        // The way ends one rank past the king; what stands beyond does not matter.
        {"ManBeyondTheFarRank", "Ka1 Rf1 Pf7 ke5", true, true},
        {"RookTakenByBlack", "Ka1 Rf1 ke5 bh3", false, false},
        {"UndefendedRookNextToKing", "Ka1 Rf6 ke5", false, false},
        {"DefendedRookNextToKing", "Ka1 Rf6 Pg5 ke5", true, true},
        {"RookTwoFilesAway", "Ka1 Rg1 ke5", false, false},
        // King on the top rank: the way ends on the king's own rank.
        {"KingOnTheEdge", "Ka1 Rf1 ke8", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(IsBlackKingCutOffByLinePiece(p.Node()), c.byLine);
        // The rook variant differs only for the queen on a4, which cuts the king off but is no
        // rook.
        EXPECT_EQ(IsBlackKingCutOffByRook(p.Node()), c.byRook);
    }
}

// The ways are measured by geometry, not by how the piece moves: a knight on d1 qualifies through
// the open d-file. A rook ignores the pawn on d2, but a white pawn on d4, the square of arrival,
// stops even the rook.
TEST(CanPieceReachBlackKingZone, WaysAlongFileAndRank)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool answer;
    };
    const Case kCases[] = {
        {"NextToKing", "Ka1 Bd4 ke5", "d4", true},
        {"FarOnBothAxes", "Ka1 Bb2 ke5", "b2", false},
        {"FileOpen", "Ka1 Nd1 ke5", "d1", true},
        {"FileBlocked", "Ka1 Nd1 pd2 ke5", "d1", false},
        {"RookPassesBlockers", "Ka1 Rd1 pd2 ke5", "d1", true},
        {"WhitePawnOnArrival", "Ka1 Rd1 Pd4 ke5", "d1", false},
        {"RankOpen", "Ka1 Na4 ke5", "a4", true},
        {"RankBlocked", "Ka1 Na4 pb4 ke5", "a4", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(CanPieceReachBlackKingZone(p.Node(), Sq(c.square)), c.answer);
    }
}

TEST(FilterSquaresReachingBlackKing, KeepsOrderWithoutRepeats)
{
    TestPosition p("Ka1 Nd1 Bb2 Rh6 ke5 rd8", RootOptions());
    TSquareList in;
    // Filled directly so that h6 really stands in the input twice.
    for (const char* s : {"h6", "b2", "d1", "h6", "d8"})
        in.squares[in.count++] = Sq(s);
    TSquareList out;
    out.Add(Sq("a1"));  // written from empty
    FilterSquaresReachingBlackKing(p.Node(), out, in);
    ASSERT_EQ(out.count, 3);
    EXPECT_EQ(out.squares[0], Sq("h6"));
    EXPECT_EQ(out.squares[1], Sq("d1"));
    EXPECT_EQ(out.squares[2], Sq("d8"));
    // The output still holds three squares from the previous call and must be rewritten. The black
    // rook on d8 stays, so colour does not matter to either filter.
    FilterRookQueenSquares(p.Node(), out, in);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.squares[0], Sq("h6"));
    EXPECT_EQ(out.squares[1], Sq("d8"));
}

// The number of black officers must equal the count stored for the root: one more or one fewer
// both give false.
TEST(IsLoneQueenWithoutPromotion, OnlyALoneQueenAgainstTheRootsBlockedOfficers)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t blockedAtRoot;
        bool answer;
    };
    const Case kCases[] = {
        {"LoneQueen", "Ka1 Qd1 ka8 rb8", 1, true},
        {"QueenAndKnight", "Ka1 Qd1 Nc1 ka8 rb8", 1, false},
        {"MoreOfficersThanBlocked", "Ka1 Qd1 ka8 rb8 nc8", 1, false},
        {"FewerOfficersThanBlocked", "Ka1 Qd1 ka8 rb8", 2, false},
        {"KingOffTheEdge", "Ka1 Qd1 kb7 rb8", 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        p.Data().m_ucListedFigureCount = c.blockedAtRoot;
        EXPECT_EQ(IsLoneQueenWithoutPromotion(p.Node()), c.answer);
    }
}

// The two positions differ only in the piece on e7. White's king and rook each stand four away
// from e5, just outside the distance of three.
TEST(IsKingBandTwoWanted, BlackWithoutQueenWantsTheSecondBand)
{
    // A white rook, few men, no white piece within three of the king: the flights decide.
    TestPosition noQueen("Kh1 Ra1 ke5 re7 pd6", RootOptions());
    EXPECT_TRUE(IsKingBandTwoWanted(noQueen.Node()));
    // Black's queen is worth more, the king has room and one man beside it: no.
    TestPosition queen("Kh1 Ra1 ke5 qe7 pd6", RootOptions());
    EXPECT_FALSE(IsKingBandTwoWanted(queen.Node()));
}

TEST(HasWhiteMoveThreateningMate, FindsTheQuietThreat)
{
    // Kg6 threatens Ra8 mate.
    TestPosition threat("Kg5 Ra1 kh8", {.derive = Derive::SetUp, .halfMoves = 9, .problem = true});
    EXPECT_TRUE(HasWhiteMoveThreateningMate(threat.Node()));
    // The knight is four moves from f7 and g6, the squares from which it would check h8, so no
    // single move can prepare a mate.
    TestPosition none("Ka1 Nb1 kh8 ph7 pg7", {.derive = Derive::SetUp, .halfMoves = 9, .problem = true});
    EXPECT_FALSE(HasWhiteMoveThreateningMate(none.Node()));
}

TEST(CountWhitePiecesInBlackKingBox, FourFilesAndRanksPawnsLeftOut)
{
    // The box of h8 spans d4 to h8: Kh4 and Nd4 stand in it, Ra1 and Bc8 outside, the pawn not counted.
    TestPosition p("Kh4 Ra1 Nd4 Bc8 Pe6 kh8", RootOptions());
    // The borders belong to the box: d4 is four files and four ranks from h8 and counts, while c8
    // is five files away. The white king is counted like a piece.
    EXPECT_EQ(CountWhitePiecesInBlackKingBox(p.Node()), 2);
}

// Guard and mobility are tested apart. The knight guards d5 from e7 but not from e8, and a rook on
// d7 guards nothing through the knight on d6. A pawn blocked on d4 still counts as mobile when it
// can take on e4, and its own king on d4 is not treated as a block.
TEST(HasGuardedMobileBlackPawn, NeedsAnOfficerGuardAndAMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    const Case kCases[] = {
        {"GuardedAndFree", "Kh1 ka8 pd5 ne7", true},
        {"UnguardedPawn", "Kh1 ka8 pd5 ne8", false},
        {"GuardedByTheKingOnly", "Kh1 kc6 pd5", false},
        {"GuardedButBlocked", "Kh1 ka8 pd5 Pd4 ne7", false},
        {"GuardedTakesDiagonally", "Kh1 ka8 pd5 Pd4 Pe4 ne7", true},
        {"StepsOntoTheBlackKing", "Kh1 kd4 pd5 bc6", true},
        {"GuardedByALinePieceBehindAMan", "Kh1 ka8 pd5 Nd6 rd7", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, RootOptions());
        EXPECT_EQ(HasGuardedMobileBlackPawn(p.Node()), c.answer);
    }
}
