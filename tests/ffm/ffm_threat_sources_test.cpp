#include "ffm/ffm_threat_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/moves_onto.h"
#include "board/side_moves.h"
#include "ffm/ffm_threat_policies.h"
#include "search/probes/threat_scan.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

using Source = uint8_t (*)(TChessboard&, uint8_t, TMove*);

PositionOptions WhiteToMove(uint16_t halfMoves) { return {.halfMoves = halfMoves, .task = 11, .problem = true}; }

std::vector<std::string> Appended(Source source, TChessboard& node, uint8_t count = 0, TMove* given = nullptr)
{
    TMove list[kMaxMoves];
    if (given)
        std::copy(given, given + count, list);
    const TChessboard before = node;
    const uint8_t total = source(node, count, list);
    EXPECT_TRUE(SameBoardFields(before, node));
    EXPECT_GE(total, count);
    return MoveTexts(list + count, total - count);
}

bool Holds(const std::vector<std::string>& moves, const char* move)
{
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

// The child of `move` played on the root, in the root's next-ply slot.
TChessboard& ChildOf(TestPosition& p, const char* move)
{
    TChessboard* child = PlayMove(p.Node(), move);
    EXPECT_NE(child, nullptr) << move;
    return *child;
}

// The spy tests: each records the target squares of the moves it judged and answers false.
std::vector<Square> g_standardJudged, g_captureJudged;
bool SpyStandard(TChessboard& child)
{
    g_standardJudged.push_back(child.lastMove.to);
    return false;
}
bool SpyCapture(TChessboard& child)
{
    g_captureJudged.push_back(child.lastMove.to);
    return false;
}
// The forced-mate scan with the spy tests.
template <BoxedInRule BoxedIn, bool SingleReply>
uint8_t SpyScan(TChessboard& node, uint8_t count, TMove* list)
{
    constexpr ThreatScanRules kRules = SingleReply ? VerifiedOf(FfmThreatRules(BoxedIn)) : FfmThreatRules(BoxedIn);
    return ScanThreatMoves<SpyStandard, SpyCapture, kRules>(node, count, list);
}

bool Judged(const std::vector<Square>& judged, const char* square)
{
    return std::find(judged.begin(), judged.end(), Sq(square)) != judged.end();
}

// --- The squeeze rule and the capture-test choice -----------------------------------------------

struct SqueezeCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    const char* move;
    bool passes;
};
void PrintTo(const SqueezeCase& c, std::ostream* os) { *os << c.name; }

// Rb8 mates (no flight, no black move); Nc3 leaves Kh8 the flight g8, which only the capture of an
// officer pays for.
const SqueezeCase kSqueezeCases[] = {
    {"MateLeavesNoFlight", "Kg1 Rb2 kh8 pg7 ph7", 9, "b2b8", true},
    {"TwoHalfMovesInChild", "Kg1 Rb2 kh8 pg7 ph7", 3, "b2b8", false},
    {"EqualMaterial", "Kg1 Rb2 kh8 pd7 pe7 pf7 pg7 ph7", 9, "b2b8", false},
    {"OnePawnAhead", "Kg1 Rb2 kh8 pe7 pf7 pg7 ph7", 9, "b2b8", true},
    {"QuietMoveOneFlight", "Kf6 Na2 kh8 ph7", 9, "a2c3", false},
    {"KnightCaptureOneFlight", "Kf6 Nb1 kh8 ph7 nc3", 9, "b1c3", true},
};

class SqueezeRuleTest : public testing::TestWithParam<SqueezeCase> {};

TEST_P(SqueezeRuleTest, PassesOrNot)
{
    const SqueezeCase& c = GetParam();
    TestPosition p(c.pieces, WhiteToMove(c.halfMoves));
    const PieceCode captured = p.Node().squares[Sq(std::string(c.move).substr(2, 2))];
    TChessboard& child = ChildOf(p, c.move);
    const TChessboard before = child;
    EXPECT_EQ(PassesSqueezeRule(child, Sq(std::string(c.move).substr(2, 2)), captured), c.passes);
    EXPECT_TRUE(SameBoardFields(before, child));
}

INSTANTIATE_TEST_SUITE_P(Ffm, SqueezeRuleTest, testing::ValuesIn(kSqueezeCases),
    [](const auto& test) { return std::string(test.param.name); });

