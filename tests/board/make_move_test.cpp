/*
 * Makes single moves on small positions and checks the node that results: squares, counts, kept
 * officer squares, check codes, flags and the shared analysis data. A maker works on a child node
 * taken from its parent and answers made, refused or refuted, where a refuted node is still
 * complete. One table runs the same move through each variant of a side's maker, separate tests
 * fix the rules of White and Black, and random lines compare the makers with a plain replay on the
 * squares. The nodes of a TestPosition share one analysis data object, so tests prepare it before
 * the move and often take a new position for the next run.
 */
#include "board/make_move.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "support/play_move.h"
#include "support/random_positions.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Keeps the TMove to itself, so a test that needs the score written by the maker, or a mark on the
// move, has to call the maker directly.
uint8_t White(TChessboard& node, const char* move)
{
    TMove m = MoveFromText(move);
    return MakeWhiteMove(node, m);
}

// With skip set, the maker leaves out the test whether the king steps into attack.
uint8_t Black(TChessboard& node, const char* move, bool skip = false)
{
    TMove m = MoveFromText(move);
    return MakeBlackMove(node, m, skip);
}

// The count sits in a field of several bits; dividing the masked field by its lowest unit shifts
// it down. With all its bits set it reads 3.
uint32_t BlackPromotions(const TChessboard& b) { return (b.stateFlags & SF_BLACKPROMOTIONS) / SF_BLACKPROMOTIONS_ONE; }

// --- The variants ---------------------------------------------------------------------------

constexpr WhiteMoveKind kWhiteKinds[5] = {WhiteMoveKind::Full, WhiteMoveKind::Quick, WhiteMoveKind::QuickGui,
    WhiteMoveKind::NoKnightsCut, WhiteMoveKind::ForRegister};
// The order of both arrays is the column order of the variant table. Black has one variant fewer,
// so an index of 4 is valid for White alone.
constexpr BlackMoveKind kBlackKinds[4] = {BlackMoveKind::Full, BlackMoveKind::NoMinorPieceCuts, BlackMoveKind::Replay,
    BlackMoveKind::ForRegister};

// The move made with variant `v` of the move maker of the side to move.
uint8_t MakeAsVariant(int v, TChessboard& node, TMove& move, bool skip)
{
    // The node is still before the move here, so the side to move is the side whose maker is
    // wanted.
    if (node.IsWhiteToMove()) {
        switch (kWhiteKinds[v]) {
        case WhiteMoveKind::Full: return MakeWhiteMove(node, move);
        case WhiteMoveKind::Quick: return MakeWhiteMoveQuick(node, move);
        case WhiteMoveKind::QuickGui: return MakeWhiteMoveQuickGui(node, move);
        case WhiteMoveKind::NoKnightsCut: return MakeWhiteMoveNoKnightsCut(node, move);
        case WhiteMoveKind::ForRegister: return MakeWhiteMoveForRegister(node, move);
        }
    }
    switch (kBlackKinds[v]) {
    case BlackMoveKind::Full: return MakeBlackMove(node, move, skip);
    case BlackMoveKind::NoMinorPieceCuts: return MakeBlackMoveNoMinorPieceCuts(node, move, skip);
    case BlackMoveKind::Replay: return MakeBlackMoveReplay(node, move, skip);
    case BlackMoveKind::ForRegister: return MakeBlackMoveForRegister(node, move, skip);
    }
    return 0;
}

// Any value but 0 would do: the rows that use this look for the one entry that the maker has set
// to 0.
void FillPlyValues(TChessboard& root)
{
    for (uint16_t& v : root.analysisData->m_ausPlyValue)
        v = 7;
}

void SetBareKingEnding(TChessboard& root) { root.stateFlags |= SF_BAREKINGENDING; }

// One move made by each variant of its side's move maker: White's Full, Quick, QuickGui,
// NoKnightsCut and ForRegister; Black's Full, NoMinorPieceCuts, Replay and ForRegister.
struct VariantCase {
    const char* name;
    // Upper case letters are white men, lower case black ones, each followed by its square.
    const char* pieces;
    uint16_t halfMoves;  // odd: White to move at the root
    // Runs on the root before a child is taken from it, so that flags and modes set here reach the
    // node of the tested move. Null leaves the position as it is.
    void (*prepare)(TChessboard& root);
    const char* before;  // a move made first by the full move maker of the side to move, or null
    const char* move;
    bool skip;  // Black's skip argument
    // Indexed by variant. Black rows fill four entries and the fifth is not read.
    uint8_t results[5];
    // Null where the answer of the maker is all that counts.
    bool (*property)(const TChessboard& after);  // looked at after every move that was made
    // Entries of variants that refuse the move are not read, whatever they hold.
    bool expected[5];
};

// How gtest shows the case in failure messages.
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

// Read a row across its columns. BishopTakesTheLastRook has {0, 0, 1, 1, 1}: Full and Quick refuse
// Bxf7, the other three make it, and of these QuickGui and NoKnightsCut set SF_BAREBLACKKING while
// ForRegister leaves it out. A 255 stands for a move that is made but refuted.
const VariantCase kVariantCases[] = {
    // White.
    {"SeparatedBishopTakenOffAtTheFirstMove", "Ke1 Pa2 ke8 bc8", 9,
        [](TChessboard& r) { r.colourMode = CM_SEPARATEDBLACKBISHOP; }, nullptr, "a2a3", false, {1, 1, 1, 1, 1},
        [](const TChessboard& a) { return a.squares[Sq("c8")] == 0 && a.blackBishopCount == 0; },
        {true, true, false, false, false}},
    {"SeparatedBishopTargetSquare", "Ke1 Ra1 ke8", 9,
        [](TChessboard& r) {
            r.colourMode = CM_SEPARATEDBLACKBISHOP;
            // The rook lands on the listed square a4 itself. The four variants that heed the list
            // refuse; ForRegister makes the move.
            r.analysisData->m_aWhiteCutLists.targets.Add(Sq("a4"));
        },
        nullptr, "a1a4", false, {0, 0, 0, 0, 1}, nullptr, {}},
    {"SeparatedBishopPathSquare", "Ke1 Ra1 ke8", 9,
        [](TChessboard& r) {
            r.colourMode = CM_SEPARATEDBLACKBISHOP;
            // Here the target a6 is not listed, but the rook passes over a3 on its way, and that
            // is enough for a refusal.
            r.analysisData->m_aWhiteCutLists.path.Add(Sq("a3"));
        },
        nullptr, "a1a6", false, {0, 0, 0, 0, 1}, nullptr, {}},
    {"WhiteFieldsOnlyDarkTarget", "Ke1 Ra1 ke8", 9, [](TChessboard& r) { r.colourMode = CM_WHITEFIELDSONLY; }, nullptr,
        "a1a3", false, {0, 0, 0, 0, 1}, nullptr, {}},
    {"SingleQueenKingLeavesListedSquare", "Kd1 Qh1 kd8", 9,
        [](TChessboard& r) {
            r.heuristics |= SH_SINGLEQUEENMATE;
            // The king stands on the one listed square and steps to d2, which is not listed. Only
            // Full and Quick hold it to the list.
            r.analysisData->m_aucSingleQueenMateList1[0] = Sq("d1");
            r.analysisData->m_ucSingleQueenMateCount1 = 1;
        },
        nullptr, "d1d2", false, {0, 0, 1, 1, 1}, nullptr, {}},
    {"BishopTakesTheLastRook", "Kg1 Bb3 ke8 rf7", 9, nullptr, nullptr, "b3f7", false, {0, 0, 1, 1, 1},
        [](const TChessboard& a) { return (a.stateFlags & SF_BAREBLACKKING) != 0; }, {false, false, true, true, false}},
    {"LoneKnightTakesTheLastRook", "Kg1 Nc3 ke8 rd5", 9, nullptr, nullptr, "c3d5", false, {0, 1, 1, 1, 0},
        [](const TChessboard& a) { return (a.stateFlags & SF_BAREBLACKKING) != 0; }, {false, true, true, true, false}},
    {"QueenPromotionMark", "Kg1 Pa7 kh7", 9, nullptr, nullptr, "a7a8=12", false, {1, 1, 1, 1, 1},
        [](const TChessboard& a) { return (a.stateFlags & SF_WHITEQUEENPROMOTED) != 0; },
        {true, true, true, true, false}},
    {"WhitePlyCounter", "Ke1 Pa2 ke8", 9, FillPlyValues, nullptr, "a2a3", false, {1, 1, 1, 1, 1},
        [](const TChessboard& a) { return a.analysisData->m_ausPlyValue[9] == 0; }, {true, false, false, true, false}},
    {"CaptureOfAPromotedPiece", "Kg1 Rb7 kh8 pb2", 10, nullptr, "b2b1=12", "b7b1", false, {1, 1, 1, 1, 1},
        [](const TChessboard& a) { return BlackPromotions(a) == 0; }, {true, true, true, true, false}},
    // Black.
    {"KingIntoAttackWithSkip", "Kh1 Ra7 ke8", 8, nullptr, nullptr, "e8d7", true, {1, 0, 0, 0}, nullptr, {}},
    {"FixedPawnPush", "Kh1 ke8", 8, [](TChessboard& r) { r.squares[Sq("e7")] = BLACK_PAWN_FIXED; }, nullptr, "e7e6",
        false, {0, 0, 0, 1}, nullptr, {}},
    {"PromotionCount", "Kh3 ke8 pb2", 8, nullptr, nullptr, "b2b1=12", false, {1, 1, 1, 1},
        [](const TChessboard& a) { return BlackPromotions(a) == 1; }, {true, true, true, false}},
    {"TwoKnightsAgainstRookWithoutMateInOne", "Kf3 Nc3 Nd3 kh8 ra1", 2, SetBareKingEnding, nullptr, "a1a2", false,
        {1, 1, 1, 255}, nullptr, {}},
    {"TwoKnightsAgainstRookWithMateInOne", "Kg6 Ne5 Nf6 kh8 ra1", 2, SetBareKingEnding, nullptr, "a1a2", false,
        {1, 1, 1, 1}, nullptr, {}},
    {"LastMinorPieceTakenWithSlowPawns", "Kb1 Bd5 Pa2 kh7 rd8", 6, nullptr, nullptr, "d8d5", false, {255, 1, 1, 1},
        nullptr, {}},
    {"LastMinorPieceTakenWithoutPawns", "Kb1 Bd5 kh7 rd8", 6, nullptr, nullptr, "d8d5", false, {255, 1, 1, 255},
        nullptr, {}},
    {"DrawnPawnEnding", "Ke1 Pe4 ke6", 8, [](TChessboard& r) { r.stateFlags |= SF_BAREBLACKKING; }, nullptr, "e6e5",
        false, {255, 1, 1, 1}, nullptr, {}},
    {"WrongRookPawnCapture", "Ke1 Bh3 Pa5 Pa7 kb8", 8, [](TChessboard& r) { r.stateFlags |= SF_WRONGROOKPAWN; },
        nullptr, "b8a7", false, {255, 255, 1, 1},
        [](const TChessboard& a) { return (a.stateFlags & SF_WRONGROOKPAWN) != 0; }, {true, true, true, true}},
    {"BlackPlyCounter", "Kh1 ke8 pa7", 8, FillPlyValues, nullptr, "a7a6", false, {1, 1, 1, 1},
        [](const TChessboard& a) { return a.analysisData->m_ausPlyValue[8] == 0; }, {true, false, false, false}},
    {"NullMovePlyCounter", "Kh1 ke8", 8, FillPlyValues, nullptr, "e8e8", false, {1, 1, 1, 1},
        [](const TChessboard& a) { return a.analysisData->m_ausPlyValue[8] == 0; }, {true, true, true, false}},
};

