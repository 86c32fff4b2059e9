/*
 * Runs move lists through the legal-move filters of both sides and looks at what is left at the
 * front of the list. A large run over random positions compares the result with ReferenceLegal,
 * while small positions built by hand pin down single rules. Most of those are set up with
 * Derive::None, so a test that depends on a king's check code writes it into the root before
 * filtering.
 */
#include "board/legal_filters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "board/movegen.h"
#include "heuristics/heuristic_flags.h"
#include "support/random_positions.h"

namespace {

using V = std::vector<std::string>;

// Takes the list by value because the filter works in place; the caller's list stays whole. The
// size is cast to uint8_t, so a list may hold at most 255 moves.
V Filtered(TChessboard& b, std::vector<TMove> moves, bool white)
{
    const uint8_t n = white ? FilterLegalWhiteMoves(b, moves.data(), static_cast<uint8_t>(moves.size()))
                            : FilterLegalBlackMoves(b, moves.data(), static_cast<uint8_t>(moves.size()));
    return MoveTexts(moves.data(), n);
}

// All pseudo-legal moves of a side, square by square.
std::vector<TMove> PseudoMoves(const TChessboard& b, bool white)
{
    std::vector<TMove> all;
    for (int s = 0; s < 64; ++s) {
        // A queen in the middle of an empty board has 27 moves, the most for one piece, so 32
        // entries are enough.
        TMove moves[32];
        const int n = white ? GenerateWhitePieceMoves(b, static_cast<Square>(s), moves)
                            : GenerateBlackPieceMoves(b, static_cast<Square>(s), moves);
        all.insert(all.end(), moves, moves + n);
    }
    return all;
}

}  // namespace

TEST(FilterLegalMoves, AgreeWithMakeAndTestOnRandomPositions)
{
    std::mt19937 rng(1216);
    int tested = 0, inCheck = 0, enPassant = 0;
    for (int iteration = 0; iteration < 6000 && tested < 1200; ++iteration) {
        const bool white = iteration % 2 == 0;
        auto line = RandomLine(rng, white);
        if (!line)
            continue;
        TChessboard& b = *line->last;
        ++tested;
        inCheck += IsCheckCode(white ? b.whiteKingCheck : b.blackKingCheck);
        // Counts positions reached by a move, which en passant needs, not the captures themselves.
        enPassant += b.parent != nullptr;
        std::vector<TMove> moves = PseudoMoves(b, white);
        std::set<std::string> expected;
        for (const TMove& m : moves)
            if (ReferenceLegal(b, m, white))
                expected.insert(MoveTexts(&m, 1)[0]);
        const TChessboard before = b;
        const V got = Filtered(b, moves, white);
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected)
            << (white ? "white" : "black") << " to move, iteration " << iteration;
        // The filter may try moves on the board but has to put every man back.
        EXPECT_EQ(std::memcmp(before.squares, b.squares, 64), 0);
        if (HasFailure())
            break;
    }
    // These floors keep the test from passing on too few positions.
    EXPECT_GT(tested, 1000);
    EXPECT_GT(inCheck, 50);
    EXPECT_GT(enPassant, 20);
}

TEST(FilterLegalMoves, PinsAndEmptyList)
{
    // The rook e4 is pinned on the e-file by e7, the knight d2 on the diagonal by b4. Only the
    // rook's moves along its file stay, including the capture of the pinning rook.
    TestPosition line({"Ke1", "ke8", "Re4", "re7", "Nd2", "bb4"}, {.derive = Derive::None});
    line.root->whiteKingCheck = kNoCheck;
    std::vector<TMove> moves = {MakeMove(Sq("e4"), Sq("e7")), MakeMove(Sq("e4"), Sq("e2")),
        MakeMove(Sq("e4"), Sq("d4")), MakeMove(Sq("d2"), Sq("f3"))};
    EXPECT_EQ(Filtered(*line.root, moves, true), (V{"e4e7", "e4e2"}));
    TMove untouched[1] = {MakeMove(1, 2, 0, 9)};
    EXPECT_EQ(FilterLegalWhiteMoves(*line.root, untouched, 0), 0);
    EXPECT_EQ(untouched[0].score, 9);
}

