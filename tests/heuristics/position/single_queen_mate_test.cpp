#include "heuristics/position/single_queen_mate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/single_queen_preparation.h"
#include "heuristics/heuristic_flags.h"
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

TEST(DetectSingleQueenMate, VariantZeroWithMateSquaresSetsTheBitAndTheTargets)
{
    TestPosition p(std::string(kFrame) + " Qh2", {.halfMoves = 9});
    p.Data().m_vRootSolutions.push_back(MakeMove(Sq("h2"), Sq("h4")));
    const uint32_t word = FindSingleQueenMateSquares(p.Node());
    ASSERT_NE(word, kNoMateSquares);
    EXPECT_TRUE(DetectSingleQueenMate(p.Node()));
    EXPECT_TRUE(p.Node().heuristics & SH_SINGLEQUEENMATE);
    EXPECT_EQ(p.Data().m_ucSingleQueenMateState, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.Data().m_uiSingleQueenMateSquares[i], static_cast<uint8_t>(word >> (8 * i)));
    EXPECT_TRUE(p.Data().m_vRootSolutions.empty());
}

// Variant 0 fits but gives no mate square: variant 1 decides.
TEST(DetectSingleQueenMate, VariantZeroWithoutMateSquaresGoesOnToVariantOne)
{
    TestPosition p("Kc1 ra1 bb1 pa2 pc2 kh8 Qd3", {.halfMoves = 9});
    ASSERT_EQ(FindSingleQueenMateSquares(p.Node()), kNoMateSquares);
    EXPECT_TRUE(DetectSingleQueenMate(p.Node()));
    EXPECT_TRUE(p.Node().heuristics & SH_SINGLEQUEENMATE);
    EXPECT_EQ(p.Data().m_ucSingleQueenMateState, 1);
    EXPECT_EQ(p.Data().m_uiSingleQueenMateSquares[0], 255);
}

TEST(DetectSingleQueenMate, BitAlreadySetAnswersTrueWithoutVariantOne)
{
    constexpr uint8_t kUntouched = 7;
    TestPosition p("Ka1 Qd1 kh8 rh7 bg7", {.halfMoves = 9});
    p.Node().heuristics |= SH_SINGLEQUEENMATE;
    p.Data().m_ucSingleQueenMateState = kUntouched;
    EXPECT_TRUE(DetectSingleQueenMate(p.Node()));
    EXPECT_EQ(p.Data().m_ucSingleQueenMateState, kUntouched);
    p.Node().heuristics &= ~SH_SINGLEQUEENMATE;
    EXPECT_FALSE(DetectSingleQueenMate(p.Node()));
    EXPECT_EQ(p.Data().m_ucSingleQueenMateState, kSingleQueenMateUndecided);
    EXPECT_FALSE(p.Node().heuristics & SH_SINGLEQUEENMATE);
}

TEST(LiftLoneWhiteMinorPiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* lifted;  // null: nothing lifted
    };
    const Case cases[] = {
        {"KnightAndBishop", "Ka1 Qd1 Nc3 Bc4 kh8", nullptr},
        {"NoMinorPiece", "Ka1 Qd1 kh8", nullptr},
        {"LoneBishop", "Ka1 Qd1 Bc4 kh8", "c4"},
        {"BishopMasksRookOnTheFile", "Ka1 Re1 Be5 ke8", nullptr},
        {"BishopOnTheFileWithAPieceBetween", "Ka1 Re1 Be4 pe6 ke8", "e4"},
        {"BishopBeforeABlackRook", "Ka1 Qd1 Be5 re1 ke8", "e5"},
        // A bishop on the king's diagonal masks nothing: it is a diagonal piece itself.
        {"BishopOnTheDiagonal", "Ka2 Qa1 Bg7 kh8", "g7"},
        {"KnightMasksQueenOnTheDiagonal", "Ka2 Qa1 Ng7 kh8", nullptr},
        {"KnightBeforeARookOnTheDiagonal", "Kb1 Ra1 Ng7 kh8", "g7"},
        {"KnightMasksRookOnTheFile", "Ka1 Rh1 Nh5 kh8", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const TChessboard before = node;
        Square square = 0;
        const PieceCode code = LiftLoneWhiteMinorPiece(node, square);
        if (!c.lifted) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(square, kNoSquare);
            EXPECT_EQ(std::memcmp(&before, &node, sizeof(TChessboard)), 0);
            continue;
        }
        ASSERT_EQ(square, Sq(c.lifted));
        EXPECT_EQ(code, before.squares[square]);
        EXPECT_EQ(node.squares[square], 0);
        EXPECT_EQ(node.whiteBishopCount + node.whiteKnightCount, 0);
        // The kept squares are left as they were, and the piece goes back whole.
        EXPECT_EQ(std::memcmp(node.whiteBishopSquares, before.whiteBishopSquares, 2), 0);
        EXPECT_EQ(std::memcmp(node.whiteKnightSquares, before.whiteKnightSquares, 2), 0);
        PutPiece(node, square, code);
        EXPECT_EQ(std::memcmp(&before, &node, sizeof(TChessboard)), 0);
    }
}

TEST(MatchesSingleQueenMatePattern, AllowsTheQueenSquaresRookSquaresAndBlackPawns)
{
    const TChessboard patternBoard = BoardOf("Kg1 Qa1 rh7 pa6 kh8");
    TSingleQueenPattern pattern{{Sq("a1"), Sq("b2"), Sq("c3"), Sq("d4"), Sq("h7"), Sq("g7"), 255, 255}, {}};
    std::memcpy(pattern.board, patternBoard.squares, 64);
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    const Case cases[] = {
        {"Same", "Kg1 Qa1 rh7 pa6 kh8", true},
        {"QueenOnAnotherQueenSquarePawnMoved", "Kg1 Qc3 rh7 pa5 kh8", true},
        {"QueenOffTheQueenSquares", "Kg1 Qe5 rh7 pa6 kh8", false},
        {"RookOnAnotherRookSquare", "Kg1 Qa1 rg7 pa6 kh8", true},
        {"RookElsewhere", "Kg1 Qa1 rf7 pa6 kh8", false},
        {"KingMoved", "Kf1 Qa1 rh7 pa6 kh8", false},
        {"NoRook", "Kg1 Qa1 pa6 kh8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchesSingleQueenMatePattern(BoardOf(c.pieces), pattern), c.answer);
    }
}

TEST(IsZugzwangTriangleQueenMoveWinning, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        const char* from;
        const char* to;
        bool answer;
    };
    const Case cases[] = {
        // Mate at once: Black has no reply, and the loop runs out.
        {"NoReplyAtAll", "Kf6 Qa7 kh8", 3, "a7", "g7", true},
        // a6-a5 leaves the (empty) pattern; then Qb8 mates.
        {"MateAfterTheFirstEscape", "Kg6 Qa1 kh8 pa6", 3, "a1", "b1", true},
        {"NoMateAfterTheFirstEscape", "Ka1 Qb1 ke5 pa6", 3, "b1", "c1", false},
        {"IllegalMove", "Ka1 Qb1 ke5 pa6", 3, "b1", "b8", false},
        // One half-move left: the reply cannot be made.
        {"NoRoomForTheReply", "Kg6 Qa1 kh8 pa6", 1, "a1", "b1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .problem = true});
        const TChessboard before = p.Node();
        EXPECT_EQ(IsZugzwangTriangleQueenMoveWinning(p.Node(), MakeMove(Sq(c.from), Sq(c.to))), c.answer);
        EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof(TChessboard)), 0);
    }
}
