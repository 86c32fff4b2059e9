// The texts of the solve reports: the time of a solve, the elapsed-time display, the cells of the
// candidate list, the figures line, the list of solutions found so far and the threat text.

#include <gtest/gtest.h>

#include <string>

#include "board/chessboard.h"
#include "gui/progress_panel.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "shell/solve_reports.h"
#include "threads/thread_analysis_data.h"

namespace {

// Decimals shrink as the time grows and digits are cut, not rounded up: 999 ms keeps three places,
// 59990 ms two, 61250 ms one ("61.2"). A zero tenth is dropped, so 61050 ms gives "61 sec.", and
// at 600999 ms only whole seconds are left.
TEST(FormatSolveSeconds, DigitsShrinkWithTheSeconds)
{
    const struct {
        uint64_t ms;
        const char* text;
    } cases[] = {
        {12, "0.012 sec."},
        {999, "0.999 sec."},
        {1500, "1.50 sec."},
        {59990, "59.99 sec."},
        {61250, "61.2 sec."},
        {61050, "61 sec."},
        {600000, "600 sec."},
        {600999, "600 sec."},
        {0, "0 sec."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSolveSeconds(c.ms), c.text) << c.ms;
}

// Minutes go unpadded until an hour is reached, then take two digits: 3599 gives "59:59" and 3600
// gives "1:00:00". A negative count gives an empty text.
TEST(FormatElapsedTime, MinutesThenHours)
{
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {3599, "59:59"}, {3600, "1:00:00"}, {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatElapsedTime(c.seconds), c.text) << c.seconds;
}

TEST(CandidateCell, FortyFiveMovesFillColumnsOfTwentyTwentyAndFive)
{
    // A nonzero origin shows that cells are offset from it and not from the window's corner.
    const QPoint origin(435, 130);
    int perColumn[3] = {0, 0, 0};
    for (int j = 0; j < 45; ++j) {
        const QRect cell = CandidateCell(j, origin);
        // Integer division by the column pitch of 50 pixels gives the column; the cell is 49 wide,
        // so one pixel stays free between neighbours.
        const int column = (cell.left() - origin.x()) / 50;
        // ASSERT, not EXPECT: the column indexes the three counters below, and a fourth one would
        // write past them.
        ASSERT_LT(column, 3);
        ++perColumn[column];
        EXPECT_EQ(cell.size(), QSize(49, 14));
    }
    EXPECT_EQ(perColumn[0], 20);
    EXPECT_EQ(perColumn[1], 20);
    EXPECT_EQ(perColumn[2], 5);
    EXPECT_EQ(CandidateCell(20, origin).topLeft(), QPoint(485, 130));
    // Move 44 is in column 2, row 4: x = 435 + 2 * 50 = 535 and y = 130 + 4 * 15 = 190, a row
    // being 14 pixels high plus one free.
    EXPECT_EQ(CandidateCell(44, origin).topLeft(), QPoint(535, 190));
}

TEST(CandidateText, KindsAndSkippedMoves)
{
    // The trailing space stands where a promotion has its piece letter, so both forms are six
    // characters long.
    EXPECT_EQ(CandidateText(MakeMove(MakeSquare(4, 1), MakeSquare(4, 3))), "e2-e4 ");
    EXPECT_EQ(CandidateText(MakeMove(MakeSquare(0, 6), MakeSquare(0, 7), 12)), "a7-a8Q");
    EXPECT_EQ(CandidateText(MakeMove(MakeSquare(0, 6), MakeSquare(0, 7), 16)), "a7-a8N");
    // A move whose two squares are equal is treated as skipped and has no text.
    EXPECT_EQ(CandidateText(MakeMove(MakeSquare(0, 6), MakeSquare(0, 6))), "");
    // Squares run from 0 to 63, so a from-square of 64 is off the board and also gives no text.
    EXPECT_EQ(CandidateText(TMove{64, 3, 0, 0}), "");
}

TEST(RecordSolutionFound, EachKeyOnceThenEmptied)
{
    const uint32_t number = 7001;
    const TMove key = MakeMove(MakeSquare(3, 0), MakeSquare(3, 5));
    const TMove other = MakeMove(MakeSquare(2, 3), MakeSquare(2, 7));
    RecordSolutionFound(key, "Qd1-d6", number);
    // The same key from a second worker is listed once.
    RecordSolutionFound(key, "Qd1-d6", number);
    RecordSolutionFound(other, "Qc4-c8", number);
    EXPECT_EQ(SolutionsSoFarText(number), "Solutions found so far: Qd1-d6, Qc4-c8");
    // The list belongs to one problem number; asking with another number gives nothing.
    EXPECT_EQ(SolutionsSoFarText(number + 1), "");
    // An empty move with a null text empties the list, which outlives the single calls.
    RecordSolutionFound(TMove{}, nullptr, number);
    EXPECT_EQ(SolutionsSoFarText(number), "");
}

TEST(AppendThreatText, EntriesByLengthWithTheSeparatorFirst)
{
    TThreatMap threats;
    // The map key is a length in half-moves, shown as full moves: 1 becomes #1 and 3 becomes #2.
    // The longer entry is filled in first to show that the output goes by length, not by
    // insertion.
    threats[3].m_vecMoves = {{TMove{}, "Qd1-d8"}, {TMove{}, "Qd1-h5"}};
    threats[1].m_vecMoves = {{TMove{}, "Ra1-a8"}};
    std::string text;
    AppendThreatText(text, threats, true);
    EXPECT_EQ(text, "; threat: Ra1-a8 (#1)Qd1-d8, Qd1-h5 (#2)");
    std::string plain;
    AppendThreatText(plain, threats, false);
    // rfind with position 0 matches only at the start, so this checks that no separator precedes
    // the text.
    EXPECT_EQ(plain.rfind("threat: Ra1-a8", 0), 0u);
}

TEST(PreferQueenPromotion, AQueenOfTheSameSquaresComesFirst)
{
    const TMove knight = MakeMove(MakeSquare(0, 1), MakeSquare(0, 0), 16);
    const TMove queen = MakeMove(MakeSquare(0, 1), MakeSquare(0, 0), 12);
    std::vector<TDefenceCandidate> same = {{knight, "a2-a1N", 0}, {queen, "a2-a1Q", 0}};
    EXPECT_EQ(PreferQueenPromotion(same).second, "a2-a1Q");
    // With a value byte of 0 the queen must have the same value.
    std::vector<TDefenceCandidate> worse = {{knight, "a2-a1N", 0}, {queen, "a2-a1Q", 3}};
    EXPECT_EQ(PreferQueenPromotion(worse).second, "a2-a1N");
    // The first candidate's value is 2, not 0, so the queen's differing value of 5 no longer
    // matters.
    std::vector<TDefenceCandidate> anyValue = {{knight, "a2-a1N", 2}, {queen, "a2-a1Q", 5}};
    EXPECT_EQ(PreferQueenPromotion(anyValue).second, "a2-a1Q");
}

// Below 1000 MiB the size is cut to whole mebibytes; from there it is divided by 1024 and shown
// with one decimal, so 1000 MiB reads 1.0GB. TR is present even at zero, while GR and Thrds are
// left out when zero or empty.
TEST(FiguresLineText, MemoryFormsAndTheOptionalItems)
{
    constexpr uint64_t kMiB = 1024 * 1024;
    const struct {
        uint64_t elements;
        uint64_t globalBytes;
        const char* threads;
        const char* text;
    } cases[] = {
        {0, 0, "", "TR=0MB"},
        {1000000, 0, "", "TR=125MB"},
        {7970000, 0, "", "TR=999MB"},  // 999.6 MiB: still whole mebibytes
        {8000000, 0, "", "TR=1.0GB"},  // 1003 MiB
        {20000000, 0, "", "TR=2.4GB"},
        {0, 512 * kMiB, "", "TR=0MB GR=512MB"},
        {0, 1000 * kMiB, "", "TR=0MB GR=1.0GB"},
        {0, 3072 * kMiB, "8*4", "TR=0MB GR=3.0GB Thrds=8*4"},
        {1000000, 0, "6", "TR=125MB Thrds=6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FiguresLineText(c.elements, c.globalBytes, c.threads), c.text) << c.text;
}

// The first number is the board threads less the finished ones; each further level adds the deeper
// count, or the full board count if that is 0 or larger than it. With 8 board threads, 2 finished
// and two levels the text is "6*8": finished threads reduce the first level only. Extra threads
// follow as "+2". Without scheduler levels, or in a defence or white analysis, the text is empty.
TEST(RunningThreadsText, FirstLevelLessFinishedThenEachDeeperLevelThenTheExtraThreads)
{
    const struct {
        const char* name;
        uint8_t schedulerLevels;
        uint8_t defence;
        uint8_t white;
        uint8_t boardThreads;
        uint8_t finished;
        uint8_t threads;
        uint8_t levels;
        uint16_t extra;
        const char* text;
    } cases[] = {
        {"NoSchedulerLevels", 0, 0, 0, 8, 0, 8, 2, 0, ""},
        {"DefenceAnalysis", 2, 1, 0, 8, 0, 8, 2, 0, ""},
        {"WhiteAnalysis", 2, 0, 1, 8, 0, 8, 2, 0, ""},
        {"OneLevel", 2, 0, 0, 8, 0, 8, 1, 0, "8"},
        {"FinishedLeaveTheFirstLevel", 2, 0, 0, 8, 3, 8, 1, 0, "5"},
        {"TwoLevels", 2, 0, 0, 8, 2, 8, 2, 0, "6*8"},
        {"FewerDeeperThreads", 2, 0, 0, 8, 0, 4, 3, 0, "8*4*4"},
        {"NoDeeperCountTakesTheBoard", 2, 0, 0, 8, 0, 0, 2, 0, "8*8"},
        {"MoreDeeperThanBoardTakesTheBoard", 2, 0, 0, 4, 0, 8, 2, 0, "4*4"},
        {"ExtraThreads", 2, 0, 0, 8, 0, 4, 2, 2, "8*4+2"},
        {"ExtraThreadsOnOneLevel", 2, 0, 0, 8, 1, 8, 1, 12, "7+12"},
        {"ExtraThreadsWithoutSchedulerLevels", 0, 0, 0, 8, 0, 4, 2, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh problem for each row keeps one row's counts out of the next.
        TChessProblem problem;
        problem.m_bySchedulerLevels = c.schedulerLevels;
        problem.m_bDefenceAnalysis = c.defence;
        problem.m_bWhiteAnalysis = c.white;
        problem.m_byBoardThreads = c.boardThreads;
        problem.m_byFinishedThreads.store(c.finished);
        problem.m_byThreads = c.threads;
        problem.m_byLevels = c.levels;
        problem.m_usExtraThreads.store(c.extra);
        EXPECT_EQ(RunningThreadsText(problem), c.text);
    }
}

// The hover colours follow the thread's forced-mate stage and its with-the-others setting.
TEST(HeuristicItems, ColoursFollowTheThreadsForcedMateStage)
{
    // Orange-red marks what works in the forced-mate stage, blue what is in force otherwise, and
    // grey what is set but waits for that stage.
    const QColor blue(0, 0, 255), stage(255, 69, 0), grey(200, 200, 200);
    const uint32_t ffmSet = SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND_TWO | SH_KEYFIELD;
    const struct {
        const char* name;
        uint32_t set;
        uint8_t inStage;
        // With 1 the other heuristics also hold outside the stage; with -1 they turn grey there.
        int8_t withOthers;
        QColor ffm, band, keyField;
    } cases[] = {
        {"InTheStage", ffmSet, 1, -1, stage, stage, blue},
        {"InTheStageWithTheOthers", ffmSet, 1, 1, stage, stage, blue},
        {"OutOfTheStage", ffmSet, 0, -1, blue, grey, grey},
        {"OutOfTheStageWithTheOthers", ffmSet, 0, 1, blue, blue, blue},
        {"NoForcedMate", SH_DONTLETKINGOUTOFBAND_TWO | SH_KEYFIELD, 1, -1, blue, blue, blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node{};
        TThreadAnalysisData data(&node);
        data.m_bInFfmStage = c.inStage;
        data.FfmWithOtherHeuristics = c.withOthers;
        // The stage and the setting are reached through the node's analysis data, so this link
        // must stand before the items are built.
        node.analysisData = &data;
        node.heuristics = c.set;
        const auto items = HeuristicItems(node, c.set);
        // One item per flag set; the forced-mate flag makes the third.
        ASSERT_EQ(items.size(), (c.set & SH_FINDFORCEDMATE) ? 3u : 2u);
        auto colourOf = [&](const char* prefix) {
            for (const auto& [text, colour] : items) {
                // Matches the start only, so an item's text may go on after the flag name.
                if (text.rfind(prefix, 0) == 0)
                    return colour;
            }
            // Records the failure and goes on; the invalid colour returned then fails the caller's
            // comparison too.
            ADD_FAILURE() << "no item " << prefix;
            return QColor();
        };
        // In the row without the flag there is no such item, and looking it up would itself fail
        // the test.
        if (c.set & SH_FINDFORCEDMATE) {
            EXPECT_EQ(colourOf("SH_FINDFORCEDMATE"), c.ffm);
        }
        EXPECT_EQ(colourOf("SH_DONTLETKINGOUTOFBAND_TWO"), c.band);
        EXPECT_EQ(colourOf("SH_KEYFIELD"), c.keyField);
    }
}

}  // namespace
