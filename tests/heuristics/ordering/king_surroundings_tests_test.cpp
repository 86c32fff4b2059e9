/*
 * Checks the small board questions behind move ordering: pieces and pawns near the kings, checks
 * and guards, captures that win an officer, and routes of either king. Positions come from piece
 * strings; a bare board is enough for helpers that read only the squares, while TestPosition adds
 * the analysis data, half-move counts and played lines that others need. The answers have no
 * common form: some helpers return 1 or 0, some a square, and 255 stands for "none" or "not
 * applicable". Several helpers change the board while they work, so their tests compare it with a
 * copy taken before the call.
 */
#include "heuristics/ordering/black_guard_moves.h"
#include "heuristics/ordering/black_king_routes.h"
#include "heuristics/ordering/black_piece_steps.h"
#include "heuristics/ordering/checker_finders.h"
#include "heuristics/ordering/king_line_tests.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/ordering/line_assessment.h"
#include "heuristics/ordering/officer_win_tests.h"
#include "heuristics/ordering/pawn_path_tests.h"
#include "heuristics/ordering/piece_finders.h"
#include "heuristics/ordering/tracked_figure_tests.h"
#include "heuristics/ordering/white_king_routes.h"

#include <cstring>

#include <gtest/gtest.h>

#include "board/king_route_tests.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/ordering/white_move_ordering.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct ByteCase {
    const char* name;
    const char* pieces;
    uint8_t expected;
};

// The arguments 4 and 3 are a file and a rank counted from zero, so the square is e4. "No" is 255
// here and not 0, so a caller that only tests for non-zero would read it as "yes".
TEST(IsBlackOfficerNextToSquare, AnswersOneOr255)
{
    const ByteCase cases[] = {
        {"KnightNext", "Ka1 kh8 ne5", 1},
        {"PawnAndKingOnly", "Ka1 ke6 pe5", 255},
        {"Nothing", "Ka1 kh8", 255},
        {"BishopTwoAway", "Ka1 kh8 bc4", 255},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBlackOfficerNextToSquare(BoardOf(c.pieces), 4, 3), c.expected);
    }
}

// The key is 16 times the larger of the file and rank distances plus their sum: c2 gives 16 * 2 +
// 3 = 35 and h8 gives 126, the largest possible from any square. The empty-list answers 127 and
// 255 both lie above that, so they cannot be mistaken for a real key.
TEST(KingDistanceKeyToList, EmptyListsAndTheKeyOfOneSquare)
{
    TSquareList64 list{};
    EXPECT_EQ(MinKingDistanceKeyToList(0, 0, list), 127);
    EXPECT_EQ(MaxKingDistanceKeyToList(0, 0, list), 255);
    list.Add(Sq("c2"));  // two files and one rank from a1
    EXPECT_EQ(MinKingDistanceKeyToList(0, 0, list), 35);
    list.Add(Sq("h8"));
    EXPECT_EQ(MinKingDistanceKeyToList(0, 0, list), 35);
    EXPECT_EQ(MaxKingDistanceKeyToList(0, 0, list), 16 * 7 + 14);
}

TEST(IsSquareOffBlackKingAlongEdge, CornerEdgeAndThreshold)
{
    // Despite its name this is a board with the black king on e8. Along the eighth rank only files
    // count: g8 is two files away and passes the first test, f1 is one file away and fails it in
    // spite of seven ranks. The "far" test needs three files, so g8 fails and b8 passes.
    const char* e1 = "Ka1 ke8";
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(BoardOf("Ka1 kh8"), Sq("d8")), 255);
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(BoardOf(e1), Sq("g8")), 1);
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(BoardOf(e1), Sq("f1")), 0);
    EXPECT_EQ(IsSquareFarOffBlackKingAlongEdge(BoardOf(e1), Sq("g8")), 0);
    EXPECT_EQ(IsSquareFarOffBlackKingAlongEdge(BoardOf(e1), Sq("b8")), 1);
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(BoardOf("Kc3 ka5"), Sq("h3")), 1);  // a-file: ranks count
}

TEST(CountWhitePawnsInKingBox, KeepsToTheSecondToSeventhRanks)
{
    // King on the eighth rank: ranks 6 and 7 only; on the second rank: ranks 2 and 3.
    EXPECT_EQ(CountWhitePawnsInKingBox(BoardOf("Ka1 ke8 Pe7 Pd6 Pf5 Pg7")), 3);
    // d2, e3 and c3 count and f4 does not. Together with the line above this shows a box of two
    // files to either side that reaches two ranks below the king (d6 under e8) but not two ranks
    // above it.
    EXPECT_EQ(CountWhitePawnsInKingBox(BoardOf("Ka1 ke2 Pd2 Pe3 Pf4 Pc3")), 3);
}

TEST(KingBoxCounts, CornerKingAndTheKingItselfNeverCounts)
{
    EXPECT_EQ(CountBlackPiecesAroundKing(BoardOf("Kh1 ka8")), 0);
    EXPECT_EQ(IsBlackPieceNextToBlackKing(BoardOf("Kh1 ka8")), 0);
    const TChessboard node = BoardOf("Kh1 ka8 pa7 nb7 rc6 qd8 bc8");
    // a7 and b7 touch the king, and of these only the knight is no pawn. The wider count takes b7,
    // c6 and c8, which are at most two steps away.
    EXPECT_EQ(CountBlackPiecesAroundKing(node), 2);
    EXPECT_EQ(CountBlackNonPawnsNextToKing(node), 1);
    EXPECT_EQ(CountBlackNonPawnsNearKing(node), 3);  // d8 is three files away
    EXPECT_EQ(IsBlackPieceNextToBlackKing(node), 1);
}

