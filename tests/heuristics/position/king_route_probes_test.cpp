#include "heuristics/position/king_route_probes.h"

#include <gtest/gtest.h>

#include <string>

#include "heuristics/position/sea_snake_configuration.h"
#include "registers/register_probes.h"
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

using TRouteTest = bool (*)(TChessboard&, int, int, const TSeaSnakeRecord&, TSquareList*, uint8_t*);

struct Rung {
    const char* name;
    TRouteTest test;
};
const Rung kRungs[] = {
    {"Rung0", ProbeWhiteKingRouteAs<0>},
    {"Rung1", ProbeWhiteKingRoute},
    {"Rung2", ProbeWhiteKingRouteRung2},
    {"Rung3", ProbeWhiteKingRouteRung3},
    {"Rung4", ProbeWhiteKingRouteRung4},
};

constexpr TSeaSnakeRecord kNoSnake = {{255, 255, 255, 255}, 255};

struct RouteCase {
    const char* name;
    const char* pieces;
    uint16_t halfMoves;  // odd: White to move, and White passes first
    const char* square;
    bool answer;  // with and without `reached`
    int reached;  // what `reached` says afterwards
};

// With the king on g6 Black has only Kg8, and Ra8 mates; on f7 only Kh7, and Rh1 mates.
const RouteCase kRouteCases[] = {
    {"FreeSquare", "Kc3 Ra1 kh8", 2, "g6", true, 0},
    {"WhiteToMovePassesFirst", "Kc3 Ra1 kh8", 3, "g6", true, 0},
    {"FreeSquareNoMate", "Kc3 Ra1 kh8", 2, "f6", false, 0},
    {"WhitePieceOnTheSquare", "Kc3 Ra1 Bg6 kh8", 3, "g6", false, 0},
    {"BlackPieceOnTheSquare", "Kc3 Ra1 ng6 kh8", 2, "g6", false, 0},
    // g6 is guarded by the pawn on f7 alone; the king takes it, then goes on to g6.
    {"UndefendedPawnGuard", "Kc3 Ra1 kh8 pf7", 2, "g6", false, 1},
    // The bishop on g8 defends the pawn.
    {"DefendedPawnGuard", "Kc3 Ra1 kh8 pf7 bg8", 2, "g6", false, 0},
    // g7, on the seventh rank, is guarded (by the king): no pawn route is looked for.
    {"SeventhRankGuarded", "Kc3 Ra1 kh8 pf7", 2, "g7", false, 0},
    // The rook guards g6 down the file: no pawn to take.
    {"GuardedByAPiece", "Kc3 Ra1 kh8 rg1", 2, "g6", false, 0},
};

TEST(ProbeWhiteKingRoute, EveryRungFollowsTheSameSteps)
{
    for (const Rung& rung : kRungs) {
        for (const RouteCase& c : kRouteCases) {
            SCOPED_TRACE(std::string(rung.name) + " " + c.name);
            TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
            const TChessboard before = *p.root;
            const Square s = Sq(c.square);
            uint8_t reached = 7;
            EXPECT_EQ(rung.test(*p.root, FileOf(s), RankOf(s), kNoSnake, nullptr, &reached), c.answer);
            EXPECT_EQ(reached, c.reached);
            EXPECT_TRUE(SameBoardFields(before, *p.root));
            TSquareList kingSquares;
            EXPECT_EQ(rung.test(*p.root, FileOf(s), RankOf(s), kNoSnake, &kingSquares, nullptr), c.answer);
            EXPECT_TRUE(SameBoardFields(before, *p.root));
        }
    }
}

// The snake piece on its second square does not bar the square.
TEST(ProbeWhiteKingRoute, SnakePieceOnItsSecondSquare)
{
    TestPosition p("Kc3 Ra1 kh8 bg6", {.halfMoves = 2});
    const Square g6 = Sq("g6");
    const TSeaSnakeRecord onG6 = {{Sq("e4"), g6, 255, 255}, BLACK_BISHOP};
    const TSeaSnakeRecord elsewhere = {{Sq("e4"), Sq("f5"), 255, 255}, BLACK_BISHOP};
    EXPECT_TRUE(ProbeWhiteKingRoute(*p.root, FileOf(g6), RankOf(g6), onG6, nullptr, nullptr));
    EXPECT_FALSE(ProbeWhiteKingRoute(*p.root, FileOf(g6), RankOf(g6), elsewhere, nullptr, nullptr));
}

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