// Rxd5 takes a bishop safely; Nc5 can reach the black queen on a6, Nh3 cannot.
TEST(ChoosesCaptureTest, BishopCaptureWithReachableQueenTakesTheStandardTest)
{
    for (const auto& [pieces, capture] :
        {std::pair{"Kg1 Rd1 Nc5 kh8 bd5 qa6", false}, std::pair{"Kg1 Rd1 Nh3 kh8 bd5 qa6", true}}) {
        TestPosition p(pieces, WhiteToMove(9));
        TChessboard& child = ChildOf(p, "d1d5");
        EXPECT_EQ(ChoosesCaptureTest(p.Node(), child, Sq("d5"), BLACK_BISHOP), capture) << pieces;
    }
}

TEST(ChoosesCaptureTest, ThroughTheScanTheSpiesSeeTheChoice)
{
    const Source scan = SpyScan<BoxedInRule::Never, false>;
    for (const auto& [pieces, capture] :
        {std::pair{"Kg1 Rd1 Nc5 kh8 bd5 qa6", false}, std::pair{"Kg1 Rd1 Nh3 kh8 bd5 qa6", true}}) {
        TestPosition p(pieces, WhiteToMove(9));
        g_standardJudged.clear();
        g_captureJudged.clear();
        Appended(scan, p.Node());
        EXPECT_EQ(Judged(g_captureJudged, "d5"), capture) << pieces;
        EXPECT_EQ(Judged(g_standardJudged, "d5"), !capture) << pieces;
    }
}

// --- The boxed-in capture rule -------------------------------------------------------------------

struct BoxedInCase {
    const char* name;
    const char* pieces;
    const char* move;
    bool taken;
};
void PrintTo(const BoxedInCase& c, std::ostream* os) { *os << c.name; }

// Bxg6 takes a knight two squares from Kh8; with a black pawn on h4 every jump of the knight is
// blocked by a black piece (or the king).
const BoxedInCase kBoxedInCases[] = {
    {"KnightWithFreeStep", "Kb1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4", "d3g6", true},
    {"KnightWithoutFreeStep", "Kb1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4 ph4", "d3g6", false},
    {"KnightRetaken", "Kb1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4 pf7", "d3g6", false},
    {"FiveBlackOfficers", "Kb1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4 nh1 nh2 nh3", "d3g6", false},
    {"RookAtDistanceFour", "Kb1 Rd1 kh8 rd8", "d1d8", false},
    {"RookAtDistanceThree", "Kb1 Re1 kh8 re8 pa7", "e1e8", true},
    {"PawnNeverTaken", "Kb1 Ra1 Bd3 kh8 pg6", "d3g6", false},
};

class BoxedInRuleTest : public testing::TestWithParam<BoxedInCase> {};

TEST_P(BoxedInRuleTest, TakesOrNot)
{
    const BoxedInCase& c = GetParam();
    TestPosition p(c.pieces, WhiteToMove(9));
    const Square target = Sq(std::string(c.move).substr(2, 2));
    const PieceCode captured = p.Node().squares[target];
    TChessboard& child = ChildOf(p, c.move);
    EXPECT_EQ(WinsMobileOfficerNearBlackKing(p.Node(), child, target, captured), c.taken);
}

INSTANTIATE_TEST_SUITE_P(Ffm, BoxedInRuleTest, testing::ValuesIn(kBoxedInCases),
    [](const auto& test) { return std::string(test.param.name); });

// A capture taken by the boxed-in rule costs no threat test; one it does not take goes on to them.
TEST(BoxedInRule, TakenCaptureSkipsTheThreatTests)
{
    const Source scan = SpyScan<BoxedInRule::Always, false>;
    {
        TestPosition p("Kb1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4", WhiteToMove(9));
        g_standardJudged.clear();
        g_captureJudged.clear();
        EXPECT_TRUE(Holds(Appended(scan, p.Node()), "d3g6"));
        EXPECT_FALSE(Judged(g_standardJudged, "g6") || Judged(g_captureJudged, "g6"));
    }
    {
        TestPosition p("Kb1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4 ph4", WhiteToMove(9));
        g_standardJudged.clear();
        g_captureJudged.clear();
        EXPECT_FALSE(Holds(Appended(scan, p.Node()), "d3g6"));
        EXPECT_TRUE(Judged(g_standardJudged, "g6") || Judged(g_captureJudged, "g6"));
    }
}

