#include "ffm/ffm_candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "board/checks.h"
#include "board/chessboard.h"
#include "board/heuristics_key.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "ffm/ffm_candidate_recipes.h"
#include "heuristics/heuristic_flags.h"
#include "search/probes/mate_in_one.h"
#include "support/ffm_differential.h"
#include "support/notation.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

using TStep = std::pair<FfmCandidateStep, uint8_t>;
std::vector<TStep> g_vSteps;
FfmCandidateStep g_stopAt = FfmCandidateStep::ThreatScan;
bool g_bStop = false;

struct StepStopped : std::runtime_error {
    StepStopped() : std::runtime_error("step stopped") {}
};

void Record(FfmCandidateStep step, uint8_t value)
{
    g_vSteps.emplace_back(step, value);
    if (g_bStop && step == g_stopAt)
        throw StepStopped();
}

// Records the recipe's steps while it lives.
class RecipeSteps {
public:
    RecipeSteps()
    {
        g_vSteps.clear();
        g_bStop = false;
        m_pfnPrevious = SetFfmCandidateRecorder(&Record);
    }
    ~RecipeSteps()
    {
        SetFfmCandidateRecorder(m_pfnPrevious);
        g_bStop = false;
    }
    RecipeSteps(const RecipeSteps&) = delete;
    RecipeSteps& operator=(const RecipeSteps&) = delete;

    void Clear() { g_vSteps.clear(); }
    void StopAt(FfmCandidateStep step)
    {
        g_stopAt = step;
        g_bStop = true;
    }
    bool Saw(FfmCandidateStep step) const
    {
        return std::any_of(g_vSteps.begin(), g_vSteps.end(), [&](const TStep& s) { return s.first == step; });
    }
    std::vector<uint8_t> Values(FfmCandidateStep step) const
    {
        std::vector<uint8_t> out;
        for (const TStep& s : g_vSteps)
            if (s.first == step)
                out.push_back(s.second);
        return out;
    }

private:
    TFfmCandidateRecorder m_pfnPrevious = nullptr;
};

using NodeGenerator = uint8_t (*)(TChessboard&, TMove*);
using ThreatGenerator = uint8_t (*)(TChessboard&, TMove*, bool);
using ReplyFinder = uint8_t (*)(TChessboard&, TMove*, uint8_t);
using RootGenerator = uint8_t (*)(TChessboard&, TMove*, TMove, bool);

// The three forms of one type and threat-scan kind, called alike.
struct TypeForms {
    const char* name;
    uint8_t type;
    bool verified;
    uint8_t (*node)(TChessboard&, TMove*, bool);
    uint8_t (*reply)(TChessboard&, TMove*, bool);
    RootGenerator root;
};

template <NodeGenerator G>
uint8_t NodeOf(TChessboard& n, TMove* l, bool)
{
    return G(n, l);
}
template <ThreatGenerator G>
uint8_t NodeOf(TChessboard& n, TMove* l, bool t)
{
    return G(n, l, t);
}
template <NodeGenerator G>
uint8_t ReplyOf(TChessboard& n, TMove* l, bool)
{
    return G(n, l);
}
template <ReplyFinder G>
uint8_t ReplyOf(TChessboard& n, TMove* l, bool t)
{
    return G(n, l, t ? 1 : 0);
}
uint8_t NoReply(TChessboard&, TMove*, bool) { return 0; }

