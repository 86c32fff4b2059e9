/*
 * Puts small hand-built positions to the helpers that judge whether a piece or square can be
 * captured, defended or reached safely. Most tests walk a table whose rows differ by one or two
 * pieces, so a failing row points at the rule that piece brings in. Plain boards serve the static
 * questions, while the tests of saving a piece and of promoting build a position with a half-move
 * count. Some helpers change the node while they work, so their tests copy it first and compare
 * afterwards.
 */
#include "heuristics/position/square_safety_tests.h"

#include <gtest/gtest.h>

#include "board/attacks.h"

#include "support/board_compare.h"
#include "support/test_position.h"

// The answer is a square, a marker for two capturers or no square, so a caller must sort out the
// marker before using it as an index. A pin counts only if the capture leaves its line: e4 drops
// out and c4 remains, but c3 may take on d4 because it stays on the f6-b2 diagonal.
TEST(FindWhitePawnCapturingOn, AnswersThePawnBothOrNone)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* target;
        uint8_t expected;
    } cases[] = {
        {"TwoPawnsGiveSixtyFour", "Kh1 Pc4 Pe4 ka8", "d5", kTwoCapturingPawns},
        {"LeftPawn", "Kh1 Pc4 ka8", "d5", Sq("c4")},
        {"RightPawn", "Kh1 Pe4 ka8", "d5", Sq("e4")},
        {"PinnedOffItsLine", "Ke1 Pe4 Pc4 re8 ka8", "d5", Sq("c4")},  // e4 is pinned on the e-file
        {"PinnedAlongTheCaptureDiagonal", "Kb2 Pc3 bf6 ka8", "d4", Sq("c3")},
        {"SecondRankTarget", "Kh1 Pc1 ka8", "d2", kNoSquare},
        {"NoWhitePawns", "Kh1 ka8", "d5", kNoSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(FindWhitePawnCapturingOn(b, FileOf(Sq(c.target)), RankOf(Sq(c.target))), c.expected);
    }
}

// The same board, rook d1 against knight d5 beside the e6 king, gives 0 with the flag and 1
// without it. With the flag, attackers are weighed against defenders: two beat a lone king, and
// three beat a knight only when it is pinned. Without it, one attack is enough, except that the
// white king cannot take a covered piece.
TEST(IsBlackFigureEnPrise, CountsDefendersAndAttackersWithTheFlag)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t flag;
        int8_t expected;
    } cases[] = {
        // Defended by the king alone and attacked twice.
        {"KingDefendedAttackedTwice", "Ka1 Rd1 Ba2 ke6 nd5", 1, 1},
        {"KingDefendedAttackedOnce", "Ka1 Rd1 ke6 nd5", 1, 0},
        // One unpinned knight defends, three attack.
        {"KnightDefendedAttackedThrice", "Ka1 Rd1 Ba2 Nc3 kh8 rd5 nf6", 1, 0},
        {"PinnedKnightDefends", "Ka1 Rd1 Ba2 Nc3 Rf1 kf8 rd5 nf6", 1, 1},
        {"NotAttacked", "Ka1 kh8 rd5", 1, 0},
        // Without the flag any white attack will do.
        {"AttackedDefended", "Ka1 Rd1 ke6 nd5", 0, 1},
        {"NextToWhiteKingUndefended", "Kc4 kh8 nd5", 0, 1},
        {"NextToWhiteKingDefended", "Kc4 kh8 nd5 pe6", 0, 0},
        {"PawnsAndKingSkipped", "Ka1 Rd1 ke6 pd5", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(IsBlackFigureEnPrise(b, c.flag), c.expected);
    }
}

// The knight a8 under the rook's eye: c7 and b6 are covered, and a king move leaves it to the
// rook; without the bishop the knight finds c7.
TEST(CanBlackSecurePiece, NeedsAReplyThatSavesThePiece)
{
    TestPosition lost("Kh1 Ra1 Pc5 Bb8 kh8 na8", {.halfMoves = 8});
    const TChessboard before = lost.Node();
    EXPECT_FALSE(CanBlackSecurePiece(lost.Node(), 0, 7));
    // The node must come back field for field, since the caller goes on using it after the
    // question is answered.
    EXPECT_TRUE(SameBoardFields(lost.Node(), before));
    TestPosition saved("Kh1 Ra1 Pc5 kh8 na8", {.halfMoves = 8});
    EXPECT_TRUE(CanBlackSecurePiece(saved.Node(), 0, 7));
}

