/*
 * Checks the heuristic trials without running a real search: a scripted probe takes the search's
 * place, logs the state of the node it is given and answers by a fixed rule. An answer of 0 means
 * no mate was found and lets a trial pass, while 1 makes it fail. A typical test builds a
 * position, installs the probe, runs a trial, then compares the log with the expected set, depth
 * and flags. Several also compare snapshots taken before and after, because a trial changes the
 * node only for the length of its probe. The rule and the log are static, so one scripted probe
 * may be alive at a time.
 */
#include "heuristics/setup/heuristic_trials.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// What the scripted probe saw on one call.
struct ProbeCall {
    uint16_t toPlies;
    uint32_t set;
    // The key is logged beside the set so that a test can check that the two were changed together
    // before the probe ran.
    int32_t key;
    uint8_t colourMode;
    uint8_t trackedCount;
    // Taken from slot 0 of the node's own list, not from the copy in the analysis data.
    uint8_t firstTracked;
    uint8_t otherHeavy;
    uint8_t strict;
    uint8_t almostStrict;
};

// The probe of the trials, scripted: it records each call and answers by the rule installed.
class ScriptedProbe {
public:
    using Rule = uint8_t (*)(const TChessboard& node);
    // Installing the probe returns the one it replaces, which is kept for the destructor. The log
    // is cleared here, so call counts start from zero for each instance, even inside one test.
    explicit ScriptedProbe(Rule rule) : m_previous(SetTrialProbe(&Probe))
    {
        s_rule = rule;
        s_calls.clear();
    }
    // Puts back the former probe even when a failed ASSERT leaves the test early. The log and the
    // rule are left as they are until the next constructor resets them.
    ~ScriptedProbe() { SetTrialProbe(m_previous); }
    ScriptedProbe(const ScriptedProbe&) = delete;
    ScriptedProbe& operator=(const ScriptedProbe&) = delete;

    // Returns a reference to the live log, so a reference taken once also shows calls made later.
    static const std::vector<ProbeCall>& Calls() { return s_calls; }

private:
    static uint8_t Probe(TChessboard& node, uint16_t fromPlies, uint16_t toPlies, uint8_t flag)
    {
        // Every trial is expected to search from ply 2 with flag 1; only the upper depth varies.
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_EQ(fromPlies, 2);
        EXPECT_EQ(flag, 1);
        const TThreadAnalysisData& data = *node.analysisData;
        // The values are matched to ProbeCall's fields by position, so both orders must change
        // together. The entry is stored before the rule runs, so a rule that throws still leaves
        // its call in the log.
        s_calls.push_back({toPlies, node.heuristics, node.heuristicsKey, node.colourMode, data.m_ucTrackedFigureCount,
            node.blockedFigures[0], data.m_ucRookQueenBlockAux, data.m_bKingBandStrict, data.m_bKingBandExceptions});
        return s_rule(node);
    }

    // Static because the probe is installed as a plain function, which has no object to read the
    // rule from.
    static inline Rule s_rule = nullptr;
    static inline std::vector<ProbeCall> s_calls;
    TTrialProbe m_previous;
};

uint8_t NothingFound(const TChessboard&) { return 0; }
uint8_t MateFound(const TChessboard&) { return 1; }
uint8_t Throws(const TChessboard&) { throw std::runtime_error("probe failed"); }

// A node's state that every trial must leave as it was.
struct NodeState {
    // Copies of the values, not references, so the snapshot stays fixed while a trial alters the
    // node and its analysis data.
    uint32_t set;
    int32_t key;
    uint8_t colourMode;
    uint8_t nodeList[8];
    uint8_t dataList[8];
    uint8_t count;
    uint8_t otherHeavy;
    uint8_t strict;
    uint8_t almostStrict;