const TypeForms kForms[] = {
    {"0", 0, false, NodeOf<GenerateFfmCandidates0>, NoReply, GenerateFfmRootCandidates0},
    {"1", 1, false, NodeOf<GenerateFfmCandidates1>, ReplyOf<FindFfmCandidates1>, GenerateFfmRootCandidates1},
    {"1V", 1, true, NodeOf<GenerateFfmCandidates1Verified>, ReplyOf<FindFfmCandidates1Verified>,
        GenerateFfmRootCandidates1Verified},
    {"2", 2, false, NodeOf<GenerateFfmCandidates2>, ReplyOf<FindFfmCandidates2>, GenerateFfmRootCandidates2},
    {"2V", 2, true, NodeOf<GenerateFfmCandidates2Verified>, ReplyOf<FindFfmCandidates2Verified>,
        GenerateFfmRootCandidates2Verified},
    {"3", 3, false, NodeOf<GenerateFfmCandidates3>, ReplyOf<FindFfmCandidates3>, GenerateFfmRootCandidates3},
    {"3V", 3, true, NodeOf<GenerateFfmCandidates3Verified>, ReplyOf<FindFfmCandidates3Verified>,
        GenerateFfmRootCandidates3Verified},
    {"4", 4, false, NodeOf<GenerateFfmCandidates4>, ReplyOf<FindFfmCandidates4>, GenerateFfmRootCandidates4},
    {"4V", 4, true, NodeOf<GenerateFfmCandidates4Verified>, ReplyOf<FindFfmCandidates4Verified>,
        GenerateFfmRootCandidates4Verified},
    {"5", 5, false, NodeOf<GenerateFfmCandidates5>, ReplyOf<FindFfmCandidates5>, GenerateFfmRootCandidates5},
    {"5V", 5, true, NodeOf<GenerateFfmCandidates5Verified>, ReplyOf<FindFfmCandidates5Verified>,
        GenerateFfmRootCandidates5Verified},
    {"6", 6, false, NodeOf<GenerateFfmCandidates6>, ReplyOf<FindFfmCandidates6>, GenerateFfmRootCandidates6},
    {"6V", 6, true, NodeOf<GenerateFfmCandidates6Verified>, ReplyOf<FindFfmCandidates6Verified>,
        GenerateFfmRootCandidates6Verified},
    {"7", 7, false, NodeOf<GenerateFfmCandidates7>, ReplyOf<FindFfmCandidates7>, GenerateFfmRootCandidates7},
    {"7V", 7, true, NodeOf<GenerateFfmCandidates7Verified>, ReplyOf<FindFfmCandidates7Verified>,
        GenerateFfmRootCandidates7Verified},
    {"8", 8, false, NodeOf<GenerateFfmCandidates8>, ReplyOf<FindFfmCandidates8>, GenerateFfmRootCandidates8},
    {"8V", 8, true, NodeOf<GenerateFfmCandidates8Verified>, ReplyOf<FindFfmCandidates8Verified>,
        GenerateFfmRootCandidates8Verified},
    {"9", 9, false, NodeOf<GenerateFfmCandidates9>, ReplyOf<FindFfmCandidates9>, GenerateFfmRootCandidates9},
    {"9V", 9, true, NodeOf<GenerateFfmCandidates9Verified>, ReplyOf<FindFfmCandidates9Verified>,
        GenerateFfmRootCandidates9Verified},
};

const TypeForms& FormsOf(uint8_t type, bool verified)
{
    for (const TypeForms& f : kForms)
        if (f.type == type && f.verified == verified)
            return f;
    throw std::logic_error("no such type");
}

using Moves = std::vector<TMove>;

Moves ListOf(const TMove* list, uint8_t n) { return Moves(list, list + n); }

bool Holds(const Moves& moves, const TMove& move)
{
    return std::any_of(moves.begin(), moves.end(), [&](const TMove& m) { return m.Equals(move); });
}

bool Within(const Moves& inner, const Moves& outer)
{
    return std::all_of(inner.begin(), inner.end(), [&](const TMove& m) { return Holds(outer, m); });
}

bool SameMoves(const Moves& a, const Moves& b)
{
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](const TMove& x, const TMove& y) { return x.Equals(y); });
}

Moves NodeList(const TypeForms& f, TChessboard& node, bool threats = false)
{
    TMove list[kMaxMoves];
    return ListOf(list, f.node(node, list, threats));
}

Moves RootList(const TypeForms& f, TChessboard& node, const TMove& rootMove, bool threats = false)
{
    TMove list[kMaxMoves];
    return ListOf(list, f.root(node, list, rootMove, threats));
}

// White's legal moves of the node.
Moves LegalMoves(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int n = GenerateAllWhiteMoves(node, moves);
    return ListOf(moves, FilterLegalWhiteMoves(node, moves, static_cast<uint8_t>(std::min(n, kMaxMoves))));
}