TEST(IsRectangleAttackedByWhite, RestoresTheEmptiedSquare)
{
    // The black pawn on c4 shields c2 from the rook only while it stands.
    TChessboard node = BoardOf("Kh1 kh8 Rc6 pc4");
    const TChessboard before = node;
    // The four numbers span files c to c and ranks 1 to 3. With kNoSquare nothing is lifted and
    // the pawn stops the rook above the rectangle; with c4 named, the rook on c6 sees through to
    // c3.
    EXPECT_EQ(IsRectangleAttackedByWhite(node, 2, 0, 2, 2, kNoSquare), 0);
    EXPECT_EQ(IsRectangleAttackedByWhite(node, 2, 0, 2, 2, Sq("c4")), 1);
    EXPECT_TRUE(SameBoardFields(node, before));
    EXPECT_EQ(HasRectangleSquareHeldByWhite(node, 2, 0, 2, 2, Sq("c4")), 1);
    EXPECT_TRUE(SameBoardFields(node, before));
}

// The last argument is the one attacker to leave out. Naming the empty square b4 leaves out
// nothing, so the rook on a4 counts; naming a4 leaves an answer of 1 only when another piece, here
// the knight on c6, also attacks a7.
TEST(IsSquareAttackedByOtherWhitePiece, OneAttackerOnTheOtherSquare)
{
    EXPECT_EQ(IsSquareAttackedByOtherWhitePiece(BoardOf("Kh1 kh8 Ra4"), Sq("a7"), Sq("a4")), 0);
    EXPECT_EQ(IsSquareAttackedByOtherWhitePiece(BoardOf("Kh1 kh8 Ra4"), Sq("a7"), Sq("b4")), 1);
    EXPECT_EQ(IsSquareAttackedByOtherWhitePiece(BoardOf("Kh1 kh8 Ra4 Nc6"), Sq("a7"), Sq("a4")), 1);
    EXPECT_EQ(IsSquareAttackedByOtherWhitePiece(BoardOf("Kh1 kh8"), Sq("a7"), Sq("a4")), 0);
}

TEST(CollectWhitePiecesReachingKingBox, AppendsEachPieceOnceWithoutKingOrPawns)
{
    TSquareList list{};
    list.Add(Sq("d4"));  // appended squares come after what the caller kept
    const TChessboard node = BoardOf("Kf6 ke8 Pd6 Ra7 Nc6 Bh5");
    // The result is the length of the whole list, so the d4 entry kept by the caller is included:
    // 1 + 3 = 4. The knight reaches both d8 and e7 and the rook several squares on the seventh
    // rank, yet each is added once.
    EXPECT_EQ(CollectWhitePiecesReachingKingBox(node, list), 4);
    EXPECT_TRUE(list.Contains(Sq("a7")));
    EXPECT_TRUE(list.Contains(Sq("c6")));
    EXPECT_TRUE(list.Contains(Sq("h5")));
    EXPECT_FALSE(list.Contains(Sq("f6")));
    EXPECT_FALSE(list.Contains(Sq("d6")));
}

TEST(CollectBlackPiecesReachingKingBox, AppendsEachPieceOnceWithPawnsButNotTheKing)
{
    TSquareList list{};
    // The rook reaches d8, the knights d7 and f8 by their jumps; the pawn on d6 and the bishop
    // behind it reach no square next to the king.
    const TChessboard node = BoardOf("Kh1 ke8 ra8 pd6 nb6 ng6 bh2 Pe7 Pd7");
    EXPECT_EQ(CollectBlackPiecesReachingKingBox(node, list), 3);
    EXPECT_TRUE(list.Contains(Sq("a8")));
    EXPECT_TRUE(list.Contains(Sq("b6")));
    EXPECT_TRUE(list.Contains(Sq("g6")));
    EXPECT_FALSE(list.Contains(Sq("e8")));
    EXPECT_FALSE(list.Contains(Sq("h2")));
    // A lone king: nothing.
    TSquareList none{};
    EXPECT_EQ(CollectBlackPiecesReachingKingBox(BoardOf("Kh1 ka1"), none), 0);
}

TEST(FindWhiteRookSwitch, TwoRooksCrossed)
{
    TestPosition line("Kh2 Ra1 Rd5 kh8 pg7 ph7");
    line.PlayByHand("a1", "d1");
    line.PlayByHand("h7", "h6");
    line.PlayByHand("d5", "a5");
    TChessboard& node = line.PlayByHand("g7", "g6");
    // The rook from the a-file went to d1 and then the one from d5 went to a5, so the two have
    // changed files. The answer packs both squares into one number, the first mover in the high
    // byte and the second in the low byte. Once a rook is gone from d1 the answer is 0.
    EXPECT_EQ(FindWhiteRookSwitch(node), Sq("d1") * 256 + Sq("a5"));
    node.squares[Sq("d1")] = 0;
    EXPECT_EQ(FindWhiteRookSwitch(node), 0);
}

// Standing on the king's own rank is not enough; the rook must stand on his file or be able to
// turn into it. A white knight on the crossing square e3 does not count against it, unlike one on
// c3, which stops the rook before it gets there.
TEST(CanWhiteRookCheckOnKingFile, RankFileAndCrossSquare)
{
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Ra8 ke8")), 0);
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Ra3 ke8")), 1);
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Ra3 Ne3 ke8")), 1);
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Ra3 ke8 pe6")), 0);  // file shut
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Ra3 ke8 bc1")), 0);  // e3 covered
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Ra3 Nc3 ke8")), 0);  // rank shut
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Re1 ke8 ne5")), 1);  // one undefended blocker
    EXPECT_EQ(CanWhiteRookCheckOnKingFile(BoardOf("Kh1 Re1 ke8 ne5 pd6")), 0);
}

TEST(FindLastMovedBlackOfficer, RootAndLine)
{
    TestPosition root("Kh1 kh8 na8");
    EXPECT_EQ(FindLastMovedBlackOfficer(root.Node()), 255);
    TestPosition line("Kh1 kh8 na8", {.halfMoves = 9});
    line.PlayByHand("h1", "g1");
    line.PlayByHand("a8", "b6");
    line.PlayByHand("g1", "f1");
    TChessboard& node = line.PlayByHand("h8", "g8");
    // These counts are set by hand to fit the line played: 9 - 4 = 5 half-moves left here and 6 in
    // the parent. The last black move was made by the king, so the search has to go back past it
    // to the knight's move to b6.
    node.taskHalfMoves = 9;
    node.halfMovesLeft = 5;
    node.parent->halfMovesLeft = 6;
    EXPECT_EQ(FindLastMovedBlackOfficer(node), Sq("b6"));
}

