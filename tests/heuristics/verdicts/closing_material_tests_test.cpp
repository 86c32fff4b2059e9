#include "heuristics/verdicts/closing_material_tests.h"

#include <gtest/gtest.h>

#include <string>

#include "heuristics/verdicts/move_verdicts.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

constexpr uint32_t kUntouchedReason = 0x12345;

struct ClosingCase {
    const char* name;
    const char* pieces;  // White to move
    uint16_t halfMoves;
    int8_t verdict;
    int32_t reason;  // the logged code; 0 when nothing decides
};

const ClosingCase kClosingCases[] = {
    // Block A: a lone rook, the black king far from the white king for two moves.
    {"LoneRookKingTooFar", "Ka1 Ra2 ke5", 3, 2, kClosingLoneRookKingTooFar},
    // A white pawn near promotion sends block A on to block B, where a rook stops everything.
    {"LoneRookWithPawnNearPromotion", "Ka1 Ra2 Pb7 ke5", 3, 0, 0},
    {"LoneRookWithSlowPawn", "Ka1 Ra2 Pb2 ke5", 3, 2, kClosingLoneRookKingTooFar},
    // Block B1: a single minor piece.
    {"MinorNoBlackPlay", "Ka1 Bb1 ke5", 3, 2, kClosingMinorNoBlackPlay},
    {"MinorKingFree", "Ka1 Bb1 ke5 pe6", 3, 1, kClosingMinorKingFree},
    {"MinorOfficersFree", "Ka1 Bb1 ke8 pe7 nb8", 3, 1, kClosingMinorOfficersFree},
    // With kept officer squares a black knight next to the king does not count.
    {"MinorKeptSquaresSkipOfficerCount", "Ka1 Bb1 ke5 nd5", 3, 2, kClosingMinorNoBlackPlay},
    // Block B2 and B3.
    {"MinorsKingOffEdge", "Ka1 Bb1 Bc1 ke5", 3, 2, kClosingMinorsKingOffEdge},
    {"KnightsKingTooFar", "Ka1 Nb1 Nc1 ke5", 3, 2, kClosingKnightsKingTooFar},
    // Block C1 and C2.
    {"BishopKnightTooFar", "Ka1 Bb1 Nc1 ke5 pe7", 3, 1, kClosingBishopKnightTooFar},
    {"BishopsKingOffEdge", "Ka1 Bb1 Bc1 ke5 pe7", 3, 1, kClosingBishopsKingOffEdge},
    {"MinorsAgainstRook", "Ka1 Bb1 Bc1 kc6 rh5", 5, 1, kClosingMinorsAgainstRook},
    {"QueenAgainstShield", "Ka1 Qb1 ke5 qe6", 3, 1, kClosingQueenAgainstShield},
    // Enough moves left: nothing decides.
    {"LoneRookInTime", "Ka1 Ra2 ke5", 17, 0, 0},
    {"QueenShieldOnTheKingsFile", "Ka1 Qb1 ke5 qe7", 3, 0, 0},
};

}  // namespace

// Each closing test with its verdict and, in logging mode, its code; with no half-move left
// none of them runs.
TEST(VerdictClosingMaterialTests, DecideByMaterialAndMovesLeft)
{
    for (const ClosingCase& c : kClosingCases) {
        SCOPED_TRACE(std::string(c.name));
        TestPosition line(c.pieces, {.halfMoves = c.halfMoves});
        TChessboard& node = line.Node();
        node.heuristics = 0;
        const TChessboard before = node;
        line.Data().m_uiResponsibleHeuristic = kUntouchedReason;
        EXPECT_EQ(GetMoveHeuristicVerdict(node, nullptr), c.verdict);
        EXPECT_EQ(line.Data().m_uiResponsibleHeuristic, kUntouchedReason);
        EXPECT_EQ(GetMoveHeuristicVerdictLogged(node, nullptr), c.verdict);
        EXPECT_EQ(line.Data().m_uiResponsibleHeuristic,
            c.verdict == 0 ? kUntouchedReason : static_cast<uint32_t>(c.reason));
        EXPECT_TRUE(SameBoardFields(node, before));
        node.halfMovesLeft = 0;
        EXPECT_EQ(GetMoveHeuristicVerdict(node, nullptr), 0);
    }
}

// The black knight next to the king counts only when the officer squares are not kept: the
// single-minor-piece test then goes on to the king's flights.
TEST(VerdictClosingMaterialTests, CountsBlackOfficersOnlyWithoutKeptSquares)
{
    TestPosition line("Ka1 Bb1 ke5 nd5", {.halfMoves = 3});
    line.Node().heuristics = 0;
    line.Node().officerSquaresKept = 0;
    EXPECT_EQ(GetMoveHeuristicVerdictLogged(line.Node(), nullptr), 1);
    EXPECT_EQ(line.Data().m_uiResponsibleHeuristic, static_cast<uint32_t>(kClosingMinorKingFree));
}

// White mated on the back rank: objected to with 1, and no reason is written. A rook that can
// come between takes the objection away.
TEST(VerdictCheckTest, RejectsACheckWithoutEscape)
{
    struct Case {
        const char* name;
        const char* pieces;
        int8_t verdict;
    } cases[] = {
        {"BackRankMate", "Kh1 Pg2 Ph2 ra1 kh8 pa7", 1},
        {"RookInterposes", "Kh1 Pg2 Ph2 Rd2 ra1 kh8 pa7", 0},
        {"KingSteps", "Kh1 Pg2 ra1 kh8 pa7", 0},
        {"DoubleCheckWithoutFlight", "Kh1 Ph2 Rd2 ra1 bd5 kh8 pa7", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.halfMoves = 15});
        line.Node().heuristics = 0;
        line.Data().m_uiResponsibleHeuristic = kUntouchedReason;
        EXPECT_EQ(GetMoveHeuristicVerdictLogged(line.Node(), nullptr), c.verdict);
        EXPECT_EQ(line.Data().m_uiResponsibleHeuristic, kUntouchedReason);
    }
}
