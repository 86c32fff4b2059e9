#include "heuristics/verdicts/three_moves_to_mate.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "support/test_position.h"

namespace {

constexpr uint32_t kUntouchedReason = 0x12345;

// The line root (White to move) - White's move - Black's king move d7-c7, five half-moves left
// at the end. The black king on c7 (second ring) keeps 7 flights, 6 before its step.
TChessboard& PlayRoomyKingLine(TestPosition& line, const char* heavyFrom, const char* heavyTo)
{
    RebuildWhitePieceSquares(line.PlayByHand(heavyFrom, heavyTo, Derive::Reference));
    TChessboard& node = line.PlayByHand("d7", "c7", Derive::Reference);
    RebuildWhitePieceSquares(node);
    PutPiece(node, Sq("c7"), BLACK_KING);  // the king's coordinates follow the step
    node.heuristics = SH_3MOVESTOMATE;
    return node;
}

}  // namespace

TEST(VerdictThreeMovesToMate, PartOneJudgesARoomyKingWithFiveHalfMovesLeft)
{
    TestPosition rook("Ke5 Rh2 kd7", {.halfMoves = 7});
    TChessboard& node = PlayRoomyKingLine(rook, "h2", "h1");
    ASSERT_EQ(node.halfMovesLeft, 5);
    rook.Data().m_uiResponsibleHeuristic = kUntouchedReason;
    EXPECT_EQ(GetMoveHeuristicVerdictLogged(node, nullptr), kVerdictHopeless);
    EXPECT_EQ(rook.Data().m_uiResponsibleHeuristic, SH_3MOVESTOMATE);
    // Without the heuristic nothing objects.
    node.heuristics = 0;
    EXPECT_EQ(GetMoveHeuristicVerdict(node, nullptr), kVerdictNoObjection);
    // A queen needs the king further from the edge.
    TestPosition queen("Ke5 Qh2 kd7", {.halfMoves = 7});
    EXPECT_EQ(GetMoveHeuristicVerdict(PlayRoomyKingLine(queen, "h2", "h1"), nullptr), kVerdictNoObjection);
}

// The lone king in the corner against one rook is judged by part two; with two heavy pieces, or
// fifteen half-moves left, the section never decides.
TEST(VerdictThreeMovesToMate, NeverDecidesWithTwoHeavyPiecesOrLongLines)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        int8_t verdict;
    } cases[] = {
        {"OneRookCornerKing", "Ka1 Rb2 kh8", 9, kVerdictHopeless},
        {"TwoRooks", "Ka1 Rb2 Rc2 kh8", 9, kVerdictNoObjection},
        {"RookAndQueen", "Ka1 Rb2 Qc2 kh8", 9, kVerdictNoObjection},
        {"FifteenHalfMoves", "Ka1 Rb2 kh8", 15, kVerdictNoObjection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.halfMoves = c.halfMoves});
        line.Node().heuristics = SH_3MOVESTOMATE;
        EXPECT_EQ(GetMoveHeuristicVerdict(line.Node(), nullptr), c.verdict);
    }
}
