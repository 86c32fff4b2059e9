// The problem search over a collection: the eight cheap tests, the heuristics test with its
// progress, stop and failures, the remark lines and the two logs.

#include "solve/problem_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "problems/problem_file_writer.h"
#include "problems/program_options.h"
#include "support/scratch_dir.h"
#include "threads/thread_analysis_data.h"

namespace {

// 1 mate in two; 2 selfmate in two; 3 no stipulation; 4 the two kings alone; 5 and 6 black king
// on h5 (band) and on g5.
constexpr const char* kCollection =
    "UTF-8\n"
    "1 #2\n//#TAGS\n//#Back\n{\n\tDescription: Mate in two\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n"
    "2 s#2\n{\n\tDescription: ŻÓŁW wins\n\tFEN: r5k1/5ppp/8/8/8/8/5PPP/6K1\n}\n"
    "3\n{\n\tDescription: plain\n\tFEN: 4k3/8/8/8/8/8/4P3/4K3\n}\n"
    "4 #2\n{\n\tDescription: two kings\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n"
    "5 #3\n{\n\tDescription: band h5\n\tFEN: 8/8/8/7k/8/8/8/KQ6\n}\n"
    "6 #3\n{\n\tDescription: band g5\n\tFEN: 8/8/8/6k1/8/8/8/KQ6\n}\n";

// Gives each test the six problems above in a fresh collection, with both logs going to a scratch
// folder. QuickMode is a global option that some tests and the search itself change, so it is
// saved first and put back in TearDown.
class ProblemSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_ucQuickMode = QuickMode;
        Load(kCollection);
        m_hooks.m_wsLogFolder = m_dir.Path();
    }
    void TearDown() override { QuickMode = m_ucQuickMode; }

    void Load(const std::string& text)
    {
        // Clearing first keeps the numbers of the earlier text from staying behind when the new
        // text has fewer problems.
        m_collection.Clear();
        ReadProblemFile(m_dir.Write("problems.cp", text), m_collection.m_mapProblems, false);
    }
    // at() throws for a number that is not in the collection, so a wrong number fails the test
    // instead of adding an empty entry.
    TChessProblem& Problem(uint32_t number) { return *m_collection.m_mapProblems.at(number); }
    // The heuristics planted on the start board stay through the pre-analysis: they stand for a
    // set that a remembered snapshot applied to a later-position analysis.
    TChessboard& Planted(uint32_t number)
    {
        TChessProblem& problem = Problem(number);
        // Both flags are set before PrepareAnalysisData, which returns the board whose heuristics
        // and analysisData the tests then fill in.
        problem.m_bWhiteAnalysis = 1;
        problem.m_bSnapshotApplied = 1;
        return *problem.PrepareAnalysisData();
    }
    TProblemSearchResult Search(const TProblemSearchCriteria& criteria)
    {
        // The hooks are read at the time of the call, so a test sets its progress, stop or
        // preparation hook before searching.
        return SearchProblems(m_collection, criteria, m_hooks);
    }
    std::string Log(const char* name) const { return ScratchDir::Read(m_dir.File(name)); }

    ScratchDir m_dir;
    ProblemCollection m_collection;
    TProblemSearchHooks m_hooks;
    uint8_t m_ucQuickMode = 1;
};

// One criterion changed from its default, with the numbers of the problems that must remain, in
// ascending order.
struct SearchCase {
    const char* name;
    std::function<void(TProblemSearchCriteria&)> set;
    std::vector<uint32_t> matches;
};

