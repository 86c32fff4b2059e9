/*
 * Checks the attacker scans of both colours on small positions given as piece names. RunFindCases
 * passes each row to the white or the black finder and compares the returned code and the file and
 * rank pairs, while the ListWhiteAttackers test compares one-byte entries with their pin and
 * battery marks. The results are turned into square names before the comparison, so an expected
 * list fixes the order as well as the contents.
 */
#include "board/attackers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_position.h"

namespace {

using Pieces = std::initializer_list<std::string_view>;

// A null name stands for no attacker, so a row without a single attacker can leave its code null.
uint8_t Code(const char* square) { return square ? Sq(square) : kNoCheck; }

// Pairs as square names, in list order.
std::vector<std::string> PairNames(const TFileRank* pairs, uint64_t count)
{
    std::vector<std::string> names;
    for (uint64_t i = 0; i < count; ++i)
        names.push_back(SquareName(MakeSquare(pairs[i].file, pairs[i].rank)));
    return names;
}

// List entries as square names with "+64" / "+128" / "+192" for the marks.
std::vector<std::string> EntryNames(const uint8_t* entries, uint8_t count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Square and marks share one byte, so the marks are masked off before the square is named.
        // A d1 entry with both marks is 3 + 192 = 195 and reads back as d1+192.
        std::string n = SquareName(static_cast<Square>(entries[i] & ReachSquareMask));
        if (const int marks = entries[i] & (ReachMarkPinned | ReachMarkXRay))
            n.append("+").append(std::to_string(marks));
        names.push_back(n);
    }
    return names;
}

// When doubleCheck is set, code is not looked at. The king never appears in pairs: alone next to
// the target it gives its own square as code and an empty list, and together with a rook it makes
// a double while just the rook is listed.
struct FindCase {
    const char* name;
    Pieces pieces;
    const char* target;
    const char* code;  // the single attacker's square; null for none
    bool doubleCheck;
    std::vector<std::string> pairs;
};

void RunFindCases(const std::vector<FindCase>& cases, bool white)
{
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces, {.derive = Derive::None});
        TFileRank pairs[16];
        // The finder appends at pairs[count], so the count has to start at zero for each row.
        uint64_t count = 0;
        const Square t = Sq(c.target);
        const uint8_t code = white ? FindWhiteAttackers(board, FileOf(t), RankOf(t), pairs, count)
                                   : FindBlackAttackers(board, FileOf(t), RankOf(t), pairs, count);
        EXPECT_EQ(code, c.doubleCheck ? kDoubleCheck : Code(c.code));
        EXPECT_EQ(PairNames(pairs, count), c.pairs);
    }
}

}  // namespace

// The expected lists fix the scan order: pawns, knights, diagonals, then files and ranks. A ray
// ends at its first piece, so with queen e2 in front of rook e1 just e2 is listed for e5 and the
// code stays a single square.
TEST(FindWhiteAttackers, CodesAndPairsInScanOrder)
{
    RunFindCases(
        {
            {"NoAttacker", {"Ka1", "Rb2"}, "e5", nullptr, false, {}},
            {"OnlyKing", {"Ke4"}, "e5", "e4", false, {}},
            {"KingAndRookIsDouble", {"Ke4", "Ra5"}, "e5", nullptr, true, {"a5"}},
            {"RookHiddenBehindQueen", {"Ka1", "Re1", "Qe2"}, "e5", "e2", false, {"e2"}},
            {"PawnsLeftThenRight", {"Ka1", "Pd4", "Pf4"}, "e5", nullptr, true, {"d4", "f4"}},
            {"PawnOnTheSecondRankReachesRankThree", {"Ka8", "Pb2"}, "a3", "b2", false, {"b2"}},
            {"PawnDoesNotAttackBackwards", {"Ka8", "Pd6"}, "e5", nullptr, false, {}},
            {"KnightsInOffsetOrder", {"Ka1", "Nf7", "Nc4"}, "e5", nullptr, true, {"c4", "f7"}},
            {"DiagonalsThenLines", {"Ka1", "Rh5", "Re8", "Bb8", "Bg3", "Qh8", "Qb2"}, "e5", nullptr, true,
                {"h8", "g3", "b8", "b2", "e8", "h5"}},
            {"BlockedRayListsNothing", {"Ka1", "Bh8", "ng7"}, "e5", nullptr, false, {}},
            {"BlackPieceIsNoAttacker", {"Ka1", "qh8"}, "e5", nullptr, false, {}},
            {"PawnBeforeKnightBeforeLine", {"Ka1", "Rh5", "Nc6", "Pd4"}, "e5", nullptr, true, {"d4", "c6", "h5"}},
        },
        true);
}

// Black pawns capture downwards, so the attackers of e4 stand on d5 and f5, and a pawn on d3 does
// not count.
TEST(FindBlackAttackers, MirrorsWhiteWithPawnsAbove)
{
    RunFindCases(
        {
            {"OnlyKing", {"kd5"}, "e4", "d5", false, {}},
            {"PawnsAbove", {"kh8", "pd5", "pf5"}, "e4", nullptr, true, {"d5", "f5"}},
            {"PawnBelowDoesNotAttack", {"kh8", "pd3"}, "e4", nullptr, false, {}},
            {"PawnOnTheSeventhRank", {"ka1", "pd7"}, "e6", "d7", false, {"d7"}},
            {"QueenOnBothKindsOfLine", {"ka8", "qb1", "qe1"}, "e4", nullptr, true, {"b1", "e1"}},
            {"KnightAndRook", {"ka8", "nf6", "re8"}, "e4", nullptr, true, {"f6", "e8"}},
        },
        false);
}

