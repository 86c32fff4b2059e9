// Moves onto a square, line clearances and the line and pawn helpers.

#include <gtest/gtest.h>

#include "board/line_helpers.h"
#include "board/moves_onto.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/position/line_piece_tests.h"
#include "heuristics/position/square_move_lists.h"
#include "support/test_position.h"

// At most one piece stands between a3 and h3, on d3, so the expected number is the price of that
// piece alone. An empty line costs 0. A black piece nothing covers costs 1, as does a white pawn
// that can leave by capturing, here d3 takes c4. A black piece covered by a pawn, or a white pawn
// blocked by d4, costs 8.
TEST(LineObstructionCost, EmptyUndefendedAndDefended)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        uint8_t cost;
    };
    const Case kCases[] = {
        {"Empty", {"Ke1", "ke8"}, 0},
        {"UndefendedBlackPiece", {"Ke1", "ke8", "nd3"}, 1},
        {"DefendedByABlackPawn", {"Ke1", "ke8", "nd3", "pc4"}, 8},
        {"StuckWhitePawn", {"Ke1", "ke8", "Pd3", "nd4"}, 8},
        {"WhitePawnWithACapture", {"Ke1", "ke8", "Pd3", "nd4", "nc4"}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(CountLineObstructionCost(p.Node(), 0, 2, 7, 2), c.cost);  // a3 to h3
    }
}

TEST(FindWhitePawnAttacker, APinnedPawnComesFirstWithItsMark)
{
    // The d2 pawn is pinned by the b4 bishop; the g2 knight could take on e3 too.
    TestPosition p({"Ke1", "Pd2", "Ng2", "bb4", "ne3", "kh8"}, {.derive = Derive::SetUp});
    uint8_t out = 0;
    ASSERT_TRUE(FindWhitePawnAttacker(p.Node(), 4, 2, &out));
    // The pin mark is added to the square number, 11 for d2, so the byte cannot be used as a plain
    // board index until the mark is taken off. The pinned pawn is reported although taking on e3
    // would leave the b4-e1 diagonal.
    EXPECT_EQ(out, Sq("d2") + ReachMarkPinned);
}

