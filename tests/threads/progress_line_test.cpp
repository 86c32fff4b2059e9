/*
 * Compares the console progress line and the list of current moves with exact expected values, for
 * positions reached by playing moves by hand. Both start from a node, give the moves from the root
 * on and leave out the node's own last move. They differ on a move without text: the printed line
 * drops it, the list keeps an entry for it. The list is a program-wide variable whose old entries
 * a rebuild replaces.
 */
#include "threads/progress_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "heuristics/heuristic_flags.h"
#include "support/console_capture.h"
#include "support/fake_processors.h"
#include "support/test_position.h"
#include "threads/console_output.h"
#include "threads/processor_count.h"
#include "threads/root_chessboard.h"

namespace {

// These come before the carriage return, so they cover up to 13 characters left over from a longer
// line printed before on the same row.
const std::string kBlanks(13, ' ');

std::string ProgressLine(const TChessboard& node, size_t size = kProgressLineSize)
{
    // The filler would show in the result if the formatter left a gap or no terminator; reading
    // through c_str() drops everything after the first null character.
    std::string buffer(size, '#');
    TRootChessboard::FormatProgressLine(node, buffer.data(), size);
    return buffer.c_str();
}

// Puts `count` positions into the problem's temporary register, `doubtful` of them as doubtful.
void FillTemporaryRegister(TChessProblem& problem, int count, int doubtful)
{
    // A different rook square for each position keeps them distinct; from a count of 56 on, the
    // rook would land on the black king's square 63.
    for (int i = 0; i < count; ++i) {
        std::array<uint8_t, 64> squares{};
        squares[0] = WHITE_KING;
        squares[63] = BLACK_KING;
        squares[8 + i] = WHITE_ROOK;
        if (i < doubtful)
            problem.m_regTemporary.InsertIntoSubregister(5, squares.data(), 0x200, 0);
        else
            problem.m_regTemporary.Insert(5, squares.data(), true);
    }
}

// A task of 5 half-moves: Qd1-h5, Ng8-f6 and a third move below the root.
struct ThreeMoveLine {
    TestPosition position{"Kc1 Qd1 Pe2 ke8 ng8", {.halfMoves = 5, .task = 5, .problem = true}};
    TChessboard* node;

    ThreeMoveLine()
    {
        position.PlayByHand("d1", "h5");
        position.PlayByHand("g8", "f6");
        // The third move makes the knight move's node the parent, which is where the shown line
        // ends.
        node = &position.PlayByHand("e2", "e4");
    }
    TChessProblem& Problem() { return position.Problem(); }
};

}  // namespace