TEST(FindKeyWhiteFigureSquare, LinePieceBehindOneBlocker)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* key;
        bool rookKind;
        uint8_t square;
    };
    // The key square only fixes the line from the king; the white piece may stand elsewhere on it,
    // as on b5 for a4. The order of the pieces matters: a black pawn on e5 beyond the bishop on e6
    // is passed over, while a pawn on e6 in front of the bishop ends the search. The rook kind
    // fits files and the bishop kind diagonals in these cases, and without a black piece in
    // between there is nothing to find.
    const Case cases[] = {
        {"RookBehindBishop", "Kh1 ke8 Ne7 be6 pe5 Re2", "e1", true, Sq("e2")},
        {"NoBlocker", "Kh1 ke8 Re2", "e1", true, 255},
        {"PawnEndsTheWalk", "Kh1 ke8 pe6 be5 Re2", "e1", true, 255},
        {"BishopKindOnTheFile", "Kh1 ke8 be6 Re2", "e1", false, 255},
        {"BishopBehindKnight", "Kh1 ke8 nd7 Bb5", "a4", false, Sq("b5")},
        {"RookKindOnTheDiagonal", "Kh1 ke8 nd7 Bb5", "a4", true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces);
        pos.Data().m_ucKeyWhiteFigureSquare = Sq(c.key);
        pos.Data().m_bKeyFigureIsRook = c.rookKind;
        // The second byte starts at 7 so that the check below proves the call resets it.
        uint8_t out[2] = {0, 7};
        FindKeyWhiteFigureSquare(pos.Node(), out);
        EXPECT_EQ(out[0], c.square);
        EXPECT_EQ(out[1], 0);
    }
}

TEST(HasWhiteBatteryOnKingLine, CountsLineMoversPastBlackPieces)
{
    TChessboard node = BoardOf("Kh1 ke8 Qe6 pe4 Re2 Bc6");
    // The last two arguments are a step in files and ranks, so 0, -1 walks down from e8. The queen
    // on e6 and the rook on e2 make the battery although a black pawn stands between them; on the
    // diagonal the bishop on c6 is alone. A bishop on e2 does not move along the file, so the
    // queen is then alone too.
    EXPECT_TRUE(HasWhiteBatteryOnKingLine(node, 0, -1));
    EXPECT_FALSE(HasWhiteBatteryOnKingLine(node, -1, -1));
    node.squares[Sq("e2")] = WHITE_BISHOP;
    EXPECT_FALSE(HasWhiteBatteryOnKingLine(node, 0, -1));
}

TEST(FindCheckers, NoCheckPawnRayKnight)
{
    EXPECT_EQ(FindCheckerOfBlackKing(BoardOf("Ke1 ke8")), 255);
    EXPECT_EQ(FindCheckerOfWhiteKing(BoardOf("Ke1 ke8")), 255);
    EXPECT_EQ(FindCheckerOfBlackKing(BoardOf("Ke1 ke8 Pd7")), Sq("d7"));
    EXPECT_EQ(FindCheckerOfBlackKing(BoardOf("Ke1 ke8 Rh8")), Sq("h8"));
    EXPECT_EQ(FindCheckerOfBlackKing(BoardOf("Ke1 ke8 Rh8 Nd6")), Sq("h8"));  // rays before knights
    EXPECT_EQ(FindCheckerOfWhiteKing(BoardOf("Ke1 ke8 nd3")), Sq("d3"));
    // Pawn and queen both give check, but one square is returned, so callers cannot tell a double
    // check from a single one by this answer.
    EXPECT_EQ(FindCheckerOfWhiteKing(BoardOf("Ke1 ke8 pf2 qa5")), Sq("f2"));  // the pawn first
}

TEST(RemoveMovesNearSquare, RemovesConsecutiveMatches)
{
    // A move goes only if it starts on d1 and ends on or next to e8, so d1-d2 and a1-e8 stay, in
    // their old order. The first two entries both match: after the first is removed the second
    // slides into its place, and a loop that stepped on regardless would skip it.
    TMove moves[] = {{Sq("d1"), Sq("d7"), 0, 0}, {Sq("d1"), Sq("e7"), 0, 0}, {Sq("d1"), Sq("d2"), 0, 0},
        {Sq("a1"), Sq("e8"), 0, 0}, {Sq("d1"), Sq("f8"), 0, 0}};
    const int n = RemoveMovesNearSquare(moves, 5, Sq("d1"), Sq("e8"));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(moves[0].to, Sq("d2"));
    EXPECT_EQ(moves[1].from, Sq("a1"));
}

TEST(IsPromotionSquareContested, OneReacherContestsTwoDoNot)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // The answer is 1 only for exactly one black piece that can reach an empty c8 which White does
    // not guard. The rook on c2 gets there only through c7, so the pawn has to count as gone from
    // that square. The bishop on a6 is a second reacher through b7, and the knight on b6 guards c8
    // for White.
    const Case cases[] = {
        {"OneRook", "Ka1 kh6 Pc7 rc2", 1},
        {"RookAndBishop", "Ka1 kh6 Pc7 rc2 ba6", 0},
        {"NoReacher", "Ka1 kh6 Pc7", 0},
        {"GuardedByWhite", "Ka1 kh6 Pc7 rc2 Nb6", 0},
        {"SquareTaken", "Ka1 kh6 Pc7 rc2 nc8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const TChessboard before = node;
        EXPECT_EQ(IsPromotionSquareContested(node, Sq("c8")), c.expected);
        EXPECT_TRUE(SameBoardFields(node, before));
    }
}

TEST(ListCommonNeighbours, EdgeSquares)
{
    TSquareList list{};
    ListCommonNeighbours(Sq("a1"), Sq("c1"), list);
    ASSERT_EQ(list.count, 2);
    EXPECT_TRUE(list.Contains(Sq("b1")));
    EXPECT_TRUE(list.Contains(Sq("b2")));
    // The same list is used again and ends up with one square, so the call clears it first instead
    // of appending as the Collect functions above do.
    ListCommonNeighbours(Sq("a1"), Sq("c3"), list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.squares[0], Sq("b2"));
}

