#include "search/probes/white_mobility.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

using CountFunction = uint8_t (*)(TChessboard&, TSquareList64*);

struct UsefulCase {
    const char* name;
    CountFunction count;
    const char* pieces;
    uint16_t halfMovesLeft;
    uint8_t expected;
    const char* listed;    // a square the list must hold, or null
    const char* unlisted;  // a square it must not hold, or null
};

const UsefulCase kUsefulCases[] = {
    // Every move of the bishop on b8 gives the black king a flight; Kc8 keeps it boxed.
    {"PieceFreeingAFlightNotCounted", CountWhitePiecesWithUsefulMove, "ka8 Kc7 Bb8", 9, 1, "c7", "b8"},
    // Black to move passes first.
    {"BlackPassesFirst", CountWhitePiecesWithUsefulMove, "ka8 Kc7 Bb8", 8, 1, "c7", "b8"},
    // d4-d5 ends below d6, which the unpinned e7 pawn guards: the pawn is not counted ...
    {"PawnBelowGuardedPawn", CountWhitePiecesWithUsefulMove, "Kh1 Nb5 Pd4 kh8 pd6 pe7", 9, 2, "b5", "d4"},
    // ... unless it could capture from d5 ...
    {"PawnBelowGuardedPawnWithCapture", CountWhitePiecesWithUsefulMove, "Kh1 Nb5 Pd4 kh8 pd6 pe7 nc6", 9, 3, "d4",
        nullptr},
    // ... or the guard is pinned along its file.
    {"PawnBelowPinnedGuard", CountWhitePiecesWithUsefulMove, "Kh1 Re1 Nb5 Pd4 ke8 pd6 pe7", 9, 4, "d4", nullptr},
    // Black to move in check cannot pass: 0.
    {"BlackInCheckToMove", CountWhitePiecesWithUsefulMove, "ka8 Kc6 Rh8", 8, 0, nullptr, "c6"},
    {"NoHalfMoveToPass", CountWhitePiecesWithUsefulMove, "ka8 Kc7 Bb8", 0, 0, nullptr, "c7"},
    {"OfficersLeavePawnsOut", CountWhiteOfficersWithUsefulMove, "Kh1 Nb5 Pd4 Pa2 kh8 pd6 pe7 nc6", 9, 2, "b5", "a2"},
    // White in check: judged after the first legal king move; the king keeps its square e1.
    {"WhiteInCheckNamesKingBySquare", CountWhiteOfficersWithUsefulMove, "Ke1 Ra1 ke8 re7", 9, 2, "e1", nullptr},
    {"OfficersBlackInCheckToMove", CountWhiteOfficersWithUsefulMove, "ka8 Kc6 Rh8", 8, 0, nullptr, "h8"},
    // A king move out of check, but no half-move for Black's pass after it.
    {"InCheckWithoutHalfMoves", CountWhiteOfficersWithUsefulMove, "Ke1 Ra1 ke8 re7", 1, 0, nullptr, "e1"},
};

TEST(CountWhitePiecesWithUsefulMove, CountsAndLists)
{
    for (const UsefulCase& c : kUsefulCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMovesLeft});
        const TChessboard before = *p.root;
        TSquareList64 list;
        EXPECT_EQ(c.count(*p.root, &list), c.expected);
        EXPECT_EQ(list.count, c.expected);
        if (c.listed) {
            EXPECT_TRUE(list.Contains(Sq(c.listed)));
        }
        if (c.unlisted) {
            EXPECT_FALSE(list.Contains(Sq(c.unlisted)));
        }
        EXPECT_TRUE(SameBoardFields(before, *p.root));
        EXPECT_EQ(c.count(*p.root, nullptr), c.expected);
    }
}

TEST(CountWhiteOfficersWithUsefulMove, ListHoldsNoSquareTheKingMovedTo)
{
    TestPosition p("Ke1 Ra1 ke8 re7", {.halfMoves = 9});
    TSquareList64 list;
    CountWhiteOfficersWithUsefulMove(*p.root, &list);
    for (const char* square : {"d1", "d2", "f1", "f2"})
        EXPECT_FALSE(list.Contains(Sq(square))) << square;
}

struct MobilityCase {
    const char* name;
    const char* pieces;
    uint8_t least;
};

const MobilityCase kMobilityCases[] = {
    // Qg6 stalemates and Qg7 mates: neither brings the answer to 0.
    {"StalemateAndChecksIgnored", "kh8 Kf7 Qg5", 1},
    // White has no legal move at all: Black's officers plus 1.
    {"NoWhiteMove", "Ka1 kc2 qb3", 2},
    // Both black bishops are shut in behind blocked pawns: only the king moves, below the cap 3.
    {"FrozenOfficersDoNotMove", "Ke1 Pb6 Pg6 ke8 ba8 pb7 bh8 pg7", 1},
};

TEST(MinBlackMobilityAfterWhiteMove, CountsLeastMobility)
{
    for (const MobilityCase& c : kMobilityCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TChessboard before = *p.root;
        EXPECT_EQ(MinBlackMobilityAfterWhiteMove(*p.root), c.least);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
    }
}

}  // namespace