TEST(SquareSafetyTests, IgnoringAndLiftingPutTheNodeBack)
{
    TChessboard b = BoardOf("Kh1 Ra1 Nc1 Ra4 ra8 kh8");
    const TChessboard before = b;
    EXPECT_FALSE(IsSquareAttackedByWhiteScan(b, 4, 0));
    // The a1 rook is shut in by its own knight on c1; leaving that knight out opens the first rank
    // as far as e1.
    EXPECT_TRUE(IsSquareAttackedByWhiteIgnoring(b, 4, 0, Sq("c1")));
    EXPECT_FALSE(CanBlackCaptureOnSquareWithoutPiece(b, 0, 1, Sq("c1")));
    // The a8 rook reaches a2 only when a4 is lifted. Lifting c1 leaves the a-file blocked.
    EXPECT_TRUE(CanBlackCaptureOnSquareWithoutPiece(b, 0, 1, Sq("a4")));
    EXPECT_TRUE(SameBoardFields(b, before));
    // The black king takes on a square White no longer covers.
    TChessboard k = BoardOf("Kh1 Bc4 kg8");
    EXPECT_FALSE(CanBlackCaptureOnSquareWithoutPiece(k, 5, 6, Sq("h8")));
    EXPECT_TRUE(CanBlackCaptureOnSquareWithoutPiece(k, 5, 6, Sq("c4")));
    // Lifting a bishop can touch the piece count as well as its square, so the count is checked
    // too.
    EXPECT_EQ(k.whiteBishopCount, 1);
}

// SafeCapture and QuietMove end on the same board with the same move text. Only the parent board,
// with or without a pawn on d6, tells them apart.
TEST(IsLastCaptureSafeNearBlackKing, AsksForACaptureNearTheKing)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        const char* move;
        bool expected;
    } cases[] = {
        {"SafeCapture", "Kh1 Rd1 ke8 pd6", "Kh1 Rd6 ke8", "d1d6", true},
        {"RecapturedByKnight", "Kh1 Rd1 ke8 pd6 nb5", "Kh1 Rd6 ke8 nb5", "d1d6", false},
        {"TakenByTheKing", "Kh1 Rd1 ke8 pd7", "Kh1 Rd7 ke8", "d1d7", false},
        {"QuietMove", "Kh1 Rd1 ke8", "Kh1 Rd6 ke8", "d1d6", false},
        {"FarFromTheKing", "Kh1 Rd1 kh8 pd4", "Kh1 Rd4 kh8", "d1d4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard parent = BoardOf(c.before);
        TChessboard node = BoardOf(c.after);
        // The boards are built separately, so the link and the move are set by hand. The parent
        // has to live as long as the node that points to it.
        node.parent = &parent;
        node.lastMove = MoveFromText(c.move);
        EXPECT_EQ(IsLastCaptureSafeNearBlackKing(node, 0), c.expected);
    }
}

// The b7 pawn may push or capture, and one safe way is enough: with b8 blocked, taking on a8 still
// succeeds. The g7 pawn has a free square ahead, but leaving the seventh rank would open it from
// the a7 rook to the king on h7.
TEST(CanWhitePawnPromoteSafely, NeedsASafeStepOntoTheEighthRank)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"FreePush", "Kh1 Pb7 kh8", true},
        {"PushNextToTheKing", "Kh1 Pb7 ka8", false},
        {"CaptureOntoAFreeSquare", "Kh1 Pb7 nb8 ra8 kh8", true},
        // The bishop sees a8 once the pawn has left b7.
        {"CaptureOntoACoveredSquare", "Kh1 Pb7 nb8 ra8 kh8 bf3", false},
        {"PinnedPawn", "Kh7 Pg7 ke6 ra7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.halfMoves = 9});
        EXPECT_EQ(CanWhitePawnPromoteSafely(line.Node()), c.expected);
    }
}