// A clear file gives false, so the answer does not mean that the queen on e2 attacks e6 now. It
// turns true with exactly one piece in between, unless that piece is black and covered, as e4 is
// by the d5 pawn.
TEST(CanControlSquareAlongFile, QueenAlreadyOnTheFile)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool control;
    };
    const Case kCases[] = {
        {"ClearLine", {"Kh1", "kh8", "Qe2"}, false},
        {"OneWhitePieceBetween", {"Kh1", "kh8", "Qe2", "Pe4"}, true},
        {"LoneBlackPieceBetween", {"Kh1", "kh8", "Qe2", "ne4"}, true},
        {"DefendedBlackPieceBetween", {"Kh1", "kh8", "Qe2", "ne4", "pd5"}, false},
        {"TwoPiecesBetween", {"Kh1", "kh8", "Qe2", "Pe4", "Pe5"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(CanControlSquareAlongFile(p.Node(), 4, 5, Sq("e2")), c.control);  // e6
    }
}

TEST(CanControlSquareAlongRank, QueenStepsOntoTheRank)
{
    // The queen on b2 goes up its file to b6 and sees e6 along the rank.
    TestPosition open({"Kh1", "kh8", "Qb2"}, {.derive = Derive::SetUp});
    EXPECT_TRUE(CanControlSquareAlongRank(open.Node(), 4, 5, Sq("b2")));
    // b6 is guarded by a rook and the diagonal landings are blocked or guarded.
    TestPosition guarded({"Kh1", "kh8", "Qb2", "rb8", "rf4", "Pc3"}, {.derive = Derive::SetUp});
    // The f6 landing is shut off by the c3 pawn and also covered by the f4 rook. The queen could
    // still go to e2 and look up the file at e6, so the false here shows that only control along
    // the rank counts.
    EXPECT_FALSE(CanControlSquareAlongRank(guarded.Node(), 4, 5, Sq("b2")));
}

// The four possible promotions of b7 takes a8 are folded into a single entry marked as a knight,
// so a reader of this list must not take its length as the number of legal moves. The c1 rook does
// not reach a8 and adds nothing.
TEST(CollectWhiteCapturesOnto, APawnCaptureOntoTheLastRankIsOneKnightPromotion)
{
    TestPosition p({"Ke1", "Pb7", "Rc1", "ra8", "kh8"}, {.derive = Derive::SetUp});
    TMove moves[kMaxMoves];
    ASSERT_EQ(CollectWhiteCapturesOnto(p.Node(), Sq("a8"), moves), 1);
    EXPECT_EQ(moves[0].from, Sq("b7"));
    EXPECT_EQ(moves[0].Promotion(), KIND_KNIGHT);
}

// The h5 queen gives check through g6 and f7. The c7 pawn attacks d6, but taking there leaves the
// king in check, so the count is 0. The f6 knight can take the queen, which ends the check and
// gives 1.
TEST(CollectBlackCapturesOnto, InCheckOnlyTheCheckerCanBeTaken)
{
    TestPosition p({"Ke1", "Rd6", "Qh5", "ke8", "nf6", "pc7"}, {.derive = Derive::SetUp, .halfMoves = 8});
    TMove moves[kMaxMoves];
    EXPECT_EQ(CollectBlackCapturesOnto(p.Node(), Sq("d6"), moves), 0);  // the check is the queen's
    EXPECT_EQ(CollectBlackCapturesOnto(p.Node(), Sq("h5"), moves), 1);
}

// The square passed in is where a knight would start, and the board itself holds none. A knight
// changes square colour with each jump, so giving check after one move needs an even
// file-plus-rank distance: e4 to e1 is 0+3, odd, while d4 to e1 is 1+3, even.
TEST(CollectKnightMovesCheckingWhiteKing, OddDistanceListsNothing)
{
    TestPosition p({"Ke1", "kh8"}, {.derive = Derive::SetUp});
    TMove moves[8];
    EXPECT_EQ(CollectKnightMovesCheckingWhiteKing(p.Node(), 4, 3, moves), 0);  // e4
    ASSERT_EQ(CollectKnightMovesCheckingWhiteKing(p.Node(), 3, 3, moves), 2);  // d4: c2, f3
    EXPECT_EQ(moves[0].to, Sq("c2"));
    EXPECT_EQ(moves[1].to, Sq("f3"));
}

// The line runs from a1 to h1. One piece in between is acceptable if it can step away or be taken
// without loss; two are too many even when both are White's. The pinned knight on f1 may not move
// because that would open the rank from the a1 rook to its own king.
TEST(CanLineBetweenSquaresBeCleared, SingleRemovableObstruction)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool cleared;
    };
    const Case kCases[] = {
        {"Open", {"Kh2", "kh8"}, true},
        {"WhiteKingOnly", {"Kd1", "kh8"}, true},
        {"TwoPieces", {"Kd1", "Nf1", "kh8"}, false},
        {"UndefendedBlackPiece", {"Kh2", "kh8", "nd1"}, true},
        {"DefendedBlackPiece", {"Kh2", "kh8", "nd1", "rd8"}, false},
        {"FreeWhiteKnight", {"Kh2", "Nf1", "kh8"}, true},
        {"PinnedWhiteKnight", {"Kh1", "Nf1", "ra1", "kh8"}, false},
        {"NotOnALine", {"Kh2", "kh8"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        // The row's name picks the end square: h1 normally, g2 for NotOnALine, which shares no
        // rank, file or diagonal with a1. Renaming that row without changing this text would send
        // it to h1 and turn its expected false into a failure.
        const bool line = std::string_view(c.name) != "NotOnALine";
        EXPECT_EQ(CanLineBetweenSquaresBeCleared(p.Node(), 0, 0, line ? 7 : 6, line ? 0 : 1), c.cleared);
    }
}

// Both boards are built with keepOfficers on and off and must give the same answers, so the result
// may not depend on that setting. In the first, the d3 knight steps aside and the d1 rook sees d8.
TEST(CanWhiteDiscoverLineToSquare, SameAnswerWithAndWithoutKeptOfficers)
{
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        TestPosition free({"Kh1", "Rd1", "Nd3", "ka8"}, {.derive = Derive::SetUp, .keepOfficers = kept});
        EXPECT_TRUE(CanWhiteDiscoverLineToSquare(free.Node(), Sq("d8")));
        // The knight is pinned along the rank to its king and cannot step off the file.
        TestPosition pinned({"Kh3", "Rd1", "Nd3", "ka8", "ra3"}, {.derive = Derive::SetUp, .keepOfficers = kept});
        EXPECT_FALSE(CanWhiteDiscoverLineToSquare(pinned.Node(), Sq("d8")));
    }
}

