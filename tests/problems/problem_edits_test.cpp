/*
 * Checks the edits that turn, colour-swap and shift a problem's start position in place.
 * ProblemFixture builds a board from piece names and points the problem at it; the edit rewrites
 * the squares and sets the position up again, which refreshes the king, rook and count fields. If
 * the set-up refuses the new position, the changed squares are still expected to stay. The start
 * squares in m_regSolved have to follow the board, and turns and swaps also change the front of
 * the description.
 */
#include "problems/problem_edits.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "board/chessboard.h"
#include "board/setup.h"
#include "problems/chess_problem.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

using Pieces = std::initializer_list<std::string_view>;

const PositionOptions kSetUp{.derive = Derive::SetUpClear};

// Every listed piece ("Ka8") stands on its square; "-a1" means the square is empty.
void ExpectPieces(const TChessboard& board, Pieces pieces)
{
    for (std::string_view p : pieces) {
        SCOPED_TRACE(std::string(p));
        // The cast to an unsigned byte keeps the index into PieceCodeOfLetter from going negative
        // where char is signed.
        const PieceCode code = p[0] == '-' ? 0 : PieceCodeOfLetter[static_cast<uint8_t>(p[0])];
        EXPECT_EQ(board.squares[Sq(p.substr(1))], code);
    }
}

// A problem whose start board is set up from the pieces.
struct ProblemFixture {
    explicit ProblemFixture(Pieces pieces, const char* description = "Mate in 3")
    {
        board = BoardOf(pieces, kSetUp);
        // The problem points into the fixture itself, so a copied fixture would still refer to the
        // board of the first one. Since board is declared before problem, it is destroyed after
        // it.
        problem.m_pStartBoard = &board;
        problem.m_wsDescription = description;
    }
    TChessboard board{false};
    TChessProblem problem;
};

}  // namespace

TEST(RotatePosition90, FourTurnsGiveThePositionBack)
{
    ProblemFixture f({"Ka1", "Rb1", "kh8", "Pc2", "pe7"});
    const TChessboard start = f.board;
    // Each turn adds 90 to the number in the prefix; the fourth would reach 360, so the prefix is
    // dropped and the first text returns.
    const char* descriptions[4] = {"Rotated 90\u00B0: Mate in 3", "Rotated 180\u00B0: Mate in 3",
        "Rotated 270\u00B0: Mate in 3", "Mate in 3"};
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        RotatePosition90(f.problem);
        EXPECT_EQ(f.problem.m_wsDescription, descriptions[turn]);
        EXPECT_EQ(std::memcmp(f.problem.m_regSolved.GetStartSquares(), f.board.squares, 64), 0);
    }
    EXPECT_EQ(std::memcmp(f.board.squares, start.squares, 64), 0);
}

TEST(RotatePosition90, TurnsClockwiseAndSetsUpIgnoringErrors)
{
    ProblemFixture f({"Ka1", "Rb1", "kh8", "Pc2", "pe7"});
    // All flag bits are set beforehand, so the check on SF_LOWER_HALF below fails if the turn
    // leaves old bits standing.
    f.board.stateFlags = 0xFFFF;
    RotatePosition90(f.problem);
    // Counting from 0, a piece on file f and rank r goes to file r and rank 7 - f: c2 is (2, 1)
    // and lands on (1, 5), which is b6.
    ExpectPieces(f.board, {"Ka8", "Ra7", "kh1", "Pb6", "pg4", "-a1", "-b1", "-h8", "-c2", "-e7"});
    EXPECT_EQ(f.board.whiteKingFile, 0);
    EXPECT_EQ(f.board.whiteKingRank, 7);
    EXPECT_EQ(f.board.whiteRookSquares[0], Sq("a7"));
    EXPECT_EQ(f.board.stateFlags & SF_LOWER_HALF, 0u);

    // The pawn lands on the eighth rank: the set-up fails and the turned squares stay.
    ProblemFixture edge({"Ka1", "kh8", "Pa2"});
    RotatePosition90(edge.problem);
    ExpectPieces(edge.board, {"Ka8", "Pb8", "kh1"});
    EXPECT_EQ(edge.problem.m_wsDescription, "Rotated 90\u00B0: Mate in 3");
    EXPECT_FALSE(TrySetUpPosition(edge.board, true));
}

