/*
 * Tests answers that depend on who stands on a line: moves that pin a black figure to its king,
 * White's capturers of a square with their pin and x-ray marks, and questions of cover, defence
 * and support. Positions are set up from piece texts and played on where history matters. The pin
 * moves exist in a scanning and an officer-list form; the PinMoves helper compares the two
 * whenever the officer squares are kept, and a random run repeats that comparison on many boards.
 */
#include "board/attackers.h"
#include "board/pin_lines.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/reach.h"
#include "board/setup.h"
#include "support/random_positions.h"
#include "support/test_position.h"

namespace {

using Texts = std::vector<std::string>;

// A set-up root position; White to move.
// Both forms of the pin moves; they must agree whenever the kept officer squares are valid.
Texts PinMoves(TChessboard& board, const char* x)
{
    TMove scanned[kMaxMoves], kept[kMaxMoves];
    // Both forms take the file and rank of the figure. Comparing texts demands the same order from
    // them, not just the same moves.
    const uint8_t n = CollectWhitePinMoves(board, scanned, Sq(x) & 7, Sq(x) >> 3);
    if (board.officerSquaresKept) {
        const uint8_t m = CollectWhitePinMovesFromOfficerList(board, kept, Sq(x) & 7, Sq(x) >> 3);
        EXPECT_EQ(MoveTexts(kept, m), MoveTexts(scanned, n)) << "officer-list form";
    }
    return MoveTexts(scanned, n);
}

std::vector<std::string> Entries(const uint8_t* entries, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string t = SquareName(entries[i] & ReachSquareMask);
        if (entries[i] & ReachMarkPinned)
            t += "+64";
        if (entries[i] & ReachMarkXRay)
            t += "+128";
        out.push_back(t);
    }
    return out;
}

std::vector<std::string> Capturers(TChessboard& board, const char* target)
{
    uint8_t out[64];
    const uint8_t n = CollectWhiteCapturers(board, Sq(target) & 7, Sq(target) >> 3, out);
    return Entries(out, n);
}

}  // namespace