// The position counts act together: problem 4 has no pawns and so fits "at most 61", yet it drops
// out, because narrowing one range also applies the others with their default bounds. The same
// happens with "at most 2 figures", which leaves only problem 3, whose two kings count as figures
// and whose pawns do not. Problem 2 fails the test for white major figures because its only rook
// is black.
const SearchCase kSearchCases[] = {
    {"UntouchedMatchesEveryProblem", [](TProblemSearchCriteria&) {}, {1, 2, 3, 4, 5, 6}},
    {"NarrowedPawnsApplyEveryRange", [](TProblemSearchCriteria& c) { c.m_ucPawnsTo = 61; }, {1, 2, 3, 5, 6}},
    {"WhiteMajorFiguresCounted", [](TProblemSearchCriteria& c) { c.m_ucWhiteMajorFiguresFrom = 1; }, {1, 5, 6}},
    {"FiguresCountKings", [](TProblemSearchCriteria& c) { c.m_ucFiguresTo = 2; }, {3}},
    {"MateInTwoHasTwoMoves", [](TProblemSearchCriteria& c) { c.m_shStipulationTo = 2; }, {1, 4}},
    {"RangeTwoToTwoFindsTheMatesInTwo",
        [](TProblemSearchCriteria& c) {
            // Both bounds are inclusive. Stipulations are compared as a number of moves: #2 gives
            // 2, #3 gives 3, s#2 gives 3 and no stipulation gives 128, so 2 to 2 keeps problems 1
            // and 4.
            c.m_shStipulationFrom = 2;
            c.m_shStipulationTo = 2;
        },
        {1, 4}},
    {"RangeThreeToThreeHundredLeavesTheMatesInTwo", [](TProblemSearchCriteria& c) { c.m_shStipulationFrom = 3; },
        {2, 3, 5, 6}},
    {"SelfmateInTwoHasThreeMoves",
        [](TProblemSearchCriteria& c) {
            // The selfmate in two lands here beside the two mates in three, because it is measured
            // as one move longer than its number.
            c.m_shStipulationFrom = 3;
            c.m_shStipulationTo = 3;
        },
        {2, 5, 6}},
    {"NoStipulationHas128Moves", [](TProblemSearchCriteria& c) { c.m_shStipulationTo = 127; }, {1, 2, 4, 5, 6}},
    {"NoStipulationWithinTheWholeRange", [](TProblemSearchCriteria& c) { c.m_shStipulationFrom = 128; }, {3}},
    {"TextIgnoresLatinCase", [](TProblemSearchCriteria& c) { c.m_wsText = "mate"; }, {1}},
    {"TextKeepsOtherLettersCase", [](TProblemSearchCriteria& c) { c.m_wsText = "żółw"; }, {}},
    {"CaseSensitiveText",
        [](TProblemSearchCriteria& c) {
            // The description reads "Mate in two", so the same word that finds problem 1 without
            // regard to case finds nothing here.
            c.m_wsText = "mate";
            c.m_bCaseSensitive = true;
        },
        {}},
    {"PlacementFindsThePosition", [](TProblemSearchCriteria& c) { c.m_wsText = "8/8/8/8/8/8/8/K1k5"; }, {4}},
    {"FullFenFindsNothing", [](TProblemSearchCriteria& c) { c.m_wsText = "8/8/8/8/8/8/8/K1k5 w - - 0 1"; }, {}},
    {"TagWhole", [](TProblemSearchCriteria& c) { c.m_wsTag = "Back"; }, {1}},
    {"TagCaseMatters", [](TProblemSearchCriteria& c) { c.m_wsTag = "back"; }, {}},
    {"FenField", [](TProblemSearchCriteria& c) { c.m_strFen = "8/8/8/7k/8/8/8/KQ6"; }, {5}},
    {"BlackKingOnBand", [](TProblemSearchCriteria& c) { c.m_bBlackKingOnBandOnly = true; }, {1, 2, 3, 4, 5}},
};

class SearchProblemsCases : public ProblemSearchTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchProblemsCases, FindsTheMatches)
{
    TProblemSearchCriteria criteria;
    GetParam().set(criteria);
    // The whole list is compared, so an extra match or a different order fails as well as a
    // missing one.
    EXPECT_EQ(Search(criteria).m_vecMatches, GetParam().matches);
}

// The case name becomes part of the test name, where gtest accepts only letters, digits and
// underscores and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(SearchProblems, SearchProblemsCases, testing::ValuesIn(kSearchCases),
    [](const testing::TestParamInfo<SearchCase>& param) { return std::string(param.param.name); });

