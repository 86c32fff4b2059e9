#include "search/probes/useful_moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

enum class Member { Useful, NoEnPrise, OrPush, OrPushNoEnPrise, UnlessConfinable, AvoidsMate };

bool Ask(Member member, TChessboard& board, Square square, bool capturesOnly)
{
    switch (member) {
    case Member::Useful: return HasBlackPieceUsefulMove(board, square, capturesOnly);
    case Member::NoEnPrise: return HasBlackPieceUsefulMoveNoEnPriseTest(board, square, capturesOnly);
    case Member::OrPush: return HasBlackPieceUsefulMoveOrPush(board, square, capturesOnly);
    case Member::OrPushNoEnPrise: return HasBlackPieceUsefulMoveOrPushNoEnPriseTest(board, square, capturesOnly);
    case Member::UnlessConfinable: return HasBlackPieceUsefulMoveUnlessConfinable(board, square, capturesOnly);
    case Member::AvoidsMate: return HasBlackPieceMoveAvoidingMateInOne(board, square);
    }
    return false;
}

struct FamilyCase {
    const char* name;
    Member member;
    const char* pieces;
    uint32_t stateFlags;  // added to the derived flags
    const char* square;
    bool capturesOnly;
    bool expected;
};

// The rook on a8 can only go to b8, where the knight takes it for nothing.
constexpr const char* kLostRook = "Kh1 Nd7 kh8 ra8 pa7 bc8";
// d5-d4 uncovers the bishop's check; a white pawn can take on d4.
constexpr const char* kPushOnePawnReacher = "Kh1 Pe3 kh8 ba8 pd5";
constexpr const char* kPushTwoReachers = "Kh1 Pe3 Nf5 kh8 ba8 pd5";
constexpr const char* kPushNoPawnCapture = "Kh1 Nf5 Nb5 kh8 ba8 pd5";
// A bare-king ending that every black move refutes at once.
constexpr const char* kRefuting = "Kh1 Bc1 ke5 pd7";
// Black in check: the rook can only interpose where the white rook takes it.
constexpr const char* kInCheck = "Ka1 Ra8 kh8 rb7";

const FamilyCase kFamilyCases[] = {
    {"LostRookUseless", Member::Useful, kLostRook, 0, "a8", false, false},
    {"LostRookUselessWithoutEnPriseTest", Member::NoEnPrise, kLostRook, 0, "a8", false, false},
    {"LostRookUsefulUnlessConfinable", Member::UnlessConfinable, kLostRook, 0, "a8", false, true},
    {"LostRookStillAvoidsMate", Member::AvoidsMate, kLostRook, 0, "a8", false, true},
    {"PushWithOneReacherUseful", Member::OrPushNoEnPrise, kPushOnePawnReacher, 0, "d5", false, true},
    {"PushWithTwoReachersUseless", Member::OrPushNoEnPrise, kPushTwoReachers, 0, "d5", false, false},
    {"PushWithTwoReachersUsefulWithoutPawnRule", Member::NoEnPrise, kPushTwoReachers, 0, "d5", false, true},
    {"PushNoWhitePawnCapturesUseful", Member::OrPushNoEnPrise, kPushNoPawnCapture, 0, "d5", false, true},
    {"PushEnPriseToThePawn", Member::OrPush, kPushOnePawnReacher, 0, "d5", false, false},
    {"PushCapturesOnlySkipped", Member::Useful, kPushNoPawnCapture, 0, "d5", true, false},
    {"RefutingPawnMove", Member::Useful, kRefuting, SF_BAREKINGENDING, "d7", false, true},
    {"RefutingPawnMoveOrPush", Member::OrPush, kRefuting, SF_BAREKINGENDING, "d7", false, true},
    {"RefutingKingMoveUnlessConfinable", Member::UnlessConfinable, kRefuting, SF_BAREKINGENDING, "e5", false, true},
    {"RefutingCapturesOnlyHasNoCapture", Member::Useful, kRefuting, SF_BAREKINGENDING, "d7", true, false},
    {"InCheckInterpositionLost", Member::Useful, kInCheck, 0, "b7", false, false},
    {"InCheckInterpositionLostNoEnPrise", Member::NoEnPrise, kInCheck, 0, "b7", false, false},
    {"InCheckInterpositionOrPush", Member::OrPush, kInCheck, 0, "b7", false, false},
    {"InCheckKingEscapes", Member::Useful, kInCheck, 0, "h8", false, true},
    {"InCheckKingEscapesOrPush", Member::OrPushNoEnPrise, kInCheck, 0, "h8", false, true},
    {"InCheckKingEscapesUnlessConfinable", Member::UnlessConfinable, kInCheck, 0, "h8", false, true},
    {"InCheckInterpositionAvoidsMate", Member::AvoidsMate, kInCheck, 0, "b7", false, true},
};

}  // namespace

