#include "heuristics/position/single_queen_mate.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_position.h"

namespace {

// White's king and bishop stand under black pawns that the knight on h8 defends; the knight and
// the bishop on a8 are shut in by black pawns.
constexpr const char* kFrame = "Kg5 Bf6 Pb6 nh8 pg6 pf7 ba8 pb7 kd4";

}  // namespace

TEST(IsSingleQueenMatePosition, Cases)
{
    struct Case {
        const char* name;
        std::string pieces;
        uint16_t halfMoves;
        uint8_t variant;
        bool answer;
    };
    const std::string frame = kFrame;
    const Case cases[] = {
        {"Frame", frame + " Qh2", 9, 0, true},
        // The white bishop and pawn in front of f7 and b7 are passed: their ways are open.
        {"FramePawnsMayAdvance", frame + " Qh2", 9, 1, false},
        // The rook and bishop are shut in by pawns that stand on the rook and the white king.
        {"CornerFrame", "Kc1 ra1 bb1 pa2 pc2 kh8 Qd3", 9, 0, true},
        {"CornerFramePawnsMayAdvance", "Kc1 ra1 bb1 pa2 pc2 kh8 Qd3", 9, 1, true},
        {"EightHalfMoves", frame + " Qh2", 8, 0, true},
        {"SevenHalfMoves", frame + " Qh2", 7, 0, false},
        {"SevenHalfMovesPawnsMayAdvance", frame + " Qh2", 7, 1, false},
        {"TwoQueens", frame + " Qh2 Qh3", 9, 0, false},
        {"NoQueen", frame, 9, 0, false},
        {"OneBlackOfficer", "Kg5 Bf6 nh8 pg6 pf7 kd4 Qh2", 9, 0, false},
        {"FreeBlackRook", frame + " Qh2 rd8", 9, 0, false},
        // The same pawn blocks the white bishop and is defended by the knight; the white bishop
        // on c4 under an undefended pawn is not locked in.
        {"UndefendedPawn", frame + " Qh2 Bc4 pc5", 9, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces.c_str(), {.halfMoves = c.halfMoves});
        TChessboard before = p.Node();
        EXPECT_EQ(IsSingleQueenMatePosition(p.Node(), c.variant), c.answer);
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof(TChessboard)), 0);
    }
}

TEST(AreWhitePiecesBlockedByBlackPawns, PawnMustBeDefendedByMoreThanTheKing)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    const Case cases[] = {
        {"KnightDefends", "Kg5 nh8 pg6 kd4", true},
        {"Undefended", "Kg5 pg6 ka1", false},
        {"OnlyTheKingDefends", "Kg5 pg6 kh7", false},
        {"NoPawnAbove", "Kg5 nh8 kd4", false},
        {"OnSeventhRank", "Kg7 pg8 kd4 nh6", false},
        // A pawn defended by a pawn that a knight defends.
        {"ChainToKnight", "Kg5 pg6 ph7 nf6 ka1", true},
        {"ChainEndsAtKing", "Kg5 pg6 ph7 kh8", false},
        // White pawns count only while White has a queen.
        {"WhitePawnWithoutQueen", "Kg5 nh8 pg6 kd4 Pa3", true},
        {"WhitePawnWithQueen", "Kg5 nh8 pg6 kd4 Pa3 Qh2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        EXPECT_EQ(AreWhitePiecesBlockedByBlackPawns(board), c.answer);
    }
}

TEST(AreAllBlackPiecesBlocked, ByKind)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool blocked;
        bool pawnsMayAdvance;
    };
    const Case cases[] = {
        {"OnlyKings", "Kh1 ka8", true, true},
        // The way down is empty to the first rank.
        // The way down is empty to the first rank.
        {"PawnWithOpenFile", "Kh1 kh8 pa5", false, false},
        // The knight in front is passed, the bishop further down stops the walk; the bishop is
        // shut in by the pawn on b2, which stands above the white king.
        {"KnightThenBishop", "Kb1 Na4 kh8 pa5 ba1 pb2", true, true},
        {"KnightNothingBelow", "Kh1 Na4 kh8 pa5", true, false},
        {"PawnAboveBlackKing", "Kh1 ka4 pa5", false, false},
        // A white piece the pawn could take must lead to a closed way too.
        {"CaptureWayOpen", "Kh1 Nb4 Nc4 kh8 pc5", false, false},
        {"CaptureWayClosed", "Kb1 Nb4 Na4 kh8 pa5 ba1 pb2", false, true},
        {"BishopFree", "Kh1 kh8 ba1", false, false},
        {"BishopShutByKingOnly", "Kh1 kb2 ba1", false, false},
        {"RookAndBishopShut", "Kc1 kh8 ra1 bb1 pa2 pc2", true, true},
        {"RookFree", "Kc1 kh8 ra1 bb1 pc2", false, false},
        {"KnightShut", "Kh1 kd4 nh8 pg6 pf7 Pg5 Pf6", true, false},
        {"KnightFree", "Kh1 kd4 nh8 pg6 Pg5", false, false},
        {"QueenFree", "Kc1 kh8 qa1 bb1 pa2 pc2", false, false},
        {"QueenShutByKingOnly", "Kc1 qa1 bb1 pa2 pc2 kb2", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces);
        TSquareList work{};
        EXPECT_EQ(AreAllBlackPiecesBlocked(board, work), c.blocked);
        EXPECT_EQ(AreAllBlackPiecesBlockedPawnsMayAdvance(board), c.pawnsMayAdvance);
    }
}

TEST(AreAllBlackPawnsBlocked, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    const Case cases[] = {
        {"NoPawns", "Kh1 ka8 rb8", true},
        {"Blocked", "Kh1 ka8 pd5 Pd4", true},
        {"EmptyBelow", "Kh1 ka8 pd5", false},
        {"WhitePawnToTake", "Kh1 ka8 pd5 Pd4 Pe4", false},
        // A white officer to take does not count here.
        {"WhiteKnightToTake", "Kh1 ka8 pd5 Pd4 Ne4", true},
        {"SecondRankNotAskedForCaptures", "Kh1 ka8 pd2 Nd1 Pe1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AreAllBlackPawnsBlocked(BoardOf(c.pieces)), c.answer);
    }
}
