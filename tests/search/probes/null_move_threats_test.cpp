#include "search/probes/null_move_threats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "heuristics/position/last_moved_piece.h"
#include "search/probes/useful_moves.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

using TTest = bool (*)(TChessboard&);

struct NamedTest {
    const char* name;
    TTest test;
};

const NamedTest kThreatTests[] = {
    {"ThreatensMateInOne", ThreatensMateInOne},
    {"ThreatensMateInTwo", ThreatensMateInTwo},
    {"HasWhiteMateThreatInTwo", HasWhiteMateThreatInTwo},
    {"HasWhiteMateThreatDeepening", HasWhiteMateThreatDeepening},
    {"ThreatensMateInThree", ThreatensMateInThree},
    {"ThreatensMateInThreeProbed", ThreatensMateInThreeProbed},
    {"ThreatensMateInOnePlus", ThreatensMateInOnePlus},
    {"ThreatensMateInTwoPlus", ThreatensMateInTwoPlus},
};

const NamedTest kForcingTests[] = {
    {"EveryBlackMoveMetByThreatInOnePlus", EveryBlackMoveMetByThreatInOnePlus},
    {"EveryBlackMoveMetByThreatInTwo", EveryBlackMoveMetByThreatInTwo},
    {"EveryBlackMoveMetByThreatInThreeProbed", EveryBlackMoveMetByThreatInThreeProbed},
    {"EveryBlackMoveMetByWhiteMateThreatInTwo", EveryBlackMoveMetByWhiteMateThreatInTwo},
    {"EveryBlackMoveMetByThreatInThree", EveryBlackMoveMetByThreatInThree},
    {"EveryBlackMoveMetByDeepeningThreat", EveryBlackMoveMetByDeepeningThreat},
};

PositionOptions BlackToMove(uint16_t halfMoves) { return {.halfMoves = halfMoves, .task = halfMoves, .problem = true}; }

// Black to move; after a pass Rd8 mates.
constexpr const char* kBackRankThreat = "Kb1 Rd1 kh8 pg7 ph7";
// The same with Black in check from the knight.
constexpr const char* kBackRankInCheck = "Kb1 Rd1 Nf7 kh8 pg7 ph7";
// After a pass White mates in two moves, not in one.
constexpr const char* kMateInTwoThreat = "Kf6 Rb1 kh8";
// After a pass no mate in one, but Rb8+ forces Kh7 and Rh2 mates.
constexpr const char* kForcedByCheckThreat = "Kf6 Rb1 Rc2 kh8";

// A test asked after a black move ("d6d5") played by hand below a root with 6 half-moves left:
// the tests read only the board and the line.
struct AfterMoveCase {
    const char* name;
    const char* pieces;
    const char* move;
    bool expected;
};

template <size_t N>
void ExpectAfterBlackMove(const AfterMoveCase (&cases)[N], TTest test)
{
    for (const AfterMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, BlackToMove(6));
        const std::string move = c.move;
        EXPECT_EQ(test(p.PlayByHand(move.substr(0, 2).c_str(), move.substr(2, 2).c_str(), Derive::Reference)),
            c.expected);
    }
}

}  // namespace

TEST(NullMoveThreats, EveryMemberAnswersFalseWithBlackInCheck)
{
    for (const NamedTest& t : kThreatTests) {
        SCOPED_TRACE(t.name);
        TestPosition p(kBackRankInCheck, BlackToMove(6));
        ASSERT_NE(p.Node().blackKingCheck, kNoCheck);
        const TChessboard before = p.Node();
        EXPECT_FALSE(t.test(p.Node()));
        EXPECT_TRUE(SameBoardFields(p.Node(), before));

        TestPosition free(kBackRankThreat, BlackToMove(6));
        EXPECT_TRUE(t.test(free.Node()));
    }
}

TEST(NullMoveThreats, EveryMemberNeedsThePassAndTheMate)
{
    for (const NamedTest& t : kThreatTests) {
        SCOPED_TRACE(t.name);
        TestPosition p(kBackRankThreat, BlackToMove(0));
        EXPECT_FALSE(t.test(p.Node()));
    }
}

