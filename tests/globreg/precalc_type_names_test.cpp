/*
 * Steps through type names in order, checks which names are exempt, and rebuilds boards from
 * position indexes. NextPositionTypeName advances a string in place, so AllNames calls it until it
 * reports the end. The board tests encode a known position, decode it through the register, and
 * then check the squares together with the piece counts and officer square lists that must agree
 * with them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globreg/global_register.h"
#include "globreg/globreg_test_support.h"
#include "globreg/position_index.h"
#include "globreg/position_type.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

// Takes the name by value because each step rewrites it. The start name is the first element, and
// the loop relies on NextPositionTypeName returning false after the last one.
std::vector<std::string> AllNames(std::string name, bool pawns)
{
    std::vector<std::string> names{name};
    while (NextPositionTypeName(name, pawns))
        names.push_back(name);
    return names;
}

TEST(NextPositionTypeName, OneLetterRunsThroughWhitesPieces)
{
    EXPECT_EQ(AllNames("Q", false), (std::vector<std::string>{"Q", "R", "B", "N"}));
    EXPECT_EQ(AllNames("Q", true), (std::vector<std::string>{"Q", "R", "B", "N", "P"}));
}

TEST(NextPositionTypeName, LaterLettersFollowTheAdvancedOne)
{
    struct Case {
        const char* from;
        bool pawns;
        const char* to;  // null: no next name
    };
    // The last letter that can still advance does so, and the letters after it restart at its new
    // value. In QNn the n is at its end, so N moves on to q (P is skipped without pawns), giving
    // Qqq. The first letter stays one of White's, so Nn without pawns has no successor.
    const Case cases[] = {
        {"QQ", false, "QR"},
        {"Qn", false, "RR"},
        {"Qp", true, "RR"},
        {"QNn", false, "Qqq"},
        {"Nn", false, nullptr},
        {"Nn", true, "Np"},
        {"Pp", true, nullptr},
        {"QQQ", false, "QQR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::string name = c.from;
        EXPECT_EQ(NextPositionTypeName(name, c.pawns), c.to != nullptr);
        // When there is no next name, the string must be left unchanged.
        EXPECT_EQ(name, c.to ? c.to : c.from);
    }
}

TEST(NextPositionTypeName, TwoLettersWithoutPawnsAreTheNonDecreasingNames)
{
    // First letter Q, R, B or N; the second from the first's place to n: 8 + 7 + 6 + 5.
    const std::vector<std::string> names = AllNames("QQ", false);
    EXPECT_EQ(names.size(), 26u);
    EXPECT_EQ(names.back(), "Nn");
}

TEST(IsPositionTypeExempt, HoldsForTheFixedListOnly)
{
    struct Case {
        const char* name;
        bool exempt;
    };
    // The answer cannot be inferred from similar names: Bp is exempt but Np is not, NNq and NNr
    // are but NNb is not, and NNqq is not although it begins with NNq.
    const Case cases[] = {
        {"B", true},
        {"N", true},
        {"Q", false},
        {"R", false},
        {"P", false},
        {"NN", true},
        {"Bp", true},
        {"Bq", true},
        {"Np", false},
        {"QR", false},
        {"NNq", true},
        {"NNr", true},
        {"NNb", false},
        {"Bqp", true},
        {"Brp", true},
        {"Bbp", true},
        {"Nqr", true},
        {"Bnn", true},
        {"Npq", false},
        {"NBq", false},
        {"NNqq", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPositionTypeExempt(c.name), c.exempt) << c.name;
}

TEST(IndexToBoard, GivesThePositionWithCountsAndOfficerSquares)
{
    TGlobalRegister reg(KeyOfName("RBp"));
    const TChessboard original = BoardOf("Kb1 Rc4 Bf5 kg7 ph3");
    const uint64_t index = PositionIndexWithPawns(reg, original);
    ASSERT_NE(index, kNoPositionIndex);
    // The board starts with a queen and a knight that RBp lacks. A decode that merely added men
    // would leave them on d4 and d5 and in the counts checked below.
    TChessboard board = BoardOf("Ka1 Qd4 Nd5 kh8");
    ASSERT_TRUE(reg.IndexToBoardWithPawns(index, board));
    // The White king stands on the files a-d: the position as it is.
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ(board.squares[s], original.squares[s]) << SquareName(static_cast<Square>(s));
    EXPECT_EQ(board.whiteRookCount, 1);
    EXPECT_EQ(board.whiteBishopCount, 1);
    EXPECT_EQ(board.blackPawnCount, 1);
    EXPECT_EQ(board.whiteQueenCount, 0);
    EXPECT_EQ(board.whiteKnightCount, 0);
    EXPECT_EQ(board.whiteRookSquares[0], Sq("c4"));
    EXPECT_EQ(board.whiteBishopSquares[0], Sq("f5"));
    // One rook and one bishop fit their slots, so the square lists are complete; the three rooks
    // of the next test give 0.
    EXPECT_EQ(board.officerSquaresKept, 1);
    EXPECT_EQ(board.WhiteKingSquare(), Sq("b1"));
    EXPECT_EQ(board.BlackKingSquare(), Sq("g7"));
}

TEST(IndexToBoard, ThirdManOfAKindTakesTheSecondSlot)
{
    TGlobalRegister reg(KeyOfName("RRR"));
    const TChessboard original = BoardOf("Ka1 Rc4 Re6 Rh2 kg8");
    // Starting from a full copy, a rook count of 3 rather than 6 shows that the old men are
    // cleared before the new ones are placed.
    TChessboard board = original;
    ASSERT_TRUE(reg.IndexToBoardNoPawns(PositionIndexNoPawns(reg, original), board));
    EXPECT_EQ(board.whiteRookCount, 3);
    // The men go down from the last letter to the first: the first rook placed keeps slot 0,
    // the third overwrites slot 1.
    const Square placedFirst = board.whiteRookSquares[0];
    EXPECT_EQ(board.squares[placedFirst], WHITE_ROOK);
    EXPECT_EQ(board.squares[board.whiteRookSquares[1]], WHITE_ROOK);
    EXPECT_NE(board.whiteRookSquares[0], board.whiteRookSquares[1]);
    // Three rooks share two slots, so one square is missing from the list and only the squares
    // array still shows them all.
    EXPECT_EQ(board.officerSquaresKept, 0);
}

TEST(IndexToBoard, RefusesTouchingKings)
{
    TGlobalRegister reg(KeyOfName("Q"));
    TChessboard board = BoardOf("Ka1 Qd4 kh8");
    // Index 0: both kings on a1.
    EXPECT_FALSE(reg.IndexToBoardNoPawns(0, board));
    // b1 and c2 touch diagonally. Whatever the encoder returns for such a board, decoding it must
    // fail.
    const uint64_t touching = PositionIndexNoPawns(reg, BoardOf("Kb1 Qh5 kc2"));
    EXPECT_FALSE(reg.IndexToBoardNoPawns(touching, board));
}

}  // namespace