TEST(FindSafeQueenCheckingCapture, OnlyTheFirstPieceOnALineCounts)
{
    // e4 stands behind e6 on the king's file: only e6 may be taken.
    TestPosition behind({"Kg1", "Qa4", "ke8", "ne6", "be4"}, {.derive = Derive::SetUp});
    EXPECT_EQ(FindSafeQueenCheckingCapture(behind.Node()), kNoSquare);
    EXPECT_EQ(FindSafeQueenCheckingCaptureScan(behind.Node()), kNoSquare);
    // From a6 the queen takes e6 along the rank and checks through e7. The e4 bishop stays on the
    // board to show that a piece further down the file does no harm.
    TestPosition first({"Kg1", "Qa6", "ke8", "ne6", "be4"}, {.derive = Derive::SetUp});
    EXPECT_EQ(FindSafeQueenCheckingCapture(first.Node()), Sq("e6"));
    EXPECT_EQ(FindSafeQueenCheckingCaptureScan(first.Node()), Sq("e6"));
    // Defended by the d7 pawn.
    TestPosition defended({"Kh1", "Qa6", "ke8", "ne6", "pd7"}, {.derive = Derive::SetUp});
    EXPECT_EQ(FindSafeQueenCheckingCapture(defended.Node()), kNoSquare);
}

TEST(ListWhiteMovesOnto, NoPinTestsAndTheCheckRule)
{
    // The e2 bishop is pinned: the plain list has its move, the legal one does not.
    TestPosition pinned({"Ke1", "Be2", "re8", "kh8"}, {.derive = Derive::SetUp});
    TMove moves[kMaxMoves];
    EXPECT_EQ(ListWhiteMovesOnto(pinned.Node(), Sq("d3"), moves), 1);
    EXPECT_EQ(CollectWhiteMovesOnto(pinned.Node(), Sq("d3"), moves), 0);
    // Double check: at most the king's step, even onto a square Black attacks.
    TestPosition twice({"Ke1", "Qd1", "Nb1", "re8", "nf3", "kh8"}, {.derive = Derive::SetUp});
    // The d1 queen and b1 knight also reach d2, yet only the king is listed, since no other piece
    // can answer two checks. The f3 knight covers d2, so this list can hold illegal king steps and
    // its user has to test them.
    ASSERT_EQ(ListWhiteMovesOnto(twice.Node(), Sq("d2"), moves), 1);
    EXPECT_EQ(moves[0].from, Sq("e1"));
    EXPECT_EQ(ListWhiteMovesOnto(twice.Node(), Sq("e2"), moves), 1);
    EXPECT_EQ(ListWhiteMovesOnto(twice.Node(), Sq("c3"), moves), 0);
}

TEST(CollectWhiteRecapturesOnto, KingFirstThenThePieces)
{
    TestPosition p({"Ke2", "Pc2", "Bb5", "nd3", "kh8"}, {.derive = Derive::SetUp});
    TMove moves[kMaxMoves];
    ASSERT_EQ(CollectWhiteRecapturesOnto(p.Node(), Sq("d3"), moves), 3);
    // Only the king's place at the front is fixed. The c2 pawn and b5 bishop make up the other two
    // entries in either order.
    EXPECT_EQ(moves[0].from, Sq("e2"));
    // In check from elsewhere only the king may take, and only where Black does not cover.
    TestPosition check({"Ke2", "Pc2", "nd3", "re8", "ba6", "kh8"}, {.derive = Derive::SetUp});
    EXPECT_EQ(CollectWhiteRecapturesOnto(check.Node(), Sq("d3"), moves), 0);
}

