#include "heuristics/position/king_route_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "heuristics/position/sea_snake_configuration.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

TMove Move(const char* from, const char* to) { return MakeMove(Sq(from), Sq(to)); }

struct EscapeCase {
    const char* name;
    const char* pieces;  // Black to move
    uint16_t halfMoves;
    const char* from;  // the Black move before White's move
    const char* to;
    bool escapes;
};

// How gtest shows the case in failure messages.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const EscapeCase kEscapeCases[] = {
    // Black's only legal reply is Kg8.
    {"OnlyTheTakingBackReply", "Kf6 Ph6 kh8 ph7", 2, "g8", "h8", false},
    {"ReplyNotMatedWithOneHalfMoveLeft", "Kf6 Ph6 kh8 ph7", 2, "g7", "h8", true},
    // Kg8 is met by Ra8 mate.
    {"EveryReplyMatedInOne", "Kg6 Ra1 kh8", 2, "a8", "b8", false},
    {"TooFewHalfMoves", "Kg6 Ra1 kh8", 0, "a8", "b8", true},
};

class CanBlackEscapeExceptTakingBackTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(CanBlackEscapeExceptTakingBackTest, DeepAndShortAgree)
{
    const EscapeCase& c = GetParam();
    TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
    const TChessboard before = *p.root;
    EXPECT_EQ(CanBlackEscapeExceptTakingBack(*p.root, Move(c.from, c.to)), c.escapes);
    EXPECT_EQ(CanBlackEscapeExceptTakingBackShort(*p.root, Move(c.from, c.to)), c.escapes);
    EXPECT_TRUE(SameBoardFields(before, *p.root));
}

INSTANTIATE_TEST_SUITE_P(Heuristics, CanBlackEscapeExceptTakingBackTest, testing::ValuesIn(kEscapeCases),
    [](const auto& test) { return std::string(test.param.name); });

struct LocateCase {
    const char* name;
    const char* pieces;
    const char* a;
    const char* b;
    PieceCode code;
    const char* found;  // null: none
};

const LocateCase kLocateCases[] = {
    {"OnFirstSquare", "Ka1 kh8 be3", "e3", "f6", BLACK_BISHOP, "e3"},
    {"OnSecondSquare", "Ka1 kh8 bf6", "e3", "f6", BLACK_BISHOP, "f6"},
    {"BishopNextToSecondOnFirstFile", "Ka1 kh8 be7", "e3", "f6", BLACK_BISHOP, "e7"},
    {"BishopNextToSecondOffTheLines", "Ka1 kh8 bg7", "e3", "f6", BLACK_BISHOP, nullptr},
    {"RookNextToSecondOffTheLines", "Ka1 kh8 re4", "d1", "d4", BLACK_ROOK, "e4"},
    {"RookNextToSecondOnFirstFile", "Ka1 kh8 rd5", "d1", "d4", BLACK_ROOK, nullptr},
    {"OtherPieceCode", "Ka1 kh8 ne7", "e3", "f6", BLACK_BISHOP, nullptr},
};

TEST(LocateSeaSnakePiece, FindsThePieceNearItsSquares)
{
    for (const LocateCase& c : kLocateCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 2});
        const TSeaSnakeRecord record = {{Sq(c.a), Sq(c.b), 255, 255}, c.code};
        EXPECT_EQ(LocateSeaSnakePiece(*p.root, record), c.found ? Sq(c.found) : kNoSquare);
    }
}

}  // namespace