// The type-4 scans use the boxed-in rule only while White has a queen or a rook.
TEST(BoxedInRule, TypeFourNeedsAWhiteQueenOrRook)
{
    TestPosition bare("Kb1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4", WhiteToMove(9));
    EXPECT_FALSE(Holds(Appended(GenerateFfmThreats4, bare.Node()), "d3g6"));
    EXPECT_FALSE(Holds(Appended(GenerateFfmThreats4Verified, bare.Node()), "d3g6"));
    EXPECT_TRUE(Holds(Appended(GenerateFfmThreats1, bare.Node()), "d3g6"));
    TestPosition rook("Kb1 Ra1 Bd3 kh8 ng6 bf8 pe5 pe7 pf4", WhiteToMove(9));
    EXPECT_TRUE(Holds(Appended(GenerateFfmThreats4, rook.Node()), "d3g6"));
}

// --- The single-reply rule -----------------------------------------------------------------------

// After Kf6 Black's only move is Kg8: the Verified member keeps it untested, its twin asks the
// threat tests, which the spies answer with false (and Kh8 keeps a flight, so no squeeze).
TEST(SingleReplyRule, VerifiedMemberKeepsTheMoveUntested)
{
    TestPosition p("Kf5 Bb1 Ph6 kh8 ph7", WhiteToMove(9));
    g_standardJudged.clear();
    EXPECT_TRUE(Holds(Appended(SpyScan<BoxedInRule::Always, true>, p.Node()), "f5f6"));
    EXPECT_FALSE(Judged(g_standardJudged, "f6"));
    EXPECT_FALSE(Holds(Appended(SpyScan<BoxedInRule::Always, false>, p.Node()), "f5f6"));
    EXPECT_TRUE(Judged(g_standardJudged, "f6"));
    EXPECT_TRUE(Holds(Appended(GenerateFfmThreats4Verified, p.Node()), "f5f6"));
    EXPECT_FALSE(Holds(Appended(GenerateFfmThreats4, p.Node()), "f5f6"));
    EXPECT_TRUE(
        Holds(Appended(ScanThreatMoves<ThreatensMateInOne, ThreatensMateInTwo, VerifiedOf(kMateThreatRules)>, p.Node()),
            "f5f6"));
    EXPECT_FALSE(Holds(Appended(GenerateMateThreatMoves, p.Node()), "f5f6"));
}

// --- The mate-threat scan ------------------------------------------------------------------------

TEST(GenerateMateThreatMoves, KeepsChecksAndSkipsListedMoves)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7", WhiteToMove(3));
    const std::vector<std::string> all = Appended(GenerateMateThreatMoves, p.Node());
    EXPECT_TRUE(Holds(all, "b2b8"));
    EXPECT_TRUE(Holds(all, "b2a2"));
    EXPECT_FALSE(Holds(all, "b2g2"));
    TMove given[] = {MoveFromText("b2b8")};
    given[0].score = 9;
    const std::vector<std::string> rest = Appended(GenerateMateThreatMoves, p.Node(), 1, given);
    EXPECT_FALSE(Holds(rest, "b2b8"));
    EXPECT_EQ(rest.size() + 1, all.size());
}

// A pawn that captures and promotes sets up the battery; 15 moves fit.
TEST(GenerateMateThreatMoves, AppendsWithSortKeyZeroAndThrowsPastTheList)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7", WhiteToMove(9));
    TMove list[kMaxMoves];
    for (TMove& m : list)
        m = TMove{0, 0, 0, 7};
    const uint8_t n = GenerateMateThreatMoves(p.Node(), 0, list);
    ASSERT_GT(n, 1);
    for (uint8_t i = 0; i < n; ++i)
        EXPECT_EQ(list[i].score, 0);
    for (TMove& m : list)
        m = TMove{0, 0, 0, 7};
    EXPECT_THROW(GenerateMateThreatMoves(p.Node(), kMaxMoves - 1, list), ChessException);
}

