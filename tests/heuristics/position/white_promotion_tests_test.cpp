/*
 * Pins down, on small hand-set positions, when a white pawn's promotion counts as safe, stoppable
 * or near, and which captures land on a given square. Capital piece letters stand for White and
 * small ones for Black. Most tests walk a table of named cases and put the name in the trace, so a
 * failure points to its position. Plain boards serve the questions answered from the board alone,
 * while a TestPosition is used where a test needs analysis data or plays moves. An odd number of
 * half-moves left means White is to move. The tests share no state, so their order does not
 * matter.
 */
#include "heuristics/position/white_promotion_tests.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "heuristics/ordering/sea_snake_moves.h"
#include "heuristics/position/black_king_ring_counts.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "support/test_position.h"

TEST(IsWhitePawnOnSeventhUnstoppable, AsksTheKingThenTheFigures)
{
    // The black king counts only when it is both near and high enough: c6 and c5 are each two
    // steps or less from b7, yet only c6 stops the pawn. A figure stops it by standing on the
    // promotion file, like the rook on b2, or by attacking the pawn, like the knight on d6; the
    // knight on h3 does neither.
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"OnlyPawnsKingFar", "Kh1 Pb7 kh8 pa5", true},
        {"KingWithinTwoAboveTheFifthRank", "Kh1 Pb7 kc6 pa5", false},
        {"KingWithinTwoBelow", "Kh1 Pb7 kc5 pa5", true},
        {"RookOnThePromotionFile", "Kh1 Pb7 kh8 rb2", false},
        {"KnightGuardingNothing", "Kh1 Pb7 kh8 nh3", true},
        {"KnightGuardingThePawn", "Kh1 Pb7 kh8 nd6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(IsWhitePawnOnSeventhUnstoppable(b, Sq("b7")), c.expected);
        // The board holds a single white pawn on the seventh rank, so the board-wide question must
        // agree with the one asked for b7.
        EXPECT_EQ(HasUnstoppableWhitePawnOnSeventh(b), c.expected);
    }
}