PositionOptions Task(uint16_t halfMoves, uint16_t task)
{
    return {.halfMoves = halfMoves, .task = task, .problem = true};
}

// A random position with White to move and `halfMoves` left, not stalemated, under `problem`;
// null when the draw gave none.
std::unique_ptr<TestPosition> RandomWhiteNode(std::mt19937& rng, TChessProblem& problem, int maxMen = 10)
{
    constexpr uint16_t halfMoves = 5;
    auto line = RandomLine(rng, true, maxMen);
    if (!line)
        return nullptr;
    TChessboard& node = *line->last;
    if (LegalMoves(node).empty())
        return nullptr;
    if (&node != line->root.get())
        AttachProblem(*line->root, problem, halfMoves, static_cast<uint16_t>(halfMoves + 1));
    AttachProblem(node, problem, halfMoves, halfMoves);
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    return line;
}

}  // namespace

// --- The dispatchers ------------------------------------------------------------------------------

TEST(FfmCandidateDispatch, TypesAboveTheirRangeGiveNothing)
{
    constexpr TMove kUntouched = {0xEE, 0xEE, 0xEE, 0xEE};
    TestPosition p("Ke1 Ra1 Pb7 ke8", Task(5, 5));
    TMove list[kMaxMoves];
    const Moves nine = NodeList(FormsOf(9, false), p.Node());
    ASSERT_FALSE(nine.empty());
    for (const uint8_t type : {10, 11, 12})
        EXPECT_TRUE(SameMoves(ListOf(list, FfmGeneratorDispatch(p.Node(), type, list, false)), nine)) << int(type);
    const Moves nineVerified = NodeList(FormsOf(9, true), p.Node());
    EXPECT_TRUE(SameMoves(ListOf(list, FfmGeneratorDispatchVerified(p.Node(), 10, list, false)), nineVerified));

    const auto untouched = [&] {
        return std::all_of(std::begin(list), std::end(list), [&](const TMove& m) { return m.Equals(kUntouched); });
    };
    std::fill(std::begin(list), std::end(list), kUntouched);
    p.Data().FfmType = 10;
    EXPECT_EQ(FfmCandidateDispatch(p.Node(), list, false), 0);
    EXPECT_TRUE(untouched());
    for (const uint8_t type : {13, 255}) {
        EXPECT_EQ(FfmGeneratorDispatch(p.Node(), type, list, false), 0);
        EXPECT_EQ(FfmGeneratorDispatchVerified(p.Node(), type, list, false), 0);
        EXPECT_TRUE(untouched());
    }
}

// The form follows FfmWithOtherHeuristics and the custom flag; the preliminary pass plays no part.
// The positions are those where the Verified type-4 scan finds more than the plain one.
TEST(FfmCandidateDispatch, FormFollowsTheModeFields)
{
    std::mt19937 rng(96);
    TChessProblem problem;
    int differing = 0;
    for (int tries = 0; tries < 600 && differing < 3; ++tries) {
        auto line = RandomWhiteNode(rng, problem);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        const Moves plain = NodeList(FormsOf(4, false), node);
        const Moves verified = NodeList(FormsOf(4, true), node);
        if (SameMoves(plain, verified))
            continue;
        ++differing;
        struct Mode {
            int8_t withOthers;
            uint8_t custom;
            bool verified;
        };
        for (const Mode m :
            {Mode{-1, 0, false}, Mode{0, 0, false}, Mode{-1, 1, true}, Mode{0, 1, true}, Mode{1, 0, true}}) {
            for (const uint8_t preliminary : {0, 1}) {
                TThreadAnalysisData& data = *node.analysisData;
                data.FfmType = 4;
                data.FfmWithOtherHeuristics = m.withOthers;
                data.m_bFfmCustom = m.custom;
                data.m_bFfmPreliminaryPass = preliminary;
                TMove list[kMaxMoves];
                const Moves got = ListOf(list, FfmCandidateDispatch(node, list, false));
                EXPECT_TRUE(SameMoves(got, m.verified ? verified : plain))
                    << int(m.withOthers) << " custom " << int(m.custom) << " preliminary " << int(preliminary);
            }
        }
    }
    EXPECT_GT(differing, 0) << "no position told the forms apart";
}