    explicit NodeState(const TChessboard& node)
        : set(node.heuristics), key(node.heuristicsKey), colourMode(node.colourMode),
          count(node.analysisData->m_ucTrackedFigureCount), otherHeavy(node.analysisData->m_ucRookQueenBlockAux),
          strict(node.analysisData->m_bKingBandStrict), almostStrict(node.analysisData->m_bKingBandExceptions)
    {
        // All eight slots are copied whatever the count is, so a stray write behind the last
        // tracked figure is noticed too.
        std::memcpy(nodeList, node.blockedFigures, 8);
        std::memcpy(dataList, node.analysisData->m_aucTrackedFigureSquares, 8);
    }
    // The figures' origins and m_ucTrialDepth are not part of the comparison; the depth is
    // expected to change when a trial runs.
    bool operator==(const NodeState& o) const
    {
        return set == o.set && key == o.key && colourMode == o.colourMode && count == o.count &&
            otherHeavy == o.otherHeavy && strict == o.strict && almostStrict == o.almostStrict &&
            std::memcmp(nodeList, o.nodeList, 8) == 0 && std::memcmp(dataList, o.dataList, 8) == 0;
    }
};

// Lists the figures on the squares as tracked, in order, with their origins.
void Track(TestPosition& p, std::initializer_list<const char*> squares)
{
    // Takes at most eight squares, the length of the lists. The count is overwritten, but slots
    // behind the last given square keep what they held.
    TThreadAnalysisData& data = p.Data();
    uint8_t i = 0;
    for (const char* s : squares) {
        // The node and the analysis data each hold the list, and both must name the same square in
        // the same slot.
        p.Node().blockedFigures[i] = data.m_aucTrackedFigureSquares[i] = Sq(s);
        data.m_aucTrackedFigureInfo[i] = Sq(s);
        ++i;
    }
    data.m_ucTrackedFigureCount = i;
    p.Node().heuristics |= SH_DONTLETFIGUREUNBLOCK;
    // Computed last, from the node as it stands once the list and the flag are in place; computed
    // earlier it could belong to the former state.
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
}

}  // namespace

TEST(ProbeHeuristicSetForMate, ADeeperCacheEntryAnswersAndADeeperProbeOverwritesIt)
{
    // Upper-case letters are White's figures and lower-case ones Black's.
    TestPosition p("Ka1 Rb2 kh8 ph7", {.halfMoves = 21});
    TChessboard& node = p.Node();
    HeuristicTrialCache cache;
    // An entry is found by the heuristic set and its key together; the depth is stored in the
    // entry and is not part of the lookup.
    const std::pair<uint32_t, uint32_t> key{node.heuristics, static_cast<uint32_t>(node.heuristicsKey)};
    {
        ScriptedProbe probe(&NothingFound);
        EXPECT_TRUE(ProbeHeuristicSetForMate(node, &cache, 6));
        ASSERT_EQ(probe.Calls().size(), 1u);
        EXPECT_EQ(cache[key].result, 0);
        EXPECT_EQ(cache[key].depth, 6);
    }
    {
        // The cache says "nothing found" at 6: the probe, which would find a mate, is not run.
        ScriptedProbe probe(&MateFound);
        // The entry has depth 6, so requests for 4 and for 6 are both covered by it. The request
        // for 8 below is deeper than the entry and has to probe.
        EXPECT_TRUE(ProbeHeuristicSetForMate(node, &cache, 4));
        EXPECT_TRUE(ProbeHeuristicSetForMate(node, &cache, 6));
        EXPECT_TRUE(probe.Calls().empty());
        EXPECT_EQ(p.Data().m_ucTrialDepth, 6);
        EXPECT_FALSE(ProbeHeuristicSetForMate(node, &cache, 8));
        ASSERT_EQ(probe.Calls().size(), 1u);
        EXPECT_EQ(probe.Calls()[0].toPlies, 8);
        EXPECT_EQ(cache[key].result, 1);
        EXPECT_EQ(cache[key].depth, 8);
        EXPECT_EQ(p.Data().m_ucTrialDepth, 8);
        // Without a cache every request probes.
        EXPECT_FALSE(ProbeHeuristicSetForMate(node, nullptr, 4));
        EXPECT_EQ(probe.Calls().size(), 2u);
    }
    // The result at depth 8 replaced the one at depth 6 under the same key, and the call without a
    // cache added nothing.
    EXPECT_EQ(cache.size(), 1u);
}

