#include "heuristics/position/sea_snake_configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

struct SnakeRun {
    TSeaSnakeRecord record;
    TSquareList lists[kSeaSnakeLists];
};

SnakeRun FindSnake(TChessboard& node)
{
    SnakeRun run{};
    uint8_t counter = 0;
    FindSeaSnakeSquares(node, run.record, run.lists, counter);
    return run;
}

std::string Names(const TSquareList& list)
{
    std::string out;
    for (int i = 0; i < list.count; ++i)
        out += SquareName(list.squares[i]) + " ";
    return out;
}

}  // namespace

// The black king on h8 has no flight and its pawn is held by the white pawn below it.
constexpr const char* kBoxedKing = "Kf7 Pg6 kh8 pg7";

TEST(FindSeaSnakeSquares, BishopWithOneRefugeIsTheSnake)
{
    struct Case {
        const char* name;
        std::string pieces;
        uint8_t snake;
        uint8_t second;
    };
    const std::string boxed = kBoxedKing;
    const Case cases[] = {
        {"NoFigure", boxed, kNoSquare, kNoSquare},
        {"OneRefuge", boxed + " ba1 pc3 Pc2", Sq("a1"), Sq("b2")},
        // A second bishop with one refuge of its own: no single snake.
        {"TwoBishopsOneRefugeEach", boxed + " ba1 pc3 Pc2 bh1 pf3 Pf2", kNoSquare, Sq("b2")},
        // Shut in: harmless, no snake.
        {"ShutIn", boxed + " ba1 pb2", kNoSquare, kNoSquare},
        // A knight that can jump away fails the test.
        {"FreeKnight", boxed + " na1 pb3 Pb2", kNoSquare, kNoSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces.c_str(), {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
        const TChessboard before = p.Node();
        SnakeRun run = FindSnake(p.Node());
        EXPECT_EQ(run.record.squares[0], c.snake);
        EXPECT_EQ(run.record.squares[1], c.second);
        EXPECT_EQ(run.record.squares[2], kNoSquare);
        EXPECT_EQ(run.record.squares[3], kNoSquare);
        EXPECT_EQ(std::memcmp(before.squares, p.Node().squares, 64), 0);
        EXPECT_EQ(p.Node().heuristicsKey, before.heuristicsKey);
    }
}

// A black king with a flight rules the pattern out, unless the record was already determined;
// then the record is taken over and a knight that can jump away joins the others list.
TEST(FindSeaSnakeSquares, RecheckModeTakesTheRecordOver)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool recheck;
        uint8_t snake;
        const char* others;
    };
    const Case cases[] = {
        {"FlightEndsTheTest", "Kf7 Pg6 kb8", false, kNoSquare, ""},
        {"FlightInRecheck", "Kf7 Pg6 kb8", true, Sq("d4"), ""},
        {"FreeKnightInRecheck", "Kf7 Pg6 kh8 pg7 na1 pb3 Pb2", true, Sq("d4"), "a1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
        TThreadAnalysisData& data = p.Data();
        data.m_bSeaSnakeFound = c.recheck ? 1 : 0;
        const uint8_t stored[4] = {Sq("d4"), Sq("d5"), Sq("c6"), Sq("b7")};
        std::copy(stored, stored + 4, data.m_aucSeaSnakeSquares);
        data.m_ucSeaSnakeExtra = BLACK_BISHOP;
        SnakeRun run = FindSnake(p.Node());
        EXPECT_EQ(run.record.squares[0], c.snake);
        if (c.recheck) {
            EXPECT_EQ(run.record.squares[3], Sq("b7"));
            EXPECT_EQ(run.record.pieceCode, BLACK_BISHOP);
            EXPECT_EQ(Names(data.m_SeaSnakeSquareList), c.others);
        }
        EXPECT_EQ(Names(run.lists[kSnakeOthers]), c.others);
    }
}

TEST(CollectSeaSnakeBishopSquares, OwnSquareThenRefuges)
{
    struct Case {
        const char* name;
        std::string pieces;
        bool answer;
        const char* area;
    };
    const std::string boxed = kBoxedKing;
    const Case cases[] = {
        {"OneRefuge", boxed + " ba1 pc3 Pc2", true, "a1 b2 "},
        {"Shut", boxed + " ba1 pb2", true, "a1 "},
        // A long free diagonal: more than one refuge.
        {"Open", boxed + " ba1", false, "a1 b2 c3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces.c_str(), {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
        const TChessboard before = p.Node();
        TSquareList area{}, held{}, attackers{}, skip{}, harmless{};
        EXPECT_EQ(CollectSeaSnakeBishopSquares(p.Node(), 0, 0, area, held, attackers, skip, harmless), c.answer);
        EXPECT_EQ(Names(area), c.area);
        // The refuge trials leave the node exactly as it was.
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof(TChessboard)), 0);
    }
}