// Type 0: the legal checks; a black queen is taken without check only with a second white queen.
TEST(GenerateFfmCandidates0, QueenCaptureNeedsTwoQueens)
{
    TestPosition one("Ke1 Qd1 qd5 kh8", Task(9, 9));
    TMove list[kMaxMoves];
    const Moves oneQueen = ListOf(list, GenerateFfmCandidates0(one.Node(), list));
    EXPECT_FALSE(Holds(oneQueen, MakeMove(Sq("d1"), Sq("d5"))));
    EXPECT_TRUE(Holds(oneQueen, MakeMove(Sq("d1"), Sq("d4"))));  // the check on the long diagonal

    TestPosition two("Ke1 Qd1 Qa2 qd5 kh8", Task(9, 9));
    const Moves twoQueens = ListOf(list, GenerateFfmCandidates0(two.Node(), list));
    EXPECT_TRUE(Holds(twoQueens, MakeMove(Sq("d1"), Sq("d5"))));
    EXPECT_TRUE(SameMoves(twoQueens, ListOf(list, FfmGeneratorDispatchVerified(two.Node(), 0, list, true))));
}

// --- The recipe's conditions ----------------------------------------------------------------------

// Type 5 takes the type-1 scan on White's first three moves of a task of 23 half-moves or more,
// in all three forms.
TEST(FfmCandidateRecipe, LongTaskOpensWithTheTypeOneScan)
{
    struct Case {
        uint16_t task;
        uint16_t halfMoves;
        uint8_t scan;
    };
    const Case cases[] = {
        {23, 23, 1},
        {23, 21, 1},
        {23, 19, 1},
        {23, 17, 5},
        {23, 15, 5},
        {25, 21, 1},
        {25, 19, 5},
        {21, 21, 5},
        {21, 19, 5},
        {22, 21, 5},
        {22, 17, 5},
    };
    for (const Case& c : cases) {
        for (const bool verified : {false, true}) {
            SCOPED_TRACE(
                testing::Message() << "task " << c.task << " left " << c.halfMoves << " verified " << verified);
            TestPosition p("Ke1 Nb1 ka8 pa7", Task(c.halfMoves, c.task));
            const TypeForms& f = FormsOf(5, verified);
            RecipeSteps steps;
            NodeList(f, p.Node());
            EXPECT_EQ(steps.Values(FfmCandidateStep::ThreatScan), std::vector<uint8_t>{c.scan});
            steps.Clear();
            TMove list[kMaxMoves];
            f.reply(p.Node(), list, false);
            EXPECT_EQ(steps.Values(FfmCandidateStep::ThreatScan), std::vector<uint8_t>{c.scan});
            steps.Clear();
            RootList(f, p.Node(), MakeMove(Sq("b1"), Sq("c3")));
            EXPECT_EQ(steps.Values(FfmCandidateStep::ThreatScan), std::vector<uint8_t>{c.scan});
        }
    }
}

// Two white queens: the queen-and-checker captures and no promotions; one queen and three other
// officers: neither; no queen, or one and two officers: the promotions. Type 0 never promotes;
// the captures near the black king belong to types 5 to 9 and follow the setting.
TEST(FfmCandidateRecipe, MaterialSelectsTheLastSources)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool queenCaptures;
        bool promotions;
    };
    const Case cases[] = {
        {"TwoQueens", "Ke1 Qa1 Qb1 Pc7 kh5", true, false},
        {"OneQueenThreeOfficers", "Ke1 Qa1 Rb1 Bc1 Nd1 Pc7 kh5", false, false},
        {"OneQueenTwoOfficers", "Ke1 Qa1 Rb1 Bc1 Pc7 kh5", false, true},
        {"NoQueen", "Ke1 Rb1 Bc1 Nd1 Ne2 Pc7 kh5", false, true},
    };
    for (const Case& c : cases) {
        for (const TypeForms& f : kForms) {
            for (const uint8_t nearKing : {0, 1}) {
                SCOPED_TRACE(testing::Message() << c.name << " type " << f.name << " near-king " << int(nearKing));
                TestPosition p(c.pieces, Task(5, 5));
                p.Data().m_bFfmAddKingAreaCaptures = nearKing;
                RecipeSteps steps;
                NodeList(f, p.Node());
                EXPECT_EQ(steps.Saw(FfmCandidateStep::QueenCaptures), c.queenCaptures);
                EXPECT_EQ(steps.Saw(FfmCandidateStep::Promotions), c.promotions && f.type != 0);
                EXPECT_EQ(steps.Saw(FfmCandidateStep::NearKingCaptures), nearKing != 0 && f.type >= 5);
            }
        }
    }
}

