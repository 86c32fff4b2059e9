/*
 * Checks two ways of collecting White's moves to one square: captures of the black piece standing
 * there, and the legal moves onto it, castling aside. The captures come from a board scan or from
 * the kept officer squares, and both forms run on the same boards. Hand-made positions fix the
 * exact order through move texts. Random positions compare order-free sets instead, against attack
 * patterns for the captures and against generated and filtered moves for the rest.
 */
#include "board/moves_onto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "board/attacks.h"
#include "board/legal_filters.h"
#include "board/movegen.h"
#include "support/board_compare.h"
#include "support/random_board.h"
#include "support/test_position.h"

namespace {

using Texts = std::vector<std::string>;

// The texts keep the order in which the moves were written, so comparing two results checks order
// as well as content.
Texts Captures(const TChessboard& b, const char* target, bool officerList)
{
    TMove moves[kMaxMoves];
    const uint8_t n = officerList ? CollectWhiteCapturesOnFromOfficerList(b, moves, Sq(target))
                                  : CollectWhiteCapturesOn(b, moves, Sq(target));
    return MoveTexts(moves, n);
}

Texts Onto(TChessboard& b, const char* square)
{
    TMove moves[kMaxMoves];
    const TChessboard before = b;
    const uint8_t n = CollectWhiteMovesOnto(b, Sq(square), moves);
    EXPECT_TRUE(SameBoardFields(b, before));
    return MoveTexts(moves, n);
}

using MoveKey = std::tuple<int, int, int>;

std::set<MoveKey> Keys(const TMove* moves, int n)
{
    std::set<MoveKey> keys;
    for (int i = 0; i < n; ++i)
        keys.insert({moves[i].from, moves[i].to, moves[i].Promotion()});
    return keys;
}

}  // namespace

TEST(CollectWhiteCapturesOn, PromotionCapturesComeQueenKnightRookBishop)
{
    // The codes run 12, 16, 8, 4 here, while CollectWhiteMovesOnto gives 12, 8, 4, 16, so callers
    // cannot rely on one promotion order for both collectors.
    const TChessboard b = BoardOf({"Ke1", "ke8", "Pb7", "ra8"});
    const Texts expected = {"b7a8=12", "b7a8=16", "b7a8=8", "b7a8=4"};
    EXPECT_EQ(Captures(b, "a8", false), expected);
    EXPECT_EQ(Captures(b, "a8", true), expected);
}

TEST(CollectWhiteCapturesOn, EnPassantOnlyRightAfterTheDoubleStep)
{
    // The target names the pawn to be taken, e5, yet the moves end on e6, the square it passed
    // over. Code that filters the result by the target square would lose them.
    TestPosition line({"Ke1", "ke8", "Pd5", "Pf5", "pe7"}, {.derive = Derive::None});
    line.PlayByHand("e7", "e5");
    EXPECT_EQ(Captures(*line.last, "e5", false), (Texts{"d5e6", "f5e6"}));
    EXPECT_EQ(Captures(*line.last, "e5", true), (Texts{"d5e6", "f5e6"}));

    // The pieces end up on the same squares as in the first line, so the en passant right comes
    // from the last move, not from the placement.
    TestPosition single({"Ke1", "ke8", "Pd5", "Pf5", "pe6"}, {.derive = Derive::None});
    single.PlayByHand("e6", "e5");
    EXPECT_TRUE(Captures(*single.last, "e5", false).empty());
    EXPECT_TRUE(Captures(*single.last, "e5", true).empty());
}

TEST(CollectWhiteCapturesOn, EachFormInItsOrder)
{
    // Both forms begin with pawns and knight and end with the king. Between them the scan goes by
    // line: the a8 diagonal, then a5, d8 and d1 on rank and file, so the queen comes after the
    // rooks. The officer list goes by kind: queen, rooks, bishop.
    const TChessboard b = BoardOf({"Ke6", "kh8", "Pc4", "Pe4", "Nb6", "Qd1", "Ra5", "Rd8", "Ba8", "pd5"});
    EXPECT_EQ(Captures(b, "d5", false), (Texts{"c4d5", "e4d5", "b6d5", "a8d5", "a5d5", "d8d5", "d1d5", "e6d5"}));
    EXPECT_EQ(Captures(b, "d5", true), (Texts{"c4d5", "e4d5", "b6d5", "d1d5", "a5d5", "d8d5", "a8d5", "e6d5"}));
}

TEST(CollectWhiteCapturesOn, WalksEndAtTheFirstPiece)
{
    // The rook stands behind the queen: only the queen takes.
    const TChessboard b = BoardOf({"Kh1", "kh8", "Qe4", "Re1", "re8"});
    EXPECT_EQ(Captures(b, "e8", false), (Texts{"e4e8"}));
    EXPECT_EQ(Captures(b, "e8", true), (Texts{"e4e8"}));
}