TEST(RateBlackKingPawnRoutes, AverageAndLongestRoute)
{
    // The black king on h8 walks to stand next to its pawns: next to b2 in 5 steps, a2 and b1 in 6.
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // The average is a whole number: (5 + 6) / 2 gives 5 and the answer 0, while (6 + 6) / 2 and
    // (5 + 8) / 2 both give 6 and the answer 255. A black officer turns the same two six-step
    // routes into 0, and an empty list has its own answer, 1.
    const Case cases[] = {
        {"FiveAndSix", "Ka1 kh8 pb2 pa2", 0},
        {"SixAndSix", "Ka1 kh8 pa2 pb1", 255},
        // The white pawns shut the fifth rank from c to h: b6 is 5 away, a2 8 (average 6).
        {"FiveAndEight", "Ka1 Pd4 Pe4 Pf4 Pg4 kh8 pb6 pa2", 255},
        {"NoPawnListed", "Ka1 kh8", 1},
        {"BlackOfficer", "Ka1 kh8 pa2 pb1 nb8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces);
        TSquareList list{};
        for (Square s = 0; s < 64; ++s)
            if (IsBlackPawnCode(pos.Node().squares[s]))
                list.Add(s);
        TChessboard before = pos.Node();
        EXPECT_EQ(RateBlackKingPawnRoutes(pos.Node(), list), c.expected);
        EXPECT_TRUE(SameBoardFields(pos.Node(), before));
    }
}

TEST(DoesPieceBearOnBlackKing, RookKnightBishop)
{
    // The rook does not face the king on b8; it bears on him because the open a-file leads to a7
    // and a8 beside him. A piece on a4 closes that way.
    EXPECT_EQ(DoesPieceBearOnBlackKing(BoardOf("Kh1 Ra1 kb8"), 0, 0), 1);
    EXPECT_EQ(DoesPieceBearOnBlackKing(BoardOf("Kh1 Ra1 Na4 kb8"), 0, 0), 0);
    // A knight: at most three files or ranks off and five in sum.
    EXPECT_EQ(DoesPieceBearOnBlackKing(BoardOf("Kh1 Na1 kd3"), 0, 0), 1);
    // Three files and three ranks make six, one over the sum allowed, and on the next line four
    // files are too many although the sum is only five.
    EXPECT_EQ(DoesPieceBearOnBlackKing(BoardOf("Kh1 Na1 kd4"), 0, 0), 0);
    EXPECT_EQ(DoesPieceBearOnBlackKing(BoardOf("Kh1 Na1 ke2"), 0, 0), 0);
    EXPECT_EQ(DoesPieceBearOnBlackKing(BoardOf("Kh1 Ba1 kh8"), 0, 0), 1);
    EXPECT_EQ(DoesPieceBearOnBlackKing(BoardOf("Kh1 Ba1 Pd4 kh8"), 0, 0), 0);
}

TEST(FindWhiteKingApproachRoute, RouteAndWalledOffKing)
{
    TestPosition near("Ke1 ke3");
    uint8_t out[2];
    FindWhiteKingApproachRoute(near.Node(), out);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(WhiteKingApproachDistance(near.Node()), 2);
    // Black rooks on the second and seventh ranks wall the black king off from the white one.
    TestPosition walled("Ka1 kh8 rb7 rb2 pa3", {.halfMoves = 21});
    FindWhiteKingApproachRoute(walled.Node(), out);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(WhiteKingApproachDistance(walled.Node()), 255);
}

// Taking the queen on d5 with the queen is only a trade, since the rook on d8 takes back. The
// knight on f4 makes it a win, because it gives up less than it takes.
TEST(CanWhiteWinBlackOfficer, DefendedQueen)
{
    EXPECT_FALSE(CanWhiteWinBlackOfficer(BoardOf("Kh1 Qd1 ka8 qd5 rd8")));
    EXPECT_TRUE(CanWhiteWinBlackOfficer(BoardOf("Kh1 Qd1 Nf4 ka8 qd5 rd8")));
    EXPECT_TRUE(CanWhiteWinBlackOfficer(BoardOf("Kh1 Rd1 ka8 nd5")));  // undefended
}

TEST(CanBlackPieceMoveQuick, BishopPawnAndEnPassant)
{
    TChessboard boxed = BoardOf("Kh1 ka8 bd5 pc6 pe6 pc4 pe4");
    EXPECT_FALSE(CanBlackPieceMoveQuick(boxed, 3, 4));
    boxed.squares[Sq("e4")] = WHITE_PAWN;
    EXPECT_TRUE(CanBlackPieceMoveQuick(boxed, 3, 4));
    // e.p.: the pawn on d4 next to a white pawn that has just come from e2, d3 blocked.
    TChessboard passant = BoardOf("Kh1 ka8 pd4 Pe4 Nd3");
    // The black pawn can reach e3 only by taking en passant, and the helper has to learn from
    // lastMove that the white pawn came two squares. With the same board and a move from e3 the
    // right is gone.
    passant.lastMove = {Sq("e2"), Sq("e4"), 0, 0};
    EXPECT_TRUE(CanBlackPieceMoveQuick(passant, 3, 3));
    passant.lastMove = {Sq("e3"), Sq("e4"), 0, 0};
    EXPECT_FALSE(CanBlackPieceMoveQuick(passant, 3, 3));
}

TEST(AssessLinesThroughSquare, RankPartWithARookOnA1)
{
    TChessboard alone = BoardOf("Ra1 Kh3 kh8");
    // The mask 0x55 keeps every second bit, and only that part of the result is compared. For e1
    // the rook on a1 makes it 5 along the empty first rank; with the knight on c1 in between it is
    // 0.
    EXPECT_EQ(AssessLinesThroughSquare(alone, 4, 0) & 0x55, 5);
    TChessboard blocked = BoardOf("Ra1 Kh3 kh8 nc1 pd2");
    EXPECT_EQ(AssessLinesThroughSquare(blocked, 4, 0) & 0x55, 0);
}

TEST(CanBlackPieceStepNextToKing, KnightFarAwayAndRook)
{
    // A knight four files off: false at once, though b3 would do for a jump next to the king.
    EXPECT_FALSE(CanBlackPieceStepNextToKing(BoardOf("Kh8 ke2 na1"), 0, 0));
    // From c1 the knight can jump to d3 beside the king on e2. The rook below gets there down the
    // d-file, until its own pawn on d4 stops it.
    EXPECT_TRUE(CanBlackPieceStepNextToKing(BoardOf("Kh8 ke2 nc1"), 2, 0));
    EXPECT_TRUE(CanBlackPieceStepNextToKing(BoardOf("Kh8 ke2 rd8"), 3, 7));
    EXPECT_FALSE(CanBlackPieceStepNextToKing(BoardOf("Kh8 ke2 rd8 pd4"), 3, 7));
}

TEST(CanDiagonalMoverReachCrossSquare, CrossSquaresOnTheKingsFileAndRank)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* cross;
        const char* from;
        uint8_t expected;
    };
    // Black king e8: e5 is met from b5 or h5, b8 from b5.
    const Case cases[] = {
        {"FileThroughB5", "Ka1 ke8", "e5", "d7", 1},
        {"DiagonalShut", "Ka1 ke8 Pc6", "e5", "d7", 0},
        {"RankShut", "Ka1 ke8 pd5", "e5", "d7", 0},
        {"CrossSquareItselfTaken", "Ka1 ke8 Pb5", "e5", "d7", 1},
        {"FromOnTheCrossSquare", "Ka1 ke8 Nc6", "e5", "b5", 1},
        {"OtherSideThroughH5", "Ka1 ke8 Pc6", "e5", "g6", 1},
        {"RankOfTheKing", "Ka1 ke8", "b8", "d7", 1},
        {"RankFileShut", "Ka1 ke8 pb6", "b8", "d7", 0},
        {"OffBothLines", "Ka1 ke8", "d5", "b7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CanDiagonalMoverReachCrossSquare(BoardOf(c.pieces), Sq(c.cross), Sq(c.from)), c.expected);
    }
}

