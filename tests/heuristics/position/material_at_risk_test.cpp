/*
 * Checks how much material White stands to lose after its own move, and the helpers that work out
 * exchanges on one square. The main table plays a white move, then compares both the returned
 * value and the en-prise square left in the thread's data. The later tests call the helpers
 * directly, some on an ExchangeAttackers filled by hand, which lists the attackers of each side
 * and points to the board holding their kinds. Taking an attacker changes that struct, so the
 * order of calls within a test matters.
 */
#include "heuristics/position/material_at_risk.h"

#include <gtest/gtest.h>

#include "board/reach.h"
#include "support/board_compare.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

TEST(GetWhiteMaterialAtRisk, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // White to move
        const char* move;
        uint8_t evenExchange;
        uint8_t expected;
        const char* enPrise;  // the en-prise square afterwards; null for 255
    };
    // Values are 9 for a queen, 5 for a rook, 3 for a minor piece and 1 for a pawn. A defended
    // queen hit by a rook risks 9 - 5 = 4, an undefended one the full 9. A knight hit by a pawn
    // costs 3 even when defended, while a rook taking a defended knight gains Black nothing. The
    // double step costs 1 through en passant, but 0 when the rook on e1 pins the e4 pawn to its
    // king. Knight against knight yields 2 only when evenExchange is set.
    const Case cases[] = {
        {"QueenAttackedByRookDefended", "Ka1 Qh1 Rb4 kh8 re8", "h1e4", 0, 4, nullptr},
        {"QueenAttackedByRookUndefended", "Ka1 Qh1 kh8 re8", "h1e4", 0, 9, nullptr},
        {"QueenAttackedByPawn", "Ka1 Qh1 kh8 pd5", "h1e4", 0, 9, nullptr},
        {"KnightAttackedByPawnDefended", "Ka1 Nb1 Pb2 kh8 pd4", "b1c3", 0, 3, nullptr},
        {"DiscoveredCheckNextToTheKingNoHeavyPieces", "Ka1 Bb1 Nd3 kf5", "d3e5", 0, 3, nullptr},
        {"DiscoveredCheckNextToTheKingWithARook", "Ka1 Bb1 Nd3 kf5 rh8", "d3e5", 0, 2, nullptr},
        {"DiscoveredCheckDefendedSquare", "Ka1 Bb1 Nd3 Pd4 kf5", "d3e5", 0, 0, nullptr},
        {"DoubleStepTakenEnPassant", "Ka1 Pd2 ke8 pe4", "d2d4", 0, 1, nullptr},
        {"DoubleStepNextToAPinnedPawn", "Ka1 Re1 Pd2 ke8 pe4", "d2d4", 0, 0, nullptr},
        {"PawnAttackedUndefended", "Ka1 Pd3 kh8 ne6", "d3d4", 0, 1, nullptr},
        {"EvenExchangeCounted", "Ka1 Nb1 Pb2 kh8 nd5", "b1c3", 1, 2, nullptr},
        {"EvenExchangeNotCounted", "Ka1 Nb1 Pb2 kh8 nd5", "b1c3", 0, 0, nullptr},
        {"KnightTakenByRookRecaptured", "Ka1 Nb1 Pb2 kh8 rc8", "b1c3", 0, 0, nullptr},
        {"KnightUndefendedAttacked", "Ka1 Nb1 kh8 rc8", "b1c3", 0, 3, nullptr},
        {"FallbackQueenHangsElsewhere", "Ka1 Qd4 Nb1 kh8 pe5", "b1a3", 0, 9, "d4"},
        {"RookGivesUpAMinorPieceRisk", "Ka1 Rh1 kh8 nf6", "h1h5", 0, 2, nullptr},
        {"RookTakenByTheKingLeavesAKnightHanging", "Ka1 Rh1 Bd4 Pa2 Pb2 Pc2 kg7 nf6", "h1h8", 0, 2, nullptr},
        {"KingCaptureThatRefutesCountsNothing", "Ka1 Rh1 Bd4 kg7 nf6", "h1h8", 0, 5, nullptr},
        {"RookTakenByTheKing", "Ka1 Rh1 kg7 nf6", "h1h8", 0, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true});
        TChessboard* node = PlayMove(*p.root, c.move, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        const TChessboard before = *node;
        // A value no row expects, so the check below proves the call wrote the mark itself, also
        // when it has to be kNoSquare.
        p.Data().m_ucEnPriseMark = 17;
        EXPECT_EQ(GetWhiteMaterialAtRisk(*node, c.evenExchange), c.expected);
        EXPECT_EQ(p.Data().m_ucEnPriseMark, c.enPrise ? Sq(c.enPrise) : kNoSquare);
        EXPECT_TRUE(SameBoardFields(*node, before));
    }
}

// The queen on e4 can be taken by the d5 pawn, yet the result is 0 and no square is marked,
// because it made the last move. The next test finds 9 for a queen in the same kind of danger that
// did not just move.
TEST(FindEnPriseLoneWhiteHeavyPiece, IgnoresTheQueenThatJustMoved)
{
    TestPosition p("Ka1 Qh1 kh8 pd5", {.halfMoves = 9});
    TChessboard* node = PlayMove(*p.root, "h1e4", MoveMakers::Replay);
    ASSERT_NE(node, nullptr);
    p.Data().m_ucEnPriseMark = kNoSquare;
    EXPECT_EQ(FindEnPriseLoneWhiteHeavyPiece(*node), 0);
    EXPECT_EQ(p.Data().m_ucEnPriseMark, kNoSquare);
}