// White in check at a node whose parent has no parent of its own: the mate-threat stage of types
// 1 and 2 runs (no check at White's previous turn), the forcing moves of types 3 to 9 do not
// (no queen taken), and nothing reads past the line.
TEST(FfmCandidateRecipe, MissingGrandparentCountsAsNoEarlierCheck)
{
    TestPosition p("Ke1 Qh1 Ra1 rd8 qc2 kh8", Task(10, 10));
    TChessboard& node = p.PlayByHand("c2", "d1", Derive::Reference);  // the black queen gives check
    node.halfMovesLeft = 9;
    ASSERT_TRUE(IsCheckCode(node.whiteKingCheck));
    ASSERT_EQ(node.parent->parent, nullptr);
    for (const TypeForms& f : kForms) {
        SCOPED_TRACE(f.name);
        RecipeSteps steps;
        NodeList(f, node);
        TMove list[kMaxMoves];
        f.reply(node, list, false);
        RootList(f, node, MakeMove(Sq("e1"), Sq("d1")));
        EXPECT_EQ(steps.Saw(FfmCandidateStep::MateThreatStage), f.type == 1 || f.type == 2);
        EXPECT_FALSE(steps.Saw(FfmCandidateStep::ForcingMoves));
    }
}

// After White's queen took the black queen, types 3 to 9 run their forcing moves.
TEST(FfmCandidateRecipe, QueenTakenRunsTheForcingMoves)
{
    TestPosition p("Ke1 Qd1 Pb6 qd7 kh8 ph7", Task(11, 11));
    p.PlayByHand("d1", "d7", Derive::Reference);
    TChessboard& node = p.PlayByHand("h7", "h6", Derive::Reference);
    node.halfMovesLeft = 9;
    for (const TypeForms& f : kForms) {
        SCOPED_TRACE(f.name);
        RecipeSteps steps;
        NodeList(f, node);
        EXPECT_EQ(steps.Saw(FfmCandidateStep::ForcingMoves), f.type >= 3);
    }
}

// The reply side stops at the first source that finds something: with legal checks, types 1 and
// 2 answer their number and run nothing else.
TEST(FindFfmCandidates, LegalChecksEndTheSearch)
{
    TestPosition p("Ke1 Ra1 Pb7 Qh4 Qg1 ke8 qd8", Task(9, 9));
    TMove checks[kMaxMoves];
    const uint8_t generated = GenerateWhiteCheckingMoves(p.Node(), checks);
    const Moves legalChecks = ListOf(checks, FilterLegalWhiteMoves(p.Node(), checks, generated));
    ASSERT_FALSE(legalChecks.empty());
    for (const TypeForms& f : kForms) {
        if (f.type != 1 && f.type != 2)
            continue;
        SCOPED_TRACE(f.name);
        RecipeSteps steps;
        TMove list[kMaxMoves];
        const uint8_t n = f.reply(p.Node(), list, true);
        EXPECT_TRUE(SameMoves(ListOf(list, n), legalChecks));
        EXPECT_TRUE(g_vSteps.empty());
    }
}

// The threat flag reaches types 1 and 2 only.
TEST(FfmGeneratorDispatch, ThreatFlagOnlyForTypesOneAndTwo)
{
    std::mt19937 rng(97);
    TChessProblem problem;
    for (int checked = 0; checked < 40;) {
        auto line = RandomWhiteNode(rng, problem, 6);
        if (!line)
            continue;
        ++checked;
        TChessboard& node = *line->last;
        for (const uint8_t type : {0, 3, 4, 5, 6, 7, 8, 9}) {
            SCOPED_TRACE(testing::Message() << "position " << checked << " type " << int(type));
            TMove with[kMaxMoves], without[kMaxMoves];
            EXPECT_TRUE(SameMoves(ListOf(with, FfmGeneratorDispatch(node, type, with, true)),
                ListOf(without, FfmGeneratorDispatch(node, type, without, false))));
        }
    }
}

