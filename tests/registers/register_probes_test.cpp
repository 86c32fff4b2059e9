#include "registers/register_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct ProbeCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    bool mate;
};

// How gtest shows the case in failure messages.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const ProbeCase kProbeCases[] = {
    {"MateInOne", "Kg6 Rb1 kh8", 3, true},
    {"MateInTwo", "Kf6 Rb1 kh8", 3, true},  // 1. Kg6 Kg8 2. Rb8
    {"TooFar", "Ke4 Rb1 kh8", 3, false},
    {"OneHalfMove", "Kf6 Rb1 kh8", 1, false},
    // 1. g6 leaves Black without a move but not in check: a stalemate is no mate.
    {"StalemateIsNoMate", "Kf7 Pg5 kh8", 3, false},
};

class ProbeTemporaryRegisterTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTemporaryRegisterTest, FindsMatesWithinItsHalfMoves)
{
    TestPosition p(GetParam().pieces, {.halfMoves = GetParam().halfMoves});
    TChessboard& root = *p.root;
    const TChessboard before = root;
    EXPECT_EQ(ProbeTemporaryRegister(root), GetParam().mate);
    EXPECT_TRUE(SameBoardFields(before, root));
}

INSTANTIATE_TEST_SUITE_P(Registers, ProbeTemporaryRegisterTest, testing::ValuesIn(kProbeCases),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

namespace {

// A node of an 11-half-move task under a problem with a small register (256 entries); the
// problem's original plies are left as a new problem has them.
PositionOptions ProbeProblem(uint16_t halfMoves)
{
    return {.halfMoves = halfMoves,
        .task = 11,
        .problem = true,
        .registerHashSize = 256,
        .originalPlies = kPliesOfNewProblem};
}

TEST(ProbeTemporaryRegisterDeepForVerdict, StoresOnlyMates)
{
    // Kg6, a king step to distance two, mates in two.
    TestPosition mate("Kf6 Rb1 kh8", ProbeProblem(3));
    EXPECT_TRUE(ProbeTemporaryRegisterDeepForVerdict(mate.Node()));
    EXPECT_EQ(mate.Stored().MovesMate, 3);
    TestPosition none("Kc3 Rb1 kh8", ProbeProblem(5));
    EXPECT_FALSE(ProbeTemporaryRegisterDeepForVerdict(none.Node()));
    EXPECT_EQ(none.Problem().m_regTemporary.GetElementsIn(), 0);
}

TEST(ProbeTemporaryRegisterByPlies, AnswersFromTheRegisterOrProbesThreeHalfMoves)
{
    TestPosition p("Kf6 Rb1 kh8", ProbeProblem(9));
    EXPECT_EQ(ProbeTemporaryRegisterByPlies(p.Node(), 5), kPlyProbeUnknown);  // no search below 6
    EXPECT_EQ(p.Problem().m_regTemporary.GetElementsIn(), 0);
    EXPECT_EQ(ProbeTemporaryRegisterByPlies(p.Node(), 6), kPlyProbeMate);
    TestPosition known("Kc3 Rb1 kh8", ProbeProblem(9));
    known.Problem().m_regTemporary.Insert(9, known.Node().squares, false);
    EXPECT_EQ(ProbeTemporaryRegisterByPlies(known.Node(), 5), kPlyProbeNoMate);
    known.Problem().m_regTemporary.Clear(1, true);
    EXPECT_EQ(ProbeTemporaryRegisterByPlies(known.Node(), 9), kPlyProbeUnknown);
}

TEST(ProbeTemporaryRegisterDeep, DeepMateIsStoredAsFive)
{
    // A false entry "mate within 5": the deep probe trusts it, the plain probe searches.
    TestPosition p("Kc3 Rb1 kh8", ProbeProblem(5));
    p.Problem().m_regTemporary.Insert(5, p.Node().squares, true);
    EXPECT_TRUE(ProbeTemporaryRegisterDeep(p.Node()));
    EXPECT_FALSE(ProbeTemporaryRegister(p.Node()));
}

}  // namespace

TEST(IsRegisterEligible, EnPassantCastlingAndColourModes)
{
    const PositionOptions line{.halfMoves = 10, .task = 11, .markedLine = false, .problem = true};
    // A black double step beside a white pawn, White not in check; the pawn two files away.
    for (const bool beside : {true, false}) {
        SCOPED_TRACE(beside);
        TestPosition p(beside ? "Ke1 Pe5 ke8 pd7" : "Ke1 Pf5 ke8 pd7", line);
        EXPECT_EQ(IsRegisterEligible(p.PlayByHand("d7", "d5", Derive::Reference)), !beside);
    }
    // The rook back on h1 shows a right the line has lost.
    TestPosition castle("Ke1 Rh1 kg8", {.halfMoves = 9, .task = 11, .markedLine = false, .problem = true});
    castle.PlayByHand("h1", "h2");
    EXPECT_TRUE(IsRegisterEligible(*castle.last));
    castle.PlayByHand("g8", "h8");
    EXPECT_FALSE(IsRegisterEligible(castle.PlayByHand("h2", "h1")));
    // One-colour modes 1 and 2 never, with or without a parent.
    for (const uint8_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TestPosition p("Kg6 Rb1 kh8", line);
        p.Node().colourMode = static_cast<uint8_t>((p.Node().colourMode & ~CM_ONECOLOUR_MASK) | mode);
        const bool eligible = mode == 0 || mode == CM_SEPARATEDBLACKBISHOP;
        EXPECT_EQ(IsRegisterEligible(p.Node()), eligible);
        EXPECT_EQ(IsRegisterEligible(p.PlayByHand("b1", "b2")), eligible);
    }
}