TEST(HasSafeCapturingCheck, TakeBackAndSecondAttacker)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;  // nullptr: any
        bool expected;
    };
    // The rook takes on a8 with check. The capture fails if the bishop on c6 or a king on b8 can
    // take back, but the white bishop on g2 covers a8 along the long diagonal and keeps the king
    // from doing so. A null square is passed on as kNoSquare and allows a capture anywhere.
    const Case cases[] = {
        {"UndefendedKnight", "Kh1 Ra1 ke8 na8", nullptr, true},
        {"OnTheSquare", "Kh1 Ra1 ke8 na8", "a8", true},
        {"DefendedByBishop", "Kh1 Ra1 ke8 na8 bc6", nullptr, false},
        {"KingTakesBack", "Kh1 Ra1 kb8 na8", nullptr, false},
        {"SecondAttackerHolds", "Kh2 Ra1 Bg2 kb8 na8", nullptr, true},
        {"QuietCheckOnly", "Kh1 Ra1 ke8", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard node = BoardOf(c.pieces);
        const TChessboard before = node;
        EXPECT_EQ(HasSafeCapturingCheck(node, c.square ? Sq(c.square) : kNoSquare), c.expected);
        EXPECT_TRUE(SameBoardFields(node, before));
    }
}

TEST(HasBlackPawnNextToKingWithSafeMove, PawnsAroundTheKing)
{
    const ByteCase cases[] = {
        {"FreePawn", "Ka1 ke8 pe7", 1},
        {"BlockedPawn", "Ka1 ke8 pe7 Pe6", 0},
        {"PawnTooFar", "Ka1 ke8 pe5", 0},
        {"BlockedButCaptures", "Ka1 ke8 pe7 Pe6 Nd6", 1},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(HasBlackPawnNextToKingWithSafeMove(pos.Node()), c.expected != 0);
    }
}

TEST(CollectBlackGuardMovesForSquare, MovesThatStartToGuard)
{
    // The collector is given no size for its output, so the buffer must hold the largest possible
    // move list.
    TMove moves[kMaxMoves];
    // The rook guards a5 from a8 or b5; one already on a7 is skipped and shuts the a-file.
    TChessboard node = BoardOf("Ka1 kh8 rb8");
    ASSERT_EQ(CollectBlackGuardMovesForSquare(node, 0, 4, moves), 2);
    EXPECT_EQ(moves[0].from, Sq("b8"));
    EXPECT_NE(moves[0].to, moves[1].to);
    node = BoardOf("Ka1 kh8 rb8 ra7");
    ASSERT_EQ(CollectBlackGuardMovesForSquare(node, 0, 4, moves), 1);
    EXPECT_EQ(moves[0].to, Sq("b5"));
}

TEST(FindWhiteKingRouteToBlackKing, FirstStepOrNone)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // From a1 the long diagonal is the only shortest way to h8, which makes b2 the one right
    // answer. In the second case the king's own pieces fill g1, g2 and h2. In the third the rook
    // covers the b-file, so the king cannot leave the a-file.
    const Case cases[] = {
        {"OnlyTheDiagonal", "Ka1 kh8", Sq("b2")},
        {"ShutInByOwnPieces", "Kh1 Bg1 Pg2 Ph2 kh4", 255},
        {"RookGuardsTheWayOut", "Ka1 kh8 rb8", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces, {.halfMoves = 21});
        EXPECT_EQ(FindWhiteKingRouteToBlackKing(pos.Node()), c.expected);
    }
}

