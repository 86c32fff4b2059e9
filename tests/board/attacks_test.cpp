/*
 * Exercises the questions about attacks, rays, open lines, pins and paths on boards built from
 * piece names. Nearly every board is built with kPiecesOnly or Derive::None, so state that a
 * question reads beyond the placed pieces, such as the king's edge distance, is set by hand in the
 * test. Calls that lift a piece or put one down for the length of a question are followed by a
 * look at that square, because the board must come back as it was.
 */
#include "board/attacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_position.h"

namespace {

// The pieces put down, nothing derived: the attack tests read only what PutPiece writes.
const PositionOptions kPiecesOnly{.derive = Derive::None};

// A square number is rank times 8 plus file, so the low three bits give the file and the rest the
// rank: e4 is 28, which splits into 4 and 3.
bool WhiteAttacks(const TChessboard& b, const char* sq) { return IsSquareAttackedByWhite(b, Sq(sq) & 7, Sq(sq) >> 3); }
bool BlackAttacksSq(const TChessboard& b, const char* sq)
{
    return IsSquareAttackedByBlack(b, Sq(sq) & 7, Sq(sq) >> 3);
}

std::vector<Square> Jumps(Square s)
{
    const TKnightJumps& j = KnightJumpTable[s];
    // Copies the counted jumps only, because the slots after them hold padding.
    return std::vector<Square>(j.squares, j.squares + j.count);
}

}  // namespace

TEST(KnightJumpTable, ListsJumpsInAscendingOrderAndPadsWithTheLast)
{
    EXPECT_EQ(Jumps(Sq("a1")), (std::vector<Square>{Sq("c2"), Sq("b3")}));
    EXPECT_EQ(Jumps(Sq("h8")), (std::vector<Square>{Sq("g6"), Sq("f7")}));
    // Ascending means by square number: d2 is 11, a3 is 16 and c3 is 18.
    EXPECT_EQ(Jumps(Sq("b1")), (std::vector<Square>{Sq("d2"), Sq("a3"), Sq("c3")}));
    EXPECT_EQ(Jumps(Sq("g7")), (std::vector<Square>{Sq("f5"), Sq("h5"), Sq("e6"), Sq("e8")}));
    EXPECT_EQ(KnightJumpTable[Sq("d4")].count, 8);
    // The corner a1 has two jumps, c2 and b3, and the slots after them repeat b3. Code that reads
    // all eight slots without the count therefore still meets a real jump.
    EXPECT_EQ(KnightJumpTable[Sq("a1")].squares[7], Sq("b3"));
}

// A king counts as attacking its own square as well as its neighbours, but a rook does not attack
// the square it stands on. A piece on the target does not shield it either: queen e8 attacks e4
// although a rook stands there.
TEST(IsSquareAttackedByWhite, KingPawnsAndKeptOfficers)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool keep;
        const char* square;
        bool attacked;
    };
    const Case cases[] = {
        {"NextToKingHoldingOwnPiece", {"Ke1", "Nd2"}, true, "d2", true},
        {"KingsOwnSquare", {"Ke1"}, true, "e1", true},
        {"PawnAttacksA3", {"Ka8", "Pb2"}, true, "a3", true},
        {"PawnAttacksC3", {"Ka8", "Pb2"}, true, "c3", true},
        {"PawnNotAhead", {"Ka8", "Pb2"}, true, "b3", false},
        {"PawnNotBehind", {"Ka8", "Pb2"}, true, "a1", false},
        {"SecondKeptRook", {"Ka8", "Rh1", "Rh5"}, true, "c5", true},
        {"ThirdRookScanned", {"Ka8", "Rh1", "Rh2", "Rh5"}, true, "c5", true},
        {"RookOnTargetDoesNotAttack", {"Ka8", "Re4"}, true, "e4", false},
        {"QueenBehindTargetAttacks", {"Ka8", "Re4", "Qe8"}, true, "e4", true},
        {"BlockedBishop", {"Ka8", "Bb1", "pd3"}, true, "e4", false},
        {"BlockedBishopScan", {"Ka8", "Bb1", "pd3"}, false, "e4", false},
        {"BishopScan", {"Ka8", "Bb1"}, false, "g6", true},
        {"KnightAttacks", {"Ka8", "Nf3"}, true, "e5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, {.derive = Derive::None, .keepOfficers = c.keep});
        EXPECT_EQ(WhiteAttacks(b, c.square), c.attacked);
        // The scan must give the same answer as the first function, whether or not the board keeps
        // its officer squares.
        EXPECT_EQ(IsSquareAttackedByWhiteScan(b, Sq(c.square) & 7, Sq(c.square) >> 3), c.attacked);
    }
}