TEST(RotatePosition90, DescriptionRule)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // A prefix is recognised only with a capital R, digits, the degree sign and a colon. Only a
    // sum of exactly 360 removes it, so 360 itself goes on to 450. The number 45 is not accepted
    // and gets a new prefix in front, while a degree sign without the colon leaves the whole text
    // as it was.
    const Case cases[] = {
        {"", "Rotated 90\u00B0: "},
        {"Rotated 90\u00B0: x", "Rotated 180\u00B0: x"},
        {"Rotated 270\u00B0: x", "x"},
        {"Rotated 360\u00B0: x", "Rotated 450\u00B0: x"},
        {"Rotated 45\u00B0: x", "Rotated 90\u00B0: Rotated 45\u00B0: x"},
        {"Rotated 90\u00B0 x", "Rotated 90\u00B0 x"},
        {"Rotated ninety\u00B0: x", "Rotated 90\u00B0: Rotated ninety\u00B0: x"},
        {"Rotated 90: x", "Rotated 90\u00B0: Rotated 90: x"},
        {"Rotated 180\u00B0: a: b", "Rotated 270\u00B0: a: b"},
        {"rotated 90\u00B0: x", "Rotated 90\u00B0: rotated 90\u00B0: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ProblemFixture f({"Ke4", "kd6"}, c.before);
        RotatePosition90(f.problem);
        EXPECT_EQ(f.problem.m_wsDescription, c.after);
    }
}

TEST(SwapColours, FlipsExchangesSetsUpAndPrefixes)
{
    ProblemFixture f({"Kg1", "Qd1", "Pe2", "kg8", "ph7"}, "Study");
    f.board.stateFlags |= 0xFF;
    SwapColours(f.problem);
    // Each piece keeps its file, goes from rank r to 9 - r and changes colour: the white pawn on
    // e2 becomes a black one on e7.
    ExpectPieces(f.board, {"kg8", "qd8", "pe7", "Kg1", "Ph2", "-d1", "-e2", "-h7"});
    EXPECT_EQ(f.board.blackQueenCount, 1);
    EXPECT_EQ(f.board.whiteQueenCount, 0);
    EXPECT_EQ(f.board.blackPawnCount, 1);
    EXPECT_EQ(f.board.whitePawnCount, 1);
    EXPECT_EQ(f.board.BlackKingEdgeDistance(), 0);
    EXPECT_EQ(f.board.stateFlags & SF_LOWER_HALF, 0u);
    EXPECT_EQ(f.problem.m_wsDescription, "B&Wh.swapped: Study");
    EXPECT_EQ(std::memcmp(f.problem.m_regSolved.GetStartSquares(), f.board.squares, 64), 0);
}

TEST(ShiftFiles, MovesPiecesAndLosesThoseOverTheEdge)
{
    ProblemFixture f({"Kc1", "Rg1", "Ra1", "ke8"});
    // Two files to the right take c1 to e1 and a1 to c1. The rook on g1 would need a file beyond h
    // and must not reappear at the other edge.
    ShiftFiles(f.problem, 2);
    ExpectPieces(f.board, {"Ke1", "Rc1", "kg8", "-a1", "-b1", "-g1", "-h1", "-e8"});
    EXPECT_EQ(f.board.whiteRookCount, 1);  // the rook on g1 is lost
    EXPECT_EQ(f.problem.m_wsDescription, "Mate in 3");
    EXPECT_EQ(std::memcmp(f.problem.m_regSolved.GetStartSquares(), f.board.squares, 64), 0);

    ShiftFiles(f.problem, -3);
    ExpectPieces(f.board, {"Kb1", "kd8", "-a1", "-c1", "-e1"});
    EXPECT_EQ(f.board.whiteRookCount, 0);
}

TEST(ShiftFiles, KeepsTheSquaresWhenAKingIsLost)
{
    ProblemFixture f({"Kh1", "ke8", "Ra1"});
    ShiftFiles(f.problem, 1);
    ExpectPieces(f.board, {"kf8", "Rb1", "-a1", "-h1", "-e8"});
    // The white king went over the edge from h1, so the position can't be set up, yet the shifted
    // squares stay.
    EXPECT_FALSE(TrySetUpPosition(f.board, true));

    ProblemFixture far({"Ka1", "kh8"});
    // A shift wider than the board has to empty it; an unchecked target file would index outside
    // the 64 squares.
    ShiftFiles(far.problem, 100);
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(far.board.squares[s], 0);
}