// --- The root move --------------------------------------------------------------------------------

TEST(IsRootKingApproach, KingStepsToDistanceTwo)
{
    struct Case {
        const char* pieces;
        const char* from;
        const char* to;
        bool mateInThree;
    };
    const Case cases[] = {
        {"Ke5 Nb1 ke8", "e5", "e6", true},   // 3 -> 2
        {"Ke6 Nb1 ke8", "e6", "d6", false},  // from 2
        {"Ke4 Nb1 ke8", "e4", "e5", false},  // 4 -> 3
        {"Kc5 Nb1 ke8", "c5", "c6", true},   // 3 -> 2 on the side
        {"Ke5 Nd6 ke8", "d6", "f7", false},  // not the king
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " " << c.from << c.to);
        TestPosition p(c.pieces, Task(9, 9));
        const TMove move = MakeMove(Sq(c.from), Sq(c.to));
        EXPECT_EQ(IsRootKingApproach(p.Node(), move), c.mateInThree);
        // A quiet root move that no stage lists is made and tested with that test.
        if (p.Node().squares[move.from] != WHITE_KING)
            continue;
        RecipeSteps steps;
        RootList(FormsOf(0, false), p.Node(), move);
        EXPECT_EQ(steps.Values(FfmCandidateStep::RootMoveTest), std::vector<uint8_t>{uint8_t(c.mateInThree ? 3 : 1)});
    }
}

// A root move that threatens mate is admitted when no stage lists it; one that is listed is not
// made again; an illegal one is not admitted.
TEST(GenerateFfmRootCandidates, AdmitsAThreateningRootMove)
{
    // Kf6 threatens Rh8 mate; it gives no check, and type 0 lists only checks.
    TestPosition p("Kf5 Rh1 kf8", Task(9, 9));
    const TMove threat = MakeMove(Sq("f5"), Sq("f6"));
    RecipeSteps steps;
    const Moves root = RootList(FormsOf(0, false), p.Node(), threat);
    EXPECT_TRUE(Holds(root, threat));
    EXPECT_FALSE(Holds(NodeList(FormsOf(0, false), p.Node()), threat));
    EXPECT_EQ(steps.Values(FfmCandidateStep::RootMoveTest).size(), 1u);

    const TMove check = MakeMove(Sq("h1"), Sq("h8"));
    steps.Clear();
    const Moves withCheck = RootList(FormsOf(0, false), p.Node(), check);
    EXPECT_EQ(std::count_if(withCheck.begin(), withCheck.end(), [&](const TMove& m) { return m.Equals(check); }), 1);
    EXPECT_FALSE(steps.Saw(FfmCandidateStep::RootMoveTest));

    steps.Clear();
    const TMove illegal = MakeMove(Sq("f5"), Sq("f7"));  // next to the black king
    EXPECT_FALSE(Holds(RootList(FormsOf(0, false), p.Node(), illegal), illegal));
    EXPECT_FALSE(steps.Saw(FfmCandidateStep::RootMoveTest));
}

// --- Properties on random positions ---------------------------------------------------------------

