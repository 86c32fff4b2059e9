#include "heuristics/position/pinned_rook_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/mobility.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

constexpr uint8_t kUnwritten = 77;

TPinnedRookProbe FreshProbe()
{
    TPinnedRookProbe probe;
    std::memset(&probe, kUnwritten, sizeof probe);
    return probe;
}

}  // namespace

// Black king e8, rook d7, queen c6: M a4, corners e4 and a8. The pawn on e7 closes e4's line to
// the king; the bishop on f8 takes the king's last flight when the queen stands on a8.
TEST(FindQueenLinesAgainstPinnedRook, OneCornerSurvives)
{
    TChessboard node = BoardOf("Kh1 Qc6 ke8 rd7 pe7 pf7 bf8");
    const TChessboard before = node;
    TPinnedRookProbe probe = FreshProbe();
    FindQueenLinesAgainstPinnedRook(node, probe, Sq("c6"));
    EXPECT_EQ(probe.beyond, Sq("a4"));
    EXPECT_EQ(probe.corner1, kNoSquare);
    EXPECT_EQ(probe.corner2, Sq("a8"));
    EXPECT_EQ(probe.queen, Sq("c6"));
    EXPECT_EQ(probe.rook, Sq("d7"));
    EXPECT_EQ(probe.rookRank, Sq("e7"));
    EXPECT_EQ(probe.rookFile, Sq("d8"));
    EXPECT_EQ(probe.counter, 0);
    EXPECT_EQ(std::memcmp(&before, &node, sizeof(TChessboard)), 0);
}

TEST(FindQueenLinesAgainstPinnedRook, BothCornersDrop)
{
    struct Case {
        const char* name;
        const char* pieces;
    };
    const Case cases[] = {
        // With the queen on a8 the king still has f8.
        {"FlightFromTheSecondCorner", "Kh1 Qc6 ke8 rd7 pe7 pf7"},
        // b7 stands between the queen and a8; the king has flights from e4 too.
        {"SecondCornerLineShut", "Kh1 Qc6 ke8 rd7 pb7 pf7 bf8"},
        {"WhiteManOnTheCorner", "Kh1 Qc6 ke8 rd7 pe7 pf7 bf8 Na8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        TPinnedRookProbe probe = FreshProbe();
        FindQueenLinesAgainstPinnedRook(node, probe, Sq("c6"));
        EXPECT_EQ(probe.beyond, kNoSquare);
        EXPECT_EQ(probe.corner1, kNoSquare);
        EXPECT_EQ(probe.corner2, kNoSquare);
        EXPECT_EQ(probe.queen, Sq("c6"));
    }
}

TEST(FindQueenLinesAgainstPinnedRook, EarlyStops)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* queen;
        bool queenStored;
    };
    const Case cases[] = {
        {"QueenOnTheKingsRank", "Kh1 Qa8 ke8 rd8", "a8", false},
        {"QueenOnTheKingsFile", "Kh1 Qe4 ke8 re7", "e4", false},
        {"BeyondOffTheBoard", "Kh1 Qb7 ke4 rc6", "b7", false},
        {"WhiteManBeyond", "Kh1 Qc6 Na4 ke8 rd7 pe7 pf7 bf8", "c6", false},
        {"PieceBetweenQueenAndBeyond", "Kh1 Qc6 pb5 ke8 rd7 pe7 pf7 bf8", "c6", false},
        // The first black man toward the king is a bishop, not a rook.
        {"NoRookPinned", "Kh1 Qc6 ke8 bd7 pe7 pf7 bf8", "c6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        TPinnedRookProbe probe = FreshProbe();
        FindQueenLinesAgainstPinnedRook(node, probe, Sq(c.queen));
        EXPECT_EQ(probe.beyond, kNoSquare);
        EXPECT_EQ(probe.queen, c.queenStored ? Sq(c.queen) : kNoSquare);
        EXPECT_EQ(probe.counter, 0);
        EXPECT_EQ(probe.rook, kUnwritten);
    }
}

TEST(BlackKingHasFlightWithQueenOn, LeavesTheBoardAsItWas)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool flight;
    };
    const Case cases[] = {
        // The queen on a8 checks along the rank; f8 lies behind the king.
        {"FlightBehindTheKing", "Kh1 Qc6 ke8 rd7 pe7 pf7", "a8", true},
        {"NoFlight", "Kh1 Qc6 ke8 rd7 pe7 pf7 bf8", "a8", false},
        // The black pawn on a8 comes back after the test.
        {"OntoABlackMan", "Kh1 Qc6 ke8 rd7 pe7 pf7 bf8 pa8", "a8", false},
        {"OntoItsOwnSquare", "Kh1 Qc6 ke8 rd7 pe7 pf7 bf8", "c6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const TChessboard before = node;
        EXPECT_EQ(BlackKingHasFlightWithQueenOn(node, Sq(c.square)), c.flight);
        EXPECT_EQ(std::memcmp(&before, &node, sizeof(TChessboard)), 0);
        EXPECT_EQ(BlackKingHasFlightWithQueenOn(node, Sq(c.square), Sq("c6")), c.flight);
        EXPECT_EQ(std::memcmp(&before, &node, sizeof(TChessboard)), 0);
    }
}