TEST(CollectWhiteSliderGainsThroughSquare, RookSeesTheQueenThroughTheVacatedSquare)
{
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        TestPosition p({"Kf4", "Ra1", "Bb2", "qh1", "kb8"}, {.derive = Derive::SetUp, .keepOfficers = kept});
        // The two arrays are filled in step: the slider at an index is the one that gains the
        // target at the same index. The b2 bishop has no line through d1, so a single pair comes
        // back.
        uint8_t targets[8], sliders[8];
        ASSERT_EQ(CollectWhiteSliderGainsThroughSquare(p.Node(), Sq("d1"), targets, sliders), 1);
        EXPECT_EQ(targets[0], Sq("h1"));
        EXPECT_EQ(sliders[0], Sq("a1"));
    }
}

// The square under test is d3. A pawn capture gives flag 0 and is accepted even against the e4
// defender; a rook capture gives flag 1 and depends on the defenders. A defender standing on the
// second square is left out of account, so d8 alone does no harm, but then the rook is not listed
// either. With e4 added the capture is unsafe.
TEST(IsLineSquareUnsafeForWhiteCapture, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* second;
        bool unsafe;
        uint8_t flag;
        const char* listed;  // the square added to the list, or null
    };
    const Case kCases[] = {
        {"NoCapturer", {"Kh1", "kh8", "nd3"}, "a8", true, 9, nullptr},
        {"PawnTakes", {"Kh1", "Pc2", "Rd1", "kh8", "nd3", "pe4"}, "a8", false, 0, "c2"},
        {"RookTakesUndefended", {"Kh1", "Rd1", "kh8", "nd3"}, "a8", false, 1, "d1"},
        {"RookTakesDefended", {"Kh1", "Rd1", "kh8", "nd3", "pe4"}, "a8", true, 1, nullptr},
        {"DefenderOnTheSecondSquare", {"Kh1", "Rd1", "kh8", "nd3", "rd8"}, "d8", false, 1, nullptr},
        {"TwoDefenders", {"Kh1", "Rd1", "kh8", "nd3", "rd8", "pe4"}, "d8", true, 1, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        // Nine differs from the 0 and 1 the other rows expect, so NoCapturer can show that the
        // flag is left untouched when nothing can take.
        uint8_t flag = 9;
        TSquareList list;
        const Square second = Sq(c.second);
        EXPECT_EQ(IsLineSquareUnsafeForWhiteCapture(p.Node(), 3, 2, FileOf(second), RankOf(second), flag, list),
            c.unsafe);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(list.count, c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_TRUE(list.Contains(Sq(c.listed)));
        }
    }
}

TEST(ListBlackMovesOnto, PromotionPushesAndEnPassant)
{
    TestPosition p({"Kh8", "ka8", "pb2"}, {.derive = Derive::SetUp, .halfMoves = 8});
    TMove moves[kMaxMoves];
    // Unlike the white capture list, this one has a separate entry for each promotion. Only the
    // ends of the order are checked, queen first and knight last.
    ASSERT_EQ(ListBlackMovesOnto(p.Node(), Sq("b1"), moves), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(moves[i].from, Sq("b2"));
    EXPECT_EQ(moves[0].Promotion(), KIND_QUEEN);
    EXPECT_EQ(moves[3].Promotion(), KIND_KNIGHT);

    TestPosition ep({"Kh1", "Pe2", "ka8", "pd4", "pf4"}, {.derive = Derive::SetUp, .halfMoves = 9});
    // The double step is played, not set up, because en passant is open only straight after it.
    // Both pawns then capture onto the empty e3, the lower square d4 first.
    TChessboard& node = ep.PlayByHand("e2", "e4", Derive::SetUp);
    ASSERT_EQ(ListBlackMovesOnto(node, Sq("e3"), moves), 2);
    EXPECT_EQ(moves[0].from, Sq("d4"));
    EXPECT_EQ(moves[1].from, Sq("f4"));
}