// With every move of the node listed, a finder finds nothing and a scan appends nothing.
TEST(FindFfmThreats3, EveryMoveListedFindsNothing)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7", WhiteToMove(9));
    TMove moves[kMaxSideMoves];
    const int n = GenerateAllWhiteMoves(p.Node(), moves);
    TMove list[kMaxMoves];
    std::copy(moves, moves + n, list);
    EXPECT_EQ(FindFfmThreats3(p.Node(), static_cast<uint8_t>(n), list), n);
    EXPECT_EQ(GenerateFfmThreats1(p.Node(), static_cast<uint8_t>(n), list), n);
    EXPECT_EQ(FindFfmThreats3(p.Node(), 0, list), 1);
}

// --- The finders ---------------------------------------------------------------------------------

struct FinderPair {
    const char* name;
    Source finder;
    Source scan;
};

void PrintTo(const FinderPair& c, std::ostream* os) { *os << c.name; }

const FinderPair kFinderPairs[] = {
    {"3", FindFfmThreats3, GenerateMateThreatMoves},
    {"3Verified", FindFfmThreats3Verified,
        ScanThreatMoves<ThreatensMateInOne, ThreatensMateInTwo, VerifiedOf(kMateThreatRules)>},
    {"1", FindFfmThreats1, GenerateFfmThreats1},
    {"1Verified", FindFfmThreats1Verified, GenerateFfmThreats1Verified},
    {"4", FindFfmThreats4, GenerateFfmThreats4},
    {"4Verified", FindFfmThreats4Verified, GenerateFfmThreats4Verified},
    {"5", FindFfmThreats5, GenerateFfmThreats5},
    {"5Verified", FindFfmThreats5Verified, GenerateFfmThreats5Verified},
    {"7", FindFfmThreats7, GenerateFfmThreats7},
    {"7Verified", FindFfmThreats7Verified, GenerateFfmThreats7Verified},
    {"8", FindFfmThreats8, GenerateFfmThreats8},
    {"8Verified", FindFfmThreats8Verified, GenerateFfmThreats8Verified},
    {"9", FindFfmThreats9, GenerateFfmThreats9},
    {"9Verified", FindFfmThreats9Verified, GenerateFfmThreats9Verified},
    {"CapturesFind", AddMateThreateningCapturesFind, AddMateThreateningCaptures},
    {"PawnMovesFind", AddMateThreateningPawnMovesFind, AddMateThreateningPawnMoves},
    {"BishopMovesFind", AddMateThreateningBishopMovesFind, AddMateThreateningBishopMoves},
    {"QueenAndCheckerFind", AddQueenAndCheckerCapturesFind, AddQueenAndCheckerCaptures},
};

// Random nodes with White to move and a few men, cut to 5 half-moves left (the line's root to 6
// when Black's double step leads to the node) so that the deeper threat tests stay quick.
std::vector<std::unique_ptr<TestPosition>> RandomNodes(int n, uint32_t seed, int maxMen)
{
    std::mt19937 rng(seed);
    std::vector<std::unique_ptr<TestPosition>> nodes;
    while (static_cast<int>(nodes.size()) < n) {
        std::unique_ptr<TestPosition> line = RandomLine(rng, true, maxMen);
        if (!line)
            continue;
        // The deeper tests read the problem: all nodes share one, with one temporary register.
        static TChessProblem problem;
        static bool registerSet = false;
        const PositionOptions options{.registerHashSize = registerSet ? 0u : 1024u};
        registerSet = true;
        if (line->last != &*line->root)
            AttachProblem(*line->root, problem, 11, 6, options);
        AttachProblem(*line->last, problem, 11, 5, options);
        nodes.push_back(std::move(line));
    }
    return nodes;
}

// A list of five moves of the node, some of which the sources would take.
uint8_t FiveGivenMoves(TChessboard& node, TMove* list)
{
    TMove moves[kMaxSideMoves];
    const int n = GenerateAllWhiteMoves(node, moves);
    uint8_t count = 0;
    for (int i = 0; i < n && count < 3; i += 2)
        list[count++] = moves[i];
    while (count < 5)
        list[count++] = TMove{63, 63, 0, 0};
    return count;
}

class FinderTest : public testing::TestWithParam<FinderPair> {};