TEST(NullMoveThreats, DepthOfEachMember)
{
    struct Case {
        const char* name;
        TTest test;
        uint16_t halfMoves;
        bool expected;
    };
    const Case cases[] = {
        {"MateInOneOnlyOneMove", ThreatensMateInOne, 6, false},
        {"InTwoWithoutRoomAfterThePass", ThreatensMateInTwo, 2, false},
        {"InTwoProbesThePass", ThreatensMateInTwo, 4, true},
        {"InTwoProbesACutCopy", ThreatensMateInTwo, 12, true},
        {"FindMateInTwo", HasWhiteMateThreatInTwo, 4, true},
        {"FindMateInTwoWithoutRoom", HasWhiteMateThreatInTwo, 2, false},
        {"DeepeningAtDepthThree", HasWhiteMateThreatDeepening, 4, true},
        {"DeepeningCutToNine", HasWhiteMateThreatDeepening, 14, true},
        {"DeepeningWithoutRoom", HasWhiteMateThreatDeepening, 2, false},
        {"OnePlusNeedsTheCheckThatForces", ThreatensMateInOnePlus, 4, false},
        {"TwoPlusWithoutRoomAfterThePass", ThreatensMateInTwoPlus, 2, false},
        {"TwoPlusProbesThePass", ThreatensMateInTwoPlus, 4, true},
        {"TwoPlusProbesACutCopy", ThreatensMateInTwoPlus, 12, true},
        {"InThreeWithoutRoom", ThreatensMateInThree, 2, false},
        {"InThree", ThreatensMateInThree, 4, true},
        {"InThreeDeep", ThreatensMateInThree, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(kMateInTwoThreat, BlackToMove(c.halfMoves));
        const TChessboard before = p.Node();
        EXPECT_EQ(c.test(p.Node()), c.expected);
        EXPECT_TRUE(SameBoardFields(p.Node(), before));
    }
}

TEST(NullMoveThreats, OnePlusTakesACheckThatForcesMate)
{
    for (const uint16_t halfMoves : {2, 4, 8}) {
        SCOPED_TRACE(halfMoves);
        TestPosition p(kForcedByCheckThreat, BlackToMove(halfMoves));
        EXPECT_FALSE(ThreatensMateInOne(p.Node()));
        // With one half-move after the pass only a mate in one counts.
        EXPECT_EQ(ThreatensMateInOnePlus(p.Node()), halfMoves > 2);
    }
}

TEST(NullMoveThreats, TwoPlusProbesACopyCutToFiveBelowTheTestedNode)
{
    TestPosition p(kMateInTwoThreat, BlackToMove(12));
    TChessboard& node = p.Node();
    ASSERT_TRUE(ThreatensMateInTwoPlus(node));
    TThreadAnalysisData& data = *node.analysisData;
    const TChessboard& passed = data.ChildSlot(node.halfMovesLeft);
    const TChessboard& cut = data.ChildSlot(passed.halfMovesLeft);
    EXPECT_EQ(passed.halfMovesLeft, 11);
    EXPECT_EQ(passed.parent, &node);
    EXPECT_EQ(cut.halfMovesLeft, 5);
    EXPECT_EQ(cut.parent, &node);
}

namespace {

struct ForcingCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;
    uint32_t stateFlags;
    bool expected;
};

const ForcingCase kForcingCases[] = {
    // Black's only moves are a7-a6 and a7-a5; any quiet white answer keeps Rd8 mate.
    {"EveryMoveMet", "Ka1 Rd1 Bc4 Ph6 kh8 ph7 pa7", 4, 0, true},
    {"TooFewHalfMoves", "Ka1 Rd1 Bc4 Ph6 kh8 ph7 pa7", 2, 0, false},
    // Without the bishop Kg8 escapes the threat.
    {"KingStepNotMet", "Ka1 Rd1 Ph6 kh8 ph7 pa7", 4, 0, false},
    // Stalemate: no black move to meet.
    {"NoBlackMove", "Kf7 Qg6 kh8", 4, 0, true},
    {"NoBlackMoveTooFewHalfMoves", "Kf7 Qg6 kh8", 2, 0, false},
    // In a bare-king ending every black move refutes the line.
    {"RefutingMove", "Kh1 Bc1 ke5 pd7", 4, SF_BAREKINGENDING, false},
};

}  // namespace