TEST(CollectWhitePinMoves, DiagonalLineAndItsBlockers)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* x;
        Texts moves;
    };
    // The line runs from the black king through the figure on x and on behind it; a white diagonal
    // piece landing there pins the figure. With a black knight on f4 the walk takes h6f4 and
    // stops, so h5h2 is missing although the queen reaches h2. On f8 a new queen (12) or bishop
    // (4) works along the diagonal, a rook or knight does not.
    const Case kCases[] = {
        // Beyond d6 the diagonal runs e5, f4, g3, h2: queen moves first on each square.
        {"QueenAndBishopOntoTheLine", {"Ka1", "Qh4", "Bh6", "kb8", "nd6"}, "d6", {"h4f4", "h6f4", "h4g3", "h4h2"}},
        {"BlackBishopCannotBePinnedOnADiagonal", {"Ka1", "Qh4", "Bh6", "kb8", "bd6"}, "d6", {}},
        {"NoWhiteDiagonalPiece", {"Ka1", "Rh6", "kb8", "nd6"}, "d6", {}},
        {"MenBetweenKingAndFigure", {"Ka1", "Bh6", "kb8", "pc7", "nd6"}, "d6", {}},
        // The walk stops at the black piece it would capture.
        {"WalkEndsAtABlackPiece", {"Ka1", "Bh6", "Qh5", "kb8", "nd6", "nf4"}, "d6", {"h5e5", "h6f4"}},
        {"PromotionOntoTheLine", {"Kh1", "Bh7", "ka3", "nc5", "Pf7"}, "c5", {"f7f8=12", "f7f8=4"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(PinMoves(p.Node(), c.x), c.moves);
    }
}

TEST(CollectWhitePinMoves, StraightLineAndItsBlockers)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* x;
        Texts moves;
    };
    // The walk goes outward from the figure, so d1d6 comes before g2g6. A black rook on the rank
    // is passed over because it can still move along that line. A pawn able to push would likewise
    // stay on its file, hence the knight on e4 as a blocker.
    const Case kCases[] = {
        {"RookOntoTheFile", {"Kh1", "Ra4", "ke8", "ne5"}, "e5", {"a4e4"}},
        {"BlackRookCannotBePinnedOnARank", {"Kh1", "Rh6", "ka6", "rc6"}, "c6", {}},
        {"RookOntoTheRank", {"Kh1", "Rd1", "Rg2", "ka6", "nc6"}, "c6", {"d1d6", "g2g6"}},
        // A black pawn on the king's file counts only when it is blocked and White could take it.
        {"PawnThatCanPush", {"Kh1", "Rh4", "ke8", "pe5", "Pd4"}, "e5", {}},
        {"PawnBlockedButNotCapturable", {"Kh1", "Rh4", "ke8", "pe5", "ne4"}, "e5", {}},
        {"PawnBlockedAndCapturable", {"Kh1", "Rh4", "ke8", "pe5", "ne4", "Pd4"}, "e5", {"h4e4"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(PinMoves(p.Node(), c.x), c.moves);
    }
}

TEST(CollectWhitePinMoves, UnmaskingMovesLeaveTheLine)
{
    // The white knight on e3 stands between the black knight and the rook on e1: every knight
    // move leaves the file.
    TestPosition knight({"Ka1", "Re1", "Ne3", "ke8", "ne5"}, {.derive = Derive::SetUp});
    EXPECT_EQ(PinMoves(knight.Node(), "e5"), (Texts{"e3d1", "e3d5", "e3c2", "e3c4", "e3f1", "e3f5", "e3g2", "e3g4"}));

    // The bishop on f4 first steps onto e5 itself; it masks the queen on h2, and its other moves
    // along the b8-h2 diagonal (e5 again, g3) are left out.
    TestPosition bishop({"Ka1", "Qh2", "Bf4", "kb8", "nd6"}, {.derive = Derive::SetUp});
    EXPECT_EQ(PinMoves(bishop.Node(), "d6"), (Texts{"f4e5", "f4g5", "f4h6", "f4e3", "f4d2", "f4c1"}));

    // Without a line piece behind it the white piece only ends the walk.
    TestPosition alone({"Ka1", "Bf4", "kb8", "nd6"}, {.derive = Derive::SetUp});
    // Nothing behind f4 could pin, so leaving the diagonal gains nothing; e5 is listed because the
    // bishop itself pins from there.
    EXPECT_EQ(PinMoves(alone.Node(), "d6"), (Texts{"f4e5"}));
}

TEST(CollectWhitePinMoves, CastlingBringsTheRookOntoTheLine)
{
    // Castling long puts the rook on d1, the black king's file, and takes the king across that
    // square. A bishop on h5 sees d1 through g4, f3 and e2, so it removes e1c1 but leaves a1d1.
    TestPosition p({"Ke1", "Ra1", "kd8", "nd5"}, {.derive = Derive::SetUp});
    EXPECT_EQ(PinMoves(p.Node(), "d5"), (Texts{"a1d1", "e1c1"}));

    // With d1 attacked there is no castling.
    TestPosition attacked({"Ke1", "Ra1", "kd8", "nd5", "bh5"}, {.derive = Derive::SetUp});
    EXPECT_EQ(PinMoves(attacked.Node(), "d5"), (Texts{"a1d1"}));

    // The king went away and came back: the right is gone.
    TestPosition line({"Ke1", "Ra1", "kd8", "nd5", "ph7"}, {.derive = Derive::SetUp});
    line.PlayByHand("e1", "f1");
    line.PlayByHand("h7", "h6");
    line.PlayByHand("f1", "e1");
    // The pieces stand as in the first position apart from the added h pawn, so the loss of the
    // right has to come from the moves played.
    TChessboard& back = line.PlayByHand("h6", "h5");
    EXPECT_EQ(PinMoves(back, "d5"), (Texts{"a1d1"}));
}

TEST(CollectWhitePinMoves, CastlingOnTheFirstRank)
{
    // Black king and pinned piece both on the first rank: the white king on e1 unmasks the h1
    // rook, and castling short is offered as well.
    TestPosition p({"Ke1", "Rh1", "ka1", "nb1"}, {.derive = Derive::SetUp});
    // On d1 or f1 the king would still block the rank, so neither step is listed. e1d2 is,
    // although the b1 knight covers d2: the king steps are not tested for legality here. Castling
    // brings the rook to f1, where it sees along the rank.
    EXPECT_EQ(PinMoves(p.Node(), "b1"), (Texts{"e1e2", "e1d2", "e1f2", "e1g1"}));
}

TEST(CollectWhitePinMoves, BothFormsAgreeOnRandomPositions)
{
    std::mt19937 rng(1701);
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        auto line = RandomLine(rng, true, 14);
        if (!line || !line->last->officerSquaresKept)
            continue;
        TChessboard& board = *line->last;
        for (int x = 0; x < 64; ++x) {
            if (x == board.BlackKingSquare())
                continue;
            TMove scanned[kMaxMoves], kept[kMaxMoves];
            const uint8_t n = CollectWhitePinMoves(board, scanned, x & 7, x >> 3);
            const uint8_t m = CollectWhitePinMovesFromOfficerList(board, kept, x & 7, x >> 3);
            ASSERT_EQ(MoveTexts(kept, m), MoveTexts(scanned, n)) << "position " << i << " square " << x;
            // Moves are counted, not positions, so agreement on empty lists alone does not reach
            // the floor.
            compared += n;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST(CollectWhiteCapturers, ListsPawnsKnightsDiagonalsThenLines)
{
    TestPosition p({"Kh1", "Pc4", "Bb3", "Pe4", "Nf4", "Qf7", "Bg8", "Bb7", "Rd1", "Ra5", "kh6"},
        {.derive = Derive::SetUp});
    // The x-ray mark means that the piece works through another white one: b3 through the c4 pawn,
    // g8 through the f7 queen. Such an entry directly follows the piece in front of it.
    EXPECT_EQ(Capturers(p.Node(), "d5"),
        (std::vector<std::string>{"c4", "b3+128", "e4", "f4", "f7", "g8+128", "b7", "d1", "a5"}));
    EXPECT_EQ(Capturers(p.Node(), "a8"), (std::vector<std::string>{"b7", "a5"}));
}

TEST(CollectWhiteCapturers, PinMarkOnlyWhenTheCaptureLeavesThePinLine)
{
    TestPosition pawn({"Ke1", "Pd2", "ba5", "kh8"}, {.derive = Derive::SetUp});
    // The a5 bishop pins d2 along b4 and c3. Landing on c3 stays on that diagonal and keeps the
    // king covered, while e3 opens it.
    EXPECT_EQ(Capturers(pawn.Node(), "c3"), (std::vector<std::string>{"d2"}));
    EXPECT_EQ(Capturers(pawn.Node(), "e3"), (std::vector<std::string>{"d2+64"}));

    TestPosition rook({"Ke1", "Re4", "re8", "kh8"}, {.derive = Derive::SetUp});
    EXPECT_EQ(Capturers(rook.Node(), "e6"), (std::vector<std::string>{"e4"}));
    EXPECT_EQ(Capturers(rook.Node(), "a4"), (std::vector<std::string>{"e4+64"}));
}

TEST(IsSquareCoveredByWhiteKnight, PinnedKnightsDoNotCover)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool covered;
    };
    // Standing in line with the king is not enough for a pin: a bishop on h7 is off the long
    // diagonal, so the b2 knight still covers d3. One free knight suffices even when another is
    // pinned.
    const Case kCases[] = {
        {"Free", {"Ka1", "Nb2", "ke8"}, true},
        {"PinnedOnTheDiagonal", {"Ka1", "Nb2", "bh8", "ke8"}, false},
        {"PinnedButAnotherKnightCovers", {"Ka1", "Nb2", "Nf2", "bh8", "ke8"}, true},
        {"AlignedWithNothingBehind", {"Ka1", "Nb2", "bh7", "ke8"}, true},
        {"NoKnight", {"Ka1", "Bb2", "ke8"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsSquareCoveredByWhiteKnight(p.Node(), 3, 2), c.covered);  // d3
    }
}

TEST(IsSquareDefendedByBlackChain, FollowsPawnsUpToAPiece)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool defended;
    };
    // Pawns alone do not count: d5 covers e4 and c6 covers d5, yet the answer is false until the
    // a8 bishop stands behind them on the same diagonal. The king on f5 touches e4 and is not
    // counted either, while the f6 knight is enough by itself.
    const Case kCases[] = {
        {"ChainEndsInABishop", {"Ka1", "pd5", "pc6", "ba8", "kh8"}, true},
        {"ChainWithoutAPiece", {"Ka1", "pd5", "pc6", "kh8"}, false},
        {"KingOnly", {"Ka1", "kf5"}, false},
        {"Knight", {"Ka1", "nf6", "kh8"}, true},
        {"Nothing", {"Ka1", "kh8"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(IsSquareDefendedByBlackChain(p.Node(), 4, 3), c.defended);  // e4
    }
}

TEST(EvaluateWhiteAttackOnSquare, JudgesTheCheapestCapturerAgainstTheDefenders)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* reference;
        uint8_t answer;
        uint8_t single;
        std::vector<std::string> listed;
    };
    // The answer is 0 for a pawn capture even against a defender, and for the rook when e5 is
    // undefended or its one defender stands on the reference square. So the e8 rook is disregarded
    // with reference e8 but counts with a8. A second defender on f7 turns the answer to 1 again.
    const Case kCases[] = {
        {"NoAttacker", {"Ka1", "kh8"}, "a8", 1, 9, {}},
        {"PawnCapturer", {"Ka1", "Pd4", "Re1", "re8", "kh8"}, "a8", 0, 0, {"d4"}},
        {"UndefendedForTheRook", {"Ka1", "Re1", "kh8"}, "a8", 0, 1, {"e1"}},
        {"OneDefenderOnTheReference", {"Ka1", "Re1", "re8", "kh8"}, "e8", 0, 1, {}},
        {"OneDefenderElsewhere", {"Ka1", "Re1", "re8", "kh8"}, "a8", 1, 1, {}},
        {"TwoDefenders", {"Ka1", "Re1", "Bh2", "re8", "nf7", "kh8"}, "e8", 1, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        TSquareList list;
        // The 9 survives in NoAttacker, which shows that the output is left unwritten when nothing
        // attacks; callers must set it beforehand.
        uint8_t single = 9;
        EXPECT_EQ(EvaluateWhiteAttackOnSquare(p.Node(), 4, 4, Sq(c.reference) & 7, Sq(c.reference) >> 3, single, list),
            c.answer);  // e5
        EXPECT_EQ(single, c.single);
        std::vector<std::string> listed;
        for (int i = 0; i < list.count; ++i)
            listed.push_back(SquareName(list.squares[i]));
        EXPECT_EQ(listed, c.listed);
    }
}

TEST(ScanLinesForWhiteSupport, FindsSupportOnTheRankAndFile)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* reference;
        bool anyOfficer;
        bool support;
    };
    // The walks leave a1 along the rank and the file. With the knight on c1 and the pawn on a3
    // they pass b1 and a2, which both touch b2, so that reference gives false. With h8 as
    // reference b1 counts, since no black man attacks it; a2 is covered by the c1 knight.
    const Case kCases[] = {
        // Black men right beside a1 end both walks at once.
        {"BothWalksBlocked", {"Kh1", "nb1", "pa2", "kh8"}, "h8", false, false},
        // Empty squares next to the reference square are passed over.
        {"EmptySquaresNearReference", {"Kh1", "nc1", "pa3", "kh8"}, "b2", false, false},
        {"UnattackedSquareOnTheRank", {"Kh1", "nc1", "pa3", "kh8"}, "h8", false, true},
        {"RookOnTheFile", {"Kh1", "Ra2", "nb1", "kh8"}, "h8", false, true},
        {"BishopCountsOnlyWithTheFlag", {"Kh1", "Bb1", "pa2", "ra8", "kh8"}, "h8", true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        TSquareList list;
        EXPECT_EQ(ScanLinesForWhiteSupport(p.Node(), 0, 0, Sq(c.reference) & 7, Sq(c.reference) >> 3, c.anyOfficer,
                      list),
            c.support);
    }
}