TEST(IsSquareAttackedByWhite, ThirdRookClearsTheKeptSquaresSoEveryRookCounts)
{
    // Only the rook on c7 reaches h7. If the answer came from a1 and b1 alone, it would be no.
    TChessboard b = BoardOf({"Ka8", "Ra1", "Rb1", "Rc7"}, kPiecesOnly);
    EXPECT_EQ(b.officerSquaresKept, 0);
    EXPECT_TRUE(WhiteAttacks(b, "h7"));
}

TEST(IsSquareAttackedByBlack, KingPawnKnightAndExceptKing)
{
    TChessboard b = BoardOf({"Ka1", "ke8"}, kPiecesOnly);
    EXPECT_TRUE(BlackAttacksSq(b, "d7"));
    // The king on e8 is the only piece that covers d7, so leaving it out turns the answer round.
    EXPECT_FALSE(IsSquareAttackedByBlackExceptKing(b, 3, 6));

    TChessboard marked = BoardOf({"Ka1", "kh8"}, kPiecesOnly);
    // For this function the fixed pawn attacks like any black pawn, diagonally down to b4 and d4
    // and not straight ahead to c4.
    PutPiece(marked, Sq("c5"), BLACK_PAWN_FIXED);
    EXPECT_TRUE(BlackAttacksSq(marked, "b4"));
    EXPECT_TRUE(BlackAttacksSq(marked, "d4"));
    EXPECT_FALSE(BlackAttacksSq(marked, "c4"));

    TChessboard lines = BoardOf({"Ka1", "kh8", "rd8", "bb7", "ng5"}, kPiecesOnly);
    EXPECT_TRUE(BlackAttacksSq(lines, "d1"));
    EXPECT_TRUE(BlackAttacksSq(lines, "e4"));
    EXPECT_TRUE(BlackAttacksSq(lines, "f3"));
    EXPECT_FALSE(BlackAttacksSq(lines, "e1"));
}

TEST(IsSquareAttackedByBlackIgnoring, EmptiesTheSquareAndPutsItBack)
{
    // The white knight on d4 shields d1 from the rook on d8.
    TChessboard b = BoardOf({"Ka1", "kh8", "rd8", "Nd4"}, kPiecesOnly);
    EXPECT_FALSE(BlackAttacksSq(b, "d1"));
    EXPECT_TRUE(IsSquareAttackedByBlackIgnoring(b, 3, 0, Sq("d4")));
    EXPECT_TRUE(IsSquareAttackedByBlackExceptKingIgnoring(b, 3, 0, Sq("d4")));
    // The knight was lifted for the length of the question and must be back, since the caller goes
    // on with the same board.
    EXPECT_EQ(b.squares[Sq("d4")], WHITE_KNIGHT);
}