TEST(EveryBlackMoveMetByThreat, Family)
{
    for (const ForcingCase& c : kForcingCases) {
        for (const NamedTest& t : kForcingTests) {
            SCOPED_TRACE(std::string(c.name) + " " + t.name);
            TestPosition p(c.pieces, BlackToMove(c.halfMoves));
            p.Node().stateFlags |= c.stateFlags;
            const TChessboard before = p.Node();
            EXPECT_EQ(t.test(p.Node()), c.expected);
            EXPECT_TRUE(SameBoardFields(p.Node(), before));
        }
    }
}

TEST(BlackHasLegalMoveIgnoringPawnPushes, PushesCountOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool pushes;
        bool expected;
    };
    // The king is boxed in: g8 and g7 are covered, h7 holds its pawn, a7 can only push.
    constexpr const char* kOnlyPushes = "Ka1 Bc4 Ph6 kh8 ph7 pa7";
    const Case cases[] = {
        {"PushesNotAllowed", kOnlyPushes, 6, false, false},
        {"PushesAllowed", kOnlyPushes, 6, true, true},
        {"WhitePassesFirst", kOnlyPushes, 7, true, true},
        {"WhitePassesFirstNoPushes", kOnlyPushes, 7, false, false},
        // a7xb6 is a capture.
        {"PawnCaptureCounts", "Ka1 Bc4 Ph6 Pb6 kh8 ph7 pa7", 6, false, true},
        // Rd8 would mate after the push: the push is no sound move.
        {"PushAllowingMateIsNotSound", "Ka1 Rd1 Bc4 Ph6 kh8 ph7 pa7", 6, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, BlackToMove(c.halfMoves));
        EXPECT_EQ(BlackHasLegalMoveIgnoringPawnPushes(p.Node(), c.pushes), c.expected);
    }
}

TEST(BlackHasLegalMoveIgnoringPawnPushes, CheckerCountsAfterAPassOutOfCheck)
{
    // White, in check from the pawn on b2, passes anyway: the pawn, which cannot move, counts
    // untried; no other black man can move.
    TestPosition p("Ka1 Bb1 Bc4 Ph6 kh8 ph7 pb2", BlackToMove(7));
    ASSERT_NE(p.Node().whiteKingCheck, kNoCheck);
    EXPECT_TRUE(BlackHasLegalMoveIgnoringPawnPushes(p.Node(), false));
}

TEST(IsLastMovedPieceEnPrise, WinsOnlyWhatWhiteCanTakeWithGain)
{
    const AfterMoveCase cases[] = {
        {"QueenTookQueen", "Kh1 Qd1 Rd3 kh8 qd6", "d6d1", false},
        {"RookAttackedByKnight", "Kh1 Nc3 kh8 rb8", "b8b5", true},
        {"KnightNextToItsKingAttackedByBishop", "Kh1 Bb2 kh8 nh6", "h6g7", false},
        {"KnightAwayFromItsKingAttackedByBishop", "Kh1 Ba1 kh8 ne6", "e6d4", true},
        {"KnightAwayFromItsKingDefended", "Kh1 Ba1 kh8 ne6 pc5", "e6d4", false},
        {"KingMoves", "Kh1 Rg1 kh8", "h8h7", false},
    };
    ExpectAfterBlackMove(cases, IsLastMovedPieceEnPrise);
}