TEST_F(ProblemSearchTest, UntouchedSearchLogsEveryNumberAndNoRemark)
{
    const TProblemSearchResult result = Search({});
    EXPECT_TRUE(result.m_vecRemarks.empty());
    EXPECT_EQ(Log(kSearchProblemsLogName), "1\n2\n3\n4\n5\n6\n");
    // With no heuristic and no safe mode asked for, no problem is prepared, so this log exists but
    // stays empty.
    EXPECT_EQ(Log(kSearchHeuristicsLogName), "");
}

TEST_F(ProblemSearchTest, EmptyCollectionLeavesEmptyLogsAndNoRemark)
{
    m_collection.Clear();
    TProblemSearchCriteria criteria;
    // The same kind of criterion gives a remark line on a filled collection; with no problems
    // there is nothing to remark on.
    criteria.m_wsText = "x";
    const TProblemSearchResult result = Search(criteria);
    EXPECT_TRUE(result.m_vecMatches.empty());
    EXPECT_TRUE(result.m_vecRemarks.empty());
    EXPECT_EQ(Log(kSearchProblemsLogName), "");
    EXPECT_EQ(Log(kSearchHeuristicsLogName), "");
}

TEST_F(ProblemSearchTest, RemarkLinesFollowTheCriteria)
{
    TProblemSearchCriteria criteria;
    // No description or position contains "zz", so nothing matches. The remark lines describe the
    // criteria and must come out all the same.
    criteria.m_wsText = "zz";
    criteria.m_wsTag = "Back";
    criteria.m_strFen = "8/8/8/8/8/8/8/K7";
    criteria.m_shStipulationFrom = 2;
    criteria.m_bBlackKingOnBandOnly = true;
    // Only one bound of each range is changed; the line shows the default for the other, as in 4
    // to 64 and 0 to 8.
    criteria.m_ucPiecesFrom = 4;
    criteria.m_ucWhitePawnsTo = 8;
    const std::vector<std::string> expected = {
        "Search for problems by FEN or with description containing: zz",
        "Search for problems tagged/labelled with: Back",
        "Search by FEN code: 8/8/8/8/8/8/8/K7",
        "Search by stipulation (num.of moves) : from #2 to #300",
        "Search positions when black king on band only",
        "Search by num.of pieces on board: from 4 to 64",
        "Search by num.of white pawns on board: from 0 to 8",
    };
    EXPECT_EQ(Search(criteria).m_vecRemarks, expected);
}

TEST_F(ProblemSearchTest, HeuristicFindsTheProblemsWhoseSetHoldsIt)
{
    // The flag is planted in problem 5 alone, so a match elsewhere would mean that preparation
    // added it or that sets leak from one problem to the next.
    Planted(5).heuristics |= SH_KEYLINE;
    TProblemSearchCriteria criteria;
    criteria.m_nHeuristic = SH_KEYLINE;
    const TProblemSearchResult result = Search(criteria);
    EXPECT_EQ(result.m_vecMatches, std::vector<uint32_t>{5});
    // Every problem that reached the heuristics test is named before its preparation.
    EXPECT_EQ(Log(kSearchHeuristicsLogName), "1\n2\n3\n4\n5\n6\n");
    // The two logs differ on purpose: one names the problems tested, the other only those that
    // matched.
    EXPECT_EQ(Log(kSearchProblemsLogName), "5\n");
}

// A game keeps its moves through the preparation: its file is written as it was read.
TEST_F(ProblemSearchTest, AGameKeepsItsLine)
{
    Load("UTF-8\n1 #2\n{\n\tDescription: Mate in two\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n"
         "2\n{\n\tDescription: game\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n"
         "   Moves: e2-e4 d7-d5\n}\n");
    const std::string before = ProblemFileText(m_collection.m_mapProblems, true);
    // Without moves in the text, the comparison below could not notice a lost line.
    ASSERT_NE(before.find("Moves:"), std::string::npos);
    // The address is kept, not a copy: the preparation must leave the problem on the very same
    // board, not on an equal one.
    const TChessboard* line = Problem(2).m_pCurrentBoard;
    // Relaxing goes through further steps after the preparation, so both ways are tried. The
    // second search runs on the collection that the first one left.
    for (const bool relaxed : {false, true}) {
        SCOPED_TRACE(relaxed);
        TProblemSearchCriteria criteria;
        criteria.m_nHeuristic = SH_KEYLINE;
        criteria.m_bIncludeRelaxed = relaxed;
        Search(criteria);
        EXPECT_EQ(Problem(2).m_pCurrentBoard, line);
        EXPECT_EQ(ProblemFileText(m_collection.m_mapProblems, true), before);
    }
}