TEST(CollectWhiteCapturesOn, KingLastEvenOnADefendedSquare)
{
    // The c6 pawn covers d5, so d4d5 would be illegal and is still listed: these captures are not
    // tested for legality.
    const TChessboard b = BoardOf({"Kd4", "kh8", "Nf4", "pd5", "pc6"});
    EXPECT_EQ(Captures(b, "d5", false), (Texts{"f4d5", "d4d5"}));
}

// Both forms give the same moves, and exactly the white pieces whose capture pattern covers the
// square (plus en passant), on random positions with kept officer squares.
TEST(CollectWhiteCapturesOn, MatchesTheCapturePatterns)
{
    std::mt19937 rng(2103);
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        auto line = RandomLine(rng, true, 14);
        if (!line || !line->last->officerSquaresKept)
            continue;
        const TChessboard& b = *line->last;
        for (int t = 0; t < 64; ++t) {
            if (!IsBlackPiece(b.squares[t]))
                continue;
            TMove scan[kMaxMoves], kept[kMaxMoves];
            const uint8_t n = CollectWhiteCapturesOn(b, scan, static_cast<Square>(t));
            const uint8_t m = CollectWhiteCapturesOnFromOfficerList(b, kept, static_cast<Square>(t));
            ASSERT_EQ(Keys(scan, n), Keys(kept, m)) << "target " << t;
            std::set<int> from, expected;
            // En passant moves end one rank beyond the target and drop out here, because the
            // expected set is built from attacks on the target itself. Four promotions from one
            // square collapse into one origin.
            for (int k = 0; k < n; ++k)
                if (scan[k].to == t)
                    from.insert(scan[k].from);
            // The attacked square is the second argument and the attacker's own square the third;
            // swapped, pawns would be judged in the wrong direction.
            for (int s = 0; s < 64; ++s)
                if (IsWhitePiece(b.squares[s]) &&
                    DoesPieceAttackSquare(b, static_cast<Square>(t), static_cast<Square>(s)))
                    expected.insert(s);
            ASSERT_EQ(from, expected) << "target " << t;
            ++compared;
        }
    }
    // Without this floor the test would pass even if the loop skipped each random line.
    EXPECT_GT(compared, 200);
}

TEST(CollectWhiteMovesOnto, Cases)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        const char* square;
        Texts expected;
        bool keep = true;
    };
    // Officers come before pawns here, while the capture collectors begin with pawns. In check a
    // move must also answer the check: with the rook on e8, the d4 rook and the c3 knight both
    // reach d1, yet the list holds just e1d1. In DoubleCheck even the h5 queen, which could take
    // the f3 knight, is left out.
    const Case cases[] = {
        {"KingLastWhenNotInCheck", {"Kc3", "kh8", "Nf3", "Bf2", "Ra4", "Pd3"}, "d4",
            {"f3d4", "f2d4", "a4d4", "d3d4", "c3d4"}},
        {"PawnPushesAndKing", {"Kc3", "kh8", "Pd3"}, "d4", {"d3d4", "c3d4"}},
        {"DoublePush", {"Kh1", "kh8", "Pd2"}, "d4", {"d2d4"}},
        {"NoPawnMovesOntoTheSecondRank", {"Kh1", "kh8", "Pd1"}, "d2", {}},
        {"PromotionByPush", {"Kh1", "kh8", "Pd7"}, "d8", {"d7d8=12", "d7d8=8", "d7d8=4", "d7d8=16"}},
        {"PromotionByCapture", {"Kh1", "kh8", "Pc7", "Pe7", "rd8"}, "d8",
            {"c7d8=12", "c7d8=8", "c7d8=4", "c7d8=16", "e7d8=12", "e7d8=8", "e7d8=4", "e7d8=16"}},
        {"PawnCapturesNeedABlackPiece", {"Kh1", "kh8", "Pc3"}, "d4", {}},
        // The king does not step onto a square Black covers.
        {"KingAvoidsCoveredSquare", {"Kc3", "kh8", "rd8"}, "d4", {}},
        // The queen on d2 is pinned by the bishop on a5; with kept squares the bishop and rook
        // still come, without them the scan ends at the queen.
        {"PinnedQueenKept", {"Ke1", "kh8", "Qd2", "ba5", "Bf2", "Rd1"}, "d4", {"f2d4"}},
        {"PinnedQueenScanned", {"Ke1", "kh8", "Qd2", "ba5", "Bf2", "Rd1"}, "d4", {"f2d4"}, false},
        {"PinnedKnight", {"Ke1", "kh8", "Nd2", "ba5"}, "c4", {}},
        // In check from the rook on e8: only captures of the rook, blocks of the file, the king.
        {"CheckBlock", {"Ke1", "kh8", "re8", "Rd4", "Nc3"}, "e4", {"c3e4", "d4e4"}},
        {"CheckNotOnTheLine", {"Ke1", "kh8", "re8", "Rd4", "Nc3"}, "d5", {}},
        {"CheckKingStep", {"Ke1", "kh8", "re8", "Rd4", "Nc3"}, "d1", {"e1d1"}},
        {"CheckCaptureChecker", {"Ke1", "kh8", "re8", "Rd8"}, "e8", {"d8e8"}},
        // A knight check has no square between: only its capture or the king.
        {"KnightCheck", {"Ke1", "kh8", "nf3", "Rf5", "Rd2"}, "f3", {"f5f3"}},
        {"KnightCheckBlockIgnored", {"Ke1", "kh8", "nf3", "Rd2"}, "e2", {"e1e2"}},
        // Double check: the king alone.
        {"DoubleCheck", {"Ke1", "kh8", "re8", "nf3", "Rd2", "Qh5"}, "f3", {}},
        {"DoubleCheckKing", {"Ke1", "kh8", "re8", "nd3", "Rd2"}, "f1", {"e1f1"}},
        {"WhitePieceOnTheSquare", {"Ke1", "kh8", "Nd2", "Rd8"}, "d2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChessboard b = BoardOf(c.pieces, {.keepOfficers = c.keep});
        EXPECT_EQ(Onto(b, c.square), c.expected);
    }
}