TEST(ProbeHeuristicSetForMate, ACacheEntryServesOnlyItsOwnSetAndKey)
{
    TestPosition p("Ka1 Rb2 kh8 ph7", {.halfMoves = 21});
    HeuristicTrialCache cache;
    ScriptedProbe probe(&NothingFound);
    ProbeHeuristicSetForMate(p.Node(), &cache, 6);
    // Set and key change while the depth stays 6, so only the different lookup key can cause the
    // second probe.
    p.Node().heuristics = SH_DONTLETKINGOUTOFBAND;
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
    ProbeHeuristicSetForMate(p.Node(), &cache, 6);
    EXPECT_EQ(probe.Calls().size(), 2u);
    EXPECT_EQ(cache.size(), 2u);
}

TEST(HasAdvancedPawns, CountsWhitePawnsFromB6AndBlackPawnsUpToH2)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool advanced;
    };
    // The limit runs by square, not by rank: a6 and b6 share a rank, yet only b6 counts, and for
    // Black h2 counts while the next square, a3, does not. One pawn short of its limit is enough
    // for false, as the a3 row shows, where White's b6 pawn qualifies. The last two rows differ by
    // one knight: leaving out the kings, eight figures are too many and seven are not.
    const Case kCases[] = {
        {"WhitePawnOnA6", "Ka1 Pa6 kh8 ph2", false},
        {"WhitePawnOnB6", "Ka1 Pb6 kh8 ph2", true},
        {"BlackPawnOnA3", "Ka1 Pb6 kh8 pa3", false},
        {"TwoWhitePawns", "Ka1 Pb6 Ph7 kh8", true},
        {"EightPieces", "Ka1 Pb6 Bb1 Bc1 Nd1 Ne1 kh8 ph2 nf8 ng8", false},
        {"SevenPieces", "Ka1 Pb6 Bb1 Bc1 Nd1 kh8 ph2 nf8 ng8", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        EXPECT_EQ(HasAdvancedPawns(p.Node()), c.advanced);
    }
}

TEST(ChooseTrialDepth, FollowsTheFirstRuleThatApplies)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint8_t depth;
    };
    // Several rows differ in one thing only. The first two have the same figures, and going from
    // 23 to 25 half-moves raises the depth from 4 to 6. The last two differ only on b1, where a
    // queen in place of a rook lowers the depth from 6 to 4.
    const Case kCases[] = {
        {"AdvancedPawnsShort", "Ka1 Pb6 kh8 ph2", 23, 4},
        {"AdvancedPawnsLong", "Ka1 Pb6 kh8 ph2", 25, 6},
        // The a6 pawn is not advanced: rule f.
        {"PawnOnA6", "Ka1 Pa6 kh8 ph2", 23, 6},
        {"FewWhiteOfficersLong", "Ka1 Nb1 kh8", 25, 10},
        {"ShortTask", "Ka1 Qb1 kh8", 21, 4},
        {"NoWhiteQueenNoBlackOfficer", "Ka1 Rb1 Rc1 Rd1 kh8", 23, 6},
        {"WhiteQueen", "Ka1 Qb1 Rc1 Rd1 kh8", 23, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves});
        EXPECT_EQ(ChooseTrialDepth(p.Node()), c.depth);
        ScriptedProbe probe(&NothingFound);
        // A requested depth of 0 leaves the choice to the rules, so the probe must see the same
        // depth that ChooseTrialDepth returned. No cache is passed, so the probe is sure to run.
        ProbeHeuristicSetForMate(p.Node(), nullptr, 0);
        ASSERT_EQ(probe.Calls().size(), 1u);
        EXPECT_EQ(probe.Calls()[0].toPlies, c.depth);
    }
}