class MakeMoveVariantTest : public testing::TestWithParam<VariantCase> {};

TEST_P(MakeMoveVariantTest, EachVariantFollowsItsColumn)
{
    // The number of columns depends on who makes the tested move. CaptureOfAPromotedPiece starts
    // with 10 half-moves, so Black promotes first and White makes the tested capture: five
    // variants run.
    const VariantCase& c = GetParam();
    // The side that makes the tested move: the root's, or the other after `before`.
    const bool white = (c.halfMoves % 2 == 1) != (c.before != nullptr);
    for (int v = 0; v < (white ? 5 : 4); ++v) {
        SCOPED_TRACE(v);
        // Each variant gets its own position, because makers write into the shared analysis data
        // and one run could otherwise hide what the next one fails to do.
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        if (c.prepare)
            c.prepare(*p.root);
        TChessboard* from = p.root.get();
        if (c.before) {
            TChessboard& first = p.Child(*from);
            TMove move = MoveFromText(c.before);
            // The preparing move goes through variant 0, the full maker, for every column, so that
            // all variants start from the same node.
            ASSERT_EQ(MakeAsVariant(0, first, move, false), kMoveMade);
            from = &first;
        }
        TChessboard& child = p.Child(*from);
        // Parsed anew for each variant, since a maker writes into the move it is given.
        TMove move = MoveFromText(c.move);
        const uint8_t result = MakeAsVariant(v, child, move, c.skip);
        EXPECT_EQ(result, c.results[v]);
        // A refuted move passes this test as well: its node is complete and the property has to
        // hold there. After a refusal the node is not looked at.
        if (result != kMoveRefused && c.property) {
            EXPECT_EQ(c.property(child), c.expected[v]);
        }
    }
}

// The names become part of the test names, so gtest needs them unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Board, MakeMoveVariantTest, testing::ValuesIn(kVariantCases),
    [](const auto& test) { return std::string(test.param.name); });

// --- White's rules --------------------------------------------------------------------------

TEST(MakeWhiteMove, OneColourModesAdmitTheirTargetsAndNoDoubleSteps)
{
    for (uint8_t mode : {CM_WHITEFIELDSONLY, CM_BLACKFIELDSONLY}) {
        SCOPED_TRACE(mode);
        TestPosition p("Kh1 Qd1 Pe2 Pc2 ka8", {.halfMoves = 9});
        // The mode is set before any child is taken, so each of the moves below sees it.
        p.root->colourMode = mode;
        const bool light = mode == CM_WHITEFIELDSONLY;
        EXPECT_EQ(White(p.Child(*p.root), "d1d4") == kMoveMade, !light);  // d4: 3 + 3, dark
        EXPECT_EQ(White(p.Child(*p.root), "d1d3") == kMoveMade, light);   // d3: 3 + 2, light
        EXPECT_EQ(White(p.Child(*p.root), "e2e3") == kMoveMade, !light);  // e3: 4 + 2, dark
        // A double step is refused whatever the colour of its target.
        EXPECT_EQ(White(p.Child(*p.root), "e2e4"), kMoveRefused);
        // e4 (4 + 3) and c4 (2 + 3) are both light. In the light-only mode their colour would be
        // admitted, so the refusal there comes from the double step alone.
        EXPECT_EQ(White(p.Child(*p.root), "c2c4"), kMoveRefused);
    }
}

TEST(MakeWhiteMove, WhiteFieldsOnlyAdmitsE4AndRefusesD4)
{
    // Queen and rook both start on dark squares, e3 (4 + 2) and d2 (3 + 1); the colour of the
    // target decides, not that of the square left.
    TestPosition p("Kh1 Qe3 Rd2 ka8", {.halfMoves = 9});
    p.root->colourMode = CM_WHITEFIELDSONLY;
    EXPECT_EQ(White(p.Child(*p.root), "e3e4"), kMoveMade);
    EXPECT_EQ(White(p.Child(*p.root), "d2d4"), kMoveRefused);
}

TEST(MakeWhiteMove, UpdatesTheNodeForAQuietMove)
{
    TestPosition p("Ke1 Rh1 Nb1 ke8 pa7", {.halfMoves = 9});
    TChessboard& child = p.Child(*p.root);
    TMove move = MoveFromText("b1c3");
    // A score that the maker cannot have written itself, so that the 0 below shows it was reset.
    move.score = 99;
    ASSERT_EQ(MakeWhiteMove(child, move), kMoveMade);
    EXPECT_EQ(move.score, 0);
    EXPECT_EQ(child.squares[Sq("c3")], WHITE_KNIGHT);
    EXPECT_EQ(child.squares[Sq("b1")], 0);
    // The kept officer square has to follow the move, or later tests that read the slot would look
    // at the empty b1.
    EXPECT_EQ(child.whiteKnightSquares[0], Sq("c3"));
    EXPECT_EQ(child.halfMovesLeft, 8);
    EXPECT_EQ(child.lastMove.from, Sq("b1"));
    EXPECT_EQ(child.blackKingCheck, kNoCheck);
    EXPECT_EQ(child.whiteKingCheck, kNoCheck);
    // The parent is untouched.
    EXPECT_EQ(p.root->squares[Sq("b1")], WHITE_KNIGHT);
}

TEST(MakeWhiteMove, PinnedBishopMayMoveOnlyAlongThePin)
{
    // The pin runs b4, c3, d2, e1. The pawn a2 matters for the capture on b4: without it White
    // would be left with a lone bishop against a bare king, and the full maker refuses such a
    // capture.
    TestPosition p("Ke1 Bd2 Pa2 kh8 bb4", {.halfMoves = 9});
    EXPECT_EQ(White(p.Child(*p.root), "d2c3"), kMoveMade);
    EXPECT_EQ(White(p.Child(*p.root), "d2b4"), kMoveMade);
    EXPECT_EQ(White(p.Child(*p.root), "d2e3"), kMoveRefused);
    EXPECT_EQ(White(p.Child(*p.root), "d2g5"), kMoveRefused);
}

