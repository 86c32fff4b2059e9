#include "board/pawn_promotion.h"

#include <gtest/gtest.h>

#include "heuristics/heuristic_flags.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct Case {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    bool whiteToMove;
    const char* pawn;
    uint8_t expected;
    int outFlag;  // -1: asked without an out flag
};

const Case kCases[] = {
    // Black to move.
    {"FreeRun", {"Kh8", "ka8", "pb2"}, false, "b2", kPawnPromotes, 0},
    {"GuardedPromotionSquare", {"Kh8", "ka8", "pb2", "Nd2", "Rh1"}, false, "b2", kPawnNotFlagged, 0},
    // A lone guard with neither king near: the pawn is marked.
    {"LoneGuardMarked", {"Kh8", "ka8", "pb2", "Nd2"}, false, "b2", kPawnNotFlagged, 1},
    // Taking the undefended rook promotes at once, though b1 is guarded.
    {"CapturePromotes", {"Kh8", "ka8", "pb2", "Ra1", "Nd2"}, false, "b2", kPawnPromotes, 0},
    // The bishop defends a1 through b2 once the pawn has left it.
    {"CaptureIntoDefence", {"Kh8", "ka8", "pb2", "Ra1", "Nd2", "Bf6"}, false, "b2", kPawnNotFlagged, 0},
    // The king stops the pawn on its file, but taking on d2 leads onto a free file.
    {"CaptureOntoFreeFile", {"Kf1", "ka8", "pe3", "Nd2", "Rh7"}, false, "e3", kPawnPromotes, 0},
    {"CaptureOntoGuardedFile", {"Kf1", "ka8", "pe3", "Nd2", "Rh7", "Ra1"}, false, "e3", kPawnNotFlagged, 0},
    {"OwnPawnAhead", {"Kh8", "ka8", "pd4", "pd2"}, false, "d4", kPawnNotFlagged, 0},
    {"WhiteKingCatches", {"Kc3", "ka8", "pd3"}, false, "d3", kPawnNotFlagged, 0},
    // Lone guard: the single guard of d1 is driven off by the black king.
    {"LoneGuardDrivenOff", {"Kh8", "kc2", "pd2", "Nf2"}, false, "d2", kPawnPromotesAgainstLoneGuard, 0},
    {"LoneGuardWithWhiteKingNear", {"Ke2", "kc2", "pd2", "Nf2"}, false, "d2", kPawnNotFlagged, 1},
    {"TwoGuards", {"Kh8", "kc2", "pd2", "Nf2", "Nb2"}, false, "d2", kPawnNotFlagged, 0},
    // The blocker on the promotion square can be won.
    {"BlockerWon", {"Kh8", "kc2", "pd2", "Nd1"}, false, "d2", kPawnPromotesAgainstLoneGuard, 0},
    // The white king can come to the blocker's help: the pawn is only marked.
    {"BlockerHelped", {"Ke3", "kc2", "pd2", "Nd1"}, false, "d2", kPawnNotFlagged, 1},
    // The marking exit: a lone undefended blocker with nothing in the three files ahead of it.
    {"BlockerMarked", {"Kh8", "ka8", "pd4", "Nd2"}, false, "d4", kPawnNotFlagged, 1},
    {"BlockerMarkedNotWithoutFlag", {"Kh8", "ka8", "pd4", "Nd2"}, false, "d4", kPawnNotFlagged, -1},
    {"BlockerNotMarkedWithPawnAhead", {"Kh8", "ka8", "pd5", "Nd3", "pe2"}, false, "d5", kPawnNotFlagged, 0},
    {"BlockerDefended", {"Kh8", "ka8", "pd4", "Nd2", "Nb1"}, false, "d4", kPawnNotFlagged, 0},
    {"PawnBlockerNeverMarked", {"Kh8", "ka8", "pd4", "Pd2", "Nh1"}, false, "d4", kPawnNotFlagged, 0},
    // White to move.
    {"WhiteKingTakes", {"Kd3", "ka8", "pd2"}, true, "d2", kPawnPromotesWhiteCanTake, 0},
    {"WhiteKingCannotTakeDefended", {"Kd3", "ka8", "pd2", "rd8"}, true, "d2", kPawnPromotes, 0},
    {"WhitePawnTakes", {"Kh1", "ka8", "pd4", "Pc3"}, true, "d4", kPawnPromotesWhiteCanTake, 0},
    {"OnlyCapturerPinned", {"Ka3", "kh8", "pd4", "Nb3", "rh3"}, true, "d4", kPawnPromotes, 0},
    {"TwoOfficers", {"Kh1", "kh8", "pd4", "Nc6", "Ra7"}, true, "d4", kPawnPromotesWhiteCanTake, 0},
    {"DefendedByPawn", {"Kh1", "kh8", "pd4", "Nc6", "pe5"}, true, "d4", kPawnPromotesAgainstLoneGuard, 0},
    {"DefendedByKing", {"Kh1", "kc5", "pd4", "Nc6"}, true, "d4", kPawnPromotesAgainstLoneGuard, 0},
    {"CaptureKeepsGuard", {"Ka8", "kh8", "pd4", "Ne2"}, true, "d4", kPawnPromotesWhiteCanTake, 0},
    {"CaptureGivesUpGuard", {"Ka8", "kh8", "pd4", "pg2", "Ne2"}, true, "d4", kPawnPromotesAgainstLoneGuard, 0},
    {"WhiteToMoveOwnPawnAhead", {"Kh8", "ka8", "pd4", "pd2"}, true, "d4", kPawnNotFlagged, 0},
};

}  // namespace

TEST(CanBlackPawnPromote, Cases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, {.halfMoves = c.whiteToMove ? 9 : 8});
        const TChessboard before = b;
        const Square pawn = Sq(c.pawn);
        uint8_t out = 0;
        EXPECT_EQ(CanBlackPawnPromote(b, FileOf(pawn), RankOf(pawn), c.outFlag < 0 ? nullptr : &out), c.expected);
        EXPECT_EQ(out, c.outFlag < 0 ? 0 : c.outFlag);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(CanBlackPawnPromote, BandHeuristicMakesLoneGuardMode)
{
    // Two white rooks, one guarding d3: without lone-guard mode the pawn is simply stopped. The
    // band heuristic, with a black officer and three black pawns on the first three ranks, makes
    // the rook a lone guard and the pawn is marked.
    const std::initializer_list<std::string_view> pieces = {"Kh8", "ka8", "pd4", "Rd2", "Rh2", "pa2", "pb2", "pa3",
        "nh5"};
    TChessboard plain = BoardOf(pieces, {.halfMoves = 8});
    uint8_t out = 0;
    EXPECT_EQ(CanBlackPawnPromote(plain, 3, 3, &out), kPawnNotFlagged);
    EXPECT_EQ(out, 0);
    TChessboard band = BoardOf(pieces, {.halfMoves = 8});
    band.heuristics |= SH_DONTLETKINGOUTOFBAND;
    EXPECT_EQ(CanBlackPawnPromote(band, 3, 3, &out), kPawnNotFlagged);
    EXPECT_EQ(out, 1);
}