TEST(TrialHeuristicSet, ProbesUnderTheTrialSetAndPutsTheNodeBack)
{
    struct Case {
        const char* name;
        uint32_t set;
        uint16_t task;  // the root's half-moves are 9
        uint32_t seen;  // the set the probe sees
    };
    // The node starts with SH_KEYWHITEFIGURE and SH_ONECOLORPLAYPOSSIBLE. The trial's set replaces
    // both, except that the key figure survives when the set holds SH_DONTLETKINGOUTOFBAND.
    // SH_DONTLETKINGOUTOFBAND_TWO does not have that effect, and SH_ONECOLORPLAYPOSSIBLE is gone
    // in every row.
    const Case kCases[] = {
        {"KeyFigureKeptWithTheBandBelowTheRoot", SH_DONTLETKINGOUTOFBAND, 11,
            SH_DONTLETKINGOUTOFBAND | SH_KEYWHITEFIGURE},
        {"KeyFigureKeptWithTheBandAtTheRoot", SH_DONTLETKINGOUTOFBAND, 9, SH_DONTLETKINGOUTOFBAND | SH_KEYWHITEFIGURE},
        {"KeyFigureDroppedWithoutTheBand", SH_DONTLETKINGOUTOFBAND_TWO, 11, SH_DONTLETKINGOUTOFBAND_TWO},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Re1 ne5 ke8", {.halfMoves = 9, .task = c.task});
        TChessboard& node = p.Node();
        node.heuristics = SH_KEYWHITEFIGURE | SH_ONECOLORPLAYPOSSIBLE;
        // Two colour bits are set so that the test can tell them apart: the bishop bit must be
        // gone while the probe runs, and the captures bit must remain.
        node.colourMode = CM_SEPARATEDBLACKBISHOP | CM_WHITECAPTURES_MASK;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        const NodeState before(node);
        // Runs the trial once passing and once failing, since the node must be put back on both
        // paths.
        for (auto rule : {&NothingFound, &MateFound}) {
            ScriptedProbe probe(rule);
            EXPECT_EQ(TrialHeuristicSet(node, c.set, nullptr, 6), rule == &NothingFound);
            ASSERT_EQ(probe.Calls().size(), 1u);
            const ProbeCall& seen = probe.Calls()[0];
            EXPECT_EQ(seen.set, c.seen);
            EXPECT_EQ(seen.colourMode, CM_WHITECAPTURES_MASK);
            // The node is already restored here, so the state seen by the probe is rebuilt on a
            // copy to work out which key belonged to it.
            TChessboard copy = node;
            copy.heuristics = seen.set;
            copy.colourMode = seen.colourMode;
            EXPECT_EQ(seen.key, ComputeHeuristicsKey(copy));
            EXPECT_TRUE(NodeState(node) == before);
        }
    }
}

TEST(TrialHeuristicSet, PutsTheNodeBackWhenTheProbeThrows)
{
    TestPosition p("Ka1 Re1 ne5 ke8 rh8 bg8", {.halfMoves = 9});
    // Two figures are tracked so that index 1 is valid for the single-figure trial below.
    Track(p, {"h8", "g8"});
    p.Node().colourMode = CM_WHITEFIELDSONLY;
    const NodeState before(p.Node());
    ScriptedProbe probe(&Throws);
    EXPECT_THROW(TrialHeuristicSet(p.Node(), SH_DONTLETKINGOUTOFBAND, nullptr, 4), std::runtime_error);
    EXPECT_THROW(TrialBandStrictness(p.Node(), 0, 1, 1, nullptr), std::runtime_error);
    EXPECT_THROW(TrialSingleTrackedFigure(p.Node(), 1, 0, nullptr), std::runtime_error);
    // One comparison covers all three trials: each started from what the one before it left, and
    // none of them returned normally.
    EXPECT_TRUE(NodeState(p.Node()) == before);
}