// What stands on the target plays no part: bishop c1 attacks h6 although a rook of its own colour
// is there. An empty starting square attacks nothing.
TEST(DoesPieceAttackSquare, ByKind)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* piece;
        const char* target;
        bool attacks;
    };
    const Case cases[] = {
        {"WhitePawnUp", {"Pe4"}, "e4", "d5", true},
        {"BlackPawnNotUp", {"pe4"}, "e4", "d5", false},
        {"BlackPawnDown", {"pe4"}, "e4", "d3", true},
        {"BishopClear", {"Bc1", "Rh6"}, "c1", "h6", true},
        {"BishopBlocked", {"Bc1", "Pe3"}, "c1", "h6", false},
        {"RookFile", {"Ra1", "qa8"}, "a1", "a8", true},
        {"RookNotDiagonal", {"Ra1"}, "a1", "b2", false},
        {"QueenDiagonal", {"Qd1"}, "d1", "h5", true},
        {"KnightJump", {"Ng1"}, "g1", "f3", true},
        {"KingStep", {"ke8"}, "e8", "f7", true},
        {"EmptySquare", {}, "e4", "e5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, kPiecesOnly);
        // The target comes before the piece. Both are squares, so swapped arguments would still
        // compile.
        EXPECT_EQ(DoesPieceAttackSquare(b, Sq(c.target), Sq(c.piece)), c.attacks);
    }
    TChessboard b = BoardOf({"Bc1", "Pe3"}, kPiecesOnly);
    // The bishop's way to h6 runs over d2, e3, f4 and g5, and only the pawn on e3 is in it.
    EXPECT_TRUE(DoesPieceAttackSquareIgnoring(b, Sq("h6"), Sq("c1"), Sq("e3")));
    EXPECT_EQ(b.squares[Sq("e3")], WHITE_PAWN);
}

// The last two arguments are the file and rank step. From c4 the step -1, 0 passes b4 and meets
// the rook on a4, while 0, +1 runs off the board without meeting a piece and gives false.
TEST(RayHits, FirstPieceDecides)
{
    TChessboard b = BoardOf({"Ka1", "kh8", "Ra4", "qd4", "Bg7"}, kPiecesOnly);
    EXPECT_TRUE(RayHitsWhiteRookOrQueen(b, 2, 3, -1, 0));
    EXPECT_TRUE(RayHitsBlackRookOrQueen(b, 2, 3, +1, 0));
    EXPECT_FALSE(RayHitsBlackBishopOrQueen(b, 1, 6, +1, -1));
    EXPECT_TRUE(RayHitsWhiteBishopOrQueen(b, 4, 4, +1, +1));
    EXPECT_FALSE(RayHitsWhiteRookOrQueen(b, 2, 3, 0, +1));
}

// The line is open if the way from the square to the king is empty and a white piece that moves
// along that line stands behind the square. What stands on the square itself does not matter, so
// the same question fits a piece that is about to leave it.
TEST(IsLineOpenToBlackKing, PieceBehindMustMatchTheLine)
{
    TChessboard rook = BoardOf({"Ka1", "ke8", "Rb8"}, kPiecesOnly);
    EXPECT_TRUE(IsLineOpenToBlackKing(rook, 3, 7));
    PutPiece(rook, Sq("d8"), BLACK_KNIGHT);  // whatever stands on d8
    EXPECT_TRUE(IsLineOpenToBlackKing(rook, 3, 7));

    TChessboard bishop = BoardOf({"Ka1", "ke8", "Bb8"}, kPiecesOnly);
    EXPECT_FALSE(IsLineOpenToBlackKing(bishop, 3, 7));

    TChessboard none = BoardOf({"Ka1", "ke8"}, kPiecesOnly);
    EXPECT_FALSE(IsLineOpenToBlackKing(none, 3, 7));
    TChessboard edge = BoardOf({"Ka1", "ke8", "Rh1"}, kPiecesOnly);
    EXPECT_FALSE(IsLineOpenToBlackKing(edge, 0, 7));  // nothing beyond a8

    TChessboard blocked = BoardOf({"Ka1", "ke8", "Rb8", "Pd8"}, kPiecesOnly);
    EXPECT_FALSE(IsLineOpenToBlackKing(blocked, 2, 7));  // d8 stands between c8 and the king

    TChessboard diagonal = BoardOf({"Ka1", "ke8", "Qa4"}, kPiecesOnly);
    EXPECT_TRUE(IsLineOpenToBlackKing(diagonal, 3, 6));
    EXPECT_TRUE(IsOnOpenLineToBlackKing(diagonal, Sq("c6")));
    EXPECT_FALSE(IsOnOpenLineToBlackKing(diagonal, Sq("c5")));  // not on a line of the king
}