TEST(FirstWhiteKingRouteSquare, PinnedPiecesGuardNothing)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool plainRoute;
        bool route;
    };
    const Case cases[] = {
        {"NoPinBothAgree", "Ka1 kh8", true, true},
        {"FreeRookShutsTheKingIn", "Ka1 kh8 rb8", false, false},
        // The knight on c8, pinned by the rook on a8, could jump to guard the squares on the way.
        {"PinnedKnightLeavesTheWayOpen", "Ka1 Ra8 kd8 nc8", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Routes of up to 8 squares: enough for both, and a short failing search.
        TestPosition pos(c.pieces, {.halfMoves = 15});
        const TChessboard before = *pos.root;
        EXPECT_EQ(FindPlainWhiteKingRouteToBlackKing(pos.Node()) != kNoSquare, c.plainRoute);
        const uint8_t step = FirstWhiteKingRouteSquare(pos.Node());
        EXPECT_EQ(step != kNoSquare, c.route);
        // Several ways may be equally short, so the step is only required to be next to the king
        // and not to be a certain square.
        if (c.route) {
            EXPECT_EQ(KingDistance(step, pos.Node().WhiteKingSquare()), 1) << int(step);
        }
        EXPECT_TRUE(SameBoardFields(before, *pos.root));
    }
}

TEST(FindWhiteKingRouteToBlackKing, KeepsOffTheForbiddenSquares)
{
    TestPosition pos("Ka1 kh8", {.halfMoves = 21});
    pos.Data().m_aucKingRouteAvoid[0] = Sq("b2");
    pos.Data().m_ucKingRouteAvoidCount = 1;
    const uint8_t step = FindWhiteKingRouteToBlackKing(pos.Node());
    // Without b2 the ways over a2 and b1 are equally short, so either one is accepted.
    EXPECT_TRUE(step == Sq("a2") || step == Sq("b1")) << int(step);
}

TEST(DoesKingRouteStartOnSquare, LiftedPieceOpensTheWay)
{
    struct Case {
        const char* name;
        const char* square;
        uint8_t expected;
    };
    // The king's free squares g1, g2 and h2 are all taken by his own men, so a route exists only
    // if the named square counts as empty. a1 is not next to him and cannot be a first step.
    const Case cases[] = {{"Pawn", "h2", 1}, {"OtherPawn", "g2", 1}, {"FarSquare", "a1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos("Kh1 Bg1 Pg2 Ph2 kh4");
        const TChessboard before = pos.Node();
        EXPECT_EQ(DoesKingRouteStartOnSquare(pos.Node(), Sq(c.square)), c.expected);
        EXPECT_TRUE(SameBoardFields(pos.Node(), before));
    }
}

TEST(FindWhiteKingRouteAvoiding, AvoidedSquaresClose)
{
    TestPosition pos("Ka1 kh8", {.halfMoves = 21});
    uint8_t path[64];
    ASSERT_EQ(FindWhiteKingRouteAvoiding(pos.Node(), Sq("a1"), Sq("e4"), path, nullptr), 1);
    // The path includes the starting square. Closing a2, b2 and b1 below takes away each square
    // the king could step to from a1, so no route is left.
    EXPECT_EQ(path[0], Sq("a1"));
    TSquareList64 avoided{};
    avoided.Add(Sq("a2"));
    avoided.Add(Sq("b2"));
    avoided.Add(Sq("b1"));
    EXPECT_EQ(FindWhiteKingRouteAvoiding(pos.Node(), Sq("a1"), Sq("e4"), nullptr, &avoided), 0);
}

TEST(AppendListedAndPassedBlackPawns, ListedFirstThenPassedOnes)
{
    // a6 is listed; c5 is passed (b7 stands above it); e5 is stopped by the pawn on f2; h4 is
    // passed but already in the target; g7 is listed though no pawn stands there.
    const TChessboard node = BoardOf("Kh1 kh8 pa6 pc5 pe5 ph4 Pf2 Pb7");
    TSquareList source{};
    source.Add(Sq("g7"));
    source.Add(Sq("a6"));
    TSquareList target{};
    target.Add(Sq("h4"));
    AppendListedAndPassedBlackPawns(node, source, target);
    // The entry already in the target stays in front and is not added a second time. a6 is both
    // listed and passed, and it too appears once.
    ASSERT_EQ(target.count, 3);
    EXPECT_EQ(target.squares[0], Sq("h4"));
    EXPECT_EQ(target.squares[1], Sq("a6"));
    EXPECT_EQ(target.squares[2], Sq("c5"));
}

TEST(AppendListedAndPassedBlackPawns, StopsAtAFullList)
{
    const TChessboard node = BoardOf("Kh1 kh8 pa6 pc5");
    TSquareList source{};
    TSquareList target{};
    for (Square s = 0; s < TSquareList::kCapacity; ++s)
        target.Add(s);
    const TSquareList before = target;
    AppendListedAndPassedBlackPawns(node, source, target);
    // The whole structure is compared byte by byte, so a changed count or an overwritten slot
    // would show even though two passed pawns were waiting to be added.
    EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0);
}

TEST(DidLastMoveClearWhitePawnPath, CaptureOfTheBlocker)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        uint8_t expected;
    };
    // The capture counts as clearing the e-file although the bishop now stands on e6 itself. A
    // second blocker on e7 or a guard of e8, such as the rook on h8, still spoils it. When the
    // d-pawn takes on e6, the way that matters is the one from its new square, which the bishop on
    // c6 guards at e8.
    const Case cases[] = {
        {"BishopTakesTheBlocker", "Kh1 Bc4 Pe5 pe6 ka8", "c4", "e6", 1},
        {"QuietMoveLeavesIt", "Kh1 Bc4 Pe5 pe6 ka8", "c4", "d3", 0},
        {"SecondBlockerStays", "Kh1 Bc4 Pe5 pe6 pe7 ka8", "c4", "e6", 0},
        {"GuardOfTheWayStays", "Kh1 Bc4 Pe5 pe6 rh8 ka8", "c4", "e6", 0},
        {"PawnTakesBesideItself", "Kh1 Pd5 pe6 ka8", "d5", "e6", 1},
        {"PawnTakesIntoAGuardedWay", "Kh1 Pd5 pe6 ka8 bc6", "d5", "e6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces);
        EXPECT_EQ(DidLastMoveClearWhitePawnPath(line.Node()), 0);  // the root has no parent
        EXPECT_EQ(DidLastMoveClearWhitePawnPath(line.PlayByHand(c.from, c.to)), c.expected);
    }
}