TEST(FilterLegalMoves, DoubleCheckLeavesOnlyKingMoves)
{
    // Rxd3 takes the checking knight but leaves the check from e8.
    TestPosition line({"Ke1", "kh8", "Rd4", "nd3", "re8"}, {.derive = Derive::None});
    line.root->whiteKingCheck = kDoubleCheck;
    std::vector<TMove> moves = {MakeMove(Sq("d4"), Sq("d3")), MakeMove(Sq("e1"), Sq("d1")),
        MakeMove(Sq("e1"), Sq("f1"))};
    EXPECT_EQ(Filtered(*line.root, moves, true), (V{"e1d1", "e1f1"}));
}

TEST(FilterLegalMoves, EnPassantAlongTheRankExposesTheKing)
{
    TestPosition line({"Ka5", "kh8", "Pd5", "pe7", "rh5"}, {.derive = Derive::None});
    TChessboard& b = line.PlayByHand("e7", "e5");
    b.whiteKingCheck = kNoCheck;
    EXPECT_TRUE(DoesWhiteEnPassantExposeKing(b, Sq("d5"), Sq("e6")));
    // After d5xe6 both pawns are gone from the fifth rank and h5 attacks a5; d5-d6 leaves the pawn
    // e5 as a shield.
    EXPECT_EQ(Filtered(b, {MakeMove(Sq("d5"), Sq("e6")), MakeMove(Sq("d5"), Sq("d6"))}, true), (V{"d5d6"}));
    EXPECT_EQ(b.squares[Sq("d5")], WHITE_PAWN);
}

TEST(FilterLegalMoves, BlackCastlingWalksOnlyTheKingsPath)
{
    TestPosition line({"Kh1", "ke8", "rh8", "ra8", "Rb1"}, {.derive = Derive::None, .halfMoves = 8});
    line.root->blackKingCheck = kNoCheck;
    // The rook b1 attacks b8, which only the castling rook crosses; the king passes d8 and c8.
    EXPECT_EQ(Filtered(*line.root, {MakeMove(Sq("e8"), Sq("g8")), MakeMove(Sq("e8"), Sq("c8"))}, false),
        (V{"e8g8", "e8c8"}));
    // Here f8, on the king's own way to g8, is attacked.
    TestPosition attacked({"Kh1", "ke8", "rh8", "Rf1"}, {.derive = Derive::None, .halfMoves = 8});
    EXPECT_EQ(Filtered(*attacked.root, {MakeMove(Sq("e8"), Sq("g8"))}, false), (V{}));
}

TEST(FilterLegalMoves, SingleQueenMateKingStepsOnListedSquares)
{
    TestPosition line({"Ke1", "kh8", "Rh1", "Qd4"}, {.derive = Derive::None});
    TChessboard& b = *line.root;
    b.heuristics |= SH_SINGLEQUEENMATE;
    b.analysisData->m_aucSingleQueenMateList1[0] = Sq("e1");
    b.analysisData->m_ucSingleQueenMateCount1 = 1;
    // The list holds only e1, so the step to e2 goes, yet castling to g1 stays.
    EXPECT_EQ(Filtered(b, {MakeMove(Sq("e1"), Sq("e2")), MakeMove(Sq("e1"), Sq("g1"))}, true), (V{"e1g1"}));
    std::vector<TMove> queen = {MakeMove(Sq("e1"), Sq("e2"))};
    EXPECT_EQ(FilterWhiteMovesByPin(b, queen.data(), 1), 0);
    b.heuristics = 0;
    EXPECT_EQ(FilterWhiteMovesByPin(b, queen.data(), 1), 1);
}