TEST(HasBlackFigureOpenStep, ByKind)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool open;
    };
    const Case cases[] = {
        {"KnightJump", "Ka1 kh8 nd4", "d4", true},
        {"KnightShut", "Ka1 kh8 na8 pb6 pc7", "a8", false},
        {"BishopDiagonal", "Ka1 kh8 ba8 pb7", "a8", false},
        {"BishopTakes", "Ka1 kh8 ba8 Pb7", "a8", true},
        {"RookOrthogonalShut", "Ka1 kh8 ra8 pa7 pb8", "a8", false},
        {"RookOrthogonalOpen", "Ka1 kh8 ra8 pa7", "a8", true},
        {"QueenDiagonalOpen", "Ka1 kh8 qa8 pa7 pb8", "a8", true},
        {"Pawn", "Ka1 kh8 pd5", "d5", false},
        {"King", "Ka1 kh8", "h8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasBlackFigureOpenStep(BoardOf(c.pieces), Sq(c.square)), c.open);
    }
}

TEST(LocateSeaSnakePiece, DiagonalNeighbourOfBOnALine)
{
    struct Case {
        const char* name;
        const char* bishop;
        uint8_t found;
    };
    // A = c6, B = b7.
    const Case cases[] = {
        {"OnA", "c6", Sq("c6")},
        {"OnB", "b7", Sq("b7")},
        {"NextToBOnAFile", "c8", Sq("c8")},
        {"NextToBOnARank", "a6", Sq("a6")},
        {"NextToBSharingNothing", "a8", kNoSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(std::string("Ka1 kh8 b") + c.bishop);
        const TSeaSnakeRecord record{{Sq("c6"), Sq("b7"), kNoSquare, kNoSquare}, BLACK_BISHOP};
        EXPECT_EQ(LocateSeaSnakePiece(board, record), c.found);
    }
}

// A knight whose only free jumps land on squares a white pawn takes is not sent to the move
// classification, yet it is not blocked: it joins the others list in either mode and the test
// goes on (the list reaches the analysis data).
TEST(FindSeaSnakeSquares, KnightWithPawnCoveredJumpJoinsOthersInEitherMode)
{
    for (const bool recheck : {false, true}) {
        SCOPED_TRACE(recheck);
        TestPosition p("Kf7 Pg6 kh8 pg7 na5 pb7 Pb6 pc6 Pc5 Pb3 Pa2",
            {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
        TThreadAnalysisData& data = p.Data();
        data.m_bSeaSnakeFound = recheck ? 1 : 0;
        const uint8_t stored[4] = {Sq("d4"), Sq("d5"), kNoSquare, kNoSquare};
        std::copy(stored, stored + 4, data.m_aucSeaSnakeSquares);
        data.m_ucSeaSnakeExtra = BLACK_BISHOP;
        SnakeRun run = FindSnake(p.Node());
        EXPECT_EQ(run.record.squares[0], recheck ? Sq("d4") : kNoSquare);
        EXPECT_EQ(Names(run.lists[kSnakeOthers]), "a5 ");
        EXPECT_EQ(Names(data.m_SeaSnakeSquareList), "a5 ");
    }
}

// A rook shut in the pocket a8, b8, a7 floods it (answer 2): it is the snake although its area
// holds three squares.
TEST(FindSeaSnakeSquares, FloodedRookIsTheSnakeWithThreeSquares)
{
    TestPosition p("Kf7 Pg6 Pb6 Pa5 Pd6 kh8 pg7 ra8 pb7 pa6 bc8 pd7",
        {.derive = Derive::SetUp, .halfMoves = 15, .problem = true});
    SnakeRun run = FindSnake(p.Node());
    EXPECT_EQ(run.record.squares[0], Sq("a8"));
    EXPECT_EQ(run.record.squares[1], Sq("b8"));
}
