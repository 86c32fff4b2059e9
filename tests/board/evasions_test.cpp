/*
 * Tests the answers to a check: the evasion generators, the quick question whether Black has a
 * legal move, and the count of black pawn moves. The generators may list moves that are still
 * illegal, so the random test passes their output through the legal filters before comparing it.
 * The reference set is built independently by trying the ordinary moves of each piece one at a
 * time. BlackHasLegalMove takes a changeable board and has to leave its squares as it found them.
 */
#include "board/evasions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "board/legal_filters.h"
#include "board/movegen.h"
#include "support/random_positions.h"

namespace {

using V = std::vector<std::string>;

V Evasions(const TChessboard& b, bool white)
{
    TMove moves[kMaxMoves];
    return MoveTexts(moves, white ? GenerateWhiteCheckEvasions(b, moves) : GenerateBlackCheckEvasions(b, moves));
}

bool Contains(const V& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Every legal move of the side, found by trying every pseudo-legal piece move.
std::set<std::string> ReferenceMoves(const TChessboard& b, bool white)
{
    std::set<std::string> out;
    TChessboard quiet = b;
    quiet.whiteKingCheck = kNoCheck;  // plain pawn moves, not the evasion generator
    for (int s = 0; s < 64; ++s) {
        TMove moves[32];
        const int n = white ? GenerateWhitePieceMoves(quiet, static_cast<Square>(s), moves)
                            : GenerateBlackPieceMoves(quiet, static_cast<Square>(s), moves);
        // King moves of more than one file are castling, which is not allowed out of check, so
        // they stay out of the reference.
        for (int i = 0; i < n; ++i)
            if ((b.squares[s] & KIND_MASK) != KIND_KING || std::abs(FileOf(moves[i].to) - FileOf(s)) <= 1)
                if (ReferenceLegal(b, moves[i], white))
                    out.insert(MoveTexts(&moves[i], 1)[0]);
    }
    return out;
}

}  // namespace

TEST(BlackHasLegalMove, BackRankWithTheKingLifted)
{
    // The square f8 lies behind the king on the rook's line. It counts as attacked only once the
    // king is taken off e8, and the king must be back there afterwards.
    TChessboard b = BoardOf({"Kh1", "ke8", "Ra8", "pd7", "pe7", "pf7"});
    ASSERT_EQ(b.blackKingCheck, Sq("a8"));
    EXPECT_FALSE(BlackHasLegalMove(b));
    EXPECT_EQ(b.squares[Sq("e8")], BLACK_KING);
}

TEST(BlackHasLegalMove, EnPassantOnTheCheckingPawn)
{
    TestPosition line({"Kh1", "kc5", "Pd2", "pe4", "Qa6", "Rb1", "Rh6", "Rh4"}, {.derive = Derive::None});
    TChessboard& b = line.PlayByHand("d2", "d4");
    // The position was built with nothing derived, so the check code has to be computed after the
    // move and before it is read.
    DeriveState(b);
    ASSERT_EQ(b.blackKingCheck, Sq("d4"));
    // The pawn on e4 can remove the checker by landing on d3, so a search for captures on d4 alone
    // would miss this reply.
    EXPECT_TRUE(BlackHasLegalMove(b));
}

TEST(GenerateCheckEvasions, Examples)
{
    const TChessboard doubleCheck = BoardOf({"Kh1", "ke8", "Re1", "Nd6", "rd8"});
    ASSERT_EQ(doubleCheck.blackKingCheck, kDoubleCheck);
    // The rook and the knight both give check, so no single block or capture helps and only the
    // king may move.
    for (const std::string& m : Evasions(doubleCheck, false))
        EXPECT_EQ(m.substr(0, 2), "e8");

    const TChessboard attacked = BoardOf({"Ke1", "ka8", "qe8", "Nc2", "Rd4", "bb5"});
    const V white = Evasions(attacked, true);
    EXPECT_TRUE(Contains(white, "e1e2"));  // onto an attacked square: still listed
    EXPECT_TRUE(Contains(white, "c2e3"));
    EXPECT_TRUE(Contains(white, "d4e4"));

    // The promotion on c8 blocks the eighth rank between a8 and h8, and all four pieces must be
    // offered for it.
    const TChessboard promotion = BoardOf({"Kh8", "ka1", "ra8", "Pc7"});
    const V p = Evasions(promotion, true);
    EXPECT_TRUE(Contains(p, "c7c8=12") && Contains(p, "c7c8=8") && Contains(p, "c7c8=4") && Contains(p, "c7c8=16"));

    const TChessboard pinnedCapture = BoardOf({"Ke1", "ka8", "qe4", "Rd4", "bb4", "Nd2"});
    EXPECT_TRUE(Contains(Evasions(pinnedCapture, true), "d4e4"));
}

TEST(CountBlackPawnMoves, PushesCapturesAndPins)
{
    EXPECT_EQ(CountBlackPawnMovesFrom(BoardOf({"Ka1", "kh8", "pe7"}), 4, 6), 2);
    EXPECT_EQ(CountBlackPawnMovesFrom(BoardOf({"Ka1", "kf8", "pe7", "Ba3"}), 4, 6), 0);
    // The push to b1 and the captures on a1 and c1 each count four promotions, which makes 12.
    EXPECT_EQ(CountBlackPawnMovesFrom(BoardOf({"Ka8", "kh8", "pb2", "Ra1", "Nc1"}), 1, 1), 4 + 4 + 4);
    TChessboard doubleCheck = BoardOf({"Kh1", "ke8", "Re1", "Nd6", "rd8", "pa7"});
    // The pawn on a7 has free squares ahead, but against a double check no pawn move counts.
    EXPECT_EQ(CountBlackPawnMoves(doubleCheck), 0);
}

TEST(CheckEvasions, FilteredEvasionsAreTheLegalMovesOnRandomPositions)
{
    std::mt19937 rng(1134);
    int tested = 0, mates = 0;
    // Many random lines end without a check, so the tries are capped at 40000 while 600 usable
    // positions are wanted.
    for (int iteration = 0; iteration < 40000 && tested < 600; ++iteration) {
        const bool white = iteration % 2 == 0;
        auto line = RandomLine(rng, white);
        if (!line)
            continue;
        TChessboard& b = *line->last;
        if (!IsCheckCode(white ? b.whiteKingCheck : b.blackKingCheck))
            continue;
        ++tested;
        const std::set<std::string> expected = ReferenceMoves(b, white);
        TMove moves[kMaxMoves];
        uint8_t n = white ? GenerateWhiteCheckEvasions(b, moves) : GenerateBlackCheckEvasions(b, moves);
        n = white ? FilterLegalWhiteMoves(b, moves, n) : FilterLegalBlackMoves(b, moves, n);
        std::set<std::string> got;
        // Every promotion is reduced to a queen on both sides, so the sets compare promotions by
        // their squares only.
        for (const std::string& m : MoveTexts(moves, n))
            got.insert(m.substr(0, 4) + (m.size() > 4 ? "=12" : ""));
        std::set<std::string> expectedQueens;
        for (const std::string& m : expected)
            expectedQueens.insert(m.substr(0, 4) + (m.size() > 4 ? "=12" : ""));
        EXPECT_EQ(got, expectedQueens) << (white ? "white" : "black") << " iteration " << iteration;
        if (!white) {
            // The squares are saved first to show that the call restores whatever it changes on
            // the board.
            const TChessboard before = b;
            EXPECT_EQ(BlackHasLegalMove(b), !expected.empty()) << "iteration " << iteration;
            EXPECT_EQ(std::memcmp(before.squares, b.squares, 64), 0);
            mates += expected.empty();
        }
        if (HasFailure())
            break;
    }
    EXPECT_GE(tested, 600);
    // Without a few mates the answer false would hardly be tested.
    EXPECT_GT(mates, 5);
}
