/*
 * Tests what turns placed pieces into a position ready for search, and what later reads the line
 * of moves behind a node. The first group covers the set-up: refusals, check codes, counts, kept
 * officer squares and cleared state. The second plays moves one after another and asks a node
 * about castling, en passant, where a piece went or came from, and whether it was once a pawn. Two
 * further tests cover passed pawns and a cap set by the task length. In the lines played here an
 * odd starting half-move count means White moves first, an even one Black.
 */
#include "board/setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "problems/chess_problem.h"
#include "support/board_compare.h"
#include "support/set_up_line.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

using Pieces = std::initializer_list<std::string_view>;

// The pieces alone on a fresh board, for the set-up rules to read.
const PositionOptions kPlaced{.derive = Derive::None, .keepOfficers = false};
// Set up by the rules, the low state flags and the heuristics cleared.
const PositionOptions kSetUp{.derive = Derive::SetUpClear};

}  // namespace

// The first row fixes an order: a lone pawn on h8 breaks the king rule too, yet the pawn message
// is expected, so pawns are judged before kings are counted. Kings standing side by side attack
// each other and so share the message of the rook case.
TEST(SetUpPosition, RejectsImpossiblePositionsWithTheirMessages)
{
    struct Case {
        const char* name;
        Pieces pieces;
        const char* message;
    };
    const Case cases[] = {
        {"WhitePawnOnTheEighthBeforeKingsAreCounted", {"Ph8"},
            "Pawns cannot occupy 1st nor 8th line of the chessboard."},
        {"BlackPawnOnTheFirst", {"Ke1", "ke8", "pa1"}, "Pawns cannot occupy 1st nor 8th line of the chessboard."},
        {"TwoWhiteKings", {"Ke1", "Kh1", "ke8"}, "Illegal number of kings."},
        {"NoBlackKing", {"Ke1"}, "Illegal number of kings."},
        {"TwoBlackKings", {"Ke1", "ke8", "ka8"}, "Illegal number of kings."},
        {"BothKingsAttacked", {"Ke1", "ke8", "Ra8", "rh1"}, "Both kings attacked."},
        {"KingsSideBySide", {"Ke4", "ke5"}, "Both kings attacked."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces, kPlaced);
        // Both forms get the same board in turn, so a refusal here must leave it failing for the
        // same reason in the throwing call below.
        EXPECT_FALSE(TrySetUpPosition(board, true));
        try {
            SetUpPosition(board, true);
            // Without this line an accepted position would pass unnoticed: no throw means no
            // catch, and the message would not be compared.
            ADD_FAILURE() << "no exception";
        } catch (const ChessException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// A check code is the square of the checking piece, or one of two special values. The rook on e4
// alone gives e4; with a knight on d6 also attacking e8 no single square would do, so the code
// becomes kDoubleCheck. A pawn on e6 cuts the rook's file and leaves no check.
TEST(SetUpPosition, CheckCodes)
{
    struct Case {
        const char* name;
        Pieces pieces;
        uint8_t whiteCheck;
        uint8_t blackCheck;
    };
    const Case cases[] = {
        {"NoCheck", {"Ke1", "ke8"}, kNoCheck, kNoCheck},
        {"BlackKingByRook", {"Ke1", "ke8", "Re4"}, kNoCheck, Sq("e4")},
        {"WhiteKingByBishop", {"Ke1", "ke8", "bb4"}, Sq("b4"), kNoCheck},
        {"DoubleCheck", {"Ka1", "ke8", "Re4", "Nd6"}, kNoCheck, kDoubleCheck},
        {"BlockedRook", {"Ke1", "ke8", "Re4", "pe6"}, kNoCheck, kNoCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces, kPlaced);
        EXPECT_TRUE(SetUpPosition(board, true));
        EXPECT_EQ(board.whiteKingCheck, c.whiteCheck);
        EXPECT_EQ(board.blackKingCheck, c.blackCheck);
    }
}

TEST(SetUpPosition, CountsKingsAndOfficerSquares)
{
    const TChessboard board = BoardOf({"Ke1", "ke8", "Qd1", "Ra1", "Rh1", "Nb1", "Ng1", "Bc1", "Bf1", "Pa2", "Pb2",
                                          "qd8", "ra8", "bc8", "nb8", "nb7", "pa7", "pb6", "pc5"},
        kSetUp);
    EXPECT_EQ(board.whiteKingFile, 4);
    EXPECT_EQ(board.whiteKingRank, 0);
    EXPECT_EQ(board.blackKingFile, 4);
    EXPECT_EQ(board.blackKingRank, 7);
    // The counts are copied out in the order of the expected array, white before black for each
    // kind, so one comparison covers all ten. A new entry must go into both arrays at the same
    // place.
    const uint8_t counts[10] = {board.whiteQueenCount, board.blackQueenCount, board.whiteRookCount,
        board.blackRookCount, board.whiteBishopCount, board.blackBishopCount, board.whiteKnightCount,
        board.blackKnightCount, board.whitePawnCount, board.blackPawnCount};
    const uint8_t expected[10] = {1, 1, 2, 1, 2, 1, 2, 2, 2, 3};
    EXPECT_EQ(std::memcmp(counts, expected, sizeof counts), 0);
    EXPECT_EQ(board.officerSquaresKept, 1);
    EXPECT_EQ(board.whiteQueenSquare, Sq("d1"));
    // The slots are expected in ascending square order, a1 before h1, whatever order the pieces
    // were listed in.
    EXPECT_EQ(board.whiteRookSquares[0], Sq("a1"));
    EXPECT_EQ(board.whiteRookSquares[1], Sq("h1"));
    EXPECT_EQ(board.whiteKnightSquares[0], Sq("b1"));
    EXPECT_EQ(board.whiteKnightSquares[1], Sq("g1"));
    EXPECT_EQ(board.whiteBishopSquares[0], Sq("c1"));
    EXPECT_EQ(board.whiteBishopSquares[1], Sq("f1"));
}

// The kept squares have room for one queen, two rooks, two knights and one bishop on each square
// colour, White's alone. Bishops on c1 and d2 both stand on dark squares and compete for one slot,
// so the flag drops to 0, while c1 and f1 fit.
TEST(SetUpPosition, OfficerSquaresKeptOnlyWhileTheSlotsSuffice)
{
    struct Case {
        const char* name;
        Pieces pieces;
        uint8_t kept;
    };
    const Case cases[] = {
        {"ThreeRooks", {"Ke1", "ke8", "Ra1", "Rb1", "Rc1"}, 0},
        {"ThreeKnights", {"Ke1", "ke8", "Na1", "Nb1", "Nc1"}, 0},
        {"TwoQueens", {"Ke1", "ke8", "Qa1", "Qb1"}, 0},
        {"BishopsOnBothColours", {"Ke1", "ke5", "Bc1", "Bf1"}, 1},
        {"BishopsOnOneColour", {"Ke1", "ke5", "Bc1", "Bd2"}, 0},
        {"ThirdBishop", {"Ke1", "ke5", "Bc1", "Bf1", "Bd2"}, 0},
        {"BlackOfficersDoNotCount", {"Ke1", "ke8", "ra1", "rb1", "rc1", "qd8", "qd7"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces, kSetUp);
        EXPECT_EQ(board.officerSquaresKept, c.kept);
    }
    const TChessboard rooks = BoardOf({"Ke1", "ke8", "Ra1", "Rb1", "Rc1"}, kSetUp);
    // The count stays exact when the squares no longer fit: three rooks are counted although the
    // flag is 0.
    EXPECT_EQ(rooks.whiteRookCount, 3);
}

TEST(SetUpPosition, PassesOverTheFixedPawnCode)
{
    // The fixed code is written straight into the squares after the kings are placed. On d1 an
    // ordinary black pawn would be refused, and neither square adds to the pawn count.
    TChessboard board = BoardOf({"Ke1", "ke8"}, kPlaced);
    board.squares[Sq("d1")] = BLACK_PAWN_FIXED;
    board.squares[Sq("d6")] = BLACK_PAWN_FIXED;
    EXPECT_TRUE(SetUpPosition(board, true));
    EXPECT_EQ(board.blackPawnCount, 0);
}

// The edge distance is the smallest of the steps to the four sides: d4 has 3 to the left and 3 to
// the bottom, giving 3, while f6 has 2 to the right and 2 to the top, giving 2.
TEST(SetUpPosition, EdgeDistanceCaptureCountsAndClearedState)
{
    struct Case {
        const char* blackKing;
        uint8_t edge;
    };
    const Case cases[] = {{"kd4", 3}, {"kb7", 1}, {"ka5", 0}, {"kh8", 0}, {"kc3", 2}, {"kf6", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blackKing);
        TChessboard board = BoardOf({"Ke1", c.blackKing}, kPlaced);
        // Starting with all bits set makes a wrongly cleared bit show. In colourMode exactly bits
        // 2 to 5 must go, turning 0xFF into 0xC3.
        board.stateFlags = 0xFFFFFFFF;
        board.heuristics = 0x1234;
        board.colourMode = 0xFF;
        EXPECT_TRUE(SetUpPosition(board, false));
        EXPECT_EQ(board.BlackKingEdgeDistance(), c.edge);
        EXPECT_EQ(board.colourMode, 0xC3);
        // The distance field is masked out on both sides because the set-up rewrites it; the other
        // flags must survive a call with false.
        EXPECT_EQ(board.stateFlags & ~SF_BLACKKINGEDGEDISTANCE, 0xFFFFFFFF & ~SF_BLACKKINGEDGEDISTANCE);
        EXPECT_EQ(board.heuristics, 0x1234u);

        // The second call works on the same board, whose flags are still nearly all set. With true
        // the lower half and the heuristics are cleared, but the marked line and the edge distance
        // must remain, so neither may live in the lower half.
        EXPECT_TRUE(SetUpPosition(board, true));
        EXPECT_EQ(board.stateFlags & SF_LOWER_HALF, 0u);
        EXPECT_EQ(board.stateFlags & SF_WHITEMARKEDLINE, SF_WHITEMARKEDLINE);
        EXPECT_EQ(board.BlackKingEdgeDistance(), c.edge);
        EXPECT_EQ(board.heuristics, 0u);
    }
}

// Both kings are attacked here, so the set-up fails. Clearing was asked for, yet the flags and
// heuristics must stay, which means they may be cleared only once the position has been accepted.
TEST(SetUpPosition, FailedSetUpKeepsTheStateWords)
{
    TChessboard board = BoardOf({"Ke1", "ke8", "Ra8", "rh1"}, kPlaced);
    board.stateFlags = 0xFFFF;
    board.heuristics = 7;
    EXPECT_FALSE(TrySetUpPosition(board, true));
    EXPECT_EQ(board.stateFlags & SF_LOWER_HALF, 0xFFFFu);
    EXPECT_EQ(board.heuristics, 7u);
}

TEST(MakeWhiteNullMove, PassesAndClearsTheChildsPlyEntry)
{
    SetUpLine line({"Ke1", "ke8", "Re4"}, 5);
    TThreadAnalysisData& data = *line.root->analysisData;
    // Both neighbouring entries get the same non-zero value, so the test can tell which one was
    // cleared and that the other was left alone.
    data.m_ausPlyValue[4] = 7;
    data.m_ausPlyValue[5] = 7;
    TChessboard& node = data.m_pNodeStack[5];
    node = *line.root;
    node.parent = line.root.get();
    // A stale move with a score of 9: the pass must replace its squares with the king's own square
    // twice, e1 to e1, but keep the score.
    node.lastMove = MakeMove(Sq("a2"), Sq("a3"), 0, 9);

    EXPECT_TRUE(MakeWhiteNullMove(node));
    EXPECT_EQ(node.lastMove.from, Sq("e1"));
    EXPECT_EQ(node.lastMove.to, Sq("e1"));
    EXPECT_EQ(node.lastMove.flags, 0);
    EXPECT_EQ(node.lastMove.score, 9);
    EXPECT_EQ(node.halfMovesLeft, 4);
    // The rook on e4 faces the king on e8, yet after the pass the node must carry no check for
    // Black.
    EXPECT_EQ(node.blackKingCheck, kNoCheck);
    // A move from level 5 clears entry 5, the child's own; entry 4 belongs to the level below.
    EXPECT_EQ(data.m_ausPlyValue[5], 0);
    EXPECT_EQ(data.m_ausPlyValue[4], 7);
}

// The rook on h1 checks the king on e1, and a side in check may not pass. The copy taken before
// the call shows that the refusal comes before any compared field is written.
TEST(MakeWhiteNullMove, RefusedWhenWhiteIsInCheckInTheParent)
{
    SetUpLine line({"Ke1", "ke8", "rh1"}, 5);
    TChessboard& node = line.root->analysisData->m_pNodeStack[5];
    node = *line.root;
    node.parent = line.root.get();
    const TChessboard before = node;
    EXPECT_FALSE(MakeWhiteNullMove(node));
    EXPECT_TRUE(SameBoardFields(node, before));
}

// True means that neither side can castle and no en passant capture exists. Standing at home is
// not enough: a king or rook that left and came back has lost the right, and so has a rook that
// started on h2 and only reached h1 in the line. One rook that never moved, with its king also
// unmoved, is enough for false.
TEST(AreCastlingAndEnPassantImpossible, CastlingRightsFromTheLine)
{
    struct Case {
        const char* name;
        Pieces pieces;
        uint16_t halfMoves;
        std::vector<std::pair<const char*, const char*>> line;
        bool impossible;
    };
    const Case cases[] = {
        {"RootWithKingAndRook", {"Ke1", "Rh1", "ke8"}, 5, {}, false},
        {"RootWithQueenSideRook", {"Ke1", "Ra1", "ke8"}, 5, {}, false},
        {"RootWithoutRook", {"Ke1", "Rh2", "ke8"}, 5, {}, true},
        {"RootKingOffHome", {"Kf1", "Rh1", "ke8"}, 5, {}, true},
        {"BlackRootRight", {"Ke1", "ke8", "ra8"}, 5, {}, false},
        {"KingWentAndCameBack", {"Ke1", "Ra1", "Rh1", "ke8"}, 5, {{"e1", "f1"}, {"e8", "d8"}, {"f1", "e1"}}, true},
        {"RookWentAndCameBack", {"Ke1", "Rh1", "ke8"}, 5, {{"h1", "h2"}, {"e8", "d8"}, {"h2", "h1"}}, true},
        {"OtherRookUntouched", {"Ke1", "Ra1", "Rh1", "ke8"}, 5, {{"h1", "h2"}, {"e8", "d8"}, {"h2", "h1"}}, false},
        {"RookNotHomeInTheRoot", {"Ke1", "Rh2", "ke8"}, 5, {{"h2", "h1"}, {"e8", "d8"}}, true},
        {"BlackKingCameBack", {"Ke2", "ke8", "rh8"}, 5, {{"e2", "e3"}, {"e8", "e7"}, {"e3", "e2"}, {"e7", "e8"}}, true},
        {"BlackKeepsRight", {"Ke2", "ke8", "rh8"}, 5, {{"e2", "e3"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpLine line(c.pieces, c.halfMoves);
        for (const auto& [from, to] : c.line)
            line.Play(from, to);
        // Rows with an empty line ask about the starting position itself, where the placement
        // alone decides.
        EXPECT_EQ(AreCastlingAndEnPassantImpossible(*line.last), c.impossible);
    }
}

// The kings stand on a1 and h8, so castling is out and the answer rests on en passant alone. It
// needs a pawn's double step that lands beside an enemy pawn: d7 to d5 next to e5 qualifies, d6 to
// d5 does not, nor does a rook going from d7 to d5.
TEST(AreCastlingAndEnPassantImpossible, EnPassantAfterADoubleStep)
{
    struct Case {
        const char* name;
        Pieces pieces;
        uint16_t halfMoves;
        const char* from;
        const char* to;
        uint8_t whiteCheck;  // forced after the move when not 0
        bool impossible;
    };
    const Case cases[] = {
        {"BlackDoubleStepBesideWhitePawn", {"Ka1", "kh8", "pd7", "Pe5"}, 4, "d7", "d5", 0, false},
        {"BlackDoubleStepLeftOfWhitePawn", {"Ka1", "kh8", "ph7", "Pg5"}, 4, "h7", "h5", 0, false},
        {"NoPawnBeside", {"Ka1", "kh8", "pd7", "Pf5"}, 4, "d7", "d5", 0, true},
        {"SingleStep", {"Ka1", "kh8", "pd6", "Pe5"}, 4, "d6", "d5", 0, true},
        {"WhiteInCheckByAnotherPiece", {"Ka1", "kh8", "pd7", "Pe5"}, 4, "d7", "d5", Sq("a8"), true},
        {"WhiteInCheckByThePawn", {"Ka1", "kh8", "pd7", "Pe5"}, 4, "d7", "d5", Sq("d5"), false},
        {"WhiteDoubleStepBesideBlackPawn", {"Ka1", "kh8", "Pe2", "pd4"}, 5, "e2", "e4", 0, false},
        {"WhiteDoubleStepBesideWhitePawn", {"Ka1", "kh8", "Pe2", "Pd4"}, 5, "e2", "e4", 0, true},
        {"PieceDoubleStep", {"Ka1", "kh8", "rd7", "Pe5"}, 4, "d7", "d5", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpLine line(c.pieces, c.halfMoves);
        TChessboard& node = line.Play(c.from, c.to);
        // Zero leaves the check field alone, so a row cannot force a check from a1, whose square
        // number is 0. A check from a8 rules the capture out, since taking the pawn would not
        // answer it; a check from d5 comes from the very pawn that would be taken. No piece stands
        // on a8: the code in the field is what counts.
        if (c.whiteCheck)
            node.whiteKingCheck = c.whiteCheck;
        EXPECT_EQ(AreCastlingAndEnPassantImpossible(node), c.impossible);
    }
}

// The two traces are inverses for a piece that survives. The knight goes f3, g5, e4, c5, so f3
// leads forward to c5 and c5 back to f3. Moves of other pieces are passed over, and a piece that
// never moved keeps its square.
TEST(TraceSquare, FollowsThePieceThroughTheLine)
{
    SetUpLine line({"Ka1", "Nf3", "kh8", "pe5", "pa7"}, 9);
    line.Play("f3", "g5");
    line.Play("a7", "a6");
    // This reference is used after further moves have been played, so Play must leave earlier
    // nodes in place.
    TChessboard& n3 = line.Play("g5", "e4");
    line.Play("a6", "a5");
    TChessboard& n5 = line.Play("e4", "c5");

    EXPECT_EQ(TraceSquareFromRoot(n5, Sq("f3")), Sq("c5"));
    EXPECT_EQ(TraceSquareFromRoot(n5, Sq("a7")), Sq("a5"));
    EXPECT_EQ(TraceSquareFromRoot(n5, Sq("a1")), Sq("a1"));
    // No move lies between the root and itself, so the square comes back unchanged.
    EXPECT_EQ(TraceSquareFromRoot(*line.root, Sq("f3")), Sq("f3"));
    EXPECT_EQ(TraceSquareToRoot(n5, Sq("c5")), Sq("f3"));
    EXPECT_EQ(TraceSquareToRoot(n5, Sq("a5")), Sq("a7"));
    // Asked from the middle of the line, the trace counts just the moves up to that node: the
    // knight is on e4 here, not yet on c5.
    EXPECT_EQ(TraceSquareToRoot(n3, Sq("e4")), Sq("f3"));
    EXPECT_EQ(TraceSquareToRoot(n5, Sq("h8")), Sq("h8"));

    line.Play("e5", "e4");
    TChessboard& n7 = line.Play("c5", "e4");  // the knight takes the pawn
    // The pawn went from e5 to e4 and was taken there. Tracing forward must stop at the capture
    // instead of following the knight that now holds the square; tracing e4 back finds the
    // knight's start.
    EXPECT_EQ(TraceSquareFromRoot(n7, Sq("e5")), kNoSquare);
    EXPECT_EQ(TraceSquareFromRoot(n7, Sq("f3")), Sq("e4"));
    EXPECT_EQ(TraceSquareToRoot(n7, Sq("e4")), Sq("f3"));
}

// The walk goes back from the asked square through the black moves that led to it. The queen on b5
// came from b1 and, before that, as a pawn from b2. The queen on d5 came from d8, where it was
// already a queen, so the answer is false.
TEST(CameFromBlackPawn, FollowsBlackMovesBackToAPawn)
{
    SetUpLine line({"Kg4", "Ra3", "kh8", "pb2", "qd8"}, 7);
    line.Play("a3", "b3");
    TChessboard& n2 = line.Play("b2", "b1", BLACK_QUEEN);
    line.Play("b3", "c3");
    TChessboard& n4 = line.Play("b1", "b5");
    line.Play("c3", "d3");
    TChessboard& n6 = line.Play("d8", "d5");

    EXPECT_TRUE(CameFromBlackPawn(n2, Sq("b1")));
    EXPECT_TRUE(CameFromBlackPawn(n4, Sq("b5")));
    EXPECT_TRUE(CameFromBlackPawn(n6, Sq("b5")));
    EXPECT_FALSE(CameFromBlackPawn(n6, Sq("d5")));
    EXPECT_FALSE(CameFromBlackPawn(n6, Sq("h8")));
}

// A node whose remaining half-moves equal the task length is the root of its task. There the moves
// behind it count only when the problem has m_bWhiteAnalysis set, so the same promotion answers
// false first and true after the flag changes.
TEST(CameFromBlackPawn, AtTheTaskRootOnlyWithThePlayedLine)
{
    TChessProblem problem;
    SetUpLine played({"Kg4", "Ra3", "kh8", "pb2"}, 7);
    played.root->problem = &problem;
    played.Play("a3", "b3");
    TChessboard& taskRoot = played.Play("b2", "b1", BLACK_QUEEN);
    taskRoot.taskHalfMoves = taskRoot.halfMovesLeft;

    EXPECT_FALSE(CameFromBlackPawn(taskRoot, Sq("b1")));
    problem.m_bWhiteAnalysis = 1;
    EXPECT_TRUE(CameFromBlackPawn(taskRoot, Sq("b1")));
    // b2 still holds the pawn itself, but no move lies behind the starting position, so the answer
    // is false even with the flag set.
    EXPECT_FALSE(CameFromBlackPawn(*played.root, Sq("b2")));
}

// When White has taken a queen just before the promotion, the stricter form accepts the new piece
// only if Black's move before that was a capture. Rook a8 to a7 takes nothing and gives false; a8
// to a3 takes the knight and gives true. The plain form says true both times.
TEST(CameFromBlackPawnUnlessAfterQueenCapture, NeedsACaptureBeforeTheQueenCapture)
{
    struct Case {
        const char* name;
        const char* blackFrom;  // Black's move before White takes the queen on h4
        const char* blackTo;
        bool plain;
        bool unless;
    };
    const Case cases[] = {
        {"QuietMoveBefore", "a8", "a7", true, false},
        {"CaptureBefore", "a8", "a3", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpLine line({"Ke2", "Rh1", "Na3", "kg8", "ra8", "qh4", "pb2"}, 6);
        line.Play(c.blackFrom, c.blackTo);
        line.Play("h1", "h4");
        TChessboard& n3 = line.Play("b2", "b1", BLACK_QUEEN);
        EXPECT_EQ(CameFromBlackPawn(n3, Sq("b1")), c.plain);
        EXPECT_EQ(CameFromBlackPawnUnlessAfterQueenCapture(n3, Sq("b1")), c.unless);
    }
}

// The same quiet rook move as above, but White takes a rook on h4 instead of a queen, so the
// exception does not apply.
TEST(CameFromBlackPawnUnlessAfterQueenCapture, OtherCapturesDoNotMatter)
{
    SetUpLine line({"Ke2", "Rh1", "kg8", "ra8", "rh4", "pb2"}, 6);
    line.Play("a8", "a7");
    line.Play("h1", "h4");  // takes a rook
    TChessboard& n3 = line.Play("b2", "b1", BLACK_QUEEN);
    EXPECT_TRUE(CameFromBlackPawnUnlessAfterQueenCapture(n3, Sq("b1")));
}

// A white pawn is stopped by a pawn of either colour ahead on its own file and by black pawns
// ahead on the neighbouring files, up to the seventh rank. Officers do not count, nor do pawns
// already behind it. On the a and h files one neighbour is missing, and the look sideways must not
// run round the board edge.
TEST(IsWhitePawnPassedWithoutPiece, FileAheadWithThePieceLifted)
{
    struct Case {
        const char* name;
        Pieces pieces;
        const char* pawn;
        const char* lifted;
        bool passed;
    };
    const Case cases[] = {
        {"Free", {"Ka1", "kh8", "Pe4"}, "e4", "a1", true},
        {"BlackPawnOnNeighbourFile", {"Ka1", "kh8", "Pe4", "pd6"}, "e4", "a1", false},
        {"ThatPawnLifted", {"Ka1", "kh8", "Pe4", "pd6"}, "e4", "d6", true},
        {"WhitePawnAhead", {"Ka1", "kh8", "Pe4", "Pe6"}, "e4", "a1", false},
        {"WhitePawnAheadLifted", {"Ka1", "kh8", "Pe4", "Pe6"}, "e4", "e6", true},
        {"WhitePawnOnNeighbourFile", {"Ka1", "kh8", "Pe4", "Pf6"}, "e4", "a1", true},
        {"BlackPawnBehind", {"Ka1", "kh8", "Pe4", "pf3"}, "e4", "a1", true},
        {"SeventhRankCounts", {"Ka1", "kh8", "Pe4", "pf7"}, "e4", "a1", false},
        {"PiecesDoNotStopIt", {"Ka1", "kh8", "Pe4", "ne5", "re7"}, "e4", "a1", true},
        {"EdgeFile", {"Ka1", "kh8", "Pa4", "pb5"}, "a4", "h8", false},
        {"EdgeFileOtherSide", {"Ka1", "kh8", "Ph4", "pg6"}, "h4", "h8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard board = BoardOf(c.pieces, kSetUp);
        const TChessboard before = board;
        EXPECT_EQ(IsWhitePawnPassedWithoutPiece(board, Sq(c.pawn), Sq(c.lifted)), c.passed);
        // These rows lift kings and pawns, never an officer, so the board must come back identical
        // in every compared field.
        EXPECT_TRUE(SameBoardFields(board, before));
    }
}

TEST(IsWhitePawnPassedWithoutPiece, PutsALiftedOfficerBack)
{
    TChessboard board = BoardOf({"Ka1", "kh8", "Pe4", "Rb1", "Rc1"}, kSetUp);
    EXPECT_TRUE(IsWhitePawnPassedWithoutPiece(board, Sq("e4"), Sq("b1")));
    EXPECT_EQ(board.squares[Sq("b1")], WHITE_ROOK);
    EXPECT_EQ(board.whiteRookCount, 2);
    EXPECT_EQ(board.officerSquaresKept, 1);
    // The order of the two kept rook squares may change.
    EXPECT_EQ(board.whiteRookSquares[0], Sq("c1"));
    EXPECT_EQ(board.whiteRookSquares[1], Sq("b1"));
}

// The rows fit the smaller of the value and half of the task length less 15, or less 17 with the
// long margin, cut to a whole number and not below 0. A task of 21 gives 6 / 2 = 3, with the
// margin 4 / 2 = 2. A task of 41 allows 13, so 5 passes and 20 is cut. A value of -1 comes back
// unchanged.
TEST(LimitByTaskLength, CapsByTheTaskLength)
{
    struct Case {
        uint16_t task;
        bool longMargin;
        int16_t value;
        int16_t limit;
    };
    const Case cases[] = {
        {21, false, 5, 3},
        {21, true, 5, 2},
        {15, false, 5, 0},
        {16, false, 5, 0},
        {17, false, 5, 1},
        {17, true, 5, 0},
        {19, true, 5, 1},
        {41, false, 5, 5},
        {41, false, 20, 13},
        {3, false, -1, -1},
        {21, false, -1, -1},
        {41, true, -1, -1},
        {0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.task << (c.longMargin ? " long" : "") << " v=" << c.value);
        TChessboard board(false);
        board.taskHalfMoves = c.task;
        board.stateFlags = c.longMargin ? SF_LONGTASKMARGIN : 0;
        EXPECT_EQ(LimitByTaskLength(board, c.value), c.limit);
    }
}

TEST(CameFromBlackPawnRecently, LooksBackSixBlackMovesAtMost)
{
    // A rook promoted on the first black move, then moved on every black move after it.
    SetUpLine line({"Kh6", "Ra3", "kh8", "pb2"}, 21);
    line.Play("a3", "a4");
    TChessboard* last = &line.Play("b2", "b1", BLACK_ROOK);
    EXPECT_TRUE(CameFromBlackPawnRecently(*last, Sq("b1")));
    // Step i plays White's move from entry i to i + 1 and then the rook's. With the two opening
    // moves that makes 18 half-moves, within the 21 given to the line; longer paths need a larger
    // start.
    const char* rookPath[] = {"b1", "c1", "d1", "e1", "f1", "f2", "f3", "e3", "d3"};
    const char* whitePath[] = {"a4", "a5", "a6", "a7", "b7", "c7", "d7", "e7", "e6"};
    for (int i = 0; i + 1 < 9; ++i) {
        line.Play(whitePath[i], whitePath[i + 1]);
        last = &line.Play(rookPath[i], rookPath[i + 1]);
        SCOPED_TRACE(i);
        // The promotion lies i + 1 black moves before the last one.
        EXPECT_EQ(CameFromBlackPawnRecently(*last, Sq(rookPath[i + 1])), i + 1 <= 6);
        // The unlimited form must still find the pawn in the last two steps, i = 6 and 7, where
        // the promotion lies seven and eight black moves back. That shows the limit, not a broken
        // line, caused the false above.
        EXPECT_TRUE(CameFromBlackPawn(*last, Sq(rookPath[i + 1])));
    }
}

// Two ways to a false answer: a knight with no move behind it was never a pawn, and a promotion
// played into the task root is not seen, although the previous test accepts one directly behind an
// ordinary node.
TEST(CameFromBlackPawnRecently, KnightThatNeverMovedAndTheTaskRoot)
{
    SetUpLine line({"Kg4", "Ra3", "kh8", "nc6", "pb2"}, 9);
    line.Play("a3", "a4");
    TChessboard& n = line.Play("h8", "g8");
    EXPECT_FALSE(CameFromBlackPawnRecently(n, Sq("c6")));

    SetUpLine root({"Kg4", "Ra3", "kh8", "pb2"}, 9);
    root.Play("a3", "a4");
    TChessboard& promoted = root.Play("b2", "b1", BLACK_QUEEN);
    promoted.taskHalfMoves = promoted.halfMovesLeft;  // a task starting here, without played history
    EXPECT_FALSE(CameFromBlackPawnRecently(promoted, Sq("b1")));
}