TEST(TrialHeuristicSetTwoStep, AnswersByTheUnionThenTheSecondSetAlone)
{
    // The probe finds a mate when the set holds `failing`.
    static uint32_t failing = 0;
    // Without captures the lambda converts to the plain function pointer that ScriptedProbe takes.
    // That is why `failing` is a static variable, set anew before each case.
    auto rule = [](const TChessboard& node) -> uint8_t { return (node.heuristics & failing) != 0 ? 1 : 0; };
    struct Case {
        const char* name;
        uint32_t b;
        uint32_t failing;
        uint8_t answer;
        size_t probes;
    };
    const uint32_t a = SH_DONTLETKINGOUTOFBAND;
    // The first probe sees a and b together. If it passes, the answer is 1 after one probe. If it
    // fails and b is empty, the answer is 0 with no second probe. Otherwise b is probed alone:
    // with a failing, KEYFIELD passes by itself and gives 0 after two probes; with KEYFIELD
    // failing, both probes fail and give kTrialBothFail. An answer of 0 therefore has two causes,
    // which only the probe count separates.
    const Case kCases[] = {
        {"UnionPasses", SH_KEYFIELD, 0, 1, 1},
        {"EmptySecondSetFailsAsZero", 0, a, 0, 1},
        {"SecondSetAlonePasses", SH_KEYFIELD, a, 0, 2},
        {"BothFail", SH_KEYFIELD, SH_KEYFIELD, kTrialBothFail, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Rb2 kh8 ph7", {.halfMoves = 25});
        failing = c.failing;
        ScriptedProbe probe(rule);
        EXPECT_EQ(TrialHeuristicSetTwoStep(p.Node(), a, c.b, nullptr), c.answer);
        ASSERT_EQ(probe.Calls().size(), c.probes);
        // The second set is probed at the depth the first run chose.
        EXPECT_EQ(probe.Calls().back().toPlies, probe.Calls().front().toPlies);
    }
    // Even when every probe fails, an empty second set answers 0.
    TestPosition p("Ka1 Rb2 kh8 ph7", {.halfMoves = 25});
    ScriptedProbe probe(&MateFound);
    EXPECT_EQ(TrialHeuristicSetTwoStep(p.Node(), a, 0, nullptr), 0);
}

TEST(TrialBandStrictness, ProbesUnderTheGivenFlagsAndPutsThemBack)
{
    TestPosition p("Ka1 Rb2 kh8 ph7", {.halfMoves = 25});
    TChessboard& node = p.Node();
    // Both flags start at 0 and each trial below sets at least one of them to 1, so a flag that
    // was not put back would show in the final comparison.
    p.Data().m_bKingBandStrict = 0;
    p.Data().m_bKingBandExceptions = 0;
    const NodeState before(node);
    ScriptedProbe probe(&NothingFound);

    EXPECT_TRUE(TrialBandStrictness(node, 1, 0, 1, nullptr));
    EXPECT_TRUE(TrialStrictBandAtDepthSix(node, nullptr));
    // kTrialUnknown makes the first cached call probe and store its answer in `result`. The second
    // call reads the stored 1 and does not probe.
    uint8_t result = kTrialUnknown;
    EXPECT_TRUE(TrialBandStrictnessCached(node, 0, 1, result, nullptr));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(TrialBandStrictnessCached(node, 0, 1, result, nullptr));
    // A stored 0 is a known failure, so the call returns false at once, although the scripted
    // probe would have let it pass.
    uint8_t failed = 0;
    EXPECT_FALSE(TrialBandHeuristicCached(node, 7, failed, nullptr));
    uint8_t band = kTrialUnknown;
    EXPECT_TRUE(TrialBandHeuristicCached(node, 7, band, nullptr));
    EXPECT_EQ(band, 1);

    const auto& calls = probe.Calls();
    // Six calls give four probes: the repeated strictness trial and the one with a stored failure
    // add none. calls[3] therefore belongs to the last call, the one with `band` unknown.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].set, SH_DONTLETKINGOUTOFBAND | SH_DONTLETPROMOTEDQUEENMOVE);
    EXPECT_EQ(calls[0].strict, 1);
    EXPECT_EQ(calls[0].almostStrict, 0);
    EXPECT_EQ(calls[1].set, SH_DONTLETKINGOUTOFBAND);
    EXPECT_EQ(calls[1].toPlies, 6);
    EXPECT_EQ(calls[1].strict, 1);
    EXPECT_EQ(calls[1].almostStrict, 1);
    EXPECT_EQ(calls[2].set, SH_DONTLETKINGOUTOFBAND);
    EXPECT_EQ(calls[2].strict, 0);
    EXPECT_EQ(calls[2].almostStrict, 1);
    EXPECT_EQ(calls[3].set, SH_DONTLETKINGOUTOFBAND_TWO);
    EXPECT_TRUE(NodeState(node) == before);
}

TEST(TrialSingleTrackedFigure, ListsOnlyTheFigureAndCountsTheOtherHeavyOnes)
{
    TestPosition p("Ka1 Rb2 kh8 rh7 qg8 nf8", {.halfMoves = 25});
    // The knight stands between the two heavy figures in the list, so the count has to take in
    // slots on both sides of index 1.
    Track(p, {"h7", "f8", "g8"});
    const NodeState before(p.Node());
    ScriptedProbe probe(&NothingFound);
    EXPECT_TRUE(TrialSingleTrackedFigure(p.Node(), 1, SH_DONTLETKINGOUTOFBAND, nullptr));
    ASSERT_EQ(probe.Calls().size(), 1u);
    const ProbeCall& seen = probe.Calls()[0];
    EXPECT_EQ(seen.trackedCount, 1);
    EXPECT_EQ(SquareName(seen.firstTracked), "f8");
    EXPECT_EQ(seen.otherHeavy, 2);  // the rook and the queen
    // The caller passes only the band; the trial itself adds SH_DONTLETFIGUREUNBLOCK for the
    // figure it lists.
    EXPECT_EQ(seen.set, SH_DONTLETKINGOUTOFBAND | SH_DONTLETFIGUREUNBLOCK);
    EXPECT_TRUE(NodeState(p.Node()) == before);
}

TEST(PruneTrackedFigures, RemovesTheFiguresWhoseTrialsFail)
{
    // A trial fails when the figure listed alone stands on a square in `failing`.
    static std::vector<Square> failing;
    // Slot 0 is enough to tell which figure is on trial, because a single-figure trial lists that
    // figure alone.
    auto rule = [](const TChessboard& node) -> uint8_t {
        for (Square s : failing)
            if (node.blockedFigures[0] == s)
                return 1;
        return 0;
    };
    {
        SCOPED_TRACE("AllFail");
        TestPosition p("Ka1 Rb2 kh8 rh7 bg8 nf8", {.halfMoves = 25});
        Track(p, {"h7", "g8", "f8"});
        failing = {Sq("h7"), Sq("g8"), Sq("f8")};
        ScriptedProbe probe(rule);
        // The return value is the number of figures removed, not the number left.
        EXPECT_EQ(PruneTrackedFigures(p.Node(), kAllTrackedFigures, nullptr), 3);
        EXPECT_EQ(probe.Calls().size(), 3u);
        EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 0);
        // With the list empty the flag goes as well, and the key must be recomputed to match the
        // changed node.
        EXPECT_EQ(p.Node().heuristics & SH_DONTLETFIGUREUNBLOCK, 0u);
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(p.Node().blockedFigures[i], kNoSquare);
            EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[i], kNoSquare);
        }
        // The origins stay.
        EXPECT_EQ(SquareName(p.Data().m_aucTrackedFigureInfo[0]), "h7");
        EXPECT_EQ(SquareName(p.Data().m_aucTrackedFigureInfo[2]), "f8");
    }
    {
        SCOPED_TRACE("MiddleOnePasses");
        TestPosition p("Ka1 Rb2 kh8 rh7 bg8 nf8", {.halfMoves = 25});
        Track(p, {"h7", "g8", "f8"});
        failing = {Sq("h7"), Sq("f8")};
        ScriptedProbe probe(rule);
        EXPECT_EQ(PruneTrackedFigures(p.Node(), kAllTrackedFigures, nullptr), 2);
        EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 1);
        // The bishop moves from slot 1 to slot 0 in both lists. The flag stays set because one
        // figure is still tracked.
        EXPECT_EQ(SquareName(p.Node().blockedFigures[0]), "g8");
        EXPECT_EQ(SquareName(p.Data().m_aucTrackedFigureSquares[0]), "g8");
        EXPECT_EQ(p.Node().blockedFigures[1], kNoSquare);
        EXPECT_NE(p.Node().heuristics & SH_DONTLETFIGUREUNBLOCK, 0u);
    }
    {
        SCOPED_TRACE("OneIndex");
        TestPosition p("Ka1 Rb2 kh8 rh7 bg8 nf8", {.halfMoves = 25});
        Track(p, {"h7", "g8", "f8"});
        failing = {Sq("h7"), Sq("g8"), Sq("f8")};
        ScriptedProbe probe(rule);
        // An index limits the pruning to that one figure. The rook and the knight would fail too,
        // but they are not tried, and f8 closes up from slot 2 to slot 1.
        EXPECT_EQ(PruneTrackedFigures(p.Node(), 1, nullptr), 1);
        EXPECT_EQ(probe.Calls().size(), 1u);
        EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 2);
        EXPECT_EQ(SquareName(p.Node().blockedFigures[1]), "f8");
    }
    {
        SCOPED_TRACE("NothingTracked");
        TestPosition p("Ka1 Rb2 kh8", {.halfMoves = 25});
        ScriptedProbe probe(&MateFound);
        // The probe would fail any figure, so a result of 0 with an empty log shows that the
        // pruning stops before the first trial.
        EXPECT_EQ(PruneTrackedFigures(p.Node(), kAllTrackedFigures, nullptr), 0);
        EXPECT_TRUE(probe.Calls().empty());
    }
}