TEST(CollectWhiteMovesOnto, EnPassantJudgedWithTheCapturedPawnLifted)
{
    TestPosition line({"Ke1", "kh8", "Pd5", "pe7"}, {.derive = Derive::None});
    line.PlayByHand("e7", "e5");
    EXPECT_EQ(Onto(*line.last, "e6"), (Texts{"d5e6"}));

    // King, both pawns and a black rook on the fifth rank: the capture would expose the king.
    TestPosition exposed({"Ka5", "kh8", "Pd5", "pe7", "rh5"}, {.derive = Derive::None});
    // d5e6 would clear two pawns from the fifth rank at once, leaving nothing between h5 and a5. A
    // pin test that lifts just the d5 pawn would still see e5 as a blocker and let the move
    // through.
    exposed.PlayByHand("e7", "e5");
    EXPECT_TRUE(Onto(*exposed.last, "e6").empty());

    // Only right after the double step.
    TestPosition late({"Ke1", "kh8", "Pd5", "pe6"}, {.derive = Derive::None});
    late.PlayByHand("e6", "e5");
    EXPECT_TRUE(Onto(*late.last, "e6").empty());
}

// Apart from en passant and castling, the moves onto a square are exactly the legal white moves
// that end there, on random positions.
TEST(CollectWhiteMovesOnto, MatchesTheLegalMoves)
{
    std::mt19937 rng(2113);
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        TChessboard b = RandomBoard(rng, 14);
        TMove all[kMaxMoves * 2];
        int total = 0;
        for (int s = 0; s < 64; ++s)
            if (IsWhitePiece(b.squares[s]))
                total += GenerateWhitePieceMoves(b, static_cast<Square>(s), all + total);
        // The legal moves end up at the front of the array. The total is narrowed to uint8_t, so
        // one board must not yield more than 255 moves.
        const uint8_t legal = FilterLegalWhiteMoves(b, all, static_cast<uint8_t>(total));
        for (int t = 0; t < 64; ++t) {
            if (IsWhitePiece(b.squares[t]))
                continue;
            std::set<MoveKey> expected;
            for (int k = 0; k < legal; ++k) {
                const TMove& m = all[k];
                // A king move of two files, such as e1 to g1, is castling. It is taken out of the
                // expected moves but not out of the collected ones, so the collector must not
                // return it.
                const bool castling = b.squares[m.from] == WHITE_KING && std::abs(FileOf(m.from) - FileOf(m.to)) == 2;
                const bool enPassant =
                    b.squares[m.from] == WHITE_PAWN && FileOf(m.from) != FileOf(m.to) && !b.squares[m.to];
                if (m.to == t && !castling && !enPassant)
                    expected.insert({m.from, m.to, m.Promotion()});
            }
            TMove onto[kMaxMoves];
            const uint8_t n = CollectWhiteMovesOnto(b, static_cast<Square>(t), onto);
            std::set<MoveKey> got;
            for (int k = 0; k < n; ++k)
                if (!(b.squares[onto[k].from] == WHITE_PAWN && FileOf(onto[k].from) != t % 8 && !b.squares[t]))
                    got.insert({onto[k].from, onto[k].to, onto[k].Promotion()});
            ASSERT_EQ(got, expected) << "square " << t << " in board " << i;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10000);
}