TEST(MakeWhiteMove, KingMayNotStepIntoAttack)
{
    TestPosition p("Ke1 kh8 rd8", {.halfMoves = 9});
    EXPECT_EQ(White(p.Child(*p.root), "e1d1"), kMoveRefused);
    EXPECT_EQ(White(p.Child(*p.root), "e1f1"), kMoveMade);
}

TEST(MakeWhiteMove, InCheckOnlyMovesThatEndTheCheckStand)
{
    TestPosition p("Ke1 Rh2 Bc1 kh8 re8", {.halfMoves = 9});
    // The moves below test the rules for a king in check only if the set-up has found the check
    // from e8.
    ASSERT_TRUE(IsCheckCode(p.root->whiteKingCheck));
    EXPECT_EQ(White(p.Child(*p.root), "h2e2"), kMoveMade);  // interposes
    EXPECT_EQ(White(p.Child(*p.root), "h2h7"), kMoveRefused);
    EXPECT_EQ(White(p.Child(*p.root), "c1e3"), kMoveMade);  // interposes
    EXPECT_EQ(White(p.Child(*p.root), "c1d2"), kMoveRefused);
}

TEST(MakeWhiteMove, EnPassantThatOpensTheRankIsRefused)
{
    // Black has just played c7-c5; bxc6 would leave both pawns' rank open to the rook.
    TestPosition line({"Ka5", "Pb5", "pc7", "rh5", "kh8"}, {.halfMoves = 10});
    TChessboard& afterBlack = line.PlayByHand("c7", "c5", Derive::Reference);
    // The capture has to be made in the slot below the node of the double step, since only there
    // is c7-c5 the last move.
    TChessboard& child = NextNodeSlot(afterBlack);
    EXPECT_EQ(White(child, "b5c6"), kMoveRefused);
}

TEST(MakeWhiteMove, EnPassantRemovesThePawnAndRecordsItsSquare)
{
    TestPosition line({"Ke1", "Pb5", "pc7", "kh8"}, {.halfMoves = 10});
    TChessboard& afterBlack = line.PlayByHand("c7", "c5", Derive::Reference);
    TChessboard& child = NextNodeSlot(afterBlack);
    TMove move = MoveFromText("b5c6");
    ASSERT_EQ(MakeWhiteMove(child, move), kMoveMade);
    // The capture writes 1 here, where the quiet move above wrote 0.
    EXPECT_EQ(move.score, 1);
    EXPECT_EQ(child.squares[Sq("c5")], 0);
    EXPECT_EQ(child.blackPawnCount, 0);
    EXPECT_EQ((child.colourMode & CM_WHITECAPTURES_MASK) >> CM_WHITECAPTURES_SHIFT, 1);
    // The square recorded is c5, where the pawn stood, not the target c6. Row 1 holds the squares
    // of White's captures and row 3 the men taken; Black's captures use rows 0 and 2.
    EXPECT_EQ(child.analysisData->m_aucCaptureSquares[1][0], Sq("c5"));
    EXPECT_EQ(child.analysisData->m_aucCaptureSquares[3][0], BLACK_PAWN);
}

// A pawn's diagonal step onto an empty square takes en passant only right after the enemy
// pawn's double step beside it; otherwise it is refused, and no man is taken off.
TEST(MakeMove, EnPassantNeedsTheDoubleStepJustPlayed)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* lastFrom;  // the last move before the capture, null for none (the root)
        const char* lastTo;
        bool white;
        const char* capture;
        uint8_t made;
    };
    // In the two AfterAnotherMove rows the pawns stand just as after a double step, but a king
    // moved last. Only the last move tells these apart from the first row of each side.
    const Case cases[] = {
        {"WhiteAfterTheDoubleStep", "Ke1 Pb5 pc7 kh8", "c7", "c5", true, "b5c6", kMoveMade},
        {"WhiteAfterASingleStep", "Ke1 Pb5 pc6 kh8", "c6", "c5", true, "b5c6", kMoveRefused},
        {"WhiteAfterAnotherMove", "Ke1 Pb5 pc5 kh8", "h8", "g8", true, "b5c6", kMoveRefused},
        {"WhiteWithNoPawnBeside", "Ke1 Pb5 kh8", "h8", "g8", true, "b5c6", kMoveRefused},
        {"WhiteAtTheRoot", "Ke1 Pb5 pc5 kh8", nullptr, nullptr, true, "b5c6", kMoveRefused},
        {"BlackAfterTheDoubleStep", "Kh1 Rh2 Pd2 pe4 ka8", "d2", "d4", false, "e4d3", kMoveMade},
        {"BlackAfterASingleStep", "Kh1 Rh2 Pd3 pe4 ka8", "d3", "d4", false, "e4d3", kMoveRefused},
        {"BlackAfterAnotherMove", "Kh1 Rh2 Pd4 pe4 ka8", "h1", "g1", false, "e4d3", kMoveRefused},
        {"BlackWithNoPawnBeside", "Kh1 Rh2 pe4 ka8", "h1", "g1", false, "e4d3", kMoveRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // White moves at odd half-moves left: one more before the last move.
        const bool whiteFirst = c.white == (c.lastFrom == nullptr);
        // The capturing side has to be on move after the last move. WhiteAfterTheDoubleStep starts
        // at 10 with Black to move; c7-c5 leaves 9, an odd number, and White captures.
        // WhiteAtTheRoot has no last move and starts at 9.
        TestPosition line(c.pieces, {.halfMoves = static_cast<uint16_t>(whiteFirst ? 9 : 10)});
        TChessboard& before = c.lastFrom ? line.PlayByHand(c.lastFrom, c.lastTo, Derive::Reference) : line.Node();
        // Taken before the capture, as the count of the side that loses the pawn.
        const int pawns = c.white ? before.blackPawnCount : before.whitePawnCount;
        TChessboard& child = NextNodeSlot(before);
        EXPECT_EQ(c.white ? White(child, c.capture) : Black(child, c.capture), c.made);
        if (c.made == kMoveMade) {
            EXPECT_EQ(c.white ? child.blackPawnCount : child.whitePawnCount, pawns - 1);
        }
    }
}

TEST(MakeWhiteMove, EnPassantOpeningADiagonalGivesCheck)
{
    // d7-d5 blocked the bishop's check; exd6 e.p. opens the diagonal again.
    TestPosition line({"Kh1", "Pe5", "Bf3", "pd7", "ka8"}, {.derive = Derive::None, .halfMoves = 10});
    line.root->squares[Sq("d5")] = 0;
    // The root was built with Derive::None, so its check codes have to be worked out before the
    // next line can read them.
    DeriveState(*line.root);
    ASSERT_TRUE(IsCheckCode(line.root->blackKingCheck));
    TChessboard& afterBlack = line.PlayByHand("d7", "d5", Derive::Reference);
    ASSERT_FALSE(IsCheckCode(afterBlack.blackKingCheck));
    TChessboard& child = NextNodeSlot(afterBlack);
    ASSERT_EQ(White(child, "e5d6"), kMoveMade);
    // The check comes from the bishop behind the vanished pawn, so the code names f3 and not the
    // square d6 of the pawn that moved.
    EXPECT_EQ(child.blackKingCheck, Sq("f3"));
}