TEST(FindEnPriseLoneWhiteHeavyPiece, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    // A pawn attack or a missing defender exposes the queen; a knight attack on a defended queen
    // does not. The search wants a single heavy piece: two queens give 0, and a rook is looked at
    // only when White has no queen.
    const Case cases[] = {
        {"QueenTakenByPawn", "Ka1 Qd4 kh8 pe5", 9},
        {"QueenAttackedDefended", "Ka1 Qd4 Pc3 kh8 nf5", 0},
        {"QueenAttackedUndefended", "Ka1 Qd4 kh8 nf5", 9},
        {"TwoQueensNeverLooked", "Ka1 Qd4 Qh1 kh8 pe5", 0},
        {"LoneRookWithoutQueen", "Ka1 Rd4 kh8 nf5", 5},
        {"RookBesideAQueen", "Ka1 Qa2 Rd4 kh8 nf5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        EXPECT_EQ(FindEnPriseLoneWhiteHeavyPiece(*p.root), c.expected);
    }
}

TEST(CanBlackLinePieceTakeOn, KindAndPin)
{
    const TChessboard board = BoardOf("Ka1 Bb5 ke8 rd7 bg4 qh5");
    // The rook on d7 is pinned by the bishop on b5.
    EXPECT_FALSE(CanBlackRookTakeOn(board, 3, 0));
    EXPECT_TRUE(CanBlackBishopTakeOn(board, FileOf(Sq("d1")), RankOf(Sq("d1"))));
    EXPECT_TRUE(CanBlackQueenTakeOn(board, FileOf(Sq("h1")), RankOf(Sq("h1"))));
    EXPECT_FALSE(CanBlackQueenTakeOn(board, FileOf(Sq("a1")), RankOf(Sq("a1"))));
    // With no black bishop on the board the answer is plainly false.
    EXPECT_FALSE(CanBlackBishopTakeOn(BoardOf("Ka1 ke8"), 3, 3));
}

TEST(TakeCheapestBlackAttacker, NeverTheKingWhileWhiteDefends)
{
    const TChessboard board = BoardOf("Ka1 Nb1 kd4 rd8");
    ExchangeAttackers ex;
    // The struct keeps only a pointer, so the board must outlive it.
    ex.board = &board;
    ex.black[0] = Sq("d4");
    ex.blackCount = 1;
    ex.white[0] = Sq("b1");
    ex.whiteCount = 1;
    // The king may not capture onto a guarded square: the call returns 0 and leaves it in the
    // list. Once whiteCount is 0, the same king is taken out and valued 10.
    EXPECT_EQ(TakeCheapestBlackAttacker(ex), 0);
    EXPECT_EQ(ex.blackCount, 1);
    ex.whiteCount = 0;
    EXPECT_EQ(TakeCheapestBlackAttacker(ex), 10);
    EXPECT_EQ(ex.blackCount, 0);
}

TEST(TakeCheapestBlackAttacker, ThePieceBehindBecomesActive)
{
    const TChessboard board = BoardOf("Ka1 kh8 rd8 qd7");
    ExchangeAttackers ex;
    ex.board = &board;
    ex.black[0] = Sq("d7");
    // Entered with the X-ray mark because the queen on d7 stands in front of it. Taking the queen
    // must strip the mark, leaving plain d8, so the second call can use the rook.
    ex.black[1] = static_cast<uint8_t>(Sq("d8") + ReachMarkXRay);
    ex.blackCount = 2;
    EXPECT_EQ(TakeCheapestBlackAttacker(ex), 9);
    ASSERT_EQ(ex.blackCount, 1);
    EXPECT_EQ(ex.black[0], Sq("d8"));
    EXPECT_EQ(TakeCheapestBlackAttacker(ex), 5);
}

TEST(WhiteRecaptureGain, Cases)
{
    // The white rook on d1 also bears on d5 but is never listed below. The expected 2 therefore
    // depends on the lists alone, not on a fresh look at the board.
    const TChessboard board = BoardOf("Ka1 Pc3 Rd1 kh8 nd5 rd8");
    ExchangeAttackers ex;
    ex.board = &board;
    // No black attacker left: the captured piece's whole value.
    ex.white[0] = Sq("c3");
    ex.whiteCount = 1;
    EXPECT_EQ(WhiteRecaptureGain(ex, 3), 3);
    // The pawn takes and the rook takes back: 3 - 1.
    ex.black[0] = Sq("d8");
    ex.blackCount = 1;
    // whiteCount is not set again after the first call, so that call must leave the attacker lists
    // as they were for this result to hold.
    EXPECT_EQ(WhiteRecaptureGain(ex, 3), 2);
    // Without a White attacker nothing is gained.
    ex.whiteCount = 0;
    EXPECT_EQ(WhiteRecaptureGain(ex, 3), 0);
}