TEST(HasFileApproachToBlackOfficerNearKing, FileThenRankTowardTheKing)
{
    // The rook goes up its file to a7 and then looks along the seventh rank at the knight. Both
    // legs must be open, and a7 must not be covered: the bishop on c5 reaches it over b6.
    const ByteCase cases[] = {
        {"KnightSeenFromA7", "Kh1 Ra1 ke8 nd7", 1},
        {"FileShutByOwnPawn", "Kh1 Ra1 ke8 nd7 Pa4", 0},
        {"EntryGuardedByBishop", "Kh1 Ra1 ke8 nd7 bc5", 0},
        {"RankShutBeforeTheKnight", "Kh1 Ra1 ke8 nd7 pb7", 0},
        {"PawnIsNoOfficer", "Kh1 Ra1 ke8 pd7", 0},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasFileApproachToBlackOfficerNearKing(BoardOf(c.pieces), Sq("a1")), c.expected != 0);
    }
    EXPECT_FALSE(HasFileApproachToBlackOfficerNearKing(BoardOf("Kh1 Rd1 ke8 nd7"), Sq("d1")));  // next file
}

TEST(DoesWhiteKingStepSpoilBlackRoute, StepNextToTheBlackKingsWay)
{
    // The black king's way starts h8-g7; the white king two steps from g7 may go to f6.
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    const Case cases[] = {
        {"PawnStaysNear", "Ke5 kh8 ph5", 0},
        {"PawnFarAway", "Ke5 kh8 pa2", 1},
        {"WhiteKingThreeStepsOff", "Ke4 kh8 pa2", 0},
        {"StepSquareAttacked", "Ke5 kh8 pa2 pe7", 0},
    };
    // Only the first two squares of the black king's way are given. From f6 the white king would
    // cover g7 and bar that way.
    const uint8_t path[2] = {Sq("h8"), Sq("g7")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces);
        TSquareList list{};
        for (Square s = 0; s < 64; ++s)
            if (IsBlackPawnCode(pos.Node().squares[s]))
                list.Add(s);
        const TChessboard before = pos.Node();
        EXPECT_EQ(DoesWhiteKingStepSpoilBlackRoute(pos.Node(), list, path), c.expected);
        EXPECT_TRUE(SameBoardFields(pos.Node(), before));
    }
}

TEST(FindMoveOpeningKingRoute, MoveOfAPieceInTheWay)
{
    struct Case {
        const char* name;
        const char* square;
        uint8_t expected;
    };
    // The white king is shut in by its own pieces; moving the bishop or the g-pawn opens a way.
    const Case cases[] = {{"Bishop", "g1", 1}, {"Pawn", "g2", 1}, {"EmptySquare", "a1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos("Kh1 Bg1 Pg2 Ph2 kh4", {.halfMoves = 21, .problem = true});
        TMove out{};
        EXPECT_EQ(FindMoveOpeningKingRoute(pos.Node(), Sq(c.square), out), c.expected);
        if (c.expected != 0) {
            // Only the starting square is compared, since more than one move of the same piece may
            // open the way.
            EXPECT_EQ(out.from, Sq(c.square));
        }
    }
    TestPosition last("Kh1 Bg1 Pg2 Ph2 kh4", {.halfMoves = 0, .task = 9});
    TMove out{};
    EXPECT_EQ(FindMoveOpeningKingRoute(last.Node(), Sq("g1"), out), 0);  // no half-move left
}

TEST(CanWhitePawnPromoteAfterKingMove, OneBlackGuardThatCannotBeHelped)
{
    // The white king steps to c7 beside the d7 pawn; the bishop on h4 alone reaches d8.
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        bool expected;
    };
    // After the move the king on c7 can take back on d8, which answers a single guard. From c8 he
    // already covered d8, so the move adds nothing. The rook on a8 gets to d8 because the king has
    // left b8, and the knight on h6 can come to f7 and guard it as well.
    const Case cases[] = {
        {"OneGuard", "Kb8 Pd7 bh4 kh1", "b8", "c7", true},
        {"KingWasNextToTheSquare", "Kc8 Pd7 bh4 kh1", "c8", "c7", false},
        {"KingBelowTheSeventh", "Kb5 Pd7 bh4 kh1", "b5", "c6", false},
        {"TwoGuards", "Kb8 Pd7 bh4 ra8 kh1", "b8", "c7", false},
        {"KnightComesToGuard", "Kb8 Pd7 bh4 nh6 kh1", "b8", "c7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.halfMoves = 21});
        TChessboard& node = line.PlayByHand(c.from, c.to);
        node.whiteKingFile = static_cast<uint8_t>(FileOf(Sq(c.to)));  // a move by hand leaves the king's fields
        node.whiteKingRank = static_cast<uint8_t>(RankOf(Sq(c.to)));
        EXPECT_EQ(CanWhitePawnPromoteAfterKingMove(node), c.expected);
    }
}

TEST(GetBlackKingEdgeSide, EdgeAndTheRingInsideIt)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // The sides are numbered first rank 0, a-file 1, eighth rank 2 and h-file 3, and the next ring
    // inwards takes the number of its neighbour. Where two sides meet, on a corner of either ring,
    // there is no single side and the answer is 255.
    const Case cases[] = {
        {"FirstRank", "Ka8 ke1", 0},
        {"AFile", "Kh1 ka4", 1},
        {"EighthRank", "Ka1 kd8", 2},
        {"HFile", "Ka1 kh5", 3},
        {"Corner", "Ka8 kh1", 255},
        {"SecondRank", "Ka8 kd2", 0},
        {"BFile", "Kh1 kb4", 1},
        {"SeventhRank", "Ka1 ke7", 2},
        {"GFile", "Ka1 kg5", 3},
        {"RingCornerB2", "Kh8 kb2", 255},
        {"RingCornerG7", "Ka1 kg7", 255},
        {"ThirdRing", "Ka1 kc3", 255},
        {"Centre", "Ka1 kd4", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetBlackKingEdgeSide(BoardOf(c.pieces)), c.expected);
    }
    // The ring's side decides which difference counts: along the b-file the ranks.
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(BoardOf("Kh1 kb4"), Sq("b6")), 1);
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(BoardOf("Kh1 kb4"), Sq("h5")), 0);
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(BoardOf("Kh8 kb2"), Sq("b6")), 255);
}

