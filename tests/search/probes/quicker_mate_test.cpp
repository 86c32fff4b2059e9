#include "search/probes/quicker_mate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "board/make_move.h"
#include "heuristics/heuristic_flags.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "search/analysis_nodes.h"
#include "search/brute_force_mate.h"
#include "search/position_count.h"
#include "search/probes/quicker_mate_extensions.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

using TSearch = bool (*)(TChessboard&);

// A position searched under a problem of its own, with a small temporary register, in a task of
// its half-moves. A fresh board marks the line; the limit rules of the quicker-mate search read
// that bit, so the position starts without it.
PositionOptions Searched(uint16_t halfMoves) { return {.halfMoves = halfMoves, .markedLine = false, .problem = true}; }

// White to move has no legal move at all: every pass is answered at once.
constexpr const char* kWhiteFrozen = "Ka1 Pa2 pa3 kc2";
// Ra8 mates.
constexpr const char* kMateInOne = "Kg6 Ra1 kh8";

// What every member must leave as it found it.
struct Counters {
    uint8_t nesting;
    int16_t first;
    int16_t second;
    uint64_t counted;

    static Counters Of(const TThreadAnalysisData& d)
    {
        return {d.m_ucQuickerMateNesting, d.m_ashQuickerMateBounds[0], d.m_ashQuickerMateBounds[1],
            d.m_ullCountedPositions};
    }
    bool operator==(const Counters&) const = default;
};

void ExpectSameNode(const TChessboard& a, const TChessboard& b)
{
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(TChessboard)), 0);
}

// The counters of each pass, as the search sets them around its passes.
struct PassSchedule {
    std::vector<int16_t> first, second;
    int16_t secondAfterLast;
};

PassSchedule RunSchedule(TChessboard& node, uint8_t level, int m)
{
    TThreadAnalysisData& d = *node.analysisData;
    PassSchedule s;
    const int h = node.halfMovesLeft;
    for (int i = 1; i <= std::min(h, m); i += 2) {
        BeforeQuickerMatePass(node, level, h, m, i);
        s.first.push_back(d.m_ashQuickerMateBounds[0]);
        s.second.push_back(d.m_ashQuickerMateBounds[1]);
        AfterQuickerMatePass(d, level, h, i);
    }
    s.secondAfterLast = d.m_ashQuickerMateBounds[1];
    return s;
}

struct ScheduleCase {
    const char* name;
    uint8_t level;
    uint16_t h;
    int m;
    int16_t first0, second0;
    uint8_t singleOfficer;
    uint32_t stateFlags;
    std::vector<int16_t> first, second;
};

// How gtest shows the case in failure messages.
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

const ScheduleCase kScheduleCases[] = {
    // Armed in pass 5 as (27 - 5) / 2, then one less with each pass: i + 2 * second = h.
    {"OutermostArmsSecond", 1, 27, 11, 0, 0, 0, 0, {13, 12, 11, 10, 9, 8}, {0, 0, 11, 10, 9, 8}},
    {"GlobalRegisterPositionNotArmed", 1, 27, 11, 0, 0, 0, SF_GLOBALREGISTER, {13, 12, 11, 10, 9, 8},
        {0, 0, 0, 0, 0, 0}},
    // White has a rook and a king only: one officer, Black none, so the flag does not stop it.
    {"SingleOfficerFits", 1, 27, 11, 0, 0, 1, 0, {13, 12, 11, 10, 9, 8}, {0, 0, 11, 10, 9, 8}},
    // h - i = 14 in pass 5: too short to arm.
    {"ShortNodeNotArmed", 1, 19, 11, 0, 0, 0, 0, {9, 8, 7, 6, 5, 4}, {0, 0, 0, 0, 0, 0}},
    // Limits below 7 have no pass with i + 6 = m.
    {"LimitFiveNeverArms", 1, 27, 5, 0, 0, 0, 0, {13, 12, 11}, {0, 0, 0}},
    // Nested: 3 + 5, + 4, + 3 ... the first counter keeps growing.
    {"NestedFirstGrows", 2, 11, 11, 3, 0, 0, 0, {8, 12, 15, 17, 18, 18}, {0, 0, 0, 0, 0, 0}},
    // Nested with an armed second counter: raised for each pass and lowered after it.
    {"NestedSecondPerPass", 2, 11, 5, 3, 4, 0, 0, {8, 12, 15}, {9, 8, 7}},
};

class QuickerMateSchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(QuickerMateSchedule, CountersOfEachPass)
{
    const ScheduleCase& c = GetParam();
    TestPosition p("Kh1 Rb2 kh8", Searched(c.h));
    TThreadAnalysisData& d = p.Data();
    d.m_ashQuickerMateBounds[0] = c.first0;
    d.m_ashQuickerMateBounds[1] = c.second0;
    d.m_bQuickerMateAllowed = c.singleOfficer;
    p.Node().stateFlags |= c.stateFlags;
    const PassSchedule s = RunSchedule(p.Node(), c.level, c.m);
    EXPECT_EQ(s.first, c.first);
    EXPECT_EQ(s.second, c.second);
    EXPECT_EQ(s.secondAfterLast, c.level == 1 ? c.second.back() : c.second0);
}

INSTANTIATE_TEST_SUITE_P(, QuickerMateSchedule, ::testing::ValuesIn(kScheduleCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(QuickerMateScheduleRules, SingleOfficerFlagNeedsOneOfficerAgainstNone)
{
    TestPosition p("Kh1 Rb2 Bc1 kh8", Searched(27));
    p.Data().m_bQuickerMateAllowed = 1;
    EXPECT_EQ(RunSchedule(p.Node(), 1, 11).second, (std::vector<int16_t>{0, 0, 0, 0, 0, 0}));
}

// The whole search on a node with no legal White move: the passes run and find nothing.
struct RunCase {
    const char* name;
    TSearch search;
    uint16_t h;
    bool armed;               // the flag of a mate with additional moves was cleared
    std::vector<int> probed;  // depths whose repetition-horizon entry took the node's
};

// How gtest shows the case in failure messages.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

const RunCase kRunCases[] = {
    {"Depth11Arms", LookForQuickerMateDepth11, 27, true, {1, 3, 5, 7, 9, 11}},
    {"Depth9Arms", LookForQuickerMateDepth9, 27, true, {1, 3, 5, 7, 9}},
    {"Depth5NeverArms", LookForQuickerMateDepth5, 27, false, {1, 3, 5}},
    {"ShortNodeNotArmed", LookForQuickerMateDepth11, 19, false, {1, 3, 5, 7, 9, 11}},
    {"LimitAboveNode", LookForQuickerMateDepth19, 7, false, {1, 3, 5, 7}},
    {"NoHalfMovesNoPass", LookForQuickerMateDepth1, 0, false, {}},
};

class QuickerMateRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(QuickerMateRun, FindsNothingAndRestoresEverything)
{
    const RunCase& c = GetParam();
    TestPosition p(kWhiteFrozen, Searched(c.h));
    TThreadAnalysisData& d = p.Data();
    d.m_bQuickerMateCap = 1;
    for (auto& v : d.m_ausPlyValue)
        v = 0;
    d.m_ausPlyValue[c.h + 1] = 77;
    const TChessboard before = p.Node();
    const Counters counters = Counters::Of(d);
    const uint64_t positions = p.Problem().m_ullPositionCount.load();

    EXPECT_FALSE(c.search(p.Node()));

    ExpectSameNode(p.Node(), before);
    EXPECT_EQ(Counters::Of(d), counters);
    EXPECT_GE(p.Problem().m_ullPositionCount.load(), positions);
    EXPECT_EQ(d.m_bQuickerMateCap, c.armed ? 0 : 1);
    for (int i = 1; i < c.h; i += 2)
        EXPECT_EQ(d.m_ausPlyValue[i + 1], std::find(c.probed.begin(), c.probed.end(), i) != c.probed.end() ? 77 : 0)
            << "depth " << i;
    if (c.h > 0) {
        EXPECT_EQ(d.m_pQuickerMateStartNode, &p.Node());
        EXPECT_EQ(d.m_usQuickerMateStartPly, c.h);
    }
}

INSTANTIATE_TEST_SUITE_P(, QuickerMateRun, ::testing::ValuesIn(kRunCases),
    [](const auto& test) { return std::string(test.param.name); });

// A nested search gives the caller's counters back, not zeros.
TEST(QuickerMateNested, NestedSearchRestoresTheCallersCounters)
{
    TestPosition p(kWhiteFrozen, Searched(11));
    TThreadAnalysisData& d = p.Data();
    d.m_ucQuickerMateNesting = 1;
    d.m_ashQuickerMateBounds[0] = 3;
    d.m_ashQuickerMateBounds[1] = 4;
    TChessboard* outer = &p.Node() + 1;  // any other address
    d.m_pQuickerMateStartNode = outer;
    EXPECT_FALSE(LookForQuickerMateDepth11(p.Node()));
    EXPECT_EQ(Counters::Of(d), (Counters{1, 3, 4, 0}));
    EXPECT_EQ(d.m_pQuickerMateStartNode, outer);
}

// A mate ends the search at its pass, with everything restored.
struct MateCase {
    const char* name;
    const char* pieces;
    uint16_t h;
    TSearch search;
    bool mate;
    int passes;  // passes run: the repetition-horizon entries taken over
};

// How gtest shows the case in failure messages.
void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const MateCase kMateCases[] = {
    {"MateInOneFirstPassOnly", kMateInOne, 9, LookForQuickerMateDepth9, true, 1},
    {"MateInOneLimitOne", kMateInOne, 9, LookForQuickerMateDepth1, true, 1},
    {"FrozenAllPasses", kWhiteFrozen, 9, LookForQuickerMateDepth9, false, 5},
    {"FrozenLimitThree", kWhiteFrozen, 9, LookForQuickerMateDepth3, false, 2},
};

class QuickerMateFinds : public ::testing::TestWithParam<MateCase> {};

TEST_P(QuickerMateFinds, AnswerAndRestoration)
{
    const MateCase& c = GetParam();
    TestPosition p(c.pieces, Searched(c.h));
    TThreadAnalysisData& d = p.Data();
    for (auto& v : d.m_ausPlyValue)
        v = 0;
    d.m_ausPlyValue[c.h + 1] = 77;
    const TChessboard before = p.Node();
    const Counters counters = Counters::Of(d);
    EXPECT_EQ(c.search(p.Node()), c.mate);
    ExpectSameNode(p.Node(), before);
    EXPECT_EQ(Counters::Of(d), counters);
    for (int pass = 0; pass < (c.h - 1) / 2; ++pass)
        EXPECT_EQ(d.m_ausPlyValue[2 * pass + 2], pass < c.passes ? 77 : 0) << "depth " << 2 * pass + 1;
}

INSTANTIATE_TEST_SUITE_P(, QuickerMateFinds, ::testing::ValuesIn(kMateCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IsMateWithinPlies, PicksTheLargestOddLimitNotAbove)
{
    struct Case {
        uint16_t plies;
        bool mate;
    };
    // Mate in one on a node with 9 left; 0 and 19 search nothing.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {18, true}, {19, false}};
    for (const Case& c : cases) {
        TestPosition p(kMateInOne, Searched(9));
        const Counters counters = Counters::Of(p.Data());
        EXPECT_EQ(IsMateWithinPlies(p.Node(), c.plies), c.mate) << c.plies;
        EXPECT_EQ(Counters::Of(p.Data()), counters);
    }
}

// Other threads keep counting while a search runs; the search takes back only its own share.
TEST(QuickerMatePositionCount, TakesBackOnlyThisThreadsPositions)
{
    TestPosition p(kWhiteFrozen, Searched(9));
    p.Problem().m_ullPositionCount = 1000;
    const uint64_t counted = p.Data().m_ullCountedPositions;
    CountAnalysedPosition(p.Node());
    CountAnalysedPosition(p.Node());
    p.Problem().m_ullPositionCount.fetch_add(5);  // another thread
    UncountPositionsSince(p.Node(), counted);
    EXPECT_EQ(p.Problem().m_ullPositionCount.load(), 1005u);
    EXPECT_EQ(p.Data().m_ullCountedPositions, counted);
}

TEST(QuickerMatePositionCount, OtherThreadsCountsSurviveTheExit)
{
    TestPosition p(kWhiteFrozen, Searched(27));
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> added{0};
    const uint64_t before = p.Problem().m_ullPositionCount.load();
    auto other = platform::StartOwnThread([&] {
        while (!stop.load()) {
            p.Problem().m_ullPositionCount.fetch_add(1);
            added.fetch_add(1);
        }
    });
    while (added.load() < 100)
        std::this_thread::yield();
    for (int k = 0; k < 50; ++k)
        LookForQuickerMateDepth19(p.Node());
    stop = true;
    other->Join();
    EXPECT_GE(p.Problem().m_ullPositionCount.load(), before + added.load());
}

// The limit of the adaptive member.
struct LimitCase {
    const char* name;
    const char* pieces;
    uint16_t h, task;
    uint32_t heuristics;
    uint32_t stateFlags;
    uint8_t level;
    int limit;
};

// How gtest shows the case in failure messages.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

constexpr uint32_t kBand = SH_DONTLETKINGOUTOFBAND;

const LimitCase kLimitCases[] = {
    {"LongNodeThirteen", "Kh1 Qd1 Rb2 kh8", 27, 29, kBand, 0, 1, 13},
    {"ShortNodeOneLess", "Kh1 Qd1 Rb2 kh8", 9, 11, kBand, 0, 1, 8},
    {"EmptySetElevenAtMost", "Kh1 Qd1 Rb2 kh8", 27, 29, 0, 0, 1, 11},
    {"ManyPiecesElevenAtMost", "Kh1 Qd1 Rb2 kh8", 27, 29, kBand, SF_MANYPIECES, 1, 11},
    {"TwoQueensElevenAtMost", "Kh1 Qd1 Qd2 Rb2 kh8", 27, 29, kBand, 0, 1, 11},
    {"DeepNodeNoConfinementElevenAtMost", "Kh1 Rb2 kh8", 21, 29, SH_AREKINGSNEAR, 0, 1, 11},
    // e = 13 / 2 + 3 = 9 is not at most 7: n = 7.
    {"OneColourHalfPlusThree", "Kh1 Qd1 Rb2 kh8", 21, 21, SH_ONECOLORPLAYPOSSIBLE, 0, 1, 7},
    // n = 8, e = 7: below h and at most 7.
    {"OneColourShortNode", "Kh1 Qd1 Rb2 kh8", 9, 9, SH_ONECOLORPLAYPOSSIBLE, 0, 1, 7},
    {"ZugzwangElevenAtMost", "Kh1 Qd1 Rb2 kh8", 27, 29, SH_ZUGZWANG, 0, 1, 11},
    {"ZugzwangWithBandThirteen", "Kh1 Qd1 Rb2 kh8", 27, 29, SH_ZUGZWANG | kBand, 0, 1, 13},
    {"SecondWord0200ElevenAtMost", "Kh1 Qd1 Rb2 kh8", 27, 29, kBand, 0x02000000, 1, 11},
    {"MarkedLineCandidateCap", "Kh1 Qd1 Rb2 kh8", 27, 29, kBand, SF_WHITEMARKEDLINE, 1, 5},
    {"ThreeQueensNineAtMost", "Kh1 Qd1 Qd2 Qd3 kh8", 27, 29, kBand, 0, 1, 9},
    {"SweepingRookOutermost", "Kh1 Qd1 Rb2 kh7", 11, 13, SH_SWEEPINGWHITEROOK | kBand, 0, 1, 11},
    {"SweepingRookNested", "Kh1 Qd1 Rb2 kh7", 11, 13, SH_SWEEPINGWHITEROOK | kBand, 0, 2, 10},
    {"SweepingRookKingOnFirstRank", "Kh8 Qd3 Rb2 kh1", 11, 13, SH_SWEEPINGWHITEROOK | kBand, 0, 1, 10},
};

class QuickerMateLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(QuickerMateLimit, Computed)
{
    const LimitCase& c = GetParam();
    TestPosition p(c.pieces, Searched(c.h));
    p.Node().taskHalfMoves = c.task;
    p.Node().heuristics = c.heuristics;
    p.Node().stateFlags |= c.stateFlags;
    p.Data().m_usQuickerMateMoveCap = 5;
    EXPECT_EQ(ComputeQuickerMateLimit(p.Node(), c.level), c.limit);
}

INSTANTIATE_TEST_SUITE_P(, QuickerMateLimit, ::testing::ValuesIn(kLimitCases),
    [](const auto& test) { return std::string(test.param.name); });

// White's last move took the Black queen: under a confinement heuristic the limit grows by six.
TEST(QuickerMateLimitLine, QueenCaptureDeepens)
{
    TestPosition p("Kh1 Qd1 Rb2 kh8 qd6", Searched(29));
    TChessboard* played = PlayLine(p.Node(), {"d1d6", "h8g8"});
    ASSERT_NE(played, nullptr);
    TChessboard& node = *played;
    ASSERT_EQ(node.blackQueenCount, 0);
    node.heuristics = kBand;
    EXPECT_EQ(ComputeQuickerMateLimit(node, 1), 19);
    node.heuristics = SH_AREKINGSNEAR;  // no confinement heuristic
    EXPECT_EQ(ComputeQuickerMateLimit(node, 1), 13);
}

// ... unless the queen was promoted in the line.
TEST(QuickerMateLimitLine, PromotedQueenCaptureDoesNotDeepen)
{
    TestPosition p("Kh1 Qc1 Rb2 kh8 pd2", Searched(31));
    TChessboard* played = PlayLine(p.Node(), {"h1g1", "d2d1=12", "c1d1", "h8g8"});
    ASSERT_NE(played, nullptr);
    TChessboard& node = *played;
    ASSERT_EQ(node.blackQueenCount, 0);
    ASSERT_EQ(node.halfMovesLeft, 27);
    node.heuristics = kBand;
    EXPECT_EQ(ComputeQuickerMateLimit(node, 1), 13);
}

// A new queen, one officer and another pawn on the seventh rank: two half-moves more.
TEST(QuickerMateLimitLine, PromotionRaceAddsTwo)
{
    TestPosition p("Kh1 Pb7 Pc7 kh5 ra2", Searched(13));
    TChessboard* played = PlayLine(p.Node(), {"b7b8=12", "a2a3"});
    ASSERT_NE(played, nullptr);
    TChessboard& node = *played;
    node.taskHalfMoves = node.halfMovesLeft;
    node.heuristics = kBand;
    EXPECT_EQ(ComputeQuickerMateLimit(node, 1), 10 + 2);
}

TEST(LookForQuickerMateAdaptive, InsideShortMateProbeAnswersAtOnce)
{
    TestPosition p("Kf6 Rb1 kh8", Searched(9));
    TChessboard* played = PlayLine(p.Node(), {"b1b2", "h8g8"});
    ASSERT_NE(played, nullptr);
    TChessboard& node = *played;
    p.Data().m_bShortMateProbe = 1;
    p.Data().m_bQuickerMateCap = 1;
    const Counters counters = Counters::Of(p.Data());
    EXPECT_FALSE(LookForQuickerMateAdaptive(node));
    EXPECT_EQ(Counters::Of(p.Data()), counters);
    EXPECT_EQ(p.Data().m_bQuickerMateCap, 1);
}

TEST(LookForQuickerMateAdaptive, FindsAShortMateAndRestores)
{
    // After Rb1-a1 Kh8-g8, nine half-moves left (limit 8): Ra8 mates.
    TestPosition p("Kg6 Rb1 kh8", Searched(11));
    TChessboard* played = PlayLine(p.Node(), {"b1a1", "h8g8"});
    ASSERT_NE(played, nullptr);
    TChessboard& node = *played;
    node.heuristics = kBand;
    ASSERT_EQ(ComputeQuickerMateLimit(node, 1), 8);
    const TChessboard before = node;
    const Counters counters = Counters::Of(p.Data());
    EXPECT_TRUE(LookForQuickerMateAdaptive(node));
    ExpectSameNode(node, before);
    EXPECT_EQ(Counters::Of(p.Data()), counters);
}

// Random small positions: a quicker mate found is a real mate within min(h, limit), so none is
// found beyond it; and it is found when the node itself finds a mate at one of the depths.
bool NodeMatesWithin(TChessboard& node, int m)
{
    const uint16_t h = node.halfMovesLeft;
    bool mate = false;
    for (int i = 1; i <= m && !mate; i += 2) {
        node.halfMovesLeft = static_cast<uint16_t>(i);
        mate = AnalyzeWhiteToMove(node, true) > 0;
    }
    node.halfMovesLeft = h;
    return mate;
}

TEST(QuickerMateDifferential, FoundMatesAreRealAndWithinTheLimit)
{
    struct Member {
        TSearch search;
        int limit;
        uint16_t h;
    };
    const Member members[] = {{LookForQuickerMateDepth1, 1, 7}, {LookForQuickerMateDepth3, 3, 7},
        {LookForQuickerMateDepth19, 19, 3}};
    TChessProblem problem;
    int found = 0;
    for (const Member& member : members) {
        ForRandomMatePositions(20261217u + member.limit, 25, [&](TChessboard& node, int index) {
            node.halfMovesLeft = node.taskHalfMoves = member.h;
            node.problem = &problem;
            const TChessboard before = node;
            const Counters counters = Counters::Of(*node.analysisData);
            const bool mate = member.search(node);
            ExpectSameNode(node, before);
            EXPECT_EQ(Counters::Of(*node.analysisData), counters);
            const int m = std::min<int>(member.h, member.limit);
            if (mate) {
                EXPECT_TRUE(BruteWhiteMates(node, m)) << "limit " << member.limit << " position " << index;
            }
            EXPECT_EQ(mate, NodeMatesWithin(node, m)) << "limit " << member.limit << " position " << index;
            found += mate;
        });
    }
    EXPECT_GT(found, 0);
}

TEST(QuickerMateProbe, ShortNodesAnswerFalse)
{
    // Re1-e8 mates at once; it qualifies from eleven half-moves on. Re1-e7 is not safe there.
    struct Case {
        uint16_t h;
        bool mate;
    };
    for (const Case c : {Case{10, false}, Case{11, true}}) {
        TestPosition p("Kg1 Re1 kh8 pg7 ph7 nc6", Searched(c.h));
        const TChessboard before = p.Node();
        EXPECT_EQ(QuickerMateProbe(p.Node()), c.mate) << c.h;
        ExpectSameNode(p.Node(), before);
    }
}

// The capture step of the extensions: a capture that mates at once forces the mate, unless the
// captured piece stood undefended where it stands since the root.
TEST(QuickerMateExtensions, CaptureStep)
{
    {
        TestPosition p("Kg1 Ra1 kh8 pg7 ph7 rb8", Searched(21));
        TChessboard* played = PlayLine(p.Node(), {"g1f1", "b8a8"});
        ASSERT_NE(played, nullptr);
        TChessboard& node = *played;
        const TChessboard before = node;
        EXPECT_TRUE(TryQuickerMateExtensions(node, 13));
        ExpectSameNode(node, before);
        EXPECT_FALSE(TryQuickerMateExtensions(node, 11));  // only the promotion step
        EXPECT_FALSE(TryQuickerMateExtensions(node, 15));
    }
    {
        TestPosition p("Kg1 Ra1 kh8 pg7 ph7 ra8", Searched(19));
        EXPECT_FALSE(TryQuickerMateExtensions(p.Node(), 13));
    }
}

// The promotion step: e8=Q mates; it needs 23 half-moves, at most two White officers and more
// than seven men, and runs whatever the limit up to 13.
TEST(QuickerMateExtensions, PromotionStep)
{
    struct Case {
        const char* pieces;
        uint16_t h;
        int m;
        bool mate;
    };
    const Case cases[] = {
        {"Kc1 Pe7 Pa2 Pb2 kh8 pg7 ph7 pa7", 23, 11, true}, {"Kc1 Pe7 Pa2 Pb2 kh8 pg7 ph7 pa7", 21, 11, false},
        {"Kc1 Pe7 Pa2 Pb2 kh8 pg7 ph7 pa7", 23, 15, false},
        {"Kc1 Pe7 Pa2 kh8 pg7 ph7 pa7", 23, 11, false},                  // seven men
        {"Kc1 Pe7 Pa2 Pb2 Na1 Bb1 Ra3 kh8 pg7 ph7 pa7", 23, 11, false},  // three officers
    };
    for (const Case& c : cases) {
        TestPosition p(c.pieces, Searched(c.h));
        EXPECT_EQ(TryQuickerMateExtensions(p.Node(), c.m), c.mate) << c.pieces << " h " << c.h << " m " << c.m;
    }
}

TEST(ForcesQuickerMateByMove, MateStalemateAndIllegal)
{
    struct Case {
        const char* pieces;
        const char* from;
        const char* to;
        bool forces;
    };
    const Case cases[] = {
        {"Kg6 Ra1 kh8", "a1", "a8", true},   // mate
        {"Kg6 Ra1 kh8", "a1", "a2", true},   // Kg8 Ra8 mate
        {"Kg6 Ra1 kh8", "g6", "f6", false},  // Kg8 and the king escapes
        {"Kf7 Qa6 kh8", "a6", "g6", false},  // stalemate
        {"Kg6 Ra1 kh8", "g6", "g7", false},  // illegal
    };
    for (const Case& c : cases) {
        TestPosition p(c.pieces, Searched(3));
        EXPECT_EQ(ForcesQuickerMateByMove(p.Node(), MakeMove(Sq(c.from), Sq(c.to))), c.forces)
            << c.pieces << " " << c.from << c.to;
    }
}

}  // namespace

namespace {

// Each pass i copies the node's repetition-horizon entry to entry i + 1; later passes may clear
// the entries of earlier ones, so only the deepest pass's entry is sure to hold the mark.
constexpr uint16_t kHorizonMark = 0x5a5a;

// The deepest pass a search ran on a frozen node with 21 half-moves left: the highest odd i whose
// entry i + 1 holds the mark; 0 when none does.
int DeepestPass(bool (*search)(TChessboard&))
{
    TestPosition p(kWhiteFrozen, Searched(21));
    uint16_t* entries = p.Data().m_ausPlyValue;
    for (int i = 1; i <= 21; ++i)
        entries[i] = 0;
    entries[22] = kHorizonMark;
    search(p.Node());
    for (int i = 19; i >= 1; i -= 2)
        if (entries[i + 1] == kHorizonMark)
            return i;
    return 0;
}

}  // namespace

TEST(IsMateWithinPlies, SearchesTheDepthOfTheLargestOddLimitNotAbove)
{
    struct Case {
        uint16_t plies;
        int deepest;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {17, 17}, {18, 17}, {19, 0}, {600, 0}};
    for (const Case& c : cases) {
        static uint16_t plies;
        plies = c.plies;
        EXPECT_EQ(DeepestPass([](TChessboard& n) { return IsMateWithinPlies(n, plies); }), c.deepest) << c.plies;
    }
}

TEST(IsMateWithinPlies, TwoPliesDoNotFindAMateInTwo)
{
    // A mate in two moves (three half-moves), none in one.
    constexpr const char* kMateInTwo = "Kf6 Rb1 kh8";
    for (const auto& [plies, mate] : {std::pair{2, false}, std::pair{3, true}, std::pair{18, true}}) {
        TestPosition p(kMateInTwo, Searched(9));
        EXPECT_EQ(IsMateWithinPlies(p.Node(), static_cast<uint16_t>(plies)), mate) << plies;
    }
}

TEST(LookForMateAtDepth9, SearchesOnlyItsDeepestDepth)
{
    EXPECT_EQ(DeepestPass(LookForMateAtDepth9), 9);
    EXPECT_EQ(DeepestPass(LookForQuickerMateDepth9), 9);

    // With fewer half-moves than the cap, the node's own count.
    TestPosition p(kWhiteFrozen, Searched(5));
    uint16_t* entries = p.Data().m_ausPlyValue;
    entries[2] = entries[4] = entries[6] = 0;
    entries[6] = kHorizonMark;
    const Counters counters = Counters::Of(p.Data());
    const TChessboard before = p.Node();
    EXPECT_FALSE(LookForMateAtDepth9(p.Node()));
    EXPECT_EQ(entries[6], kHorizonMark);
    EXPECT_EQ(entries[2], 0);  // no pass at depth 1 or 3
    EXPECT_EQ(entries[4], 0);
    EXPECT_EQ(Counters::Of(p.Data()), counters);
    ExpectSameNode(p.Node(), before);

    // The family's member with the same cap runs every depth.
    EXPECT_FALSE(LookForQuickerMateDepth9(p.Node()));
    EXPECT_EQ(entries[2], kHorizonMark);
    EXPECT_EQ(entries[4], kHorizonMark);
}

TEST(LookForMateAtDepth9, FindsTheMateAtItsDepth)
{
    TestPosition p(kMateInOne, Searched(9));
    EXPECT_TRUE(LookForMateAtDepth9(p.Node()));
}