TEST(MakeWhiteMove, CastlingFollowsTheLine)
{
    {
        TestPosition p("Ke1 Rh1 Ra1 ke8 pa7", {.halfMoves = 9});
        TChessboard& child = p.Child(*p.root);
        ASSERT_EQ(White(child, "e1g1"), kMoveMade);
        EXPECT_EQ(child.squares[Sq("f1")], WHITE_ROOK);
        EXPECT_EQ(child.squares[Sq("h1")], 0);
        EXPECT_EQ(child.whiteKingFile, 6);
        // The rook from h1 may sit in either slot; what matters is that the slot now names f1.
        EXPECT_TRUE(child.whiteRookSquares[0] == Sq("f1") || child.whiteRookSquares[1] == Sq("f1"));
        // Taken from the root again, where neither king nor rook has moved.
        TChessboard& queenSide = p.Child(*p.root);
        ASSERT_EQ(White(queenSide, "e1c1"), kMoveMade);
        EXPECT_EQ(queenSide.squares[Sq("d1")], WHITE_ROOK);
        EXPECT_EQ(queenSide.squares[Sq("a1")], 0);
    }
    {
        // The h1 rook went away and came back: the right is gone.
        TestPosition p("Ke1 Rh1 ke8 pa7", {.halfMoves = 9});
        TChessboard* n = p.root.get();
        // After these four moves rook and king stand on their first squares again. The squares
        // alone would allow castling, so the refusal has to rest on what happened earlier in the
        // line.
        for (const char* m : {"h1h2", "a7a6", "h2h1", "a6a5"}) {
            TChessboard& c = p.Child(*n);
            ASSERT_NE(n->IsWhiteToMove() ? White(c, m) : Black(c, m), kMoveRefused) << m;
            n = &c;
        }
        EXPECT_EQ(White(p.Child(*n), "e1g1"), kMoveRefused);
    }
    {
        // The root had no rook on h1; the rook arrived later.
        TestPosition p("Ke1 Rh2 ke8 pa7", {.halfMoves = 9});
        // The rook reaches h1 during the line. A rook that was not there at the root gives no
        // right to castle, even though it has made no move since its arrival.
        TChessboard* n = p.root.get();
        for (const char* m : {"h2h1", "a7a6"}) {
            TChessboard& c = p.Child(*n);
            ASSERT_NE(n->IsWhiteToMove() ? White(c, m) : Black(c, m), kMoveRefused) << m;
            n = &c;
        }
        EXPECT_EQ(White(p.Child(*n), "e1g1"), kMoveRefused);
    }
}

TEST(MakeWhiteMove, DiscoveredRookCheckWithKnightCheckIsDouble)
{
    TestPosition p("Kh1 Rd1 Nd4 kd8", {.halfMoves = 9});
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(White(child, "d4e6"), kMoveMade);
    // The knight on e6 attacks d8 and has opened the d-file for the rook. With two checkers no
    // single square can be named, so the code is a value of its own.
    EXPECT_EQ(child.blackKingCheck, kDoubleCheck);
}

TEST(MakeMove, CheckCodeOfTheEnemyKing)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // odd: a white move
        const char* move;
        const char* checker;  // null: no check; "x": double check
    };
    // The number after "=" is the kind of the new piece: 12 queen, 16 knight, 8 rook and 4 bishop.
    // Two rows differ in it alone: after bxc8 the rook b1 checks b8 on the opened file, and a
    // queen on c8 adds a second check, while a knight on c8 does not attack b8.
    const Case cases[] = {
        {"RookOnTheFile", "Kh1 Ra1 kd8", 9, "a1d1", "d1"},
        {"RookBlocked", "Kh1 Ra1 kd8 pd7", 9, "a1d1", nullptr},
        {"Knight", "Kh1 Nb5 kd8", 9, "b5c6", "c6"},
        {"Pawn", "Kh1 Pc6 kd8", 9, "c6c7", "c7"},
        {"DiscoveredByBishopMove", "Kh1 Ra8 Bc8 kh8", 9, "c8d7", "a8"},
        {"DiscoveredOnDiagonal", "Kh1 Bb2 Pc3 kh8", 9, "c3c4", "b2"},
        {"MoveAlongTheLineKeepsItShut", "Kh1 Ra8 Qb8 kh8", 9, "b8c8", "c8"},
        {"CastlingRookChecks", "Ke1 Rh1 kf8", 9, "e1g1", "f1"},
        {"QueenPromotionAlongTheRank", "Kh1 Pb7 kf8", 9, "b7b8=12", "b8"},
        {"KnightPromotion", "Kh1 Pe7 kh7", 9, "e7e8=16", nullptr},
        {"DoubleByPromotion", "Kh1 Rb1 Pb7 kb8 rc8", 9, "b7c8=12", "x"},
        {"DiscoveredByKnightPromotion", "Kh1 Rb1 Pb7 kb8 rc8", 9, "b7c8=16", "b1"},
        {"KnightAndDiscoveredBishop", "Kh1 Ba1 Nc3 kh8", 9, "c3e4", "a1"},
        {"KnightAndDiscoveredBishopBoth", "Kh1 Ba1 Nd4 kh8", 9, "d4f7", "x"},
        {"BlackPawn", "Ke1 ka8 pd3", 8, "d3d2", "d2"},
        {"BlackDiscovered", "Ke1 ka8 re8 be5", 8, "e5b2", "e8"},
        {"BlackDouble", "Ke1 ka8 re8 ne5", 8, "e5d3", "x"},
        {"BlackCastlingRook", "Kf1 ke8 rh8", 8, "e8g8", "f8"},
        {"BlackPromotion", "Kh1 ka8 pb2", 8, "b2b1=12", "b1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        TChessboard& child = p.Child(*p.root);
        const bool white = p.root->IsWhiteToMove();
        ASSERT_EQ(white ? White(child, c.move) : Black(child, c.move), kMoveMade);
        // Null gives no check, "x" a double check, and other texts are the square of the checker.
        const uint8_t expected = !c.checker ? kNoCheck : c.checker[0] == 'x' ? kDoubleCheck : Sq(c.checker);
        const uint8_t code = white ? child.blackKingCheck : child.whiteKingCheck;
        EXPECT_EQ(code, expected);
        // The second comparison works the code out from the resulting board, so a wrong entry in
        // the table would show too.
        EXPECT_EQ(code, ReferenceCheckCode(child, white ? child.BlackKingSquare() : child.WhiteKingSquare(), !white));
    }
}

TEST(MakeWhiteMove, BareKingWithOneColouredBishopsIsRefused)
{
    TestPosition same("Kg1 Bc1 Be3 ke8 rd2", {.halfMoves = 9});  // c1 and e3 are both dark
    // Either capture takes the last black man but the king and leaves two dark-squared bishops,
    // which cannot mate. With bishops on c1 and f1 both colours are covered and the same capture
    // stands.
    EXPECT_EQ(White(same.Child(*same.root), "c1d2"), kMoveRefused);
    EXPECT_EQ(White(same.Child(*same.root), "e3d2"), kMoveRefused);
    TestPosition both("Kg1 Bc1 Bf1 ke8 rd2", {.halfMoves = 9});
    TChessboard& child = both.Child(*both.root);
    ASSERT_EQ(White(child, "c1d2"), kMoveMade);
    EXPECT_TRUE(child.stateFlags & SF_BAREBLACKKING);
    // One bishop is enough here because the pawn can still become a queen.
    TestPosition pawn("Kg1 Bc1 Pa2 ke8 rd2", {.halfMoves = 9});
    TChessboard& withPawn = pawn.Child(*pawn.root);
    ASSERT_EQ(White(withPawn, "c1d2"), kMoveMade);
    EXPECT_TRUE(withPawn.stateFlags & SF_BAREBLACKKING);
}

TEST(MakeWhiteMove, TwoKnightsAgainstTheBareKing)
{
    // The capture leaves the king in the middle: refused.
    TestPosition centre("Kg1 Nc3 Nf2 ke5 rd5", {.halfMoves = 9});
    // Two knights cannot force mate on a bare king, so the full maker lets such a capture stand
    // only when it leaves the king checked on the edge without a flight.
    EXPECT_EQ(White(centre.Child(*centre.root), "c3d5"), kMoveRefused);
    // On the edge, in check and without a flight: the capture stands.
    TestPosition mate("Kf7 Ng5 Ne5 kh8 rg6", {.halfMoves = 9});
    TChessboard& child = mate.Child(*mate.root);
    // The knight on g6 gives check, the king f7 covers g7 and g8, and the knight g5 covers h7.
    ASSERT_EQ(White(child, "e5g6"), kMoveMade);
    EXPECT_EQ(child.blackKingCheck, Sq("g6"));
    EXPECT_TRUE(child.stateFlags & SF_BAREBLACKKING);
    // The same with h7 free: refused.
    TestPosition flight("Kf7 Nh3 Ne5 kh8 rg6", {.halfMoves = 9});
    // From h3 the knight no longer covers h7, which is the only change to the position above.
    EXPECT_EQ(White(flight.Child(*flight.root), "e5g6"), kMoveRefused);
}

TEST(MakeWhiteMove, CapturesAreRecordedUpToThree)
{
    TestPosition p("Kh1 Qd1 ka8 pd2 pd3 pd4 pd5", {.halfMoves = 9});
    TChessboard* n = p.root.get();
    // Four captures by the queen, with the black king stepping to and fro between them.
    const char* moves[] = {"d1d2", "a8b8", "d2d3", "b8a8", "d3d4", "a8b8", "d4d5"};
    for (const char* m : moves) {
        TChessboard& c = p.Child(*n);
        ASSERT_NE(n->IsWhiteToMove() ? White(c, m) : Black(c, m), kMoveRefused) << m;
        n = &c;
    }
    // The count stops at 3 although four pawns are taken. The pawn count of 0 shows that the
    // fourth capture was made; its square d5 is simply not recorded, and the first three stay in
    // order.
    EXPECT_EQ((n->colourMode & CM_WHITECAPTURES_MASK) >> CM_WHITECAPTURES_SHIFT, 3);
    EXPECT_EQ(n->blackPawnCount, 0);
    const uint8_t* squares = p.Data().m_aucCaptureSquares[1];
    EXPECT_EQ(squares[0], Sq("d2"));
    EXPECT_EQ(squares[1], Sq("d3"));
    EXPECT_EQ(squares[2], Sq("d4"));
}