namespace {

PositionOptions ForcingProbe(uint16_t task)
{
    return {.halfMoves = 7, .task = task, .problem = true, .registerHashSize = 256};
}

constexpr const char* kBareKings = "Kc3 kh8";      // no mate at all
constexpr const char* kMateInOne = "Kg6 Ra1 kh8";  // Ra8 mates

struct EntryCase {
    const char* name;
    const char* pieces;
    uint16_t task;
    uint16_t length;  // 0: no entry
    bool mate;
    bool answer;
};

const EntryCase kEntryCases[] = {
    // The entry answers, whatever the board says.
    {"MateWithinFive", kBareKings, 11, 5, true, true},
    {"MateWithinSeven", kBareKings, 11, 7, true, true},
    {"NoMateWithinNine", kMateInOne, 11, 9, false, false},
    {"NoMateWithinSeven", kMateInOne, 11, 7, false, false},
    // Not a hit: the search decides.
    {"MateWithinEightSearches", kBareKings, 11, 8, true, false},
    {"NoMateWithinSixSearches", kMateInOne, 11, 6, false, true},
    // A task shorter than the register's minimum is never looked up; the shortest it takes is.
    {"ShortTaskSearches", kBareKings, kRegisterTaskMinimum - 1, 5, true, false},
    {"ShortTaskSearchesPastANoMate", kMateInOne, kRegisterTaskMinimum - 1, 7, false, true},
    {"ShortestRegisterTaskLooksUp", kBareKings, kRegisterTaskMinimum, 5, true, true},
    {"ShortestRegisterTaskLooksUpANoMate", kMateInOne, kRegisterTaskMinimum, 7, false, false},
    {"NoEntryMate", kMateInOne, 11, 0, false, true},
    {"NoEntryNoMate", kBareKings, 11, 0, false, false},
};

}  // namespace

TEST(FindShortForcingMate, RegisterEntriesAndTheSearch)
{
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, ForcingProbe(c.task));
        if (c.length != 0)
            p.Problem().m_regTemporary.Insert(c.length, p.Node().squares, c.mate);
        EXPECT_EQ(FindShortForcingMate(p.Node()), c.answer);
    }
}

TEST(FindShortForcingMate, StoresWhatItFound)
{
    {
        TestPosition p(kMateInOne, ForcingProbe(11));
        EXPECT_TRUE(FindShortForcingMate(p.Node()));
        EXPECT_EQ(p.Stored().MovesMate, 3);
    }
    {
        TestPosition p(kBareKings, ForcingProbe(11));
        EXPECT_FALSE(FindShortForcingMate(p.Node()));
        EXPECT_EQ(p.Stored().MovesMate, 0);
        EXPECT_EQ(p.Stored().MovesNoMate, 3);
    }
    {
        // The shortest task the register takes stores as well.
        TestPosition p(kMateInOne, ForcingProbe(kRegisterTaskMinimum));
        EXPECT_TRUE(FindShortForcingMate(p.Node()));
        EXPECT_EQ(p.Stored().MovesMate, 3);
    }
    {
        // A shorter task stores nothing, neither a mate nor its absence.
        TestPosition p(kMateInOne, ForcingProbe(kRegisterTaskMinimum - 1));
        EXPECT_TRUE(FindShortForcingMate(p.Node()));
        EXPECT_EQ(p.Stored().MovesMate, 0);
        TestPosition bare(kBareKings, ForcingProbe(kRegisterTaskMinimum - 1));
        EXPECT_FALSE(FindShortForcingMate(bare.Node()));
        EXPECT_EQ(bare.Stored().MovesNoMate, 0);
    }
}