TEST(CanWhiteWinLoneOfficerFirst, TakesTheOfficerBeforeTheTrappedPiece)
{
    // White's move is Bb8xa7 onto the pawn that the a6 pawn holds; first Rd1xd5 may take the knight.
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        uint8_t expected;
    };
    // Each later row changes one thing in the first and, but for one, loses the win. A king on e6
    // can take back on d5, so the rook alone is not enough; the bishop on f3 supports the capture
    // and brings the answer back to 1. Without the white pawn on a6 the a7 pawn is not held and
    // may walk away.
    const Case cases[] = {
        {"RookTakesTheKnight", "Kc1 Rd1 Bb8 Pa6 kh8 pa7 nd5", "b8", 1},
        {"BlackKingNearTheTarget", "Kc1 Rd1 Bb8 Pa6 kc8 pa7 nd5", "b8", 0},
        {"TwoBlackOfficers", "Kc1 Rd1 Bb8 Pa6 kh8 pa7 nd5 bh3", "b8", 0},
        {"WhitePieceBelowTheTarget", "Kc1 Rd1 Bb8 Pa6 Pb6 kh8 pa7 nd5", "b8", 0},
        {"KnightGuardedByAPawn", "Kc1 Rd1 Bb8 Pa6 kh8 pa7 nd5 pe6", "b8", 0},
        {"KnightNotAttacked", "Kc1 Re1 Bb8 Pa6 kh8 pa7 nd5", "b8", 0},
        {"OnlyAttackerBesideTheBlackKing", "Kc1 Rd1 Bb8 Pa6 ke6 pa7 nd5", "b8", 0},
        {"SecondAttackerBesideTheBlackKing", "Kc1 Rd1 Bf3 Bb8 Pa6 ke6 pa7 nd5", "b8", 1},
        {"TrappedPawnCanStillMove", "Kc1 Rd1 Bb8 kh8 pa7 nd5", "b8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces, {.halfMoves = 9});
        const TChessboard before = pos.Node();
        EXPECT_EQ(CanWhiteWinLoneOfficerFirst(pos.Node(), TMove{Sq(c.from), Sq("a7"), 0, 0}), c.expected);
        EXPECT_TRUE(SameBoardFields(pos.Node(), before));
    }
    TestPosition last("Kc1 Rd1 Bb8 Pa6 kh8 pa7 nd5", {.halfMoves = 0, .task = 9});
    EXPECT_EQ(CanWhiteWinLoneOfficerFirst(last.Node(), TMove{Sq("b8"), Sq("a7"), 0, 0}), 0);  // no half-move left
}

// Two tracked figures: the knight that stood on b8 from the start and the rook from a2, now on b2;
// only b8 is on the set-up's target list unless a case adds a2.
struct BlockedFigureCase {
    const char* name;
    const char* pieces;
    uint8_t tracked;
    bool rookOriginListed;
    const char* square;
    bool onList;
    bool undefendedNear;
};

TEST(BlockedFigureTargets, OnTheListAndUndefendedNearASquare)
{
    // A figure is matched through two arrays with the same index: its present square in
    // blockedFigures and its origin in the tracked squares, and it is the origin that must be on
    // the target list. So b2 counts only when a2 is listed and the tracked count covers slot 1.
    // Without the pawn on b5 the rook on b2 defends the knight on b8 along the file, and a7 then
    // has no undefended target beside it.
    const BlockedFigureCase cases[] = {
        {"KnightOnItsSquare", "Kh1 kh8 nb8 rb2 Pb5", 2, false, "b8", true, true},
        {"RookOriginNotListed", "Kh1 kh8 nb8 rb2 Pb5", 2, false, "b2", false, false},
        {"RookOriginListed", "Kh1 kh8 nb8 rb2 Pb5", 2, true, "b2", true, true},
        {"RookBeyondTheCount", "Kh1 kh8 nb8 rb2 Pb5", 1, true, "b2", false, false},
        {"KnightNextToTheSquare", "Kh1 kh8 nb8 rb2 Pb5", 2, false, "a7", false, true},
        {"KnightDefendedByTheRook", "Kh1 kh8 nb8 rb2", 2, false, "a7", false, false},
        {"FarSquare", "Kh1 kh8 nb8 rb2 Pb5", 2, false, "d6", false, false},
    };
    for (const BlockedFigureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition pos(c.pieces);
        TThreadAnalysisData& data = pos.Data();
        data.m_ucTrackedFigureCount = c.tracked;
        data.m_aucTrackedFigureSquares[0] = Sq("b8");
        data.m_aucTrackedFigureSquares[1] = Sq("a2");
        data.m_BlockingSquares.Add(Sq("b8"));
        if (c.rookOriginListed)
            data.m_BlockingSquares.Add(Sq("a2"));
        // Slots without a figure hold 255, so the rest of the array cannot be taken for the square
        // a1.
        std::memset(pos.Node().blockedFigures, 255, sizeof pos.Node().blockedFigures);
        pos.Node().blockedFigures[0] = Sq("b8");
        pos.Node().blockedFigures[1] = Sq("b2");
        EXPECT_EQ(IsBlockedFigureOnTargetList(pos.Node(), Sq(c.square)), c.onList);
        EXPECT_EQ(IsUndefendedTargetFigureNear(pos.Node(), Sq(c.square)), c.undefendedNear);
    }
    // A board without analysis data tracks nothing.
    EXPECT_FALSE(IsBlockedFigureOnTargetList(BoardOf("Kh1 kh8 nb8"), Sq("b8")));
    EXPECT_FALSE(IsUndefendedTargetFigureNear(BoardOf("Kh1 kh8 nb8"), Sq("b8")));
}

}  // namespace
