#include "heuristics/position/promotion_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/notation.h"
#include "support/test_position.h"

TEST(GivesPromotionOrDiscoveredCheck, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* from;
        const char* to;
        uint8_t kind;
        bool expected;
    };
    const Case cases[] = {
        {"KnightJumpFromTheKing", "Ka1 Pe7 kg7", "e7", "e8", KIND_KNIGHT, true},
        {"KnightNotAJump", "Ka1 Pe7 kh8", "e7", "e8", KIND_KNIGHT, false},
        {"QueenAlongTheRank", "Ka1 Pe7 kh8", "e7", "e8", KIND_QUEEN, true},
        {"QueenBlockedOnTheRank", "Ka1 Pe7 kh8 bf8", "e7", "e8", KIND_QUEEN, false},
        {"RookOffItsLines", "Ka1 Pe7 kg6", "e7", "e8", KIND_ROOK, false},
        {"BishopOnTheDiagonal", "Ka1 Pe7 kg6", "e7", "e8", KIND_BISHOP, true},
        {"TheLiftedPawnOpensTheDiagonal", "Ka1 Pe7 kf6 rd8", "e7", "d8", KIND_QUEEN, true},
        {"DiscoveredByTheRook", "Ka1 Ra5 Nc5 kh5", "c5", "e6", 0, true},
        {"DiscoveryBlockedBeyond", "Ka1 Ra5 Nc5 kh5 pf5", "c5", "e6", 0, false},
        {"NoLinePieceBehind", "Ka1 Ba5 Nc5 kh5", "c5", "e6", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        EXPECT_EQ(GivesPromotionOrDiscoveredCheck(*p.root, MakeMove(Sq(c.from), Sq(c.to), c.kind)), c.expected);
        EXPECT_EQ(std::memcmp(before.squares, p.root->squares, 64), 0);
    }
}

namespace {

// The listed answers as "e2e4:code", in list order.
std::vector<std::string> AnswerTexts(const TMove* moves, uint8_t n)
{
    std::vector<std::string> texts = MoveTexts(moves, n);
    for (uint8_t i = 0; i < n; ++i)
        texts[i].append(":").append(std::to_string(moves[i].score));
    return texts;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace

TEST(ListWhiteAnswersToBlackPromotion, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;  // White to move
        const char* pawn;
        const char* target;
        std::vector<std::string> answers;  // "move:code", any order
    };
    const Case cases[] = {
        // The rook on d8 holds d2 and d3: neither king step is listed; e2 covers d1.
        {"KingStepsOntoAttackedSquaresLeftOut", "Ke3 kh8 pd2 rd8", "d2", "d1", {"e3e2:0"}},
        // The rook keeps d1 along the first rank or lands on it; Ra6 and Nf7 only check.
        {"AttackLandAndCheck", "Ka8 Ra1 Ng5 kh6 pd2", "d2", "d1",
            {"a1b1:0", "a1c1:0", "a1d1:0", "a1e1:0", "a1f1:0", "a1g1:0", "a1h1:0", "a1a6:2", "g5f7:2"}},
        // A lone rook: on the d-file it holds d1 once the pawn has gone, but next to the black
        // king, which White does not cover, the answer is weak; Re8 checks.
        {"LoneRookNextToTheKingIsWeak", "Ka8 Rd8 ke3 pd2", "d2", "d1",
            {"d8d7:0", "d8d6:0", "d8d5:0", "d8d4:1", "d8d3:1", "d8d2:1", "d8e8:2"}},
        // With two rooks White is strong enough: the same moves stay full answers.
        {"TwoRooksAreNotExamined", "Ka8 Rd8 Rb7 ke3 pd2", "d2", "d1",
            {"d8d7:0", "d8d6:0", "d8d5:0", "d8d4:0", "d8d3:0", "d8d2:0", "d8e8:2", "b7b1:0", "b7d7:0", "b7b3:2",
                "b7e7:2"}},
        // In check from a1: the king takes the pawn or steps beside d1, the rook takes the
        // checker and then holds d1.
        {"InCheck", "Kc3 Ra8 kh6 pd2 ba1", "d2", "d1", {"c3d2:0", "c3c2:0", "a8a1:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        TMove moves[kMaxMoves];
        const Square pawn = Sq(c.pawn), target = Sq(c.target);
        const uint8_t n = ListWhiteAnswersToBlackPromotion(*p.root, FileOf(pawn), RankOf(pawn), FileOf(target),
            RankOf(target), moves);
        EXPECT_EQ(Sorted(AnswerTexts(moves, n)), Sorted(c.answers));
        for (uint8_t i = 1; i < n; ++i)
            EXPECT_LE(moves[i - 1].score, moves[i].score);
        EXPECT_EQ(std::memcmp(before.squares, p.root->squares, 64), 0);
    }
}

TEST(ClassifyWhiteMoveLegality, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        int expected;
    };
    const Case cases[] = {
        {"KingOntoAttackedSquare", "Ke1 kh8 rd8", "e1d1", 0},
        {"KingOntoFreeSquare", "Ke1 kh8 rd8", "e1e2", 1},
        {"Castling", "Ke1 Rh1 kh8", "e1g1", -1},
        {"EnPassant", "Ke1 Pe5 kh8 pd5", "e5d6", -1},
        {"PinnedKnight", "Ke1 Ne2 kh8 re8", "e2c3", 0},
        {"PinnedRookAlongThePin", "Ke1 Re2 kh8 re8", "e2e5", 1},
        {"PawnCapture", "Ke1 Pe5 kh8 pd6", "e5d6", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        EXPECT_EQ(ClassifyWhiteMoveLegality(*p.root, MoveFromText(c.move)), c.expected);
    }
}

TEST(IsWhiteAnswerWeak, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* move;
        bool expected;
    };
    const Case cases[] = {
        {"NobodyTakes", "Ka1 Rb1 kh8", "b1b5", false},
        {"RookTakes", "Ka1 Rb1 kh8 rb8", "b1b5", true},
        // Taken on c7, but the knight uncovers the rook's check.
        {"UncoversCheck", "Ka1 Ra8 Ne8 kh8 rc1", "e8c7", false},
        {"NextToTheKingCovered", "Kf6 Ra7 kh8", "a7g7", false},
        {"NextToTheKingUncovered", "Ka1 Ra7 kh8", "a7g7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces);
        const TChessboard before = *p.root;
        EXPECT_EQ(IsWhiteAnswerWeak(*p.root, MoveFromText(c.move)), c.expected);
        EXPECT_EQ(std::memcmp(before.squares, p.root->squares, 64), 0);
    }
}