TEST(HasBlackPieceUsefulMove, Family)
{
    for (const FamilyCase& c : kFamilyCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        p.root->stateFlags |= c.stateFlags;
        const TChessboard before = *p.root;
        EXPECT_EQ(Ask(c.member, *p.root, Sq(c.square), c.capturesOnly), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(HasBlackPieceUsefulMove, CapturesOnlyTriesEnPassant)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* whiteMove;
        bool capturesOnly;
        bool expected;
    };
    const Case cases[] = {
        {"EnPassantTried", "Ka1 Pe2 kh8 pd4", "e2e4", true, true},
        {"NoEnPassantPushSkipped", "Ka1 Pe3 kh8 pd4", "e3e4", true, false},
        {"NoEnPassantPushCounts", "Ka1 Pe3 kh8 pd4", "e3e4", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        TChessboard* child = PlayMove(*p.root, c.whiteMove);
        ASSERT_NE(child, nullptr);
        const TChessboard before = *child;
        EXPECT_EQ(HasBlackPieceUsefulMove(*child, Sq("d4"), c.capturesOnly), c.expected);
        EXPECT_TRUE(SameBoardFields(*child, before));
    }
}

TEST(HasBlackPieceMoveAvoidingMateInOne, AfterWhitesTurn)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        // White passes: the rook's moves all leave Ra8 mate... except the ones that guard the
        // back rank.
        {"PassLeavesRookADefence", "Kf6 Ra1 kh8 rb2", "b2", true},
        // The king has no move that avoids the mate after a pass.
        {"PassKingStuck", "Kf7 Ra1 kh8 ph7", "h8", false},
        // White in check: the only evasion takes the checking rook.
        {"EvasionTakesThePiece", "Ka1 Qe4 kh8 rb1", "b1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(HasBlackPieceMoveAvoidingMateInOne(*p.root, Sq(c.square)), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(NoSafeWhiteMoveConfinesBlackKing, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    };
    const Case cases[] = {
        // No white move takes the free king's room.
        {"KingKeepsRoom", "Kh1 Nd7 kh8 rb8", true},
        // Ra8 mates: the king is confined, and nothing is at risk.
        {"RookConfines", "Kf6 Ra1 kh8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(NoSafeWhiteMoveConfinesBlackKing(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CountUsefullyMobileBlackPieces, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint8_t expected;
    };
    const Case cases[] = {
        // King, rook (kept by the confinement overrule) and bishop; the pawn has no capture.
        {"BlackToMove", kLostRook, 8, 3},
        {"AfterWhitePass", kLostRook, 9, 3},
        // Black in check: the king and the lost interposition.
        {"BlackInCheck", kInCheck, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(CountUsefullyMobileBlackPieces(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CountUsefullyMobileBlackPieces, PassInCheckCountsTheChecker)
{
    // White in check passes: the checking rook counts untried, the king by a legal move, the
    // pawn only by a capture (it has none).
    TestPosition p("Kh1 kh8 rb1 pa7", {.halfMoves = 9});
    ASSERT_TRUE(IsCheckCode(p.root->whiteKingCheck));
    const TChessboard before = *p.root;
    EXPECT_EQ(CountUsefullyMobileBlackPieces(*p.root), 2);
    EXPECT_TRUE(SameBoardFields(*p.root, before));
}

TEST(CountMobileWhiteOfficers, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint8_t expected;
        std::vector<const char*> squares;
    };
    const std::vector<Case> cases = {
        {"EveryOfficerMoves", "Kc1 Rd1 Nb1 kh8 pa5", 9, 3, {"b1", "c1", "d1"}},
        // Every knight move gives the boxed king the flight g8; only the king keeps it shut.
        {"MovesGivingAFlightDropped", "Kf6 Ne7 kh8 ph7", 9, 1, {"f6"}},
        // After a black pass the same count.
        {"AfterBlackPass", "Kc1 Rd1 Nb1 kh8 pa5", 8, 3, {"b1", "c1", "d1"}},
        // Black in check cannot pass: the officers with a legal move as the position stands.
        {"BlackInCheck", "Kc1 Nb1 Rh2 kh8", 8, 3, {"b1", "c1", "h2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        TSquareList64 list;
        EXPECT_EQ(CountMobileWhiteOfficers(*p.root, &list), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
        ASSERT_EQ(list.count, c.squares.size());
        for (const char* s : c.squares)
            EXPECT_TRUE(list.Contains(Sq(s))) << s;
        // A second count adds no square twice.
        EXPECT_EQ(CountMobileWhiteOfficers(*p.root, &list), c.expected);
        EXPECT_EQ(list.count, c.squares.size());
        EXPECT_EQ(CountMobileWhiteOfficers(*p.root), c.expected);
    }
}

TEST(CountMobileWhiteOfficers, AfterBlackPassOutOfCheck)
{
    // The black null move is made on a node whose parent shows Black in check: the checking rook
    // counts without a move tried.
    TestPosition p("Kc1 Nb1 Rh2 kh8", {.halfMoves = 8});
    ASSERT_TRUE(IsCheckCode(p.root->blackKingCheck));
    TChessboard* passed = PlayMove(*p.root, "h8h8");
    ASSERT_NE(passed, nullptr);
    const TChessboard before = *passed;
    TSquareList64 list;
    EXPECT_EQ(CountMobileWhiteOfficers(*passed, &list), 3);
    EXPECT_TRUE(list.Contains(Sq("h2")));
    EXPECT_TRUE(SameBoardFields(*passed, before));
}