TEST(MakeWhiteMove, PromotionKeepsTheOfficerSquares)
{
    struct Case {
        const char* pieces;
        const char* move;
        bool kept;
    };
    // The node has one slot for a queen, two for rooks and two for bishops. A promotion that fits
    // into them keeps the squares; a second queen, a third rook or a second bishop on the same
    // colour does not fit.
    const Case cases[] = {
        {"Kh1 Pb7 kf6", "b7b8=12", true}, {"Kh1 Qa1 Pb7 kf6", "b7b8=12", false},        // a second queen
        {"Kh1 Ra1 Pb7 kf6", "b7b8=8", true}, {"Kh1 Ra1 Ra2 Pb7 kf6", "b7b8=8", false},  // a third rook
        {"Kh1 Bf1 Pb7 kf6", "b7b8=4", true},                                            // f1 light, b8 dark
        {"Kh1 Ba1 Pb7 kf6", "b7b8=4", false},                                           // a1 and b8 both dark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pieces) + " " + c.move);
        TestPosition p(c.pieces, {.halfMoves = 9});
        TChessboard& child = p.Child(*p.root);
        ASSERT_EQ(White(child, c.move), kMoveMade);
        EXPECT_EQ(child.whitePawnCount, 0);
        if (!c.kept) {
            // When one officer does not fit, the mark for all kept squares is dropped, and readers
            // must not use the slots any more.
            EXPECT_EQ(child.officerSquaresKept, 0);
            continue;
        }
        ASSERT_NE(child.officerSquaresKept, 0);
        const Square b8 = Sq("b8");
        // The new piece may be in any slot of its kind, so all of the candidates are looked at.
        const bool recorded = child.whiteQueenSquare == b8 || child.whiteRookSquares[0] == b8 ||
            child.whiteRookSquares[1] == b8 || child.whiteBishopSquares[0] == b8 || child.whiteBishopSquares[1] == b8;
        EXPECT_TRUE(recorded);
    }
}

TEST(MakeWhiteMove, ClearsTheRepetitionEntryOfTheNewNodeOnly)
{
    // A move from level 1 clears entry 1; entry 0 holds the SH_SEASNAKE parameter.
    TestPosition p("Kh1 Qa1 ka8", {.halfMoves = 1});
    // A pattern that is not 0 in every entry shows exactly which one the maker has cleared.
    for (uint16_t& v : p.Data().m_ausPlyValue)
        v = 0x1234;
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(White(child, "a1b2"), kMoveMade);
    EXPECT_EQ(p.Data().m_ausPlyValue[1], 0);
    EXPECT_EQ(p.Data().m_ausPlyValue[0], 0x1234);
    // The entry on the other side must stay too: it belongs to an earlier node of the line.
    EXPECT_EQ(p.Data().m_ausPlyValue[2], 0x1234);
}

TEST(MakeWhiteMove, MarkedLineClearedByAnUnmarkedMove)
{
    TestPosition p("Kh1 Qa1 ka8", {.halfMoves = 9});
    p.root->stateFlags |= SF_WHITEMARKEDLINE;
    TChessboard& marked = p.Child(*p.root);
    TMove m = MoveFromText("a1b1");
    // The mark has to be put on the move by hand, as the text of a move cannot carry it. The flag
    // of the line survives a marked move and is lost with the same move left unmarked.
    m.flags |= MOVE_WHITE_MARK;
    ASSERT_EQ(MakeWhiteMove(marked, m), kMoveMade);
    EXPECT_TRUE(marked.stateFlags & SF_WHITEMARKEDLINE);
    TChessboard& plain = p.Child(*p.root);
    ASSERT_EQ(White(plain, "a1b1"), kMoveMade);
    EXPECT_FALSE(plain.stateFlags & SF_WHITEMARKEDLINE);
}

TEST(MakeWhiteMove, NoRegisterMarkWithoutAGlobalRegister)
{
    TestPosition p("Kh1 Qa1 ka8 rb2", {.halfMoves = 21});
    // Set on the root, so that the child would still carry the flag if the maker merely copied it.
    p.root->stateFlags |= SF_GLOBALREGISTER;
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(White(child, "a1b2"), kMoveMade);
    EXPECT_FALSE(child.stateFlags & SF_GLOBALREGISTER);
}

TEST(MakeWhiteMove, BlockedFigureTakenLeavesTheList)
{
    TestPosition p("Kh1 Qa1 kh8 rb2", {.halfMoves = 9});
    p.root->heuristics |= SH_DONTLETFIGUREUNBLOCK | SH_KEYFIELD;
    p.root->stateFlags |= SF_KEYFIELDPIECE;
    // The capture on b2 takes the very piece that the list holds. The maker has to empty the entry
    // and also end the key field heuristic together with its piece flag, or the child would go on
    // guarding a piece that is gone.
    p.root->blockedFigures[0] = Sq("b2");
    p.Data().m_ucKeyFieldSquare = Sq("c3");
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(White(child, "a1b2"), kMoveMade);
    EXPECT_EQ(child.blockedFigures[0], kNoSquare);
    EXPECT_FALSE(child.heuristics & SH_KEYFIELD);
    EXPECT_FALSE(child.stateFlags & SF_KEYFIELDPIECE);
}

TEST(MakeWhiteMove, BandDroppedAfterTheLastBlackOfficerIsTaken)
{
    // The rook b2 is the last black officer; the pawn g7 stays, so Black is not reduced to the
    // king alone when the band is relaxed.
    TestPosition p("Kh1 Qa1 Ra2 kh8 rb2 pg7", {.halfMoves = 21});
    p.root->heuristics |= SH_DONTLETKINGOUTOFBAND;
    p.Data().m_ucBandRelaxCaptures = 1;
    p.Data().m_bKingBandStrict = 0;
    p.Data().m_bRelaxBandWhenBlackBare = 1;
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(White(child, "a2b2"), kMoveMade);
    EXPECT_FALSE(child.heuristics & SH_DONTLETKINGOUTOFBAND);
    // The heuristic is replaced by its second form, not just switched off.
    EXPECT_TRUE(child.heuristics & SH_DONTLETKINGOUTOFBAND_TWO);
    // Without the switch nothing changes.
    p.Data().m_bRelaxBandWhenBlackBare = 0;
    // The switch lives in the data shared by the whole line, so a new child of the same root
    // already sees the change.
    TChessboard& kept = p.Child(*p.root);
    ASSERT_EQ(White(kept, "a2b2"), kMoveMade);
    EXPECT_TRUE(kept.heuristics & SH_DONTLETKINGOUTOFBAND);
}

// --- Black's rules --------------------------------------------------------------------------

TEST(MakeBlackMove, KingOntoAGuardedSquare)
{
    TestPosition p("Kh1 Pd4 ke6", {.halfMoves = 8});
    EXPECT_EQ(Black(p.Child(*p.root), "e6e5"), kMoveRefused);
    // The pawn d4 guards e5. With skip set the king is not tested, so the caller has to know
    // already that the step is safe.
    EXPECT_EQ(Black(p.Child(*p.root), "e6e5", true), kMoveMade);
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(Black(child, "e6f6"), kMoveMade);
    EXPECT_EQ(child.blackKingFile, 5);
    // On f6 the king has file 5 and rank 5, counted from 0. The nearest edges are the h-file and
    // the eighth rank, both two steps away.
    EXPECT_EQ(child.BlackKingEdgeDistance(), 2);
    EXPECT_EQ(child.blackKingCheck, kNoCheck);
}

TEST(MakeBlackMove, EnPassantRemovesThePawnAndRecordsItsSquare)
{
    TestPosition line({"Kh1", "Rh2", "Pd2", "pe4", "ka8"}, {.halfMoves = 9});
    TChessboard& afterWhite = line.PlayByHand("d2", "d4", Derive::Reference);
    TChessboard& child = NextNodeSlot(afterWhite);
    TMove move = MoveFromText("e4d3");
    ASSERT_EQ(MakeBlackMove(child, move), kMoveMade);
    EXPECT_EQ(move.score, 1);
    EXPECT_EQ(child.squares[Sq("d4")], 0);
    EXPECT_EQ(child.squares[Sq("d3")], BLACK_PAWN);
    EXPECT_EQ(child.whitePawnCount, 0);
    // d3 + 8 is one rank higher: d4, where the white pawn stood.
    EXPECT_EQ(child.analysisData->m_aucCaptureSquares[0][0], Sq("d3") + 8);
    EXPECT_EQ(child.analysisData->m_aucCaptureSquares[2][0], WHITE_PAWN);
}