// A kept queen square that no longer holds the queen: nothing is lifted from it, and the piece
// standing there stays.
TEST(BlackKingHasFlightWithQueenOn, StaleKeptQueenSquareErasesNothing)
{
    TChessboard node = BoardOf("Kh1 Qc6 Rc1 ke8 rd7 pe7 pf7 bf8");
    node.whiteQueenSquare = Sq("c1");
    const TChessboard before = node;
    BlackKingHasFlightWithQueenOn(node, Sq("a8"));
    EXPECT_EQ(std::memcmp(&before, &node, sizeof(TChessboard)), 0);
    EXPECT_EQ(node.squares[Sq("c1")], WHITE_ROOK);
}

TEST(CanBlackPawnMove, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* pawn;
        const char* lastMove;  // null: none
        bool answer;
    };
    const Case cases[] = {
        {"Push", "Ka1 kh8 pe5", "e5", nullptr, true},
        {"Blocked", "Ka1 kh8 pe5 Pe4", "e5", nullptr, false},
        {"BlockedCapture", "Ka1 kh8 pe5 Pe4 Nd4", "e5", nullptr, true},
        // Pinned on the file: the push stays on the line.
        {"PinnedOnTheFilePush", "Ka1 ke8 pe5 Re1", "e5", nullptr, true},
        {"PinnedOnTheFileBlocked", "Ka1 ke8 pe5 Re1 Be4", "e5", nullptr, false},
        {"PinnedOnTheDiagonal", "Ka1 kh8 pe5 Bb2 Pe4 Nf4", "e5", nullptr, false},
        {"PinnedTakesThePinner", "Ka1 kh8 pe5 Bd4 Pe4", "e5", nullptr, true},
        {"EnPassant", "Ka1 kh8 pe4 Pd4 Pd3", "e4", "d2d4", true},
        {"NoEnPassantAfterASingleStep", "Ka1 kh8 pe4 Pd4 Pe3", "e4", "d3d4", false},
        // Taking en passant would empty the fourth rank between the rook and the king.
        {"EnPassantExposesTheKing", "Ka1 kh4 pe4 Pd4 Pe3 Ra4", "e4", "d2d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        if (c.lastMove)
            node.lastMove = MoveFromText(c.lastMove);
        EXPECT_EQ(CanBlackPawnMove(node, Sq(c.pawn)), c.answer);
    }
}

TEST(CanSomeBlackPawnCapture, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    const Case cases[] = {
        {"NoPawns", "Ka1 kh8 Nd4", false},
        {"CapturesTowardTheAFile", "Ka1 kh8 pe5 Nd4", true},
        {"CapturesTowardTheHFile", "Ka1 kh8 pe5 Nf4", true},
        {"OnlyBlackMenBelow", "Ka1 kh8 pe5 nd4 nf4", false},
        {"AFilePawnLooksOnlyRight", "Ka1 kh8 pa5 Nb4", true},
        {"PinnedOnTheFile", "Ka1 ke8 pe5 Re1 Nd4 Nf4", false},
        // Pinned on the diagonal toward h8: taking the pinner stays on the line.
        {"PinnedCaptureAlongThePin", "Ka1 kh8 pe5 Bd4", true},
        {"PinnedCaptureOffThePin", "Ka1 kh8 pe5 Bb2 Nf4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanSomeBlackPawnCapture(BoardOf(c.pieces)), c.answer);
    }
}

TEST(CanPawnMoveReleaseBlackFigure, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* figure;
        bool answer;
    };
    const Case cases[] = {
        {"KnightJumpAway", "Ka1 kh8 nd6 pe4", "d6", true},
        {"KnightBeside", "Ka1 kh8 nd6 pd5", "d6", false},
        {"BishopDiagonal", "Ka1 kh8 bd6 pe5", "d6", true},
        {"BishopBeside", "Ka1 kh8 bd6 pd5", "d6", false},
        {"RookBeside", "Ka1 kh8 rd6 pd5", "d6", true},
        {"RookDiagonal", "Ka1 kh8 rd6 pe5", "d6", false},
        {"QueenDiagonal", "Ka1 kh8 qd6 pe5", "d6", true},
        {"PawnCannotMove", "Ka1 kh8 rd6 pd5 Pd4", "d6", false},
        {"NotAnOfficer", "Ka1 kh8 pd6 pd5", "d6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        TThreadAnalysisData& data = p.Data();
        data.m_ucTrackedFigureCount = 1;
        data.m_ucListedFigureCount = 1;
        data.m_aucListedFigureSquares[0] = Sq(c.figure);
        EXPECT_EQ(CanPawnMoveReleaseBlackFigure(p.Node()), c.answer);
        data.m_ucTrackedFigureCount = 0;
        EXPECT_FALSE(CanPawnMoveReleaseBlackFigure(p.Node()));
    }
}

// The count goes on counting past the sixteen stored squares: only those are read.
TEST(CanPawnMoveReleaseBlackFigure, ReadsAtMostSixteenListedSquares)
{
    TestPosition p("Ka1 kh8 rd6 pd5");
    TThreadAnalysisData& data = p.Data();
    data.m_ucTrackedFigureCount = 1;
    data.m_ucListedFigureCount = 40;
    for (uint8_t& s : data.m_aucListedFigureSquares)
        s = Sq("a8");
    EXPECT_FALSE(CanPawnMoveReleaseBlackFigure(p.Node()));
    data.m_aucListedFigureSquares[15] = Sq("d6");
    EXPECT_TRUE(CanPawnMoveReleaseBlackFigure(p.Node()));
}