TEST(IsBlackPawnPathClosed, FollowsTheFileAndItsCaptures)
{
    struct Case {
        const char* pieces;
        const char* pawn;
        bool expected;
    };
    const Case cases[] = {
        {"Kh1 kh8 pa2 ba1", "a2", true},
        {"Kh1 kh8 pa2", "a2", false},
        {"Ka1 kh8 pa2", "a2", true},              // the white king stops it
        {"Kh1 ka1 pa2", "a2", false},             // its own king does not
        {"Kh1 kh8 pa3 ba1 Nb2", "a3", false},     // takes b2, then runs down the b-file
        {"Kh1 kh8 pa3 ba1 Nb2 nb1", "a3", true},  // the b-file is closed too
        {"Kh1 kh8 pa1", "a1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        const TChessboard board = BoardOf(c.pieces);
        const Square s = Sq(c.pawn);
        EXPECT_EQ(IsBlackPawnPathClosed(board, static_cast<int8_t>(FileOf(s)), static_cast<uint8_t>(RankOf(s))),
            c.expected);
    }
}

TEST(DoesBlackPawnThreatenWhiteOfficer, NowOrAfterOneMoreStep)
{
    const AfterMoveCase cases[] = {
        {"KnightDiagonallyAhead", "Ka1 Nc4 kh8 pd6", "d6d5", true},
        {"PawnDiagonallyAhead", "Ka1 Pc4 kh8 pd6", "d6d5", false},
        {"KingDiagonallyAhead", "Kc4 kh8 pd6", "d6d5", false},
        {"RookAfterTheStepKingFar", "Ka1 Re3 kh8 pd6", "d6d5", true},
        {"StepBlocked", "Ka1 Re3 Bd4 kh8 pd6", "d6d5", false},
        {"KingNextToTheStepSquare", "Ke5 Re3 kh8 pd6", "d6d5", false},
        {"StepSquareGuardedByBlack", "Ke5 Re3 kh8 pd6 nb5", "d6d5", true},
        // The king two squares away gets to e3 in time unless Black must move the pawn again.
        {"KingInTimeWhileBlackHasAnotherPawnMove", "Kf3 Rc3 kh8 pd6 pa7", "d6d5", false},
        {"KingTooLateWithoutAnotherPawnMove", "Kf3 Rc3 kh8 pd6", "d6d5", true},
        {"NotAPawnMove", "Ka1 Nc4 kh8 nd6", "d6b7", false},
    };
    ExpectAfterBlackMove(cases, DoesBlackPawnThreatenWhiteOfficer);
}

TEST(CanOtherBlackPieceBarFile, IgnoresTheListedPiecesAndTheGivenSquare)
{
    // Is the d-file above d3 open to a black piece other than the rook on a5?
    TestPosition p("Ka1 Pd3 kh8 ra5 pg7", BlackToMove(6));
    TChessboard& node = p.Node();
    TSquareList& listed = p.Data().m_SeaSnakeSquareList;
    listed.Clear();
    const int8_t a5 = static_cast<int8_t>(Sq("a5"));
    EXPECT_FALSE(CanOtherBlackPieceBarFile(node, 3, 2, a5));
    EXPECT_TRUE(CanOtherBlackPieceBarFile(node, 3, 2, -1));
    listed.Add(Sq("a5"));
    EXPECT_FALSE(CanOtherBlackPieceBarFile(node, 3, 2, -1));
    // A black piece standing two or more squares up the file bars it at once.
    node.squares[Sq("d8")] = BLACK_PAWN;
    EXPECT_TRUE(CanOtherBlackPieceBarFile(node, 3, 2, a5));
}

TEST(BlackPieceAvoidsMateInOne, CapturesOnlyIgnoresQuietMoves)
{
    struct Case {
        const char* pieces;
        bool capturesOnly;
        bool expected;
    };
    const Case cases[] = {
        {"Kb1 Rd1 kh8 pg7 ph7 ra7", false, true},     // Ra8 or Rd7 stops Rd8 mate
        {"Kb1 Rd1 kh8 pg7 ph7 ra7", true, false},     // but it takes nothing
        {"Kb1 Rd1 Pd7 kh8 pg7 ph7 ra7", true, true},  // Rxd7 is a capture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pieces) + (c.capturesOnly ? " captures" : ""));
        TestPosition p(c.pieces, BlackToMove(6));
        EXPECT_EQ(BlackPieceAvoidsMateInOne(p.Node(), Sq("a7"), c.capturesOnly), c.expected);
    }
}