TEST(IsLineOpenToWhiteKing, MirrorWithBlackPieces)
{
    // The queen on e8 looks through e5 and the bishop on h4 through f2. The diagonal through d2
    // ends at a5 without a piece.
    TChessboard b = BoardOf({"Ke1", "ka8", "qe8", "bh4"}, kPiecesOnly);
    EXPECT_TRUE(IsLineOpenToWhiteKing(b, 4, 4));
    EXPECT_TRUE(IsLineOpenToWhiteKing(b, 5, 1));
    EXPECT_FALSE(IsLineOpenToWhiteKing(b, 3, 1));
}

TEST(PinRule, EdgeShortcutAndLines)
{
    TChessboard b = BoardOf({"Ka1", "kh8", "Ra2", "ra8"}, kPiecesOnly);
    // The rook on a2 shields its king from a8. A step to b2 opens the file, while a move to a5
    // stays on it.
    EXPECT_TRUE(IsWhiteMovePinned(b, Sq("a2"), Sq("b2")));
    EXPECT_FALSE(IsWhiteMovePinned(b, Sq("a2"), Sq("a5")));

    TChessboard knight = BoardOf({"Kb1", "kh8", "Na2", "qa3"}, kPiecesOnly);
    // The line from b1 through a2 ends at the edge, so no attacker can stand behind the knight,
    // and the queen on a3 is on another line.
    EXPECT_FALSE(IsWhiteMovePinned(knight, Sq("a2"), Sq("c3")));

    TChessboard centre = BoardOf({"Ke1", "kh8", "Ne4", "re8"}, kPiecesOnly);
    EXPECT_TRUE(IsWhiteMovePinned(centre, Sq("e4"), Sq("d6")));

    // Black: the edge short cut reads the king's edge distance from the state bits.
    TChessboard black = BoardOf({"Ka1", "ke8", "nd7", "Bb5"}, kPiecesOnly);
    // Derive::None leaves these bits unset for the position, so they are written by hand: 0 for
    // the king on e8, which stands on the edge, and below 3 for e5, three steps from the h file
    // and from the eighth rank.
    black.stateFlags &= ~SF_BLACKKINGEDGEDISTANCE;
    EXPECT_TRUE(IsBlackMovePinned(black, Sq("d7"), Sq("f6")));
    TChessboard edgePiece = BoardOf({"Ka1", "ke5", "na5", "Rb5"}, kPiecesOnly);
    edgePiece.stateFlags = (edgePiece.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) | (3u << SF_BLACKKINGEDGEDISTANCE_SHIFT);
    EXPECT_FALSE(IsBlackMovePinned(edgePiece, Sq("a5"), Sq("b7")));
}

TEST(CanWhitePawnCaptureOn, PinnedPawnsCannotLeaveTheLine)
{
    TChessboard file = BoardOf({"Kd1", "kh8", "Pd4", "rd8"}, kPiecesOnly);
    // The arguments name the capture square, here c5 and then e5. The pawn on d4 is pinned on the
    // d file, so both captures would expose the king.
    EXPECT_FALSE(CanWhitePawnCaptureOn(file, 2, 4));
    EXPECT_FALSE(CanWhitePawnCaptureOn(file, 4, 4));

    TChessboard diagonal = BoardOf({"Ka1", "kh8", "Pb2", "bc3"}, kPiecesOnly);
    // Taking the pinning bishop on c3 stays on the diagonal and is allowed; a3 leaves it.
    EXPECT_TRUE(CanWhitePawnCaptureOn(diagonal, 2, 2));
    EXPECT_FALSE(CanWhitePawnCaptureOn(diagonal, 0, 2));

    TChessboard low = BoardOf({"Ka1", "kh8", "Pb2"}, kPiecesOnly);
    // A white pawn that takes on c2 would have to come from the first rank, where no pawn stands.
    EXPECT_FALSE(CanWhitePawnCaptureOn(low, 2, 1));
}