TEST(CanWhitePawnPromoteOnUnguardedSquare, IgnoresPinsButNotGuards)
{
    // In the first case the rook on a7 pins the pawn to its king on h7, and the answer is still
    // true because nothing guards g8. In the last case g8 is occupied, so only g7xh8 can promote;
    // once the rook is taken, nothing black covers h8.
    struct Case {
        const char* name;
        const char* pieces;
        bool expected;
    } cases[] = {
        {"PinnedOnItsRank", "Kh7 Pg7 ra7 kc5", true},
        {"PromotionSquareGuarded", "Kh7 Pg7 ra8 kc5", false},
        {"NextToTheBlackKing", "Kh1 Pg7 kf7", false},
        {"CaptureOntoAFreeSquare", "Kh1 Pg7 ng8 rh8 kc5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(CanWhitePawnPromoteOnUnguardedSquare(b), c.expected);
    }
}

TEST(CanBlackPieceStopWhitePawnOnSeventh, TakesThePawnByItsMove)
{
    // The piece must be able to take on b7 from where it stands. The king may do so only if White
    // does not cover the pawn: the bishop on a6 turns the c8 case to false. A black pawn on a8
    // attacks b7 too, but pawns are not counted as stoppers.
    struct Case {
        const char* name;
        const char* pieces;
        const char* piece;
        bool expected;
    } cases[] = {
        {"RookUpTheFile", "Kh1 Pb7 rb2 kh8", "b2", true},
        {"RookBlocked", "Kh1 Pb7 Pb5 rb2 kh8", "b2", false},
        {"KnightJump", "Kh1 Pb7 nd6 kh8", "d6", true},
        {"BishopDiagonal", "Kh1 Pb7 ba8 kh8", "a8", true},
        {"KingNextToAnUncoveredPawn", "Kh1 Pb7 kc8", "c8", true},
        {"KingNextToACoveredPawn", "Kh1 Pb7 Ba6 kc8", "c8", false},
        {"BlackPawn", "Kh1 Pb7 pa8 kh8", "a8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        EXPECT_EQ(CanBlackPieceStopWhitePawnOnSeventh(b, Sq(c.piece)), c.expected);
    }
}

TEST(CanBlackPieceCoverPromotionSquare, ComesToGuardAFreeSquare)
{
    // The king on h5 shuts the h-file, so b2 is the one square within a single rook move that
    // bears on b8: once the pawn steps off b7, the b-file is open.
    TChessboard comes = BoardOf("Kh1 Pb7 rh2 kh5");
    EXPECT_TRUE(CanBlackPieceCoverPromotionSquare(comes, Sq("h2")));
    // Already guarded: passed over.
    TChessboard guarded = BoardOf("Kh1 Pb7 rh2 rh8 kh5");
    EXPECT_FALSE(CanBlackPieceCoverPromotionSquare(guarded, Sq("h2")));
    // White's own knight fills b8, so there is no free promotion square to cover.
    TChessboard blocked = BoardOf("Kh1 Pb7 Nb8 rh2 kh5");
    EXPECT_FALSE(CanBlackPieceCoverPromotionSquare(blocked, Sq("h2")));
}

TEST(MinWhitePawnPromotionDistance, AddsTwoForABlockedFile)
{
    // From e4 the pawn needs four steps, and the black pawn on e6 adds two, giving 6. With another
    // black pawn on d6, the file beside, the extra two are not added. A pawn on a6 needs only two
    // steps and sets the minimum, whatever happens on the e-file.
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 Pe4 pe6 kh8")), 6);
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 Pe4 pe6 pd6 kh8")), 4);
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 Pe4 Pa6 pe6 kh8")), 2);
    EXPECT_EQ(MinWhitePawnPromotionDistance(BoardOf("Kh1 kh8 pe6")), kNoWhitePawnDistance);
}

TEST(HasBlackFigureBesidesNewPromotion, SkipsTheFigureJustPromoted)
{
    TChessboard promoted = BoardOf("Kh1 qe1 ka8", {.halfMoves = 7, .task = 9});
    // The number after the equals sign is the code of the promoted figure, here 12 for the queen
    // on e1. Seven half-moves left means White is to move, so the last move is Black's own
    // promotion and its queen is left out.
    promoted.lastMove = MoveFromText("e2e1=12");
    EXPECT_FALSE(HasBlackFigureBesidesNewPromotion(promoted));
    // Same board, but the last move carries no promotion code, so the queen on e1 counts as an
    // ordinary figure.
    TChessboard plain = promoted;
    plain.lastMove = MoveFromText("e2e1");
    EXPECT_TRUE(HasBlackFigureBesidesNewPromotion(plain));
    TChessboard two = BoardOf("Kh1 qe1 nb8 ka8", {.halfMoves = 7, .task = 9});
    two.lastMove = MoveFromText("e2e1=12");
    EXPECT_TRUE(HasBlackFigureBesidesNewPromotion(two));
    EXPECT_FALSE(HasBlackFigureBesidesNewPromotion(BoardOf("Kh1 ka8 pa7", {.halfMoves = 7, .task = 9})));
}

TEST(FindMostAdvancedWhitePawn, TakesTheHighestSquare)
{
    // Squares run from a1 = 0 along each rank, so a7 is 48 and beats h6 at 47. On the same rank
    // the pawn nearer the h-file wins, hence g7 over b7.
    EXPECT_EQ(FindMostAdvancedWhitePawn(BoardOf("Kh1 Pa7 Ph6 kh8")), 48);
    EXPECT_EQ(FindMostAdvancedWhitePawn(BoardOf("Kh1 Pb7 Pg7 kd8")), Sq("g7"));
    EXPECT_EQ(FindMostAdvancedWhitePawn(BoardOf("Kh1 kh8")), kNoSquare);
}

// With the king on e5, b2 and h6 lie on the corners of the box and count, while a4 is one file too
// far and e7 one rank too high. With the king on e8, e5 and e7 count and e4 falls just below.
TEST(CountWhitePawnsInWideKingBox, ReachesThreeFilesAndThreeRanksBelow)
{
    // King on e5: files b to h, ranks 2 to 6.
    EXPECT_EQ(CountWhitePawnsInWideKingBox(BoardOf("Ka1 Pb2 Ph6 Pa4 Pe7 ke5")), 2);
    // King on e8: ranks 5 to 7.
    EXPECT_EQ(CountWhitePawnsInWideKingBox(BoardOf("Ka1 Pe4 Pe5 Pe7 ke8")), 2);
}

TEST(WillWhitePawnPromote, SafePromotionsThenTheRunAgainstABareKing)
{
    // On the sixth rank the pawn needs two white moves, e6-e7 and e7-e8, so one half-move left is
    // too few, and a bishop on h4 spoils it by covering e7. The run against a bare king is not
    // bound by the half-moves left: from a5 the pawn needs three pushes, but three half-moves give
    // White only two moves, and the answer is still true.
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    } cases[] = {
        // White to move: the seventh rank.
        {"PushOntoASquareWhiteCoversNextToTheKing", "Kf7 Pg7 kh7", 3, true},
        {"PushNextToTheKingUncovered", "Ke5 Pg7 kh7", 3, false},
        {"TakesTheCheckingRookSafely", "Kh1 Pg7 rh8 ka1", 3, true},
        {"TheCheckingRookIsDefended", "Kh1 Pg7 rh8 bc3 ka1", 3, false},
        // White to move: the sixth rank.
        {"SixthRankPushBlackCannotAnswer", "Kh1 Pe6 ka8 na1", 5, true},
        {"SixthRankLandingSquareAttacked", "Kh1 Pe6 ka8 na1 bh4", 5, false},
        {"SixthRankWithOneHalfMoveLeft", "Kh1 Pe6 ka8 na1", 1, false},
        // Black to move: every reply.
        {"EveryReplyLeavesThePush", "Kh1 Pa7 kh8 nh6", 4, true},
        {"TheRookReachesThePromotionFile", "Kh1 Pa7 kh8 rb2", 4, false},
        // The run against a bare king.
        {"OutOfTheBareKingsReach", "Kd3 Pa5 kh1", 3, true},
        {"ABlackPawnAheadOnTheFileBeside", "Kd3 Pa5 pb7 kh1", 3, false},
        {"BareKingBelowThePawn", "Kd3 Pa5 kb1", 3, true},
        {"BareKingTooFarAcross", "Kd3 Pa5 kh5", 3, true},
        {"WithinTheBareKingsReach", "Kd3 Pa5 kd5", 3, false},
        {"NoWhitePawn", "Kd3 kh1", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = line.Node();
        EXPECT_EQ(WillWhitePawnPromote(line.Node()), c.expected);
        // Whatever the answer, the node must come back with its pieces exactly where they were,
        // since the caller goes on using it.
        EXPECT_EQ(std::memcmp(before.squares, line.Node().squares, sizeof before.squares), 0);
    }
}

TEST(HasPassedPawnNearFile, FollowsTheWatchedPawnsUpTheirFiles)
{
    // Files count from 0, so 4 is the e-file and the pawn answers for files 3 to 5 at most.
    // White's king on the path is no obstacle, but a white bishop is. A black pawn on d6, beside
    // the first square ahead, does not matter; one on f7, beside the second, does.
    struct Case {
        const char* name;
        const char* pieces;
        const char* watched;
        uint8_t file;
        bool expected;
    } cases[] = {
        {"ClearFile", "Kh1 Pe5 ka8", "e5", 4, true},
        {"FileBeside", "Kh1 Pe5 ka8", "e5", 3, true},
        {"TwoFilesAway", "Kh1 Pe5 ka8", "e5", 2, false},
        {"WhiteKingOnThePath", "Ke7 Pe5 ka8", "e5", 4, true},
        {"WhiteBishopOnThePath", "Kh1 Pe5 Be8 ka8", "e5", 4, false},
        {"BlackKnightOnThePath", "Kh1 Pe5 ne7 ka8", "e5", 4, false},
        {"BlackPawnBesideTheFirstSquare", "Kh1 Pe5 pd6 ka8", "e5", 4, true},
        {"BlackPawnBesideTheSecondSquare", "Kh1 Pe5 pf7 ka8", "e5", 4, false},
        {"NotWatched", "Kh1 Pe5 Pb2 ka8", "b2", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces);
        // Only pawns entered in this list are looked at, so the test must fill it before asking.
        // In the last case b2 is entered instead of e5, and the free e-pawn goes unseen.
        line.Data().m_aSeaSnakeLists[kSnakeWatchedPawns].Add(Sq(c.watched));
        EXPECT_EQ(HasPassedPawnNearFile(line.Node(), c.file), c.expected);
    }
    // Without analysis data there is no list.
    EXPECT_FALSE(HasPassedPawnNearFile(BoardOf("Kh1 Pe5 ka8"), 4));
}

TEST(HasPassedPawnNearFile, TracesThePawnFromItsRootSquare)
{
    TestPosition line("Kh1 Pe4 nc6 ka8");
    // The entry keeps the square from before the moves, e4, and is not updated when the pawn goes
    // to e5; the lookup has to follow the pawn through the line played.
    line.Data().m_aSeaSnakeLists[kSnakeWatchedPawns].Add(Sq("e4"));
    TChessboard& pushed = line.PlayByHand("e4", "e5");
    EXPECT_TRUE(HasPassedPawnNearFile(pushed, 4));
    // Taken: the entry is passed over.
    TChessboard& taken = line.PlayByHand("c6", "e5");
    EXPECT_FALSE(HasPassedPawnNearFile(taken, 4));
}

TEST(HasPromotedQueenOrSafePromotion, AQueenOfTheLineOrASafeSeventhRankStep)
{
    // A white queen on the board is not enough: without the mark she might have been there from
    // the start.
    TChessboard marked = BoardOf("Kh1 Qd1 kh8", {.halfMoves = 5});
    EXPECT_FALSE(HasPromotedQueenOrSafePromotion(marked));
    marked.stateFlags |= SF_WHITEQUEENPROMOTED;
    EXPECT_TRUE(HasPromotedQueenOrSafePromotion(marked));
    // The last-move form asks White's last move instead of the mark.
    EXPECT_FALSE(HasPromotedQueenOrSafePromotionAtLastMove(marked));
    TChessboard before = BoardOf("Kh1 Pd7 kh8", {.halfMoves = 6});
    before.lastMove = MoveFromText("d7d8=12");
    TChessboard after = BoardOf("Kh1 Qd1 kh8", {.halfMoves = 5});
    // White is to move in this node, so its own last move would be Black's. White's last move is
    // the one stored in the parent, which is why the link is needed; the queen's mark is not set
    // here, so the other form stays false.
    after.parent = &before;
    EXPECT_TRUE(HasPromotedQueenOrSafePromotionAtLastMove(after));
    EXPECT_FALSE(HasPromotedQueenOrSafePromotion(after));
    before.lastMove = MoveFromText("d7d8=8");
    EXPECT_FALSE(HasPromotedQueenOrSafePromotionAtLastMove(after));

    // The seventh-rank step only: a sixth-rank pawn that will promote does not count.
    TestPosition seventh("Kh1 Pa7 kh8", {.halfMoves = 5});
    EXPECT_TRUE(HasPromotedQueenOrSafePromotion(seventh.Node()));
    EXPECT_TRUE(HasPromotedQueenOrSafePromotionAtLastMove(seventh.Node()));
    TestPosition sixth("Kh1 Pe6 ka8 na1", {.halfMoves = 5});
    // Makes sure the sixth-rank pawn really would promote, so that the false below comes from its
    // rank and not from a failed promotion.
    ASSERT_TRUE(WillWhitePawnPromote(sixth.Node()));
    EXPECT_FALSE(HasPromotedQueenOrSafePromotion(sixth.Node()));
}

TEST(CanWhiteForceSafePromotion, EveryRecaptureMustLeaveTheSeventhRankStep)
{
    // White takes on d5 first, then each black recapture is tried. The rook leaving d8 for d5
    // gives up a8, so the push stays safe; the bishop arriving on d5 attacks a8 along the diagonal
    // and spoils it.
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        bool expected;
    } cases[] = {
        {"NoRecapture", "Kh1 Rd1 Pa7 nd5 kh8", 5, true},
        {"RecaptureLeavesThePush", "Kh1 Rd1 Pa7 nd5 rd8 kh8", 5, true},
        {"RecaptureGuardsThePromotionSquare", "Kh1 Rd1 Pa7 nd5 be6 kh8", 5, false},
        {"NoCaptureOnTheSquare", "Kh1 Rc1 Pa7 nd5 kh8", 5, false},
        {"NoSeventhRankPawn", "Kh1 Rd1 Pa6 nd5 kh8", 5, false},
        {"OneHalfMoveLeft", "Kh1 Rd1 Pa7 nd5 kh8", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition line(c.pieces, {.halfMoves = c.halfMoves});
        EXPECT_EQ(CanWhiteForceSafePromotion(line.Node(), Sq("d5")), c.expected);
    }
}

TEST(CollectUnpinnedCapturesOn, TakesWithEveryUnpinnedManButTheKing)
{
    // The expected order is part of the check: pawns, knight, queen, rook, bishop. A pinned man
    // may still take along the pin line, as Rd3xd5 does, and in check only a capture of the
    // checker remains. A pawn taking on the last rank is listed once, with the knight's code 16.
    struct Case {
        const char* name;
        const char* pieces;
        bool white;
        const char* square;
        std::vector<std::string> expected;
    } cases[] = {
        {"EveryKindOfMan", "Kg1 Pc4 Pe4 Nf4 Rd1 Bb7 Qh5 nd5 ka5", true, "d5",
            {"c4d5", "e4d5", "f4d5", "h5d5", "d1d5", "b7d5"}},
        {"TheKingDoesNotCount", "Ke6 Pc4 nd5 ka8", true, "d5", {"c4d5"}},
        {"APinnedKnightStays", "Kd2 Nd3 Rc1 nc5 rd8 ka8", true, "c5", {"c1c5"}},
        {"PinnedAlongItsOwnLine", "Kd1 Rd3 rd5 ka8", true, "d5", {"d3d5"}},
        {"InCheckFromElsewhere", "Kh1 Rd1 nd5 rh8 ka8", true, "d5", {}},
        {"TakingTheChecker", "Kh1 Rg1 Ne2 ng3 ka8", true, "g3", {"e2g3", "g1g3"}},
        {"OntoTheLastRankAsAKnight", "Kh1 Pe7 rd8 ka8", true, "d8", {"e7d8=16"}},
        {"AnEmptySquare", "Kh1 Rd1 ka8", true, "d5", {}},
        {"BlackPawnsFromAbove", "Kh1 Rd4 pc5 pe5 ne6 ka8", false, "d4", {"c5d4", "e5d4", "e6d4"}},
        {"BlackOntoTheFirstRank", "Kh8 Rd1 pe2 ka8", false, "d1", {"e2d1=16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces);
        TMove moves[kMaxCapturesOnSquare];
        const uint8_t n = c.white ? CollectUnpinnedWhiteCapturesOn(b, Sq(c.square), moves)
                                  : CollectUnpinnedBlackCapturesOn(b, Sq(c.square), moves);
        EXPECT_EQ(MoveTexts(moves, n), c.expected);
    }
}

// The two promotion tests of the race searches ask about the piece that checks.
TEST(CanWhitePawnPromoteAgainstChecker, AsksWhetherTheCheckerStopsThePawn)
{
    // True here means that the checker does stop the pawn, by taking it or by coming to cover the
    // promotion square. The positions and answers match those of the two stopping tests above.
    TChessboard takes = BoardOf("Kh1 Pb7 nd6 kh8");
    EXPECT_TRUE(CanWhitePawnPromoteAgainstChecker(takes, Sq("d6")));
    TChessboard pawn = BoardOf("Kh1 Pb7 pa8 kh8");
    EXPECT_FALSE(CanWhitePawnPromoteAgainstChecker(pawn, Sq("a8")));
    TChessboard covers = BoardOf("Kh1 Pb7 rh2 kh5");
    EXPECT_TRUE(CanWhitePawnPushToPromotion(covers, Sq("h2")));
    TChessboard blocked = BoardOf("Kh1 Pb7 Nb8 rh2 kh5");
    EXPECT_FALSE(CanWhitePawnPushToPromotion(blocked, Sq("h2")));
}