TEST(MakeBlackMove, EnPassantOpeningADiagonalGivesCheck)
{
    // d2-d4 blocked the bishop's check; exd3 e.p. opens the diagonal again.
    TestPosition line({"Ka1", "Rg2", "Pd2", "bf6", "pe4", "kh8"}, {.halfMoves = 9});
    ASSERT_TRUE(IsCheckCode(line.root->whiteKingCheck));
    TChessboard& afterWhite = line.PlayByHand("d2", "d4", Derive::Reference);
    ASSERT_FALSE(IsCheckCode(afterWhite.whiteKingCheck));
    TChessboard& child = NextNodeSlot(afterWhite);
    ASSERT_EQ(Black(child, "e4d3"), kMoveMade);
    // As with White's capture, the code names the bishop whose diagonal a1-f6 was opened by the
    // removal of d4.
    EXPECT_EQ(child.whiteKingCheck, Sq("f6"));
}

TEST(MakeBlackMove, PinnedPiecesAndChecks)
{
    TestPosition pin("Kh1 Re1 ke8 ne6", {.halfMoves = 8});
    // The knight e6 stands between its king and the rook e1, and a knight cannot move along a
    // line, so no move of it is legal.
    EXPECT_EQ(Black(pin.Child(*pin.root), "e6c5"), kMoveRefused);
    TestPosition check("Kh1 Qh2 Ra8 ke8 nb6", {.halfMoves = 8});
    ASSERT_TRUE(IsCheckCode(check.root->blackKingCheck));
    EXPECT_EQ(Black(check.Child(*check.root), "b6a8"), kMoveMade);  // takes the checker
    EXPECT_EQ(Black(check.Child(*check.root), "b6c8"), kMoveMade);  // interposes
    EXPECT_EQ(Black(check.Child(*check.root), "b6d7"), kMoveRefused);
    EXPECT_EQ(Black(check.Child(*check.root), "e8e7"), kMoveMade);
    // The king would still be on the eighth rank, in the line of the rook a8.
    EXPECT_EQ(Black(check.Child(*check.root), "e8d8"), kMoveRefused);  // along the checking rank
}

TEST(MakeBlackMove, PromotionCountStopsAtThree)
{
    TestPosition p("Kh3 ke8 pb2", {.halfMoves = 8});
    // Sets every bit of the field, a count of 3. One more promotion must leave it there, since
    // adding a unit to the full field would carry out of it.
    p.root->stateFlags |= SF_BLACKPROMOTIONS;
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(Black(child, "b2b1=8"), kMoveMade);
    EXPECT_EQ(BlackPromotions(child), 3u);
    EXPECT_EQ(child.blackRookCount, 1);
    EXPECT_EQ(child.blackPawnCount, 0);
    EXPECT_EQ(child.squares[Sq("b1")], BLACK_ROOK);
}

TEST(MakeBlackMove, NullMoveKeepsBlackCheckCode)
{
    TestPosition p("Kh1 Qa1 kh8", {.halfMoves = 8});
    p.root->blackKingCheck = Sq("a1");  // as copied; the null move leaves it
    TChessboard& child = p.Child(*p.root);
    // A null move is written as a move from the king's square to itself. It uses up a half-move
    // and becomes the last move, but Black's own check code is left as copied.
    ASSERT_EQ(Black(child, "h8h8"), kMoveMade);
    EXPECT_EQ(child.halfMovesLeft, 7);
    EXPECT_EQ(child.blackKingCheck, Sq("a1"));
    EXPECT_EQ(child.whiteKingCheck, kNoCheck);
    EXPECT_EQ(child.lastMove.from, Sq("h8"));
}

TEST(MakeBlackMove, RookPawnWithTheWrongBishop)
{
    // The king steps into the drawing corner; the bishop does not cover h8.
    TestPosition p("Kc2 Bg6 Ph5 kf8", {.halfMoves = 8});
    p.root->stateFlags |= SF_BAREBLACKKING;
    TChessboard& child = p.Child(*p.root);
    // Refuted is not refused: the step is legal, but White cannot win after it. The bishop g6 runs
    // on light squares, while the pawn's corner h8 (7 + 7) is dark.
    EXPECT_EQ(Black(child, "f8g8"), kMoveRefuted);
    // The refuted node is complete.
    EXPECT_EQ(child.halfMovesLeft, 7);
    EXPECT_EQ(child.lastMove.to, Sq("g8"));
    // The right bishop wins: no refutation.
    TestPosition right("Kc2 Bf4 Ph5 kf8", {.halfMoves = 8});
    right.root->stateFlags |= SF_BAREBLACKKING;
    EXPECT_EQ(Black(right.Child(*right.root), "f8g8"), kMoveMade);
}

TEST(MakeBlackMove, LoneBishopAgainstAFreeKingRefutes)
{
    TestPosition p("Kh1 Bc1 ke5 pd7", {.halfMoves = 8});
    p.root->stateFlags |= SF_BAREKINGENDING;  // opens the gate for quiet moves
    EXPECT_EQ(Black(p.Child(*p.root), "e5e4"), kMoveRefuted);
    // The pawn move is refuted as well as the king move, so the verdict rests on White's material
    // and not on the step of the king.
    EXPECT_EQ(Black(p.Child(*p.root), "d7d6"), kMoveRefuted);
}

TEST(MakeBlackMove, TwoKnightsAgainstTheBareKingOnTheEdge)
{
    // A quiet black move after a quiet white move: refuted.
    TestPosition p("Kf6 Nd4 Ng5 kh8", {.halfMoves = 9});
    p.root->stateFlags |= SF_BAREKINGENDING;
    // The black reply has to hang below a white move, since the verdict looks at whether that move
    // was a capture.
    TChessboard& afterWhite = p.Child(*p.root);
    ASSERT_EQ(White(afterWhite, "d4e6"), kMoveMade);
    EXPECT_EQ(Black(p.Child(afterWhite), "h8g8"), kMoveRefuted);
    // Right after a white capture the same move stands and keeps the ending marked. White's
    // full move maker would refuse a capture that does not mate; the interactive one makes it.
    TestPosition q("Kf6 Nd4 Ng5 kh8 pe6", {.halfMoves = 9});
    q.root->stateFlags |= SF_BAREKINGENDING;
    TChessboard& capture = q.Child(*q.root);
    TMove take = MoveFromText("d4e6");
    ASSERT_EQ(MakeWhiteMoveNoKnightsCut(capture, take), kMoveMade);
    TChessboard& reply = q.Child(capture);
    // The same king step as above, with the same white men on the same squares; only the capture
    // on e6 before it differs.
    EXPECT_EQ(Black(reply, "h8g8"), kMoveMade);
    EXPECT_TRUE(reply.stateFlags & SF_BAREKINGENDING);
}

TEST(MakeBlackMove, SavedPieceMarkOnAFlaggedCapture)
{
    TestPosition p("Kh1 Qd5 Ra2 kh8 rd8", {.halfMoves = 8});
    p.root->heuristics |= SH_SAVEQUEENROOK;
    TChessboard& child = p.Child(*p.root);
    TMove m = MoveFromText("d8d5");
    // The move needs the mark in addition to the heuristic set on the root, and the capture then
    // flags the child.
    m.flags |= MOVE_BLACK_MARK;
    ASSERT_EQ(MakeBlackMove(child, m), kMoveMade);
    EXPECT_TRUE(child.stateFlags & SF_BLACKSAVEDPIECE_B);
    EXPECT_EQ(child.whiteQueenCount, 0);
}

TEST(MakeBlackMove, CapturedWhiteOfficerLeavesItsKeptSlot)
{
    TestPosition q("Kh1 Rd5 Ra7 kh8 rd8", {.halfMoves = 8});
    // Makes sure that the rook about to be taken is in the first slot. With one rook left only
    // that slot counts, so a7 has to move up from the second.
    ASSERT_EQ(q.root->whiteRookSquares[0], Sq("d5"));
    TChessboard& child = q.Child(*q.root);
    ASSERT_EQ(Black(child, "d8d5"), kMoveMade);
    EXPECT_EQ(child.whiteRookCount, 1);
    EXPECT_EQ(child.whiteRookSquares[0], Sq("a7"));
}