TEST(PruneTrackedFigures, DropsAPassingLoneBandRookTheBandHoldsAnyway)
{
    // Two tracked officers, all of Black's; the rook is the band's only figure and the strict band
    // is set. The king on h8 has g8 and g7 as flights, both inside b-g and 2-7 only for g7, so the
    // rook goes only when the king has no flight outside the inner squares.
    TestPosition p("Kc1 Rb2 kh8 ra8 nb8 ph7", {.halfMoves = 25});
    Track(p, {"a8", "b8"});
    p.Node().heuristics |= SH_DONTLETKINGOUTOFBAND;
    p.Data().m_bKingBandStrict = 1;
    p.Data().m_BandFigureSquares.Add(Sq("a8"));
    // This probe passes every trial and serves both positions, so a figure can be removed only by
    // the band rule, not by a failed trial.
    ScriptedProbe probe(&NothingFound);
    EXPECT_EQ(PruneTrackedFigures(p.Node(), kAllTrackedFigures, nullptr), 0);

    // With g8 covered, the king's only flight is g7, an inner square: the rook is dropped.
    TestPosition held("Kc1 Rb2 Bc4 kh8 ra8 nb8 ph7", {.halfMoves = 25});
    Track(held, {"a8", "b8"});
    held.Node().heuristics |= SH_DONTLETKINGOUTOFBAND;
    held.Data().m_bKingBandStrict = 1;
    held.Data().m_BandFigureSquares.Add(Sq("a8"));
    // The second position differs only by the bishop on c4, which covers g8. The rook goes and the
    // knight moves down to slot 0.
    EXPECT_EQ(PruneTrackedFigures(held.Node(), kAllTrackedFigures, nullptr), 1);
    EXPECT_EQ(SquareName(held.Node().blockedFigures[0]), "b8");
}