TEST_F(ProblemSearchTest, ZugzwangGivesItsRemarkLine)
{
    TProblemSearchCriteria criteria;
    criteria.m_nHeuristic = SH_ZUGZWANG;
    EXPECT_EQ(Search(criteria).m_vecRemarks,
        std::vector<std::string>{"Search by the following heuristics: SH_ZUGZWANG"});
}

TEST_F(ProblemSearchTest, ForcedSafeModeHoldsQuickModeAndGivesItBack)
{
    // Starting from 0 makes the change visible: the search must work with 1 and leave 0 behind.
    QuickMode = 0;
    Problem(3).m_bQuickModeOff = 1;
    for (const uint32_t n : {1, 2, 4, 5, 6})
        Problem(n).m_bQuickModeOff = 0;
    std::vector<uint8_t> during;
    // The first problem is the one being prepared when the first progress comes.
    m_hooks.m_fnProgress = [&](double, uint32_t) { during.push_back(Problem(1).Options().QuickMode); };
    TProblemSearchCriteria criteria;
    criteria.m_bForcedSafeModeOnly = true;
    const TProblemSearchResult result = Search(criteria);
    EXPECT_EQ(result.m_vecMatches, std::vector<uint32_t>{3});
    EXPECT_EQ(during, std::vector<uint8_t>{1});
    EXPECT_EQ(QuickMode, 0);
    EXPECT_EQ(result.m_vecRemarks, std::vector<std::string>{"Search positions with forced SafeMode only"});
}

// A heuristic together with the mode asked of it. Each mode is compared only for its own
// heuristic: the rows about the king pass ffmMode 0 and still find problem 5, which was planted
// with 1.
struct ModeCase {
    const char* name;
    uint32_t heuristic;
    int8_t ffmMode;
    uint8_t kingMoveMode;
    std::vector<uint32_t> matches;
};

// Problem 5 is prepared with FindForcedMate along with other heuristics and the strict band,
// problem 6 with FindForcedMate alone and the band with exceptions.
const ModeCase kModeCases[] = {
    {"FfmWithOthers", SH_FINDFORCEDMATE, 1, 0, {5}},
    {"FfmAlone", SH_FINDFORCEDMATE, 0, 0, {6}},
    {"FfmPartially", SH_FINDFORCEDMATE, -1, 0, {}},
    {"KingMayNotMove", SH_DONTLETKINGOUTOFBAND, 0, 1, {5}},
    {"KingMovesWithExceptions", SH_DONTLETKINGOUTOFBAND, 0, 2, {6}},
    {"BandItself", SH_DONTLETKINGOUTOFBAND, 0, 0, {}},
};