TEST(IsSquareAttackedBy, BySquareAndByTheEnemyOfASide)
{
    const TChessboard board = BoardOf({"Ke1", "Rd1", "ke8", "bb5"});
    EXPECT_TRUE(IsSquareAttackedByWhite(board, Sq("d7")));
    EXPECT_FALSE(IsSquareAttackedByWhite(board, Sq("c7")));
    EXPECT_TRUE(IsSquareAttackedByBlack(board, Sq("c4")));
    EXPECT_FALSE(IsSquareAttackedByBlack(board, Sq("c5")));
    // The flag is the side whose enemy is asked about, so true asks for attacks by Black.
    EXPECT_TRUE(IsSquareAttackedByEnemyOf(board, true, 2, 3));    // c4 by Black
    EXPECT_FALSE(IsSquareAttackedByEnemyOf(board, false, 2, 3));  // c4 by White
    EXPECT_TRUE(IsSquareAttackedByEnemyOf(board, false, 3, 6));   // d7 by White
}

// The two end squares do not count: d1 to d4 is free although both are occupied. A square and
// itself have nothing between them, so that path is free too.
TEST(IsPathBetweenEmpty, BySquareEitherWay)
{
    const TChessboard board = BoardOf({"Ke1", "Rd1", "Nd4", "ke8"});
    EXPECT_FALSE(IsPathBetweenEmpty(board, Sq("d1"), Sq("d8")));
    EXPECT_FALSE(IsPathBetweenEmpty(board, Sq("d8"), Sq("d1")));
    EXPECT_TRUE(IsPathBetweenEmpty(board, Sq("d1"), Sq("d4")));
    EXPECT_TRUE(IsPathBetweenEmpty(board, Sq("b1"), Sq("h7")));
    EXPECT_FALSE(IsPathBetweenEmpty(board, Sq("a1"), Sq("h8")));
    EXPECT_TRUE(IsPathBetweenEmpty(board, Sq("d4"), Sq("d4")));
}

TEST(IsSquareBetween, Examples)
{
    EXPECT_TRUE(IsSquareBetween(Sq("d4"), Sq("a1"), Sq("h8")));
    EXPECT_FALSE(IsSquareBetween(Sq("d4"), Sq("a1"), Sq("d1")));
    EXPECT_FALSE(IsSquareBetween(Sq("b1"), Sq("a1"), Sq("a1")));
    EXPECT_TRUE(IsSquareBetween(Sq("c1"), Sq("a1"), Sq("h1")));
    EXPECT_TRUE(IsSquareBetween(Sq("e5"), Sq("e8"), Sq("e2")));
    EXPECT_FALSE(IsSquareBetween(Sq("a1"), Sq("a1"), Sq("h8")));
    // c4 is on a diagonal of a2, but a2 and e8 lie 4 files and 6 ranks apart and share no line, so
    // nothing is between them.
    EXPECT_FALSE(IsSquareBetween(Sq("c4"), Sq("a2"), Sq("e8")));
}

TEST(IsPathClearWithPieceOn, PlacesThenEmptiesTheSquare)
{
    TChessboard b = BoardOf({"Ka1", "kh8"}, kPiecesOnly);
    // A rook put on d4 closes the path from a4 to h4, while one on d5 is beside it. Both squares
    // were empty before, so 0 afterwards shows that the piece is gone again.
    EXPECT_FALSE(IsPathClearWithPieceOn(b, 0, 3, 7, 3, WHITE_ROOK, Sq("d4")));
    EXPECT_EQ(b.squares[Sq("d4")], 0);
    EXPECT_TRUE(IsPathClearWithPieceOn(b, 0, 3, 7, 3, WHITE_ROOK, Sq("d5")));
    EXPECT_EQ(b.squares[Sq("d5")], 0);
}
