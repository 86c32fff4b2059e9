/*
 * Checks how a node's heuristic set is relaxed call by call, and the log that can be written along
 * the way. A test puts a set and its key on a node, prepares the thread and problem data the step
 * reads, relaxes, and compares the set, the answer and the data left behind. In these tests 1
 * means a step was taken and heuristics remain, -1 a widening granted because the pass was quick,
 * and 0 that the set is empty or that there was nothing to relax. Pass number, stamps and marks
 * outlive a call, so tests that repeat a pass must reset them. The logs go to the working
 * directory, so tests that read them run in a scratch folder.
 */
#include "heuristics/setup/heuristic_relaxation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/setup/prepare_heuristics.h"
#include "platform/clock.h"
#include "platform/gui_log.h"
#include "problems/heuristic_names.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "support/notation.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The default of 9 half-moves gives White the move; an even number makes Black the side to move,
// which sends the relaxation to the parent node.
TestPosition Root(const char* pieces, uint16_t halfMoves = 9)
{
    return TestPosition(pieces, {.derive = Derive::SetUp, .halfMoves = halfMoves, .problem = true});
}

// Set and key must change together: Relax compares the key with a fresh computation after the
// call, so a stale key would fail there.
void SetHeuristics(TChessboard& node, uint32_t set)
{
    node.heuristics = set;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

// Relaxes once and checks that the key follows the set.
int8_t Relax(TChessboard& node)
{
    const int8_t answer = TryRelaxSpecialHeuristics(node);
    EXPECT_EQ(node.heuristicsKey, ComputeHeuristicsKey(node));
    return answer;
}

std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    // A log that was not written reads as no lines, so callers can test for silence without asking
    // first whether the file exists.
    if (!std::filesystem::exists(path))
        return lines;
    std::istringstream in(ScratchDir::Read(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The relaxation log switched on for one test.
class LogOn {
public:
    // The switch is global. The old value is put back by the destructor, so a test that leaves
    // early through a failed ASSERT does not leave logging on for the next one.
    LogOn() : m_previous(TryRelaxSpecialHeuristicsLog) { TryRelaxSpecialHeuristicsLog = 1; }
    ~LogOn() { TryRelaxSpecialHeuristicsLog = m_previous; }

private:
    uint8_t m_previous;
};

bool FifthOfMarch2024(std::tm& local)
{
    local = std::tm{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    return true;
}

// Replaces the log's time source for one scope, so that whole log lines can be compared, and puts
// the earlier source back at the end.
class FixedLogTime {
public:
    FixedLogTime() : m_previous(InstallRelaxationLogTimeSource(FifthOfMarch2024)) {}
    ~FixedLogTime() { InstallRelaxationLogTimeSource(m_previous); }

private:
    TLocalTimeSource m_previous;
};

}  // namespace

TEST(TryRelaxSpecialHeuristics, FindForcedMateWidensWithinItsCount)
{
    struct Case {
        const char* name;
        const char* pieces;
        // The type after the first and the second call. From type 3 the usual way is 4, then 5;
        // the lone queen goes from 3 straight to 5, so its row makes one call and the second value
        // is not read.
        uint8_t after[2];
    };
    // The lone queen against a bare king in the corner skips #1+.
    const Case kCases[] = {
        {"TwoSteps", "Kh1 Rd1 Rd2 Bd3 ke5 pa5", {4, 5}},
        {"LoneQueen", "Kh1 Qd1 ka8", {5, 5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root(c.pieces);
        TThreadAnalysisData& data = p.Data();
        data.FfmType = 3;
        data.m_ucFfmBaseType = 3;
        data.m_ucFfmRelaxCount = 2;
        SetHeuristics(p.Node(), SH_FINDFORCEDMATE);
        EXPECT_EQ(Relax(p.Node()), 1);
        EXPECT_EQ(data.FfmType, c.after[0]);
        if (c.after[0] == 4) {
            EXPECT_EQ(Relax(p.Node()), 1);
            EXPECT_EQ(data.FfmType, c.after[1]);
        }
        // Widening changes only the type in the thread data; the heuristic itself stays in the
        // set.
        EXPECT_EQ(p.Node().heuristics, SH_FINDFORCEDMATE);
    }
}

TEST(TryRelaxSpecialHeuristics, PreliminaryPassPutsTheFullSetBack)
{
    TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
    p.Data().m_bFfmPreliminaryPass = 1;
    // The set kept aside for the time after the preliminary pass. The call must bring back all of
    // it, not just add to what the node holds, and clear the mark so that this happens once.
    p.Data().m_uiHeuristicsBeforePass = SH_FINDFORCEDMATE | SH_DONTLOSEANYFIGURES | SH_ZUGZWANG;
    SetHeuristics(p.Node(), SH_FINDFORCEDMATE);
    EXPECT_EQ(Relax(p.Node()), 1);
    EXPECT_EQ(p.Node().heuristics, SH_FINDFORCEDMATE | SH_DONTLOSEANYFIGURES | SH_ZUGZWANG);
    EXPECT_EQ(p.Data().m_bFfmPreliminaryPass, 0);
}

// The time-dependent step: a set of only SH_FINDFORCEDMATE whose widening count is used up, with
// three white officers, so that only the time decides between widening and dropping.
class TimeDependentStep : public testing::Test {
protected:
    // Both the clock's first reading and the base tick of the problem, so the time of the first
    // pass is simply how far a test moves the clock.
    static constexpr uint64_t kReference = 50000;

    TimeDependentStep()
        : m_folder(ScratchOptions{.workingDirectory = true}), m_clock(kReference), m_scoped(m_clock),
          m_position(
              TestPosition("Kh1 Rb1 Rc1 Bd1 ke5 pa5", {.derive = Derive::SetUp, .halfMoves = 23, .problem = true}))
    {
        TChessProblem& problem = m_position.Problem();
        // Tells the stamps of this run from older ones: a stamp of 5 lies before tick 10 and is
        // replaced, while 49900 counts as taken in this run.
        problem.m_ullRunTick = 10;
        problem.m_ullRelaxBaseTick = kReference;
        problem.m_arrEventTicks = {};
        SetType(3);
    }

    TChessboard& Node() { return m_position.Node(); }
    TThreadAnalysisData& Data() { return m_position.Data(); }
    TChessProblem& Problem() { return m_position.Problem(); }
    // Restores the state before the step. It is needed before each further call, since an accepted
    // step changes the type and a refused one empties the set. The count of 0 leaves no ordinary
    // widening, so the time has to decide.
    void SetType(uint8_t type)
    {
        Data().FfmType = type;
        Data().m_ucFfmBaseType = type;
        Data().m_ucFfmRelaxCount = 0;
        SetHeuristics(Node(), SH_FINDFORCEDMATE);
    }
    std::vector<std::string> GuiLog() const
    {
        std::vector<std::string> lines = FileLines(m_folder.File(kGuiLogFileName));
        // Cuts the prefix up to the first colon and blank only; the message has a colon of its
        // own, which stays.
        for (std::string& line : lines)
            line = line.substr(line.find(": ") + 2);
        return lines;
    }

    // Members are built in this order and destroyed in reverse: the scratch folder is in place
    // before anything can log, and the clock exists before the scope that installs it and outlives
    // that scope.
    ScratchDir m_folder;
    platform::FakeClock m_clock;
    platform::ScopedClock m_scoped;
    TestPosition m_position;
};

TEST_F(TimeDependentStep, WidensTwoAndThreeToFourAndFourAndFiveToSix)
{
    struct Case {
        uint8_t type;
        const char* pieces;
        int8_t answer;
        uint8_t after;
    };
    // A refusal drops FindForcedMate, which empties the set.
    const Case kCases[] = {
        {2, nullptr, -1, 4},
        {3, nullptr, -1, 4},
        {4, nullptr, -1, 6},
        {5, nullptr, -1, 6},
        {6, nullptr, 0, 6},
        {7, nullptr, 0, 7},
        {2, "Kh1 Qb1 Rc1 Bd1 ke5 pa5", 0, 2},
        {3, "Kh1 Qb1 Rc1 Bd1 ke5 pa5", -1, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.pieces ? c.pieces : ""));
        // Each row needs its own pieces, so the fixture's position is not used. Its clock still
        // is, and stands at the reference: every pass here takes 0 ms and a refusal cannot come
        // from the time.
        TestPosition p(c.pieces ? c.pieces : "Kh1 Rb1 Rc1 Bd1 ke5 pa5",
            {.derive = Derive::SetUp, .halfMoves = 23, .problem = true});
        p.Problem().m_ullRunTick = 10;
        p.Problem().m_ullRelaxBaseTick = kReference;
        p.Data().FfmType = c.type;
        p.Data().m_ucFfmBaseType = c.type;
        SetHeuristics(p.Node(), SH_FINDFORCEDMATE);
        EXPECT_EQ(Relax(p.Node()), c.answer);
        EXPECT_EQ(p.Data().FfmType, c.after);
        EXPECT_EQ(p.Node().heuristics, c.answer < 0 ? SH_FINDFORCEDMATE : 0u);
        // The first pass is stamped whether the widening is granted or refused.
        EXPECT_EQ(p.Problem().m_arrEventTicks[1], kReference);
    }
}

TEST_F(TimeDependentStep, DecidesByTheTimeOfThePassAndLogsNearTheLimit)
{
    struct Case {
        uint64_t el;
        int8_t answer;
        const char* logged;
    };
    // Widening is granted below 1000 ms and refused from 1000 on. A line is logged only from 800
    // to 1200, both included, so 799 and 1201 give the same decisions as their neighbours without
    // a line.
    const Case kCases[] = {
        {0, -1, nullptr},
        {799, -1, nullptr},
        {800, -1, "calcTime=800 msec.; limit=1000 msec. (additional relaxation accepted)"},
        {999, -1, "calcTime=999 msec.; limit=1000 msec. (additional relaxation accepted)"},
        {1000, 0, "calcTime=1000 msec.; limit=1000 msec. (additional relaxation refused)"},
        {1200, 0, "calcTime=1200 msec.; limit=1000 msec. (additional relaxation refused)"},
        {1201, 0, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.el);
        // The log, the stamps and the pass number carry over between calls. Without these resets a
        // row would see the previous row's line or count as a later pass.
        std::filesystem::remove(m_folder.File(kGuiLogFileName));
        Problem().m_arrEventTicks = {};
        Data().m_ucRelaxLogValue = 0;
        SetType(3);
        m_clock.Set(kReference + c.el);
        EXPECT_EQ(Relax(Node()), c.answer);
        EXPECT_EQ(Data().FfmType, c.answer < 0 ? 4 : 3);
        EXPECT_EQ(Problem().m_arrEventTicks[1], kReference + c.el);
        const std::vector<std::string> log = GuiLog();
        if (c.logged) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], std::string("Time dependent relaxation near the limit: ") + c.logged);
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST_F(TimeDependentStep, TheFirstStampOfARunStays)
{
    // A stamp from an earlier run is taken again; one of this run is kept when the clock moves on.
    Problem().m_arrEventTicks[1] = 5;
    // The old stamp 5 is below the run tick 10, so it gives way to the present time.
    m_clock.Set(kReference + 100);
    EXPECT_EQ(Relax(Node()), -1);
    EXPECT_EQ(Problem().m_arrEventTicks[1], kReference + 100);
    SetType(3);
    // Makes the next call pass 1 again. The clock then stands at 5000 ms, but the stamp kept from
    // before says 100 ms, so the widening is still granted.
    Data().m_ucRelaxLogValue = 0;
    m_clock.Set(kReference + 5000);
    EXPECT_EQ(Relax(Node()), -1);
    EXPECT_EQ(Problem().m_arrEventTicks[1], kReference + 100);
    EXPECT_EQ(Data().m_ucRelaxLogValue, 1);
}

// The pass time is the run's: a pause of the run, or a question it waits for, does not make its
// first pass slow. 900 ms of the run within 5.9 s on the tick clock is still a quick pass.
TEST_F(TimeDependentStep, APauseOfTheRunIsNotItsPassTime)
{
    for (const platform::RunClock::Cause cause : {platform::RunClock::Cause::User, platform::RunClock::Cause::Wait}) {
        SCOPED_TRACE(static_cast<int>(cause));
        Problem().m_runClock.Reset();
        Problem().m_arrEventTicks = {};
        Data().m_ucRelaxLogValue = 0;
        SetType(3);
        // 400 ms before the pause and 500 after it make 900, below the limit of 1000. Counting the
        // 5000 ms between would refuse the step, so the stamp itself must leave the pause out.
        m_clock.Set(kReference + 400);
        Problem().m_runClock.Pause(cause);
        m_clock.Advance(5000);
        Problem().m_runClock.Resume(cause);
        m_clock.Advance(500);
        EXPECT_EQ(Relax(Node()), -1);
        EXPECT_EQ(Data().FfmType, 4);
        EXPECT_EQ(Problem().m_arrEventTicks[1] - Problem().m_ullRelaxBaseTick, 900u);
    }
    Problem().m_runClock.Reset();
}

TEST_F(TimeDependentStep, AStampBeforeTheReferenceIsRefusedWithoutALine)
{
    // Stamped in this run, but before the reference tick: the unsigned difference is huge.
    Problem().m_arrEventTicks[1] = kReference - 100;
    // On its own 900 ms would be accepted; the refusal comes from the kept stamp. 49900 minus
    // 50000 wraps round to a number near the top of 64 bits, far beyond both the limit and the
    // range that is logged.
    m_clock.Set(kReference + 900);
    EXPECT_EQ(Relax(Node()), 0);
    EXPECT_EQ(Node().heuristics, 0u);
    EXPECT_EQ(Problem().m_arrEventTicks[1], kReference - 100);
    EXPECT_TRUE(GuiLog().empty());
}

TEST_F(TimeDependentStep, APassBeyondTheStampsIsRefusedAndWritesNothing)
{
    // The call counts the pass up first, so this one is the first without a slot for its stamp. It
    // must be refused although 900 ms is quick enough, and the stamps must stay as they were.
    Data().m_ucRelaxLogValue = kLastStampedPass;
    m_clock.Set(kReference + 900);
    const auto before = Problem().m_arrEventTicks;
    EXPECT_EQ(Relax(Node()), 0);
    EXPECT_EQ(Data().m_ucRelaxLogValue, kLastStampedPass + 1);
    EXPECT_EQ(Node().heuristics, 0u);
    EXPECT_EQ(Problem().m_arrEventTicks, before);
    EXPECT_TRUE(GuiLog().empty());
    // The last pass with a stamp still counts.
    SetType(3);
    // One lower, the counted-up number is the last valid index: the stamp is written there and the
    // time decides as usual.
    Data().m_ucRelaxLogValue = kLastStampedPass - 1;
    EXPECT_EQ(Relax(Node()), -1);
    EXPECT_EQ(Problem().m_arrEventTicks[kLastStampedPass], kReference + 900);
}

TEST(TryRelaxSpecialHeuristics, WithRelaxationOffTheFirstCallEmptiesTheSet)
{
    TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
    p.Data().m_bLetRelaxHeuristics = 0;
    SetHeuristics(p.Node(), SH_FINDFORCEDMATE | SH_ZUGZWANG);
    // An empty set has the key 0, so the key must start out different for the check below to show
    // that it was reset.
    ASSERT_NE(p.Node().heuristicsKey, 0);
    EXPECT_EQ(TryRelaxSpecialHeuristics(p.Node()), 0);
    EXPECT_EQ(p.Node().heuristics, 0u);
    EXPECT_EQ(p.Node().heuristicsKey, 0);
}

TEST(TryRelaxSpecialHeuristics, BlackToMoveRelaxesTheParent)
{
    // Without a parent nothing changes.
    {
        // Eight half-moves put Black on move at the root. The call answers 0 here with the set
        // intact and the pass not counted, so 0 alone does not prove that the set is empty.
        TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5", 8);
        SetHeuristics(p.Node(), SH_ZUGZWANG);
        EXPECT_EQ(TryRelaxSpecialHeuristics(p.Node()), 0);
        EXPECT_EQ(p.Node().heuristics, SH_ZUGZWANG);
        EXPECT_EQ(p.Data().m_ucRelaxLogValue, 0);
    }
    struct Case {
        const char* name;
        uint32_t parentSet;
        int8_t answer;
        uint32_t after;
    };
    // The key line has no step of its own, so relaxing a parent that holds nothing else empties
    // it, and the child with it.
    const Case kCases[] = {
        {"Relaxed", SH_SWEEPINGWHITEROOK | SH_ZUGZWANG, 1, SH_ZUGZWANG},
        {"ParentEmptied", SH_KEYLINE, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
        SetHeuristics(p.Node(), c.parentSet);
        TChessboard& child = p.PlayByHand("d3", "c4", Derive::SetUp);
        // Deliberately different from the parent's set: afterwards the child must hold the
        // parent's relaxed set, not a relaxed form of its own.
        SetHeuristics(child, SH_DONTLOSEANYFIGURES);
        const TChessboard before = child;
        EXPECT_EQ(TryRelaxSpecialHeuristics(child), c.answer);
        EXPECT_EQ(p.Node().heuristics, c.after);
        EXPECT_EQ(child.heuristics, c.after);
        EXPECT_EQ(child.heuristicsKey, ComputeHeuristicsKey(child));
        EXPECT_TRUE(std::equal(std::begin(child.squares), std::end(child.squares), std::begin(before.squares)));
        EXPECT_EQ(child.halfMovesLeft, before.halfMovesLeft);
        EXPECT_EQ(child.parent, &p.Node());
        // Parent and child both change, yet it counts as a single pass.
        EXPECT_EQ(p.Data().m_ucRelaxLogValue, 1);
    }
}

TEST(TryRelaxSpecialHeuristics, ParentTrialsDoNotOverwriteTheBlackNode)
{
    // The parent's band test passes White in the node slot that holds the child.
    TestPosition p = Root("Kc3 Qd1 Rh2 ka1 pa2 pb2 nb1");
    p.Data().m_bKingBandStrict = 1;
    p.Data().m_bKingBandExceptions = 0;
    SetHeuristics(p.Node(), SH_DONTLETKINGOUTOFBAND);
    TChessboard& child = p.PlayByHand("h2", "h3", Derive::SetUp);
    SetHeuristics(child, SH_DONTLETKINGOUTOFBAND);
    // The squares and the last move are what a trial move written into this slot would overwrite,
    // so they are compared after the call.
    const TChessboard before = child;
    EXPECT_EQ(TryRelaxSpecialHeuristics(child), 1);
    EXPECT_TRUE(std::equal(std::begin(child.squares), std::end(child.squares), std::begin(before.squares)));
    EXPECT_EQ(child.lastMove.from, before.lastMove.from);
    EXPECT_EQ(child.heuristics, p.Node().heuristics);
}

TEST(TryRelaxSpecialHeuristics, KeyFigureSwapRunsOverThreeCalls)
{
    // The black king walled in by its own men in the corner, two white officers.
    TestPosition p = Root("Kc3 Rh2 Bd1 ka8 pa7 pb7 bb8");
    TThreadAnalysisData& data = p.Data();
    data.m_bKingBandStrict = 1;
    data.m_bKingBandExceptions = 0;
    data.m_ucMovableBlackMen = 0;
    const uint32_t band = SH_DONTLETKINGOUTOFBAND;
    SetHeuristics(p.Node(), band | SH_DONTLETFIGUREUNBLOCK | SH_KEYWHITEFIGURE);

    // The first call drops the key figure, the second brings it back in exchange for the
    // blocked-figure heuristic. The mark stays 1 while this exchange is under way, and the set
    // after the third call equals the one after the first, so the set alone does not tell how far
    // it has come.
    EXPECT_EQ(Relax(p.Node()), 1);
    EXPECT_EQ(p.Node().heuristics, band | SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(data.m_bRelaxationDone, 1);

    EXPECT_EQ(Relax(p.Node()), 1);
    EXPECT_EQ(p.Node().heuristics, band | SH_KEYWHITEFIGURE);
    EXPECT_EQ(data.m_bRelaxationDone, 1);

    // The blocked-figure heuristic comes back and the same call takes the next step: the band,
    // strict on the edge, is no longer strict.
    EXPECT_EQ(Relax(p.Node()), 1);
    EXPECT_EQ(p.Node().heuristics, band | SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(data.m_bRelaxationDone, 0);
    // Only the strictness is lost; the band's bit is still in the set.
    EXPECT_EQ(data.m_bKingBandStrict, 0);
}

TEST(TryRelaxSpecialHeuristics, RemovingTheBandInTheMiddleNeverAddsTheSecondBand)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool orderedLine;
        bool bandTwo;
    };
    // A queen and a rook: with the king on the second line the band's successor is the second band.
    const Case kCases[] = {
        {"CentreOrdered", "Kh1 Qa2 Rb1 ke5 pe6", true, false},
        {"CentrePlain", "Kh1 Qa2 Rb1 ke5 pe6", false, false},
        {"EdgeDistanceTwoOrdered", "Kh1 Qa1 Rb1 kc4 pc5", true, false},
        {"SecondLineOrdered", "Kh1 Qa1 Rc1 kb5 pb6", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root(c.pieces);
        p.Data().m_bKingBandStrict = 0;
        if (c.orderedLine)
            p.Node().stateFlags |= SF_LONGTASKMARGIN;
        SetHeuristics(p.Node(), SH_DONTLETKINGOUTOFBAND);
        // The answer depends on whether a successor was added, so it is left unchecked and the two
        // band bits are tested instead.
        Relax(p.Node());
        EXPECT_FALSE(p.Node().heuristics & SH_DONTLETKINGOUTOFBAND);
        EXPECT_EQ((p.Node().heuristics & SH_DONTLETKINGOUTOFBAND_TWO) != 0, c.bandTwo);
    }
}

TEST(TryRelaxSpecialHeuristics, HeuristicsWithoutAStepGoAtOnce)
{
    TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
    SetHeuristics(p.Node(), SH_KEYLINE | SH_AREKINGSNEAR);
    // Neither heuristic has a step, so one call removes both instead of taking them one by one.
    EXPECT_EQ(Relax(p.Node()), 0);
    EXPECT_EQ(p.Node().heuristics, 0u);
    EXPECT_EQ(p.Node().heuristicsKey, 0);
}

TEST(TryRelaxSpecialHeuristics, SingleStepsGoInTheirOrder)
{
    struct Case {
        const char* name;
        uint32_t set;
        uint32_t after;
        int8_t answer;
    };
    // Each row starts with the heuristic that must go first next to one that must wait. The key
    // line survives in the first row because a real step was found; the main diagonal is alone, so
    // dropping it leaves nothing and the answer is 0.
    const Case kCases[] = {
        {"SweepingRookFirst", SH_SWEEPINGWHITEROOK | SH_ZUGZWANG | SH_KEYLINE, SH_ZUGZWANG | SH_KEYLINE, 1},
        {"ZugzwangBeforeSeaSnake", SH_ZUGZWANG | SH_SEASNAKE, SH_SEASNAKE, 1},
        {"MainDiagonalLast", SH_DONTLEAVEMAINDIAGONAL, 0, 0},
        {"SingleQueenBeforeSurround", SH_SINGLEQUEENMATE | SH_ASSERTBLACKKINGSURROUNDED, SH_ASSERTBLACKKINGSURROUNDED,
            1},
        {"SkipWorstAfterQueenCheck", SH_DONTLETBLACKQUEENCHECKTWICE | SH_SKIPWORSTWHITEMOVES, SH_SKIPWORSTWHITEMOVES,
            1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
        SetHeuristics(p.Node(), c.set);
        EXPECT_EQ(Relax(p.Node()), c.answer);
        EXPECT_EQ(p.Node().heuristics, c.after);
    }
}

TEST(TryRelaxSpecialHeuristics, DroppingTheSeaSnakeSetsSafeModeUnlessTheRuleIsKept)
{
    for (const uint8_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
        p.Data().m_bSeaSnakeNoPendulumList = keep;
        p.Problem().m_bQuickModeOff = 0;
        SetHeuristics(p.Node(), SH_SEASNAKE);
        // The answer is 0 both times, since the sea snake was the whole set; only the problem's
        // flag tells the two cases apart.
        EXPECT_EQ(Relax(p.Node()), 0);
        EXPECT_EQ(p.Problem().m_bQuickModeOff.load(), keep ? 0 : 1);
    }
}

TEST(TryRelaxSpecialHeuristics, OneColourPlayTakesItsModeAlong)
{
    TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
    // Two settings share this byte. Dropping one-colour play must clear the black-fields part and
    // leave the white-captures part standing.
    p.Node().colourMode = static_cast<uint8_t>(CM_BLACKFIELDSONLY | (1 << CM_WHITECAPTURES_SHIFT));
    SetHeuristics(p.Node(), SH_ONECOLORPLAYPOSSIBLE | SH_ZUGZWANGTRIANGLES);
    EXPECT_EQ(Relax(p.Node()), 1);
    EXPECT_EQ(p.Node().heuristics, SH_ZUGZWANGTRIANGLES);
    EXPECT_EQ(p.Node().colourMode, 1 << CM_WHITECAPTURES_SHIFT);
}

TEST(TryRelaxSpecialHeuristics, TheBlockedListGoesWithTheFallbackMark)
{
    // Freed figures with the list applied in the search: the heuristic goes and the fallback is
    // marked; the next call clears the mark again.
    TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5 ra8 bb8 nc8");
    TThreadAnalysisData& data = p.Data();
    data.m_bBlockedFiguresFound = 1;
    data.m_ucBlockedBalance = 3;
    data.m_bHeuristicFallback = 1;
    data.m_bFigureUnblockActive = 1;
    SetHeuristics(p.Node(), SH_DONTLETFIGUREUNBLOCK | SH_ZUGZWANGTRIANGLES);
    EXPECT_EQ(Relax(p.Node()), 1);
    EXPECT_EQ(p.Node().heuristics, SH_ZUGZWANGTRIANGLES);
    EXPECT_EQ(data.m_bZugzwangFallback, 1);
    EXPECT_EQ(data.m_bFigureUnblockActive, 0);
    EXPECT_EQ(data.m_bFigureUnblockDynamic, 0);
    // Called only for its effect on the mark; the answer and the remaining set are not looked at.
    Relax(p.Node());
    EXPECT_EQ(data.m_bZugzwangFallback, 0);
}

TEST(TryRelaxSpecialHeuristics, EveryPreparedSampleSetEndsEmpty)
{
    TProblemMap problems;
    ReadProblemFile(std::string(BRENNACK_SAMPLE_DIR) + "/sample.cp", problems, false);
    ASSERT_FALSE(problems.empty());
    for (const auto& [number, problem] : problems) {
        SCOPED_TRACE(number);
        const TChessboard* start = problem->GetStartBoard();
        ASSERT_NE(start, nullptr);
        TestPosition p(ToFENString(*start, true),
            {.derive = Derive::SetUp, .halfMoves = static_cast<uint16_t>(problem->m_shPlies), .problem = true});
        // The position built from the FEN has a problem of its own, so the sample's heuristic
        // settings have to be carried over before the preparation reads them.
        p.Problem().m_mapHeuristicSettings = problem->m_mapHeuristicSettings;
        // One fixed move for every sample, whatever its position: the test is about emptying the
        // prepared set, not about the move list.
        TRootMoveTable table{{0, {MakeMove(Sq("a2"), Sq("a3"))}}};
        const uint16_t word = PrepareHeuristics(p.Node(), table);
        // The returned word replaces the lower half of the flags; the upper half, set up with the
        // position, has to stay.
        p.Node().stateFlags = (p.Node().stateFlags & ~SF_LOWER_HALF) | word;
        int calls = 0;
        int8_t answer = 1;
        // Both 1 and -1 mean another call is due. Some steps bring a heuristic back, so the cap of
        // 100 turns an endless exchange into a failed check instead of a hanging test.
        while (answer != 0 && calls < 100) {
            answer = Relax(p.Node());
            ++calls;
        }
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(p.Node().heuristics, 0u);
    }
}

TEST(LogRelaxationStep, WritesABeforeAndAnAfterLinePerCall)
{
    const ScratchDir folder(ScratchOptions{.workingDirectory = true});
    const LogOn on;
    const FixedLogTime time;
    TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
    p.Data().m_shThreadNumber = 3;
    p.Data().FfmType = 5;
    p.Data().m_ucFfmBaseType = 5;
    p.Data().m_ucFfmRelaxCount = 1;
    p.Data().m_bKingBandStrict = 1;
    SetHeuristics(p.Node(), SH_DONTLETKINGOUTOFBAND | SH_FINDFORCEDMATE);
    // Taken before the call, because the relaxation changes the very data this text is made from.
    const std::string before = HeuristicsText(p.Node());
    EXPECT_EQ(before, "SH_DONTLETKINGOUTOFBAND(STRICT), SH_FINDFORCEDMATE(#2)");
    Relax(p.Node());
    const std::vector<std::string> lines = FileLines(folder.File(kRelaxationLogFileName));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2024-03-05 07:08:09 BEFORE th=3 " + before);
    EXPECT_EQ(lines[1], "2024-03-05 07:08:09 AFTER  th=3 " + HeuristicsText(p.Node()));
    // The stamp and its blank take 20 characters, the padded mark 7 and the thread field 5, so the
    // heuristics text begins at index 32. Comparing from there shows that the set really changed,
    // not just the mark.
    EXPECT_NE(lines[0].substr(32), lines[1].substr(32));
}

TEST(LogRelaxationStep, WritesNothingWhenOffAndSkipsAFileItCannotOpen)
{
    const ScratchDir folder(ScratchOptions{.workingDirectory = true});
    TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
    SetHeuristics(p.Node(), SH_ZUGZWANG | SH_KEYLINE);
    Relax(p.Node());
    // No LogOn exists yet in this test, so the switch is still off and the call must not even
    // create the file.
    EXPECT_FALSE(std::filesystem::exists(folder.File(kRelaxationLogFileName)));
    // A folder in the file's place: the lines are lost, the relaxation goes on, and the lock is
    // free for the next call.
    const LogOn on;
    std::filesystem::create_directory(folder.File(kRelaxationLogFileName));
    // The first call already took the zugzwang heuristic, so only the key line is left and this
    // one empties the set.
    EXPECT_EQ(Relax(p.Node()), 0);
    SetHeuristics(p.Node(), SH_ZUGZWANG | SH_KEYLINE);
    // With the set restored the zugzwang step is taken again and the key line remains, hence 1.
    // Getting here at all shows that the failed opening did not keep the lock.
    EXPECT_EQ(Relax(p.Node()), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder.File(kRelaxationLogFileName)));
}

TEST(RelaxationLogLine, PadsTheFieldsAndTheAfterMark)
{
    std::tm local{};
    FifthOfMarch2024(local);
    EXPECT_EQ(RelaxationLogLine(local, true, 3, "SH_KEYLINE(A)"), "2024-03-05 07:08:09 BEFORE th=3 SH_KEYLINE(A)\n");
    // An empty set still leaves the blank after the thread number, and a negative number is
    // written with its sign.
    EXPECT_EQ(RelaxationLogLine(local, false, -1, ""), "2024-03-05 07:08:09 AFTER  th=-1 \n");
}

TEST(TryRelaxSpecialHeuristics, AnAlmostStrictBandTurnsIntoTheSurroundWhenAllowed)
{
    // Not allowed, the band in the middle of the board goes at its own step, without a successor.
    for (const uint8_t allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        TestPosition p = Root("Kh1 Rd1 Rd2 Bd3 ke5 pa5");
        p.Data().m_bKingBandStrict = 1;
        p.Data().m_bKingBandExceptions = 1;
        p.Data().m_bBandToSurroundedAllowed = allowed;
        // The key line keeps the set from running empty when the band goes without a successor, so
        // both rows answer 1 and differ only in the surround bit.
        SetHeuristics(p.Node(), SH_DONTLETKINGOUTOFBAND | SH_KEYLINE);
        EXPECT_EQ(Relax(p.Node()), 1);
        EXPECT_EQ(p.Node().heuristics & (SH_DONTLETKINGOUTOFBAND | SH_ASSERTBLACKKINGSURROUNDED),
            allowed ? SH_ASSERTBLACKKINGSURROUNDED : 0u);
    }
}
