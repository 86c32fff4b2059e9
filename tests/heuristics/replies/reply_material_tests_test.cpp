/*
 * Checks two material tests: whether the white queen has a square where it is not simply lost, and
 * which black officers are under real threat. The first gives a yes or no and must leave the board
 * unchanged; the second fills two parallel arrays and returns how many entries it wrote.
 */
#include "heuristics/replies/reply_material_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_compare.h"
#include "support/notation.h"
#include "support/test_position.h"

TEST(HasWhiteQueenSafeSquare, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* queen;
        bool expected;
    };
    // Taking a guarded queen counts as safe, since it trades queens. In the two pin rows only the
    // black king's square differs: on d8 it guards the rook on e8, on a8 it does not, so the queen
    // may take it.
    const Case cases[] = {
        {"TakesTheGuardedBlackQueen", "Kh1 Qa1 kh8 qa8 rb8", "a1", true},
        {"FreeSquareAway", "Kh1 Qd1 kh8", "d1", true},
        // Pinned on the e-file: only the file is open, and the rook covers all of it; the pinner
        // itself stands next to the black king.
        {"PinnedOnTheFile", "Ke1 Qe4 kd8 re8", "e4", false},
        {"PinnedButThePinnerHangs", "Ke1 Qe4 ka8 re8", "e4", true},
        // Every square the queen reaches is covered by a black piece.
        {"ShutIn", "Ka1 Qa2 kh8 pa3 pb3 bc5 rb8 rh1 rh2", "a2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, {.halfMoves = 9});
        const TChessboard before = b;
        EXPECT_EQ(HasWhiteQueenSafeSquare(b, Sq(c.queen)), c.expected);
        EXPECT_TRUE(SameBoardFields(b, before));
    }
}

TEST(ListThreatenedBlackOfficers, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<std::string> squares;
        // Parallel to squares: 1 in the rows that list a rook or queen, 0 for the bishop.
        std::vector<int> flags;
    };
    // A guard keeps the rook off the list against a knight but not against a pawn, and the queen
    // off it against a queen but not against a rook.
    const Case cases[] = {
        {"GuardedRookAttackedByKnight", "Kh1 Nf4 ka8 rd5 pe6", {}, {}},
        {"UnguardedRookAttackedByKnight", "Kh1 Nf4 ka8 rd5", {"d5"}, {1}},
        {"UnguardedBishopAttackedByKnight", "Kh1 Nf4 ka8 bd5", {"d5"}, {0}},
        {"GuardedRookTakenByPawn", "Kh1 Pc4 ka8 rd5 pe6", {"d5"}, {1}},
        {"GuardedQueenAttackedByRook", "Kh1 Rd1 ka8 qd5 pe6", {"d5"}, {1}},
        {"GuardedQueenAttackedByQueen", "Kh1 Qd1 ka8 qd5 pe6", {}, {}},
        {"NoBlackOfficers", "Kh1 Qd1 ka8 pd5", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard b = BoardOf(c.pieces);
        uint8_t squares[kMaxThreatenedOfficers], flags[kMaxThreatenedOfficers];
        const uint8_t n = ListThreatenedBlackOfficers(b, squares, flags);
        std::vector<std::string> listed;
        std::vector<int> listedFlags;
        // The arrays start uninitialised, so only the first n entries may be read.
        for (uint8_t i = 0; i < n; ++i) {
            listed.push_back(SquareName(squares[i]));
            listedFlags.push_back(flags[i]);
        }
        EXPECT_EQ(listed, c.squares);
        EXPECT_EQ(listedFlags, c.flags);
    }
}