// For every type and form, with the node left as it was by each: the reply member is empty
// exactly when the node member is; a Verified list holds the plain one (type 3 excepted: its two
// scans differ in kind); type 0 lies in type 1 and type 1 in type 2. With `roots`: the root list
// holds the node list and no move twice, and a root move the root admitted gives no check.
namespace {

void CheckRandomProperties(unsigned seed, int positions, int maxMen, bool roots)
{
    std::mt19937 rng(seed);
    TChessProblem problem;
    int checked = 0, nonEmpty = 0;
    while (checked < positions) {
        auto line = RandomWhiteNode(rng, problem, maxMen);
        if (!line)
            continue;
        ++checked;
        TChessboard& node = *line->last;
        const bool threats = rng() % 2 == 0;
        const Moves legal = LegalMoves(node);
        const TMove rootMove = legal[rng() % legal.size()];
        Moves plain[10];
        for (const TypeForms& f : kForms) {
            SCOPED_TRACE(testing::Message() << "position " << checked << " type " << f.name);
            const TChessboard before = node;
            const Moves list = NodeList(f, node, threats);
            EXPECT_EQ(std::memcmp(&before, &node, sizeof node), 0);
            nonEmpty += !list.empty();
            if (!roots) {
                if (f.type != 0) {
                    TMove found[kMaxMoves];
                    EXPECT_EQ(f.reply(node, found, threats) == 0, list.empty());
                    EXPECT_EQ(std::memcmp(&before, &node, sizeof node), 0);
                }
                if (!f.verified) {
                    plain[f.type] = list;
                } else if (f.type != 3) {
                    EXPECT_TRUE(Within(plain[f.type], list));
                }
                continue;
            }
            RecipeSteps steps;
            const Moves root = RootList(f, node, rootMove, threats);
            EXPECT_EQ(std::memcmp(&before, &node, sizeof node), 0);
            EXPECT_TRUE(Within(list, root));
            // Only the stages after the root move's admission list captures and promotions; a
            // move listed before it is not tried again.
            if (Holds(list, rootMove) && steps.Saw(FfmCandidateStep::RootMoveTest)) {
                EXPECT_TRUE(rootMove.Promotion() != 0 || node.squares[rootMove.to] != 0);
            }
            for (size_t i = 0; i < root.size(); ++i)
                for (size_t j = i + 1; j < root.size(); ++j)
                    EXPECT_FALSE(root[i].Equals(root[j]));
            if (!steps.Values(FfmCandidateStep::RootMoveTest).empty() && Holds(root, rootMove)) {
                TChessboard& child = NextNodeSlot(node);
                TMove move = rootMove;
                ASSERT_NE(MakeWhiteMove(child, move), kMoveRefused);
                EXPECT_FALSE(IsCheckCode(child.blackKingCheck));
            }
        }
        if (!roots) {
            EXPECT_TRUE(Within(plain[0], plain[1])) << "position " << checked;
            EXPECT_TRUE(Within(plain[1], plain[2])) << "position " << checked;
        }
    }
    EXPECT_GT(nonEmpty, 0);
}

}  // namespace

TEST(FfmCandidateRecipe, RandomNodeAndReplyProperties) { CheckRandomProperties(960, 300, 6, false); }

TEST(FfmCandidateRecipe, RandomRootProperties) { CheckRandomProperties(962, 300, 4, true); }

TEST(LongRunFfmCandidateRecipe, RandomNodeAndReplyProperties) { CheckRandomProperties(961, 3000, 12, false); }

TEST(LongRunFfmCandidateRecipe, RandomRootProperties) { CheckRandomProperties(961, 3000, 12, true); }

// --- The candidate-evaluation search --------------------------------------------------------------

// A budget of one move is the mate in one, whatever the half-moves left.
TEST(FfmSearchForCandidates, BudgetOneIsTheMateInOne)
{
    struct Case {
        const char* pieces;
        bool mateInOne;
    };
    const Case cases[] = {
        {"Kf6 Rh1 kf8", true},   // Rh8 mate
        {"Kf5 Rh1 kf8", false},  // mate in two only
        {"Kb6 Qc1 ka8", true},   // Qc8 mate
    };
    for (const Case& c : cases) {
        for (const uint16_t h : {1, 9, 21}) {
            SCOPED_TRACE(testing::Message() << c.pieces << " h " << h);
            TestPosition p(c.pieces, Task(h, h));
            EXPECT_EQ(FfmSearchForCandidates(p.Node(), 1), c.mateInOne);
            EXPECT_EQ(FfmSearchForCandidatesNext(p.Node(), 1), c.mateInOne);
        }
    }
}