TEST(FindBlackAttackers, DoesNotSeeTheFixedPawn)
{
    TChessboard board = BoardOf({"kh8"}, {.derive = Derive::None});
    // An ordinary black pawn on d5 would attack e4. The fixed pawn has its own piece code, which
    // this scan does not match.
    board.squares[Sq("d5")] = BLACK_PAWN_FIXED;
    TFileRank pairs[16];
    uint64_t count = 0;
    EXPECT_EQ(FindBlackAttackers(board, 4, 3, pairs, count), kNoCheck);
    EXPECT_EQ(count, 0u);
}

TEST(FindBlackAttackers, WithoutArrayLeavesCountAndGivesCode)
{
    const TChessboard board = BoardOf({"kh8", "re1", "pd5"}, {.derive = Derive::None});
    // The 7 is an arbitrary start value. With a null array it must come back unchanged, and a
    // double check is still recognised.
    uint64_t count = 7;
    EXPECT_EQ(FindBlackAttackers(board, 4, 2, nullptr, count), Sq("e1"));  // e3
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(FindBlackAttackers(board, 2, 3, nullptr, count), Sq("d5"));      // c4
    EXPECT_EQ(FindBlackAttackers(board, 4, 3, nullptr, count), kDoubleCheck);  // e4: pawn and rook
    EXPECT_EQ(count, 7u);
}

TEST(FindWhiteAttackers, AppendsAfterTheCallersEntries)
{
    const TChessboard board = BoardOf({"Ka1", "Rh5", "Bb8"}, {.derive = Derive::None});
    // Slot 0 holds a1, the pair 0, 0, as an entry of the caller. With count at 1 the scan must
    // write from slot 1 on and keep it.
    TFileRank pairs[16] = {{0, 0}};
    uint64_t count = 1;
    FindWhiteAttackers(board, 4, 4, pairs, count);
    EXPECT_EQ(PairNames(pairs, count), (std::vector<std::string>{"a1", "b8", "h5"}));
}

// A pin is marked only if the capture would leave the pin line: rook d4, pinned on the d file,
// takes on d8 unmarked but on a4 with +64. In PinnedBehindFront rook d1 stands behind queen d2 and
// is pinned along the first rank, so it gets 128 + 64 = 192.
TEST(ListWhiteAttackers, MarksPinsAndBatteries)
{
    struct Case {
        const char* name;
        Pieces pieces;
        // Chooses whether the board keeps its list of officer squares. With the list, knights come
        // in the order they were put down, f7 before c4; without it they come by ascending square,
        // c4 before f7.
        bool keep;
        const char* target;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"KingFirstUnmarked", {"Kd4", "Rh5"}, true, "e5", {"d4", "h5"}},
        {"RookBehindQueen", {"Ka1", "Re1", "Qe2"}, true, "e5", {"e2", "e1+128"}},
        {"BishopBehindPawn", {"Kh1", "Pb2", "Ba1"}, true, "c3", {"b2", "a1+128"}},
        {"BishopBehindRightPawn", {"Ka8", "Pd2", "Qe1"}, true, "c3", {"d2", "e1+128"}},
        {"PawnBatteryStopsAtOtherPiece", {"Kh1", "Pc4", "Nb3", "Ba2"}, true, "d5", {"c4"}},
        {"PinnedKnightKept", {"Ke1", "Ne4", "re8"}, true, "d6", {"e4+64"}},
        {"PinnedKnightScanned", {"Ke1", "Ne4", "re8"}, false, "d6", {"e4+64"}},
        {"RookCapturesAlongThePin", {"Kd1", "Rd4", "rd8"}, true, "d8", {"d4"}},
        {"RookCapturesAcrossThePin", {"Kd1", "Rd4", "rd8"}, true, "a4", {"d4+64"}},
        {"PinnedPawn", {"Kg1", "Pf2", "bb6"}, true, "g3", {"f2+64"}},
        {"PawnCapturesAlongThePin", {"Kg1", "Pf2", "bd4"}, true, "e3", {"f2"}},
        {"PinnedFrontPiece", {"Ka5", "Rd5", "Qd2", "rh5"}, true, "d8", {"d5+64", "d2+128"}},
        {"PinnedBehindFront", {"Kb1", "Rd1", "Qd2", "rh1"}, true, "d5", {"d2", "d1+192"}},
        {"ThreeRooksScanned", {"Ka8", "Rh1", "Rh2", "Rh3"}, false, "h6", {"h3", "h2+128", "h1+128"}},
        {"KnightsByAscendingSquare", {"Ka8", "Nf7", "Nc4"}, false, "e5", {"c4", "f7"}},
        {"KnightsInKeptOrder", {"Ka8", "Nf7", "Nc4"}, true, "e5", {"f7", "c4"}},
        {"BlackPiecesEndTheRay", {"Ka8", "Rh1", "ph3", "Qh2"}, true, "h6", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces, {.derive = Derive::None, .keepOfficers = c.keep});
        uint8_t entries[16];
        const Square t = Sq(c.target);
        const uint8_t n = ListWhiteAttackers(board, FileOf(t), RankOf(t), entries);
        EXPECT_EQ(EntryNames(entries, n), c.entries);
    }
}