TEST(ThreadCountText, ModeAndRightAlignedCount)
{
    struct Case {
        uint8_t mode;
        size_t count;
        const char* text;
    };
    // The rows separate the mode bits: 1 gives the first text, 2 the other, and 4 alone adds
    // nothing. Counts are padded to two places, so 100 simply runs wider.
    const Case cases[] = {
        {1, 8, "SnglSolution, 8thrd(s)"},
        {5, 2, "SnglSolution, 2thrd(s)"},
        {6, 16, "AllSolutions,16thrd(s)"},
        {2, 100, "AllSolutions,100thrd(s)"},
        {4, 3, " 3thrd(s)"},
        {0, 1, " 1thrd(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ThreadCountText(c.mode, c.count), c.text);
    }
}

TEST(InitProcessorValues, BothValuesArePhysicalCores)
{
    FakeProcessors fake({8, 4});
    InitProcessorValues();
    EXPECT_EQ(ProcessorCount, 4u);
    EXPECT_EQ(ThreadsPerLevel, 4u);
}

TEST(FormatProgressLine, RootShowsPassPercentAndCounter)
{
    TestPosition position("Kc1 Qd1 ke8", {.halfMoves = 5, .task = 5, .problem = true});
    EXPECT_EQ(ProgressLine(position.Node()), "Pass 1, 0.0% 0" + kBlanks + "\r");
}

TEST(FormatProgressLine, NumbersTheLineFromTheRootAndStopsAtTheParent)
{
    ThreeMoveLine line;
    line.node->heuristics = 0x200;
    // Ten positions with 3 doubtful ones appear as 10(7), the number in brackets being those that
    // are not doubtful.
    FillTemporaryRegister(line.Problem(), 10, 3);
    line.Problem().m_fProgressPercent.store(12.5f);
    line.Problem().m_ullPositionCount.store(4711);
    EXPECT_EQ(ProgressLine(*line.node), "Pass 1SH:200h,TR:10(7), 5. Qd1-h5, Ng8-f6, 12.5% 4711" + kBlanks + "\r");
}

TEST(FormatProgressLine, CapturesAndMovesWithoutText)
{
    TestPosition position("Kc1 Qd1 Pe2 ke8 ng8", {.halfMoves = 7, .task = 7, .problem = true});
    position.PlayByHand("d1", "h5");
    position.PlayByHand("g8", "f6");
    TChessboard& blank = position.PlayByHand("e2", "e4");
    position.PlayByHand("h5", "f6");
    position.PlayByHand("e8", "d8");
    TChessboard& end = position.PlayByHand("d8", "e8");
    // A move without text is left out and does not count for the numbering.
    blank.lastMove = MakeMove(Sq("e2"), 64);
    // Every second shown move, from the first on, gets a number, which is the half-moves left
    // before it: the queen's capture is the third one shown but the fourth played, hence 7 - 3 =
    // 4.
    EXPECT_EQ(ProgressLine(end), "Pass 1, 7. Qd1-h5, Ng8-f6, 4. Qh5:f6, Ke8-d8, 0.0% 0" + kBlanks + "\r");
}

TEST(FormatProgressLine, LongLineIsCutAtAMoveAndKeepsItsEnding)
{
    // 290 half-moves: up to 288 moves would be shown, more than the line's buffer holds.
    TestPosition position("Kc1 Qd1 ke8", {.halfMoves = 299, .task = 299, .problem = true});
    for (int i = 0; i < 145; ++i) {
        position.PlayByHand("d1", "h5");
        position.PlayByHand("h5", "d1");
    }
    position.Problem().m_ullPositionCount.store(123456789);
    const std::string text = ProgressLine(*position.last);
    ASSERT_LT(text.size(), kProgressLineSize);
    EXPECT_GT(text.size(), kProgressLineSize - 40);
    EXPECT_EQ(text.rfind("Pass 1, 299. Qd1-h5, Qh5-d1, 297. Qd1-h5, ", 0), 0u);
    const std::string ending = ", 0.0% 123456789" + kBlanks + "\r";
    ASSERT_GT(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);

    // A small buffer cuts sooner and still ends the line.
    const std::string small = ProgressLine(*position.last, 60);
    // These 57 characters and the terminator fit in 60; the next move, with its number 297, would
    // need 13 more.
    EXPECT_EQ(small, "Pass 1, 299. Qd1-h5, Qh5-d1, 0.0% 123456789" + kBlanks + "\r");
}

TEST(PrintProgressCallback, WritesTheLineAsTextAndNothingWithoutANode)
{
    ThreeMoveLine line;
    line.Problem().m_fProgressPercent.store(50.0f);
    {
        ConsoleCapture console;
        PrintProgressCallback(nullptr, 42);
        EXPECT_EQ(ConsoleCapture::Text(), "");
        PrintProgressCallback(line.node, 0);
        // One '%': the line is not used as a format.
        EXPECT_EQ(ConsoleCapture::Text(), "Pass 1, 5. Qd1-h5, Ng8-f6, 50.0% 0" + kBlanks + "\r");
    }
}

TEST(RebuildCurrentLine, EntriesFromTheRootWithTheirNodes)
{
    ThreeMoveLine line;
    line.position.Data().m_shThreadNumber = 3;
    // A leftover entry, which the rebuild must remove for the size below to be 2.
    CurrentLine.push_back(CurrentLineEntry{});
    TRootChessboard::RebuildCurrentLine(*line.node);
    ASSERT_EQ(CurrentLine.size(), 2u);
    const CurrentLineEntry& queen = CurrentLine[0];
    EXPECT_EQ(queen.m_strText, "Qd1-h5");
    EXPECT_TRUE(queen.m_Move.Equals(MakeMove(Sq("d1"), Sq("h5"))));
    EXPECT_EQ(queen.m_usMoveNumber, 5);
    EXPECT_EQ(queen.m_usDepth, 1);
    EXPECT_EQ(queen.m_shThreadNumber, 3);
    EXPECT_EQ(queen.m_aucSquares[Sq("h5")], WHITE_QUEEN);
    EXPECT_EQ(queen.m_rcPanel.right, 0);
    const CurrentLineEntry& knight = CurrentLine[1];
    EXPECT_EQ(knight.m_strText, "Ng8-f6");
    EXPECT_EQ(knight.m_usMoveNumber, 4);
    EXPECT_EQ(knight.m_usDepth, 2);
    // An entry carries the board after its own move, so the knight's equals that of the node's
    // parent.
    EXPECT_EQ(std::memcmp(knight.m_aucSquares, line.node->parent->squares, 64), 0);

    TRootChessboard::RebuildCurrentLine(line.position.Node());
    EXPECT_TRUE(CurrentLine.empty());
}

TEST(RebuildCurrentLine, EmptyTextCountsAndOneColourPawn)
{
    // 30 moves of a task of 31 half-moves: at most 24 entries, those nearest the root.
    TestPosition position("Kc1 Qd1 ke8", {.halfMoves = 31, .task = 31, .problem = true});
    for (int i = 0; i < 15; ++i) {
        position.PlayByHand("d1", "h5");
        position.PlayByHand("h5", "d1");
    }
    // The stack is indexed by the half-moves left before the move, so the first move of 31 sits at
    // 31 and the second at 30.
    TChessboard& first = position.Data().m_pNodeStack[31];
    // The first move's piece has gone from its target in one-colour play: shown as a pawn move.
    first.squares[Sq("h5")] = 0;
    first.heuristics = SH_ONECOLORPLAYPOSSIBLE;
    first.colourMode = CM_WHITEFIELDSONLY;
    // The second move has no text; it keeps its entry.
    position.Data().m_pNodeStack[30].lastMove = MakeMove(Sq("h5"), 64);
    TRootChessboard::RebuildCurrentLine(*position.last);
    ASSERT_EQ(CurrentLine.size(), 24u);
    // The empty target square leaves no piece letter to show, so the queen's move loses its Q.
    EXPECT_EQ(CurrentLine[0].m_strText, "d1-h5");
    EXPECT_EQ(CurrentLine[1].m_strText, "");
    EXPECT_EQ(CurrentLine[1].m_usMoveNumber, 30);
    // Numbers fall by one per entry from 31, so the 24th is 31 - 23 = 8.
    EXPECT_EQ(CurrentLine[23].m_usMoveNumber, 8);
    CurrentLine.clear();
}
