#include "board/single_queen_preparation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/setup.h"
#include "support/test_position.h"

namespace {

bool MateSquare(TChessboard& board, const char* square)
{
    return IsSingleQueenMateSquare(board, Sq(square) & 7, Sq(square) >> 3);
}

std::vector<std::string> Names(const uint8_t* squares, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(SquareName(squares[i]));
    return out;
}

}  // namespace

TEST(IsSingleQueenMateSquare, CornerBehindTwoPawnsMatesFromF8)
{
    struct Case {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool mate;
    };
    const Case kCases[] = {
        // g8 is open, g7, h7 and the squares off the board are closed: code 2 and the queen on f8.
        {"OpenCorner", {"Kb1", "Qa2", "kh8", "pg7", "ph7"}, true},
        {"BlackRookReachesF8", {"Kb1", "Qa2", "kh8", "pg7", "ph7", "rf1"}, false},
        {"BlackKnightReachesF8", {"Kb1", "Qa2", "kh8", "pg7", "ph7", "ne6"}, false},
        // A white rook attacking the corner closes it.
        {"RookOnTheCorner", {"Kb1", "Qa2", "Rb8", "kd6", "pg7", "ph7"}, false},
        // With h7 open neither the rank nor the file rule finds the corner hemmed in.
        {"NoPawnOnH7", {"Kb1", "Qa2", "kh8", "pg7"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(MateSquare(p.Node(), "h8"), c.mate);
    }
}

TEST(IsSingleQueenMateSquare, SquaresAttackedOnlyByTheQueenStayOpen)
{
    // The queen on b8 attacks g8 and h8; both stay open, and f8 is still the queen's square.
    TestPosition queen({"Kb1", "Qb8", "kd6", "pg7", "ph7"}, {.derive = Derive::SetUp});
    EXPECT_TRUE(MateSquare(queen.Node(), "h8"));
    // A knight on f7 attacks h8 as well: closed.
    TestPosition knight({"Kb1", "Qb8", "Nf7", "kd6", "pg7", "ph7"}, {.derive = Derive::SetUp});
    EXPECT_FALSE(MateSquare(knight.Node(), "h8"));
}

TEST(FindSingleQueenMateSquares, PacksTheSquaresLowByteLast)
{
    TestPosition p({"Kb1", "Qa2", "kh8", "pg7", "ph7"}, {.derive = Derive::SetUp});
    // g8 mates with the queen on e8 (f7 is the queen's); the corner sorts last, into the low byte.
    EXPECT_EQ(FindSingleQueenMateSquares(p.Node()), 0xFF0000u | (Sq("g8") << 8) | Sq("h8"));
    TestPosition none({"Kb1", "Qa2", "kh8"}, {.derive = Derive::SetUp});
    EXPECT_EQ(FindSingleQueenMateSquares(none.Node()), kNoMateSquares);
    EXPECT_FALSE(IsMateSquareFarFromWhiteKing(p.Node(), kNoMateSquares));
}

TEST(FindSingleQueenMateSquares, KeepsFourAndDropsTheCornersFirst)
{
    // Behind a full row of black pawns every square of the eighth rank is a mate square.
    TestPosition p({"Ka1", "Qa2", "ke8", "pa7", "pb7", "pc7", "pd7", "pe7", "pf7", "pg7", "ph7"},
        {.derive = Derive::SetUp});
    EXPECT_EQ(FindSingleQueenMateSquares(p.Node()),
        (uint32_t{Sq("b8")} << 24) | (Sq("c8") << 16) | (Sq("d8") << 8) | Sq("e8"));
}

TEST(CompareMateSquaresByCentrality, CornersLastThenFartherFromTheEdge)
{
    EXPECT_GT(CompareMateSquaresByCentrality(Sq("a1"), Sq("b1")), 0);
    EXPECT_GT(CompareMateSquaresByCentrality(Sq("h8"), Sq("a8")), 0);
    EXPECT_LT(CompareMateSquaresByCentrality(Sq("b1"), Sq("h1")), 0);
    EXPECT_LT(CompareMateSquaresByCentrality(Sq("d4"), Sq("b2")), 0);
    EXPECT_GT(CompareMateSquaresByCentrality(Sq("a4"), Sq("c3")), 0);
    EXPECT_EQ(CompareMateSquaresByCentrality(Sq("a4"), Sq("h5")), 0);
}

TEST(IsMateSquareFarFromWhiteKing, ReadsUpToFourSquaresFromTheLowByte)
{
    TestPosition p({"Ke4", "Qa2", "kh8"}, {.derive = Derive::SetUp});
    const uint32_t near = 0xFF00 + Sq("e6");
    const uint32_t far = 0xFF00 + Sq("e7");
    EXPECT_FALSE(IsMateSquareFarFromWhiteKing(p.Node(), near));
    EXPECT_TRUE(IsMateSquareFarFromWhiteKing(p.Node(), far));
    // Two squares: the near one in the low byte, the far one above it.
    EXPECT_TRUE(IsMateSquareFarFromWhiteKing(p.Node(), 0xFF0000u + (Sq("a8") << 8) + Sq("d4")));
    // Four squares fill the word; the 255 above them is shifted out.
    const uint32_t four = (uint32_t{Sq("d3")} << 24) | (Sq("d4") << 16) | (Sq("e5") << 8) | Sq("f5");
    EXPECT_FALSE(IsMateSquareFarFromWhiteKing(p.Node(), four));
    EXPECT_TRUE(IsMateSquareFarFromWhiteKing(p.Node(), four - Sq("f5") + Sq("h8")));
}

TEST(BuildSingleQueenMateLists, ListsFixedMenAndWeakPawns)
{
    // e4 has an empty e3 below it: not fixed. c4 stands above c3 and c2, both listed: fixed and
    // defended by the b5 pawn, which the bishop on a6 holds. g2 is fixed and undefended.
    TestPosition p({"Ke1", "Qd1", "Pc3", "Bc2", "pe4", "pc4", "pb5", "ba6", "pg2", "kh8", "rh7"},
        {.derive = Derive::SetUp});
    uint8_t frame[64], weak[64];
    uint8_t frameCount = 99, weakCount = 99;
    BuildSingleQueenMateLists(p.Node(), frame, frameCount, weak, weakCount);
    EXPECT_EQ(Names(frame, frameCount), (std::vector<std::string>{"e1", "c2", "g2", "c3", "c4", "a6", "h7"}));
    EXPECT_EQ(Names(weak, weakCount), (std::vector<std::string>{"g2"}));
}

TEST(BuildSingleQueenMateLists, PawnAboveAWhitePawnAndAListedSquare)
{
    TestPosition open({"Ke1", "Qa1", "pe4", "kh8"}, {.derive = Derive::SetUp});
    uint8_t frame[64], weak[64];
    uint8_t frameCount = 0, weakCount = 0;
    BuildSingleQueenMateLists(open.Node(), frame, frameCount, weak, weakCount);
    EXPECT_EQ(Names(frame, frameCount), (std::vector<std::string>{"e1"}));

    TestPosition blocked({"Kh1", "Qa1", "Pe3", "Be2", "pe4", "kh8"}, {.derive = Derive::SetUp});
    BuildSingleQueenMateLists(blocked.Node(), frame, frameCount, weak, weakCount);
    EXPECT_EQ(Names(frame, frameCount), (std::vector<std::string>{"h1", "e2", "e3", "e4"}));
    EXPECT_EQ(Names(weak, weakCount), (std::vector<std::string>{"e4"}));
}