// The finder appends exactly the first move of its node-set scan, or nothing when the scan
// appends none, behind a list of five.
TEST_P(FinderTest, FindsTheFirstMoveOfItsScan)
{
    const FinderPair& pair = GetParam();
    int found_nodes = 0;
    for (const auto& line : RandomNodes(300, 9511, 6)) {
        TChessboard& node = *line->last;
        TMove given[5];
        ASSERT_EQ(FiveGivenMoves(node, given), 5);
        const std::vector<std::string> all = Appended(pair.scan, node, 5, given);
        const std::vector<std::string> found = Appended(pair.finder, node, 5, given);
        ASSERT_LE(found.size(), 1u);
        if (all.empty()) {
            EXPECT_TRUE(found.empty());
        } else {
            EXPECT_EQ(found, std::vector<std::string>{all.front()});
            ++found_nodes;
        }
    }
    // The draw gives each source nodes to find a move in.
    EXPECT_GT(found_nodes, 0) << pair.name;
}

INSTANTIATE_TEST_SUITE_P(Ffm, FinderTest, testing::ValuesIn(kFinderPairs),
    [](const auto& test) { return std::string(test.param.name); });

// --- Every source on random nodes ----------------------------------------------------------------

struct SourceCase {
    const char* name;
    Source source;
    bool legalOnly;    // appends only moves MakeWhiteMove makes
    bool skipsListed;  // never repeats an entry present on entry
    bool noChecks;     // never appends a checking move
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

const SourceCase kSources[] = {
    {"GenerateMateThreatMoves", GenerateMateThreatMoves, true, true, false},
    {"GenerateFfmThreats1", GenerateFfmThreats1, true, true, false},
    {"GenerateFfmThreats1Verified", GenerateFfmThreats1Verified, true, true, false},
    {"GenerateFfmThreats4", GenerateFfmThreats4, true, true, false},
    {"GenerateFfmThreats4Verified", GenerateFfmThreats4Verified, true, true, false},
    {"GenerateFfmThreats5", GenerateFfmThreats5, true, true, false},
    {"GenerateFfmThreats7Verified", GenerateFfmThreats7Verified, true, true, false},
    {"GenerateFfmThreats8", GenerateFfmThreats8, true, true, false},
    {"GenerateFfmThreats9Verified", GenerateFfmThreats9Verified, true, true, false},
    {"AddMateThreateningCaptures", AddMateThreateningCaptures, true, true, true},
    {"AddMateThreateningPawnMoves", AddMateThreateningPawnMoves, true, true, false},
    {"AddMateThreateningBishopMoves", AddMateThreateningBishopMoves, true, false, true},
    {"AddQueenAndCheckerCaptures", AddQueenAndCheckerCaptures, true, true, true},
    {"AddCapturesNearBlackKing", AddCapturesNearBlackKing, false, true, false},
    {"AddBlackQueenCaptures", AddBlackQueenCaptures, false, true, false},
    {"AddRootThreatMoves", AddRootThreatMoves, true, true, false},
};

class SourcePropertyTest : public testing::TestWithParam<SourceCase> {};

TEST_P(SourcePropertyTest, LegalUnrepeatedAndNodeUnchanged)
{
    const SourceCase& c = GetParam();
    for (const auto& line : RandomNodes(150, 9512, 7)) {
        TChessboard& node = *line->last;
        TMove list[kMaxMoves];
        const uint8_t given = FiveGivenMoves(node, list);
        const TChessboard before = node;
        const uint8_t total = c.source(node, given, list);
        ASSERT_TRUE(SameBoardFields(before, node)) << c.name;
        for (uint8_t i = given; i < total; ++i) {
            EXPECT_EQ(list[i].score, 0);
            for (uint8_t j = 0; c.skipsListed && j < given; ++j)
                EXPECT_FALSE(list[i].Equals(list[j])) << c.name;
            if (!c.legalOnly)
                continue;
            TMove move = list[i];
            TChessboard& child = NextNodeSlot(node);
            ASSERT_NE(MakeWhiteMove(child, move), kMoveRefused) << c.name << " " << MoveTexts(list + i, 1)[0];
            if (c.noChecks) {
                EXPECT_FALSE(IsCheckCode(child.blackKingCheck)) << c.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ffm, SourcePropertyTest, testing::ValuesIn(kSources),
    [](const auto& test) { return std::string(test.param.name); });

// --- The adders ----------------------------------------------------------------------------------

TEST(MateThreateningAdders, NothingWithOneHalfMoveLeft)
{
    TestPosition p("Kg1 Rb2 Bc1 Pa2 kh8 pg7 ph7 nb7", WhiteToMove(1));
    for (const Source source : {AddMateThreateningCaptures, AddMateThreateningCapturesFind, AddMateThreateningPawnMoves,
             AddMateThreateningPawnMovesFind, AddMateThreateningBishopMoves, AddMateThreateningBishopMovesFind,
             AddQueenAndCheckerCaptures, AddQueenAndCheckerCapturesFind})
        EXPECT_TRUE(Appended(source, p.Node()).empty());
}

// Rxb7 threatens Rb8 mate and is safe; Rxb8 gives check and is not offered.
TEST(MateThreateningAdders, CaptureThreatensMateUnlessItChecks)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7 nb7", WhiteToMove(9));
    EXPECT_EQ(Appended(AddMateThreateningCaptures, p.Node()), std::vector<std::string>{"b2b7"});
    TestPosition check("Kg1 Rb2 kh8 pg7 ph7 nb8", WhiteToMove(9));
    EXPECT_TRUE(Appended(AddMateThreateningCaptures, check.Node()).empty());
}

// The finder behind five moves: position 5 holds its move and 6 is returned.
TEST(MateThreateningAdders, FinderBehindFiveMoves)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7 nb7", WhiteToMove(9));
    TMove list[kMaxMoves];
    for (int i = 0; i < 5; ++i)
        list[i] = TMove{63, 63, 0, 0};
    ASSERT_EQ(AddMateThreateningCapturesFind(p.Node(), 5, list), 6);
    EXPECT_TRUE(list[5].Equals(MoveFromText("b2b7")));
    TestPosition none("Kg1 Rb2 kh8 pg7 ph7", WhiteToMove(9));
    EXPECT_EQ(AddMateThreateningCapturesFind(none.Node(), 5, list), 5);
}

// The bishop on e4 blocks Re8 mate: every safe bishop move off the file threatens it. Bg6 is
// attacked by the pawn on h7; the bishop adder repeats a listed move. Bxh7, which the king can
// take, is not offered by the captures adder.
TEST(MateThreateningAdders, BishopMovesThreatenSafelyAndRepeat)
{
    TestPosition p("Kb1 Re1 Be4 kh8 pg7 ph7", WhiteToMove(9));
    const std::vector<std::string> moves = Appended(AddMateThreateningBishopMoves, p.Node());
    EXPECT_TRUE(Holds(moves, "e4d3"));
    EXPECT_TRUE(Holds(moves, "e4f5"));
    EXPECT_FALSE(Holds(moves, "e4g6"));
    EXPECT_FALSE(Holds(moves, "e4h7"));
    TMove given[] = {MoveFromText("e4d3")};
    EXPECT_TRUE(Holds(Appended(AddMateThreateningBishopMoves, p.Node(), 1, given), "e4d3"));
    EXPECT_FALSE(Holds(Appended(AddMateThreateningCaptures, p.Node(), 0), "e4h7"));
}

struct QueenCaptureCase {
    const char* name;
    const char* pieces;
    uint8_t added;
};
void PrintTo(const QueenCaptureCase& c, std::ostream* os) { *os << c.name; }

const QueenCaptureCase kQueenCaptureCases[] = {
    {"OneQueen", "Kb1 Ra5 Nc3 kh8 qa4", 2},
    {"TwoQueens", "Kb1 Ra5 Nc3 kh8 qa4 qh1", 0},
    {"QueenAndRook", "Kb1 Ra5 Nc3 kh8 qa4 rh1", 0},
    {"NoQueen", "Kb1 Ra5 Nc3 kh8 ra4", 0},
};

class BlackQueenCapturesTest : public testing::TestWithParam<QueenCaptureCase> {};

TEST_P(BlackQueenCapturesTest, OnlyTheLoneQueen)
{
    const QueenCaptureCase& c = GetParam();
    TestPosition p(c.pieces, WhiteToMove(9));
    EXPECT_EQ(Appended(AddBlackQueenCaptures, p.Node()).size(), c.added);
}

INSTANTIATE_TEST_SUITE_P(Ffm, BlackQueenCapturesTest, testing::ValuesIn(kQueenCaptureCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AddBlackQueenCaptures, SkipsAListedCaptureKeepingTheOrder)
{
    TestPosition p("Kb1 Ra5 Nc3 Bd1 kh8 qa4", WhiteToMove(9));
    const std::vector<std::string> all = Appended(AddBlackQueenCaptures, p.Node());
    ASSERT_EQ(all.size(), 3u);
    TMove given[] = {MoveFromText(all[1])};
    EXPECT_EQ(Appended(AddBlackQueenCaptures, p.Node(), 1, given), (std::vector<std::string>{all[0], all[2]}));
}

// The captures go through the bounded append: two fit behind 246 entries, not behind 247, and
// nothing is written past the list.
TEST(AddBlackQueenCaptures, ThrowsPastTheList)
{
    TestPosition p("Kb1 Ra5 Nc3 kh8 qa4", WhiteToMove(9));
    TMove list[kMaxMoves + 1];
    std::fill(list, list + kMaxMoves + 1, TMove{63, 63, 0, 9});
    EXPECT_EQ(AddBlackQueenCaptures(p.Node(), kMaxMoves - 2, list), kMaxMoves);
    std::fill(list, list + kMaxMoves + 1, TMove{63, 63, 0, 9});
    EXPECT_THROW(AddBlackQueenCaptures(p.Node(), kMaxMoves - 1, list), ChessException);
    EXPECT_EQ(list[kMaxMoves].score, 9);
}

// Out of check Bxa4 is offered; in check by the rook on d1, Qxd1 (Bxa4 leaves the king in check).
// With the knight on f2 checking too, neither: only a capture of a black queen counts, and only
// the king can move.
TEST(AddQueenAndCheckerCaptures, DoubleCheckOffersOnlyQueenCaptures)
{
    TestPosition none("Kh1 Qd3 Bc6 kh8 qa4 pa7", WhiteToMove(9));
    EXPECT_EQ(Appended(AddQueenAndCheckerCaptures, none.Node()), std::vector<std::string>{"c6a4"});
    TestPosition single("Kh1 Qd3 Bc6 kh8 rd1 qa4 pa7", WhiteToMove(9));
    EXPECT_EQ(Appended(AddQueenAndCheckerCaptures, single.Node()), std::vector<std::string>{"d3d1"});
    TestPosition twice("Kh1 Qd3 Bc6 kh8 rd1 nf2 qa4 pa7", WhiteToMove(9));
    ASSERT_EQ(twice.Node().whiteKingCheck, kDoubleCheck);
    EXPECT_TRUE(Appended(AddQueenAndCheckerCaptures, twice.Node()).empty());
    // The queen on g2 checks too: the king takes it, the bishop may not.
    TestPosition queen("Kh1 Qd3 Bc6 kh8 nf2 qg2 pa7", WhiteToMove(9));
    ASSERT_EQ(queen.Node().whiteKingCheck, kDoubleCheck);
    EXPECT_EQ(Appended(AddQueenAndCheckerCaptures, queen.Node()), std::vector<std::string>{"h1g2"});
}

// --- Captures near the black king ----------------------------------------------------------------

// Kb8: the rook on e8 stands three files away, the bishop and the knight on e-file squares too.
TEST(AddCapturesNearBlackKing, ThreeFilesAwayOnlyRooksAndQueens)
{
    TestPosition rook("Kh1 Re1 kb8 re7 pa7 pb7 pc7", WhiteToMove(9));
    EXPECT_TRUE(Holds(Appended(AddCapturesNearBlackKing, rook.Node()), "e1e7"));
    for (const char* pieces : {"Kh1 Re1 kb8 be7 pa7 pb7 pc7", "Kh1 Re1 kb8 ne7 pa7 pb7 pc7"}) {
        TestPosition p(pieces, WhiteToMove(9));
        EXPECT_TRUE(Appended(AddCapturesNearBlackKing, p.Node()).empty()) << pieces;
    }
}

// Black's last move ended on the square: with 3 half-moves left nothing is taken there; with 5
// exactly the captures after which ThreatensMateInTwoPlus holds.
TEST(AddCapturesNearBlackKing, SquareOfBlacksLastMove)
{
    for (const uint16_t halfMoves : {4, 6}) {
        TestPosition p("Kh1 Re1 Nd5 kb8 rf7 pa7 pb7 pc7", {.halfMoves = halfMoves, .task = 11, .problem = true});
        TChessboard* node = PlayMove(p.Node(), "f7e7");
        ASSERT_NE(node, nullptr);
        TMove list[kMaxMoves];
        const TChessboard before = *node;
        const uint8_t n = AddCapturesNearBlackKing(*node, 0, list);
        EXPECT_TRUE(SameBoardFields(before, *node));
        if (halfMoves == 4) {
            EXPECT_EQ(n, 0);
            continue;
        }
        TMove captures[kMaxSideMoves];
        const uint8_t collected = CollectWhiteCapturesOn(*node, captures, Sq("e7"));
        ASSERT_EQ(collected, 2);
        std::vector<std::string> threatening;
        for (uint8_t i = 0; i < collected; ++i) {
            TMove move = captures[i];
            TChessboard& child = NextNodeSlot(*node);
            if (MakeWhiteMove(child, move) == kMoveMade && ThreatensMateInTwoPlus(child))
                threatening.push_back(MoveTexts(captures + i, 1)[0]);
        }
        EXPECT_FALSE(threatening.empty());
        EXPECT_EQ(MoveTexts(list, n), threatening);
    }
}

// --- The root threat stage -----------------------------------------------------------------------

TEST(HasSingleBlackEscapeProbedTwice, NoReplyIsNoEscape)
{
    TestPosition p("Kg1 Rb2 kh8 pg7 ph7", WhiteToMove(9));
    TChessboard& mated = ChildOf(p, "b2b8");
    EXPECT_FALSE(HasSingleBlackEscapeProbedTwice(mated));
    EXPECT_FALSE(ThreatensMateInThree(mated));
}

// Rb8+ leaves Black the single escape Kh7, yet a check never passes the threat test; with the
// flight h7 and no capture the squeeze rule does not take it either.
TEST(AddRootThreatMoves, CheckFailsTheThreatRule)
{
    TestPosition p("Kg1 Rb2 kh8 pg7", WhiteToMove(9));
    TChessboard& child = ChildOf(p, "b2b8");
    ASSERT_TRUE(IsCheckCode(child.blackKingCheck));
    EXPECT_TRUE(HasSingleBlackEscapeProbedTwice(child));
    EXPECT_FALSE(ThreatensMateInThree(child));
    EXPECT_FALSE(Holds(Appended(AddRootThreatMoves, p.Node()), "b2b8"));
}

// Rxh2 leaves White a bare king: MakeBlackMove refutes the line, and the test answers false.
TEST(HasSingleBlackEscapeProbedTwice, RefutingReplyAnswersFalse)
{
    TestPosition p("Kb1 Rh3 kh8 rh7", WhiteToMove(9));
    TChessboard& child = ChildOf(p, "h3h2");
    TMove take = MoveFromText("h7h2");
    TChessboard& reply = NextNodeSlot(child);
    ASSERT_EQ(MakeBlackMove(reply, take), kMoveRefuted);
    EXPECT_FALSE(HasSingleBlackEscapeProbedTwice(child));
}

// The squeeze rule at the root: the quiet Nc3 leaves Kh8 its flight g8 and is not appended; the
// capture of a knight on c3 pays for the flight.
TEST(AddRootThreatMoves, SqueezeNeedsACaptureForTheFlight)
{
    TestPosition quiet("Kf6 Na2 kh8 ph7", WhiteToMove(9));
    EXPECT_FALSE(Holds(Appended(AddRootThreatMoves, quiet.Node()), "a2c3"));
    TestPosition capture("Kf6 Nb1 kh8 ph7 nc3", WhiteToMove(9));
    EXPECT_TRUE(Holds(Appended(AddRootThreatMoves, capture.Node()), "b1c3"));
}

TEST(AddRootThreatMoves, ListedMovesAreNotTriedAgain)
{
    TestPosition p("Kf6 Nb1 kh8 ph7 nc3", WhiteToMove(9));
    TMove given[] = {MoveFromText("b1c3")};
    EXPECT_FALSE(Holds(Appended(AddRootThreatMoves, p.Node(), 1, given), "b1c3"));
}

}  // namespace