class SearchProblemsModes : public ProblemSearchTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(SearchProblemsModes, CompareTheModesOfTheirHeuristic)
{
    for (const uint32_t n : {5, 6}) {
        TChessboard& start = Planted(n);
        // Both problems hold both heuristics, so the set never decides between them and only the
        // modes can.
        start.heuristics |= SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND;
        start.analysisData->FfmWithOtherHeuristics = n == 5 ? 1 : 0;
        // Strict is set in both problems, so the exceptions flag tells them apart: mode 1 finds
        // problem 5 without exceptions, mode 2 finds problem 6 with them, and mode 0 finds
        // neither.
        start.analysisData->m_bKingBandStrict = 1;
        start.analysisData->m_bKingBandExceptions = n == 5 ? 0 : 1;
    }
    TProblemSearchCriteria criteria;
    criteria.m_nHeuristic = GetParam().heuristic;
    criteria.m_cFfmMode = GetParam().ffmMode;
    criteria.m_ucKingMoveMode = GetParam().kingMoveMode;
    EXPECT_EQ(Search(criteria).m_vecMatches, GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(SearchProblems, SearchProblemsModes, testing::ValuesIn(kModeCases),
    [](const testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

TEST_F(ProblemSearchTest, BlackInCheckIsNotPrepared)
{
    Load("UTF-8\n1 #3\n{\n\tDescription: check\n\tFEN: 6k1/8/8/8/8/8/8/K5R1\n}\n");
    TChessProblem& problem = Problem(1);
    // The rook on g1 checks the king on g8 although White is to move. The heuristic and the safe
    // mode flag are both set, so an empty result can only come from skipping the position.
    problem.GetStartBoard()->heuristics = SH_KEYLINE;
    problem.m_bQuickModeOff = 1;
    int8_t ffm = 7;
    uint8_t king = 7;
    const TProblemHeuristics prepared = PrepareProblemHeuristics(m_collection, 1, ffm, king, true);
    EXPECT_EQ(prepared.m_nHeuristicSet, 0u);
    EXPECT_FALSE(prepared.m_bSafeMode);
    TProblemSearchCriteria criteria;
    criteria.m_nHeuristic = SH_KEYLINE;
    EXPECT_TRUE(Search(criteria).m_vecMatches.empty());
    // Cleared so that the second search rests on the safe mode flag alone; otherwise the heuristic
    // test could be what rejects the problem.
    criteria.m_nHeuristic = 0;
    criteria.m_bForcedSafeModeOnly = true;
    EXPECT_TRUE(Search(criteria).m_vecMatches.empty());
}

TEST_F(ProblemSearchTest, NoSuchProblemIsNotPrepared)
{
    // 7 is not one of the modes used, so finding it again afterwards shows that the function wrote
    // nothing to its output arguments.
    int8_t ffm = 7;
    uint8_t king = 7;
    const TProblemHeuristics prepared = PrepareProblemHeuristics(m_collection, 99, ffm, king, true);
    EXPECT_EQ(prepared.m_nHeuristicSet, 0u);
    EXPECT_EQ(ffm, 7);
    EXPECT_EQ(king, 7);
    // Relaxing keeps the same rule as preparing: an unknown number gives an empty set and leaves
    // the mode alone.
    const TRelaxationStep step = RelaxProblemHeuristics(m_collection, 99, ffm);
    EXPECT_EQ(step.m_nHeuristicSet, 0u);
    EXPECT_EQ(ffm, 7);
}

TEST_F(ProblemSearchTest, RelaxedSearchLogsThePreparedSetFirst)
{
    // Assigned and not or-ed in, so the planted set holds this heuristic alone and the logged set
    // has to begin with its name.
    Planted(5).heuristics = SH_KEYLINE;
    TProblemSearchCriteria criteria;
    criteria.m_nHeuristic = SH_KEYLINE;
    criteria.m_bIncludeRelaxed = true;
    EXPECT_EQ(Search(criteria).m_vecMatches, std::vector<uint32_t>{5});
    // rfind with position 0 tests for a prefix: the number comes first, then a line with a tab and
    // the set as prepared, before anything about relaxed sets.
    EXPECT_EQ(Log(kSearchProblemsLogName).rfind("5\n\tSH_KEYLINE", 0), 0u);
}

// Twenty-five copies of one mate in two, with the heuristic planted in the even numbers, so a full
// search finds 12: 2, 4 and so on up to 24.
class ManyProblemsTest : public ProblemSearchTest {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since it saves QuickMode and sets the log folder; the Load
        // below then replaces its six problems.
        ProblemSearchTest::SetUp();
        std::string text = "UTF-8\n";
        for (int i = 1; i <= 25; ++i)
            text += std::to_string(i) + " #2\n{\n\tDescription: p\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n";
        Load(text);
        for (auto& [number, problem] : m_collection.m_mapProblems)
            if (number % 2 == 0)
                problem->GetStartBoard()->heuristics |= SH_KEYLINE;
        m_criteria.m_nHeuristic = SH_KEYLINE;
    }
    TProblemSearchCriteria m_criteria;
};

TEST_F(ManyProblemsTest, ProgressBeforeEveryTenthProblem)
{
    std::vector<std::pair<double, uint32_t>> shown;
    m_hooks.m_fnProgress = [&shown](double fraction, uint32_t found) { shown.emplace_back(fraction, found); };
    EXPECT_EQ(Search(m_criteria).m_vecMatches.size(), 12u);
    ASSERT_EQ(shown.size(), 3u);
    // Progress comes before problems 1, 11 and 21, and the fraction counts the problem about to be
    // tested: 1/25 = 0.04, 11/25 = 0.44, 21/25 = 0.84. The second value is the number of matches
    // so far, such as 2, 4, 6, 8 and 10 before the 11th.
    const std::pair<double, uint32_t> expected[] = {{0.04, 0}, {0.44, 5}, {0.84, 10}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(shown[i].first, expected[i].first) << i;
        EXPECT_EQ(shown[i].second, expected[i].second) << i;
    }
}

TEST_F(ManyProblemsTest, StopPublishesTheMatchesFoundBeforeIt)
{
    std::atomic<bool> running{true};
    m_hooks.m_pRunning = &running;
    // Stop comes in with the progress before the 11th problem: that one is still tested.
    m_hooks.m_fnProgress = [&running](double fraction, uint32_t) {
        // The fraction first passes 0.4 at 0.44, before problem 11. That one is odd and adds no
        // match, and the search ends before 12, which would have been the next.
        if (fraction > 0.4)
            running = false;
    };
    const TProblemSearchResult result = Search(m_criteria);
    EXPECT_EQ(result.m_vecMatches, (std::vector<uint32_t>{2, 4, 6, 8, 10}));
    EXPECT_EQ(Log(kSearchProblemsLogName), "2\n4\n6\n8\n10\n");
    // A stopped search still publishes its remark line, here the one for the heuristic, along with
    // its matches and log.
    EXPECT_EQ(result.m_vecRemarks.size(), 1u);
}

TEST_F(ManyProblemsTest, FailedPreparationIsNotedAndTheSearchGoesOn)
{
    QuickMode = 0;
    m_hooks.m_fnPrepareView = [](TChessProblem& problem, bool) {
        // Only this one preparation fails. The exception must be caught for each problem, or the
        // numbers after 4 would be lost.
        if (problem.m_nNumber == 4)
            throw std::runtime_error("out of memory");
    };
    m_criteria.m_bForcedSafeModeOnly = true;
    // Two criteria are set and both must hold, so every problem gets the safe mode flag and the
    // heuristic alone decides.
    for (auto& [number, problem] : m_collection.m_mapProblems)
        problem->m_bQuickModeOff = 1;
    const TProblemSearchResult result = Search(m_criteria);
    EXPECT_EQ(result.m_vecMatches.size(), 11u);
    // The list starts 2, 6: problem 4 holds the heuristic but its failure takes it out, which
    // leaves 11 of the 12.
    EXPECT_EQ(result.m_vecMatches[1], 6u);
    // The number is logged before the preparation, so the failure note follows the line "4" and
    // the next problem comes after it.
    EXPECT_NE(Log(kSearchHeuristicsLogName).find("3\n4\n4 failed: out of memory\n5\n"), std::string::npos);
    EXPECT_EQ(QuickMode, 0);
}

TEST_F(ManyProblemsTest, SearchThatFailsLeavesThePreviousLog)
{
    QuickMode = 0;
    m_dir.Write(kSearchProblemsLogName, "previous\n");
    // An exception from the progress hook is not tied to one problem. Unlike a failed preparation
    // it ends the search and reaches the caller.
    m_hooks.m_fnProgress = [](double fraction, uint32_t) {
        if (fraction > 0.4)
            throw std::runtime_error("lost");
    };
    // Asking for safe mode makes the search switch QuickMode, so the last check shows that the
    // option is put back on an exception too.
    m_criteria.m_bForcedSafeModeOnly = true;
    EXPECT_THROW(Search(m_criteria), std::runtime_error);
    EXPECT_EQ(Log(kSearchProblemsLogName), "previous\n");
    // The old log must survive whole, and no half-written temporary file may stay beside it.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File(std::string(kSearchProblemsLogName) + ".tmp")));
    EXPECT_EQ(QuickMode, 0);
}

}  // namespace