TEST(MakeBlackMove, KingLeavingTheBandIsMarked)
{
    TestPosition p("Kh1 Qc1 ka8", {.halfMoves = 12});
    p.root->heuristics |= SH_DONTLETKINGOUTOFBAND;
    p.Data().m_bKingBandStrict = 0;
    p.Data().m_usDeferCheckMoves = 2;
    TChessboard& along = p.Child(*p.root);
    // Both moves carry the mark and start from the same root. b8 is still on the edge and b7 is
    // one step inside, so only the second one sets the flag.
    TMove edge = MoveFromText("a8b8");
    edge.flags |= MOVE_BLACK_MARK;
    ASSERT_EQ(MakeBlackMove(along, edge), kMoveMade);
    EXPECT_FALSE(along.stateFlags & SF_BLACKKINGOUTOFBAND);
    TChessboard& out = p.Child(*p.root);
    TMove inside = MoveFromText("a8b7");
    inside.flags |= MOVE_BLACK_MARK;
    ASSERT_EQ(MakeBlackMove(out, inside), kMoveMade);
    EXPECT_TRUE(out.stateFlags & SF_BLACKKINGOUTOFBAND);
    // The root has 12 half-moves left and the setting is 2 moves, each worth two half-moves, which
    // puts the level at 8.
    EXPECT_EQ(p.Data().m_usDeferCheckLevel, 12 - 2 * 2);
}

TEST(MakeBlackMove, KeyWhiteFigureDroppedWithoutARepetitionCheck)
{
    // Declared before the position so that it is destroyed after it; the root keeps a plain
    // pointer to it.
    TChessProblem problem;
    TestPosition p("Kh1 Bb2 kd4 pc3", {.halfMoves = 12});
    p.root->problem = &problem;
    p.root->heuristics |= SH_KEYWHITEFIGURE;
    p.Data().m_ucKeyWhiteFigureSquare = Sq("b2");
    p.Data().m_bKeyFigureIsRook = 0;
    // Along the bishop's diagonal the heuristic stays.
    TChessboard& along = p.Child(*p.root);
    // From d4 the king goes to e5, still on the long diagonal through b2, though the pawn c3
    // stands between.
    ASSERT_EQ(Black(along, "d4e5"), kMoveMade);
    EXPECT_TRUE(along.heuristics & SH_KEYWHITEFIGURE);
    // Off it, White has no check that drives the king back: the heuristic goes.
    TChessboard& off = p.Child(*p.root);
    ASSERT_EQ(Black(off, "d4d5"), kMoveMade);
    EXPECT_FALSE(off.heuristics & SH_KEYWHITEFIGURE);
    EXPECT_EQ(off.halfMovesLeft, 11);
    // This mark is in the shared data, so it has to be back at 0 once the maker returns; left set,
    // it would reach other nodes of the line.
    EXPECT_EQ(p.Data().m_bKeyWhiteFigureBusy, 0);
}

TEST(MakeBlackMove, ClearsTheRepetitionEntryOfTheNewNodeOnly)
{
    TestPosition p("Kh1 Qa1 kh8", {.halfMoves = 2});
    for (uint16_t& v : p.Data().m_ausPlyValue)
        v = 0x1234;
    TChessboard& child = p.Child(*p.root);
    ASSERT_EQ(Black(child, "h8g8"), kMoveMade);
    EXPECT_EQ(p.Data().m_ausPlyValue[2], 0);
    EXPECT_EQ(p.Data().m_ausPlyValue[1], 0x1234);
}

TEST(RemoveMovesAllowingRepetitionInMakeBlackMove, KeepsTheCheckThatForcesTheKingBack)
{
    // A problem of 13 half-moves, for the repetition test.
    TestPosition p("Kb1 Ne5 kg8 pg7 ph7", {.halfMoves = 13, .problem = true, .registerHashSize = 0});
    // After Kg8-h8, Nf7+ leaves only Kh8-g8; Ng6+ allows hxg6.
    TChessboard* node = PlayLine(p.Node(), {"b1a1", "g8h8"});
    ASSERT_NE(node, nullptr);
    // A copy by value of the slot below the node, taken before the call, because the function may
    // try its moves there.
    const TChessboard below = p.Data().ChildSlot(node->halfMovesLeft);
    // Room for a single move: the call must find no second one to keep in this position.
    TMove out[1];
    ASSERT_EQ(RemoveMovesAllowingRepetitionInMakeBlackMove(*node, out), 1);
    EXPECT_TRUE(out[0].Equals(MoveFromText("e5f7")));
    // The whole node is compared byte by byte, so whatever the function did in the slot has to be
    // undone.
    EXPECT_EQ(std::memcmp(&below, &p.Data().ChildSlot(node->halfMovesLeft), sizeof(TChessboard)), 0);
}

TEST(RemoveMovesAllowingRepetitionInMakeBlackMove, DropsTheCheckWhoseReturnRepeats)
{
    TestPosition p("Kb1 Nf7 kg8 pg7 ph7", {.halfMoves = 13, .problem = true, .registerHashSize = 0});
    // Nf7+ Kg8 would bring back the position after 1. Nf7-e5 ... 2. Ne5-f7+ Kh8-g8.
    TChessboard* node = PlayLine(p.Node(), {"f7e5", "g8h8", "e5f7", "h8g8", "f7e5", "g8h8"});
    ASSERT_NE(node, nullptr);
    TMove out[1];
    // Ng6+ fails here too, as the pawn h7 can take on g6, so no check is left.
    EXPECT_EQ(RemoveMovesAllowingRepetitionInMakeBlackMove(*node, out), 0);
}

// --- Legality and check codes against a plain reference ------------------------------------

// The squares after a legal move, played on the squares alone: castling moves the rook, en
// passant removes the pawn.
void PlayOnSquares(const TChessboard& node, const TMove& m, bool white, uint8_t (&sq)[64])
{
    std::memcpy(sq, node.squares, 64);
    const PieceCode piece = sq[m.from];
    // Has to run before the target is written, as an empty target is what tells en passant from an
    // ordinary capture. For b5c6 the pawn removed is on the file of the target and the rank of the
    // start: c5.
    if ((piece & KIND_MASK) == KIND_PAWN && FileOf(m.to) != FileOf(m.from) && sq[m.to] == 0)
        sq[MakeSquare(FileOf(m.to), RankOf(m.from))] = 0;
    // The king moves two files only when castling. For e1g1 the rook goes from h1 to f1; with the
    // c-file as target it goes from the a-file to the d-file.
    if ((piece & KIND_MASK) == KIND_KING && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        const Square rookFrom = MakeSquare(FileOf(m.to) == 6 ? 7 : 0, RankOf(m.from));
        sq[MakeSquare(FileOf(m.to) == 6 ? 5 : 3, RankOf(m.from))] = sq[rookFrom];
        sq[rookFrom] = 0;
    }
    sq[m.to] = m.Promotion() ? static_cast<PieceCode>((white ? COLOUR_WHITE : COLOUR_BLACK) + m.Promotion()) : piece;
    sq[m.from] = 0;
}

TEST(MakeMove, AgreesWithThePlainRulesOnRandomLines)
{
    // A fixed seed gives the same lines in each run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    int made = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        const bool white = trial % 2 == 0;
        std::unique_ptr<TestPosition> line = RandomLine(rng, white, 14);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        TMove moves[kMaxSideMoves];
        const int count = white ? GenerateAllWhiteMoves(node, moves) : GenerateAllBlackMoves(node, moves);
        for (int i = 0; i < count; ++i) {
            const bool legal = ReferenceLegal(node, moves[i], white);
            TChessboard& child = NextNodeSlot(node);
            // A copy, because the maker writes into its move and the untouched entry is needed
            // again for the plain replay.
            TMove move = moves[i];
            // These two variants make captures that the full makers refuse or refute for lack of
            // winning material, so their refusals can be compared with the bare rules of chess.
            const uint8_t result = white ? MakeWhiteMoveQuickGui(child, move) : MakeBlackMoveReplay(child, move);
            SCOPED_TRACE(MoveTexts(&moves[i], 1)[0]);
            ASSERT_EQ(result != kMoveRefused, legal);
            if (!legal)
                continue;
            ++made;
            uint8_t squares[64];
            PlayOnSquares(node, moves[i], white, squares);
            ASSERT_EQ(std::memcmp(child.squares, squares, 64), 0);
            const Square enemyKing = white ? child.BlackKingSquare() : child.WhiteKingSquare();
            ASSERT_EQ(white ? child.blackKingCheck : child.whiteKingCheck,
                ReferenceCheckCode(child, enemyKing, !white));
            // Counts follow the squares.
            TChessboard recount = child;
            recount.officerSquaresKept = 0;
            // Clears ten count bytes in one go: five kinds for two colours, starting at
            // whiteQueenCount. This holds only while they lie next to each other in the node, so a
            // change of that layout has to be followed here and in the comparison below.
            std::memset(&recount.whiteQueenCount, 0, 10);
            for (int s = 0; s < 64; ++s)
                if (child.squares[s] && (child.squares[s] & KIND_MASK) != KIND_KING)
                    PutPiece(recount, static_cast<Square>(s), child.squares[s]);
            ASSERT_EQ(std::memcmp(&recount.whiteQueenCount, &child.whiteQueenCount, 10), 0);
            // Kept officer squares point at the officers.
            if (child.officerSquaresKept) {
                // Checks the slots in use: at most two, and none when the count is 0.
                auto holds = [&](const uint8_t* slots, int kept, PieceCode code) {
                    for (int k = 0; k < std::min(kept, 2); ++k)
                        if (child.squares[slots[k]] != code)
                            return false;
                    return true;
                };
                ASSERT_TRUE(holds(child.whiteRookSquares, child.whiteRookCount, WHITE_ROOK));
                ASSERT_TRUE(holds(child.whiteBishopSquares, child.whiteBishopCount, WHITE_BISHOP));
                ASSERT_TRUE(holds(child.whiteKnightSquares, child.whiteKnightCount, WHITE_KNIGHT));
                // There is a single slot for a queen, so it is looked at only when there is
                // exactly one.
                if (child.whiteQueenCount == 1) {
                    ASSERT_EQ(child.squares[child.whiteQueenSquare], WHITE_QUEEN);
                }
            }
        }
    }
    EXPECT_GT(made, 5000);
}

}  // namespace