// The probe depth is min(2b - 3, h, 11); only min(2b - 1, h) >= 13 orders the candidates.
TEST(FfmSearchForCandidates, ProbeDepthAndOrdering)
{
    struct Case {
        uint16_t budget;
        uint16_t halfMoves;
        uint8_t depth;
        bool orders;
    };
    const Case cases[] = {
        {8, 21, 11, true},
        {6, 21, 9, false},
        {7, 13, 11, true},
        {8, 11, 11, false},
        {3, 9, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "b " << c.budget << " h " << c.halfMoves);
        TestPosition p("Ke1 Pa2 ke8 pa7", Task(c.halfMoves, c.halfMoves));
        TChessboard& node = p.Node();
        node.heuristics = SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        p.Data().m_bFfmCustom = 1;
        const TChessboard before = node;
        RecipeSteps steps;
        // The search stops at the promotions, a step of the candidates after the probe.
        steps.StopAt(FfmCandidateStep::Promotions);
        try {
            FfmSearchForCandidates(node, c.budget);
        } catch (const StepStopped&) {
        }
        EXPECT_EQ(steps.Values(FfmCandidateStep::MateProbe), std::vector<uint8_t>{c.depth});
        EXPECT_EQ(steps.Saw(FfmCandidateStep::Ordering), false);  // stopped before the ordering
        EXPECT_EQ(node.heuristics, before.heuristics);
        EXPECT_EQ(node.heuristicsKey, before.heuristicsKey);

        steps.StopAt(FfmCandidateStep::Ordering);
        steps.Clear();
        bool stopped = false;
        try {
            FfmSearchForCandidates(node, c.budget);
        } catch (const StepStopped&) {
            stopped = true;
        }
        EXPECT_EQ(stopped, c.orders);
        EXPECT_EQ(node.heuristics, before.heuristics);
        EXPECT_EQ(node.heuristicsKey, before.heuristicsKey);
        EXPECT_EQ(p.Data().FfmType, 2);
    }
}

// The thread's type and the node's set and key are the same after the search, also when a
// source throws.
TEST(FfmSearchForCandidates, LeavesTypeSetAndKeyAsTheyWere)
{
    // The first has a mate in two, the second none.
    for (const char* pieces : {"Kf5 Rh1 Ra2 kf8 pb7", "Ke1 Pa2 ke8 pa7"}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, Task(9, 9));
        TChessboard& node = p.Node();
        node.heuristics = SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED;
        node.heuristicsKey = ComputeHeuristicsKey(node);
        p.Data().FfmType = 7;
        p.Data().m_bFfmCustom = 1;
        const TChessboard before = node;
        FfmSearchForCandidates(node, 3);
        EXPECT_EQ(std::memcmp(&before, &node, sizeof node), 0);
        EXPECT_EQ(p.Data().FfmType, 7);
    }
    // A source throws while the candidates are listed.
    TestPosition p("Ke1 Pa2 ke8 pa7", Task(9, 9));
    TChessboard& node = p.Node();
    node.heuristics = SH_FINDFORCEDMATE;
    node.heuristicsKey = ComputeHeuristicsKey(node);
    p.Data().FfmType = 7;
    const TChessboard before = node;
    RecipeSteps steps;
    steps.StopAt(FfmCandidateStep::Promotions);
    EXPECT_THROW(FfmSearchForCandidates(node, 4), StepStopped);
    EXPECT_EQ(std::memcmp(&before, &node, sizeof node), 0);
    EXPECT_EQ(p.Data().FfmType, 7);
}

// Random small positions, budgets 2 to 4: every answer 1 is a mate within min(2b - 1, h).
TEST(FfmSearchForCandidatesDifferential, FoundMatesAreReal)
{
    constexpr uint16_t kTask = 11;
    const auto search = [](TChessboard& node, uint16_t budget) -> int8_t {
        return FfmSearchForCandidates(node, budget) ? 1 : 0;
    };
    for (const uint16_t budget : {2, 3, 4}) {
        const uint16_t plies = static_cast<uint16_t>(2 * budget - 1);
        const TFfmDifferentialCase c{"FfmSearchForCandidates", search, 2, budget, plies};
        const TFfmDifferentialCounts counts = RunFfmDifferential(c, 196u + budget, 60, kTask);
        EXPECT_EQ(counts.positions, 60);
    }
}