TEST(PruneTrackedFigures, EightFiguresMoveDownWithinTheList)
{
    TestPosition p("Kh1 Rh2 ka8 na1 nb1 nc1 nd1 be1 bf1 rg1 rc3", {.halfMoves = 25});
    // All eight slots are filled, so closing up the list has no spare slot behind the last one to
    // read from.
    Track(p, {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "c3"});
    const TChessboard* parent = p.Node().parent;
    const uint8_t auxBefore = p.Data().m_ucTrackedFigureAux;
    // Every second figure fails: a1, c1, e1, g1 go, the rest close up in order.
    static const std::vector<Square> failing = {Sq("a1"), Sq("c1"), Sq("e1"), Sq("g1")};
    // The rule goes by square and not by slot, so it stays right while the figures move down
    // between trials.
    auto rule = [](const TChessboard& node) -> uint8_t {
        for (Square s : failing)
            if (node.blockedFigures[0] == s)
                return 1;
        return 0;
    };
    ScriptedProbe probe(rule);
    EXPECT_EQ(PruneTrackedFigures(p.Node(), kAllTrackedFigures, nullptr), 4);
    EXPECT_EQ(p.Data().m_ucTrackedFigureCount, 4);
    const char* kept[] = {"b1", "d1", "f1", "c3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SquareName(p.Node().blockedFigures[i]), kept[i]);
        EXPECT_EQ(SquareName(p.Data().m_aucTrackedFigureSquares[i]), kept[i]);
    }
    // The four freed slots must be emptied in both lists, or squares of figures that moved down
    // would remain in them.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(p.Node().blockedFigures[i], kNoSquare);
        EXPECT_EQ(p.Data().m_aucTrackedFigureSquares[i], kNoSquare);
    }
    // Nothing beyond the eight entries is touched.
    EXPECT_EQ(p.Node().parent, parent);
    EXPECT_EQ(p.Data().m_ucTrackedFigureAux, auxBefore);
    // Origins do not move with the figures: c3 is now in slot 3 of the tracked lists, but its
    // origin is still in slot 7. After pruning, the same index may mean different figures in the
    // two arrays.
    EXPECT_EQ(SquareName(p.Data().m_aucTrackedFigureInfo[7]), "c3");
}