// --- The king-step test before the copy ------------------------------------------------------

namespace {

// TestBlackKingStep tells make-move's refusal of the same quiet king step, Other for every other
// move, and leaves the node as it was; a step it finds safe is made with the king test left out
// as without.
bool AgreesWithMakeBlackMove(TChessboard& node, const TMove& move)
{
    const PieceCode piece = node.squares[move.from];
    // Tells castling by a king move of more than one file from the e-file. The piece itself is
    // checked in the next line, so a rook on the e-file sets this without effect.
    const bool castling = FileOf(move.from) == 4 && std::abs(FileOf(move.to) - 4) > 1;
    const bool quietStep = piece == BLACK_KING && move.from != move.to && node.squares[move.to] == 0 && !castling;
    TChessboard& child = NextNodeSlot(node);
    TMove made = move;
    const uint8_t answer = MakeBlackMove(child, made);
    // Kept by value, since the second call of NextNodeSlot for the same node can hand out the same
    // slot and overwrite the first result.
    const TChessboard tested = child;
    uint8_t before[64];
    std::memcpy(before, node.squares, 64);
    const BlackKingStep step = TestBlackKingStep(node, move);
    if (std::memcmp(before, node.squares, 64) != 0)
        return false;
    // Captures, castling, null moves and moves of other men have to be left to the maker, whatever
    // it answers for them.
    if (!quietStep)
        return step == BlackKingStep::Other;
    // A refuted step counts as safe: only a refusal means that the king walked into an attack.
    if (step != (answer == kMoveRefused ? BlackKingStep::IntoAttack : BlackKingStep::Safe))
        return false;
    if (step == BlackKingStep::IntoAttack)
        return true;
    TChessboard& skipped = NextNodeSlot(node);
    made = move;
    // Once the step is known to be safe, leaving out the king test must change neither the answer
    // nor these fields of the node.
    return MakeBlackMove(skipped, made, true) == answer && std::memcmp(skipped.squares, tested.squares, 64) == 0 &&
        skipped.stateFlags == tested.stateFlags && skipped.heuristics == tested.heuristics &&
        skipped.heuristicsKey == tested.heuristicsKey && skipped.whiteKingCheck == tested.whiteKingCheck &&
        skipped.halfMovesLeft == tested.halfMovesLeft;
}

}  // namespace

TEST(TestBlackKingStep, AnswersAsMakeBlackMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        bool intoAttack;
    };
    // Lines are looked at with the king lifted from its square. In AlongTheCheckingRank the rook
    // a6 reaches f6 through the square e6 that the king has just left; in
    // ShieldedByItsPinnedKnight the knight e5 still shuts the file.
    const Case cases[] = {
        {"NextToTheWhiteKing", "Kd4 ke6", "e6e5", true},
        {"AwayFromTheWhiteKing", "Kd4 ke6", "e6f6", false},
        {"OntoAPawnsDiagonal", "Kh1 Pd4 ke6", "e6e5", true},
        {"OntoAKnightsJump", "Kh1 Nf3 ke6", "e6e5", true},
        // The king's own square shields nothing once it has left it.
        {"AlongTheCheckingRank", "Kh1 Ra6 ke6", "e6f6", true},
        {"AlongTheCheckingDiagonal", "Kh1 Bb3 ke6", "e6f7", true},
        {"OutOfTheCheckingLine", "Kh1 Ra6 ke6", "e6e5", false},
        // A black man between keeps the line shut.
        {"BehindItsOwnRook", "Kh1 Ra6 rc6 ke6", "e6d6", false},
        {"KeptQueenOnTheFile", "Kh1 Qf1 ke6", "e6f6", true},
        {"ShieldedByItsPinnedKnight", "Kh1 Re1 ne5 ke6", "e6e7", false},
        // Captures and castling go through make-move: never answered here.
        {"CaptureOfAGuardedRook", "Kh1 Rd6 Pe5 ke6", "e6d6", false},
        {"CaptureOfAFreeRook", "Kh1 Rd6 ke6", "e6d6", false},
        {"CastlingThroughAttack", "Kh1 Rf1 ke8 rh8", "e8g8", false},
        {"CastlingIntoAttack", "Kh1 Rg1 ke8 rh8", "e8g8", false},
        {"PawnMove", "Kh1 Ra5 ke6 pb5", "b5b4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TMove move = MoveFromText(c.move);
        // Safe and Other both count as false here; the comparison with the maker on the next line
        // tells them apart.
        EXPECT_EQ(TestBlackKingStep(*p.root, move) == BlackKingStep::IntoAttack, c.intoAttack);
        EXPECT_TRUE(AgreesWithMakeBlackMove(*p.root, move));
    }
}

// Every generated Black move of random lines (checks, pins, castling rooks, en passant).
TEST(TestBlackKingStep, AgreesWithMakeBlackMoveOnRandomLines)
{
    std::mt19937 rng(20261219);
    int steps = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        std::unique_ptr<TestPosition> line = RandomLine(rng, false, 14);
        if (!line)
            continue;
        TChessboard& node = *line->last;
        TMove moves[kMaxSideMoves];
        const int count = GenerateAllBlackMoves(node, moves);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(MoveTexts(&moves[i], 1)[0]);
            // The position may hold a check, a pin or an en passant capture, so illegal moves are
            // compared as well as legal ones.
            ASSERT_TRUE(AgreesWithMakeBlackMove(node, moves[i]));
            steps += TestBlackKingStep(node, moves[i]) == BlackKingStep::IntoAttack;
        }
    }
    // Without enough refused steps the agreement would say little about the attack test itself.
    EXPECT_GT(steps, 100);
}

// The window's move of a report stands only where the side to move has a man on its from-square:
// a key found on another position (a line discarded meanwhile) is refused, not made from an
// empty square.
TEST(MakeShownMove, RefusesAMoveWithoutAManOfTheSideToMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        const char* move;
        bool made;
    };
    // The moves would look possible by their geometry. In WhiteFromEmpty the rook stands on a1, so
    // a2 holds nothing to move; in WhiteFromBlackMan a2 holds a pawn of the other side.
    const Case cases[] = {
        {"WhiteRook", "Kg1 Ra2 kh8", 3, "a2a8", true},
        {"WhiteFromEmpty", "Kg1 Ra1 kh8", 3, "a2a8", false},
        {"WhiteFromBlackMan", "Kg1 Ra1 kh8 pa2", 3, "a2a8", false},
        {"BlackKing", "Kg1 Ra1 kg8", 2, "g8h8", true},
        {"BlackFromEmpty", "Kg1 Ra1 kg8", 2, "f8h8", false},
        {"BlackFromWhiteMan", "Kg1 Ra1 Nf8 kg8", 2, "f8h7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        TChessboard& child = p.Child(*p.root);
        TMove move = MoveFromText(c.move);
        EXPECT_EQ(MakeShownMove(child, move), c.made);
        if (!c.made) {
            // After a refusal the target has to be as it was at the root: neither emptied by a
            // move from an empty square nor taken by a man of the wrong side.
            EXPECT_EQ(child.squares[move.to], p.root->squares[move.to]);
        }
    }
}
