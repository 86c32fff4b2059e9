#include "heuristics/setup/sea_snake_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "heuristics/setup/king_placement.h"
#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

// Keeps the order of the list, so comparisons against a literal vector also check the order of
// entries.
std::vector<std::string> Names(const TSquareList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i)
        out.push_back(SquareName(list.squares[i]));
    return out;
}

// Follows the iteration order of the set, not the order in which moves were tried: c2c3 played
// before a2a3 still comes out as a2a3, c2c3.
std::vector<std::string> SetTexts(const TMoveSet& set)
{
    std::vector<std::string> out;
    for (const TMove& m : set)
        out.push_back(SquareName(m.from) + SquareName(m.to));
    return out;
}

// A chain classification that always finds the rook on d5 swinging to d6, reached over b7.
void FindRookSnake(TChessboard&, TSeaSnakeRecord& record, TSquareList (&lists)[kSeaSnakeLists], uint8_t& counter)
{
    // The piece code is left 0 on purpose of the check below, which expects BLACK_ROOK:
    // DetectSeaSnake has to fill it in itself.
    record = TSeaSnakeRecord{{Sq("d5"), Sq("d6"), Sq("b7"), Sq("b7")}, 0};
    // This entry must turn up in list 0 of the thread's data once the snake is accepted.
    lists[kSnakeHarmless].Add(Sq("e5"));
    counter = 3;
}

// What the fake detector answers per target square of the white move: the first two lists, a
// guard-map entry and whether it raises a stop of every thread.
struct FakeSnake {
    const char* harmless;
    const char* guarded;
    bool stops = false;
};
// The detector's parameters leave no room for test data, so the answers sit in a global. Entries
// survive from one test to the next unless cleared.
std::map<Square, FakeSnake> g_fakeSnakes;

void DetectFakeSnake(TChessboard& node, TSeaSnakeRecord& snake, TSnakeRegionRecord&)
{
    // The detector runs after the white move has been made on the node, so lastMove is the
    // candidate move itself.
    const auto it = g_fakeSnakes.find(node.lastMove.to);
    // Returning without touching the record is how the fake says that this move gives no snake.
    if (it == g_fakeSnakes.end())
        return;
    // The third square, the approach, is the move's target, which lets a test tell from the stored
    // squares which move's snake was kept. No black bishop need stand on the board; the code is
    // just a value to find again.
    snake = TSeaSnakeRecord{{Sq("h5"), Sq("h6"), node.lastMove.to, Sq("g1")}, BLACK_BISHOP};
    TThreadAnalysisData& data = *node.analysisData;
    // Both lists and the map are emptied before filling, so an answer never mixes with that of the
    // move tried before.
    data.m_aSeaSnakeLists[0].Clear();
    data.m_aSeaSnakeLists[0].Add(Sq(it->second.harmless));
    data.m_aSeaSnakeLists[1].Clear();
    node.problem->m_mapTrackedSquares.clear();
    // The two keys are the same for every answer, so two maps differ only through the guarded
    // square.
    node.problem->m_mapTrackedSquares[static_cast<int8_t>(Sq("a2"))][static_cast<int8_t>(Sq("h7"))].Add(
        Sq(it->second.guarded));
    // The stop is raised after the answer is written, which makes it arrive while a found snake is
    // still waiting to be stored.
    if (it->second.stops)
        node.problem->m_ctl.StopAll();
}

}  // namespace

TEST(DetectSeaSnake, NeedsFifteenHalfMoves)
{
    struct Case {
        uint16_t halfMoves;
        bool found;
    };
    // Odd counts have White to move. 13 therefore has the same side to move as 15, and its
    // rejection comes from the limit rather than from the turn.
    const Case cases[] = {{13, false}, {14, false}, {15, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfMoves);
        // Two movable black officers; the white king stands far from the black one.
        TestPosition p("Ka1 kh8 rd5 ne5", {.halfMoves = c.halfMoves, .problem = true});
        TSeaSnakeRecord snake{};
        TSnakeRegionRecord region{};
        DetectSeaSnake(*p.root, snake, region, FindRookSnake);
        // A real square is below 64, so this one comparison tells a found snake from a rejected
        // one.
        EXPECT_EQ(snake.squares[kSnakePendulum2] < 64, c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(snake.pieceCode, BLACK_ROOK);
        EXPECT_EQ(Names(p.Data().m_aSeaSnakeLists[0]), (std::vector<std::string>{"e5"}));
        // The counter set to 3 by the classification is kept in the low byte; the mask leaves the
        // rest of the value out of the check.
        EXPECT_EQ(p.Data().m_ausPlyValue[0] & 0xFF, 3);
        // The region table build writes its king step into the turn-back square; no walk finds a
        // step yet, so there is no route from it.
        EXPECT_EQ(snake.squares[kSnakeTurnBack], kNoSquare);
        EXPECT_EQ(region.routeLength, 0);
        EXPECT_TRUE(p.Problem().m_pRegionCache != nullptr);
    }
}

TEST(DetectSeaSnake, WhiteManOnPendulumSquareOneSpoilsIt)
{
    // The pawn on d6 occupies the square the rook would swing to. The classification still reports
    // its snake, so the rejection has to come from DetectSeaSnake, which resets both pendulum
    // squares.
    TestPosition p("Ka1 kh8 rd5 ne5 Pd6", {.halfMoves = 15, .problem = true});
    TSeaSnakeRecord snake{};
    TSnakeRegionRecord region{};
    DetectSeaSnake(*p.root, snake, region, FindRookSnake);
    EXPECT_EQ(snake.squares[kSnakePendulum2], kNoSquare);
    EXPECT_EQ(snake.squares[kSnakePendulum1], kNoSquare);
}

// The classification succeeds here too, now with c7 as approach. The separate mark in the thread's
// data records that a chain was found and then turned down by the region test.
TEST(DetectSeaSnake, RegionRejectionIsMarked)
{
    // A black knight on b5 reaches pendulum square 1, next to the approach square.
    TestPosition p("Ka1 kh8 rd5 ne5 nb5", {.halfMoves = 15, .problem = true});
    TSeaSnakeRecord snake{};
    TSnakeRegionRecord region{};
    DetectSeaSnake(*p.root, snake, region,
        [](TChessboard&, TSeaSnakeRecord& record, TSquareList(&)[kSeaSnakeLists], uint8_t&) {
            record = TSeaSnakeRecord{{Sq("d5"), Sq("d6"), Sq("c7"), Sq("c7")}, 0};
        });
    EXPECT_EQ(snake.squares[kSnakePendulum2], kNoSquare);
    EXPECT_EQ(p.Data().m_bSeaSnakeRejected, 1);
}

TEST(CanWhitePawnGetActive, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool active;
    };
    // The pawn could still step to h5 in the first case, but a black pawn higher on its file is
    // enough for false. A capture on g5 outweighs that same pawn.
    const Case cases[] = {
        {"BlackPawnAboveOnTheFile", "Ka1 kh8 Ph4 ph6", false},
        {"SomethingToTake", "Ka1 kh8 Ph4 ph6 ng5", true},
        {"OpenFile", "Ka1 kh8 Ph4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard board = BoardOf(c.pieces);
        bool nearKing = false;
        EXPECT_EQ(CanWhitePawnGetActive(board, Sq("h4"), nearKing), c.active);
        EXPECT_FALSE(nearKing);
    }
}

TEST(AreOtherWhitePiecesNeutralised, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* loose;  // null: none
        bool neutralised;
        std::vector<std::string> pawns;
        size_t guardMaps;
    };
    // For the knight the limit lies between two and three files and ranks from the king on h8: f6
    // is 2 and 2 away and passes, e5 is 3 and 3 away and fails. The rook on d4 passes once it
    // guards the loose knight on f4, which yields one guard map.
    const Case cases[] = {
        {"KingAlone", "Ka1 kh8", nullptr, true, {}, 0},
        {"KnightNearTheBlackKing", "Ka1 kh8 Nf6", nullptr, true, {}, 0},
        {"KnightThreeFilesAndRanksAway", "Ka1 kh8 Ne5", nullptr, false, {}, 0},
        // The pawns stand under black pawns and are not looked at.
        {"BoxedInRook", "Kh1 kh8 Ra1 Pa2 Pb1 pa3 pb2", nullptr, true, {}, 0},
        {"BlockedPawnListed", "Ka1 kh8 Ph4 ph6", nullptr, true, {"h4"}, 0},
        {"PawnUnderABlackPawnSkipped", "Ka1 kh8 Ph4 ph5", nullptr, true, {}, 0},
        {"RookWithoutGuardedSquares", "Ka1 kh8 Rd4", nullptr, false, {}, 0},
        {"RookSoleGuardAgainstTheKnight", "Ka1 kh8 Rd4 nf4", "f4", true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 15});
        TSquareList pawns, loose;
        if (c.loose)
            loose.Add(Sq(c.loose));
        TSeaSnakeSquareMap guards;
        EXPECT_EQ(AreOtherWhitePiecesNeutralised(*p.root, TSquareList{}, TSquareList{}, pawns, loose, guards),
            c.neutralised);
        EXPECT_EQ(Names(pawns), c.pawns);
        // The map is compared for a true result alone; nothing is laid down here about its content
        // after a false one.
        if (c.neutralised) {
            EXPECT_EQ(guards.size(), c.guardMaps);
        }
    }
    // Pieces of the held and white-attacker lists are not looked at.
    TestPosition p("Ka1 kh8 Rd4", {.halfMoves = 15});
    TSquareList held, pawns;
    // The same rook on d4 gave false in the table above, so being listed is what turns the answer
    // to true, in either of the two lists.
    held.Add(Sq("d4"));
    TSeaSnakeSquareMap guards;
    EXPECT_TRUE(AreOtherWhitePiecesNeutralised(*p.root, held, TSquareList{}, pawns, TSquareList{}, guards));
    EXPECT_TRUE(AreOtherWhitePiecesNeutralised(*p.root, TSquareList{}, held, pawns, TSquareList{}, guards));
}

TEST(CollectSeaSnakeBishopPawns, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::vector<std::string> pawns;
    };
    // A bishop counts when each diagonal neighbour is closed. On a8 that is b7 alone, so one pawn
    // is enough, while on c8 both b7 and d7 must be filled.
    const Case cases[] = {
        {"EntombedCornerBishop", "Ka1 kh8 ba8 pb7", {"b7"}},
        {"BishopWithAnEmptyDiagonalNeighbour", "Ka1 kh8 bc8 pb7", {}},
        {"BishopShutByTwoPawns", "Ka1 kh8 bc8 pb7 pd7", {"b7", "d7"}},
        {"WhiteBishopDoesNotCount", "Ka1 kh8 Ba8 pb7", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 15});
        // A leftover entry that belongs to no case. It must be gone afterwards, even where no pawn
        // is collected, so the list has to be cleared first.
        p.Data().m_aSeaSnakeLists[kSeaSnakeBishopPawns].Add(Sq("h1"));
        CollectSeaSnakeBishopPawns(*p.root);
        EXPECT_EQ(Names(p.Data().m_aSeaSnakeLists[kSeaSnakeBishopPawns]), c.pawns);
    }
}

TEST(FindSeaSnakeMoves, KeepsMovesByListsAndDistance)
{
    struct Case {
        const char* name;
        std::vector<const char*> moves;
        std::map<std::string, FakeSnake> snakes;  // by target square
        std::vector<std::string> kept;
        const char* approach;  // the kept snake's approach square (the fake's move target)
    };
    // In king steps a3 is farther than c3 from both kings (7 against 5 from h8, 4 against 2 from
    // e1), and a4 is as far as a3. Equal lists add a move to the set; different ones make the
    // farther or equally far target replace the set, and a nearer one is dropped.
    const Case cases[] = {
        {"SameListsBothKept", {"c2c3", "a2a3"}, {{"c3", {"e5", "e4"}}, {"a3", {"e5", "e4"}}}, {"a2a3", "c2c3"}, "a3"},
        {"FartherTargetReplaces", {"c2c3", "a2a3"}, {{"c3", {"e5", "e4"}}, {"a3", {"f5", "e4"}}}, {"a2a3"}, "a3"},
        {"NearerTargetSkipped", {"a2a3", "c2c3"}, {{"a3", {"e5", "e4"}}, {"c3", {"f5", "e4"}}}, {"a2a3"}, "a3"},
        {"EquallyFarTargetReplaces", {"a2a3", "a2a4"}, {{"a3", {"e5", "e4"}}, {"a4", {"f5", "e4"}}}, {"a2a4"}, "a4"},
        {"OtherGuardMapIsADifferentSnake", {"a2a3", "c2c3"}, {{"a3", {"e5", "e4"}}, {"c3", {"e5", "d4"}}}, {"a2a3"},
            "a3"},
        {"MoveWithoutSnakeIgnored", {"a2a3", "b2b3"}, {{"a3", {"e5", "e4"}}}, {"a2a3"}, "a3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fakeSnakes.clear();
        for (const auto& [square, snake] : c.snakes)
            g_fakeSnakes[Sq(square)] = snake;
        TestPosition p("Ke1 kh8 Pa2 Pb2 Pc2", {.halfMoves = 15, .problem = true});
        std::vector<TMove> moves;
        for (const char* m : c.moves)
            moves.push_back(MoveFromText(m));
        EXPECT_TRUE(FindSeaSnakeMoves(*p.root, static_cast<int>(moves.size()), moves.data(), DetectFakeSnake));
        EXPECT_EQ(SetTexts(p.Problem().m_setSeaSnakeMoves), c.kept);
        // The thread's snake and lists, and the problem's map, are the kept moves'.
        EXPECT_EQ(p.Data().m_aucSeaSnakeSquares[kSnakeApproach], Sq(c.approach));
        EXPECT_EQ(p.Data().m_ucSeaSnakeExtra, BLACK_BISHOP);
        // In NearerTargetSkipped the fake has already written f5 over e5 when its move is dropped.
        // Finding e5 here shows that the kept snake's lists and map are put back.
        const FakeSnake& kept = c.snakes.at(c.approach);
        EXPECT_EQ(Names(p.Data().m_aSeaSnakeLists[0]), (std::vector<std::string>{kept.harmless}));
        const TSeaSnakeSquareMap& map = p.Problem().m_mapTrackedSquares;
        // Has to abort on failure, because the next line dereferences the first entry.
        ASSERT_EQ(map.size(), 1u);
        EXPECT_EQ(Names(map.begin()->second.begin()->second), (std::vector<std::string>{kept.guarded}));
    }
}

TEST(FindSeaSnakeMoves, StopEndsTheLoopAndKeepsTheMovesFound)
{
    g_fakeSnakes.clear();
    g_fakeSnakes[Sq("a3")] = {"e5", "e4", true};
    // Same lists as for a3, so without the stop c2c3 would join the set as well.
    g_fakeSnakes[Sq("c3")] = {"e5", "e4"};
    TestPosition p("Ke1 kh8 Pa2 Pb2 Pc2", {.halfMoves = 15, .problem = true});
    const TMove moves[] = {MoveFromText("a2a3"), MoveFromText("c2c3")};
    EXPECT_TRUE(FindSeaSnakeMoves(*p.root, 2, moves, DetectFakeSnake));
    EXPECT_EQ(SetTexts(p.Problem().m_setSeaSnakeMoves), (std::vector<std::string>{"a2a3"}));

    // A stop in force before the first move leaves nothing found.
    TestPosition q("Ke1 kh8 Pa2 Pb2 Pc2", {.halfMoves = 15, .problem = true});
    q.Problem().m_ctl.StopAll();
    // The table still has answers for both moves, so the empty result comes from the stop alone.
    EXPECT_FALSE(FindSeaSnakeMoves(*q.root, 2, moves, DetectFakeSnake));
    EXPECT_TRUE(q.Problem().m_setSeaSnakeMoves.empty());
}

TEST(FindSeaSnakeMoves, RefusedAndCheckingMovesAreSkipped)
{
    g_fakeSnakes.clear();
    // Both targets have an answer ready, so a move that got through to the detector would be kept
    // and fail the test.
    g_fakeSnakes[Sq("h7")] = {"e5", "e4"};
    g_fakeSnakes[Sq("d1")] = {"e5", "e4"};
    // Rh7 checks; Kd1 steps into the rook's file.
    TestPosition p("Ke1 kh8 Pa2 Rh2 rd8", {.halfMoves = 15, .problem = true});
    const TMove moves[] = {MoveFromText("h2h7"), MoveFromText("e1d1")};
    EXPECT_FALSE(FindSeaSnakeMoves(*p.root, 2, moves, DetectFakeSnake));
    EXPECT_TRUE(p.Problem().m_setSeaSnakeMoves.empty());
}

TEST(ListSeaSnakeSetupMoves, MovesLeavingBlackOneSafeReply)
{
    // With the king on c7 the black king has a7 alone; pawn moves keep it so, a king step to d6
    // gives it b7 and b8 as well.
    TestPosition p("Kc7 Ph2 ka8", {.halfMoves = 15, .problem = true});
    const TChessboard before = *p.root;
    TMove out[kMaxMoves];
    const int count = ListSeaSnakeSetupMoves(*p.root, out);
    const std::vector<std::string> listed = MoveTexts(out, count);
    // Other moves may be listed too; just the presence of the pawn moves and the absence of the
    // king step are checked.
    for (const char* move : {"h2h3", "h2h4"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), move), listed.end()) << move;
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "c7d6"), listed.end());
    EXPECT_TRUE(SameBoardFields(*p.root, before));
}

TEST(FindSeaSnakeMovesInTwo, KeepsOnlyTheFirstMoveOfTheFirstSuccess)
{
    // After h2h3 Ka7 the push h3h4 sets up the (fake) snake.
    g_fakeSnakes.clear();
    g_fakeSnakes[Sq("h4")] = {"e5", "e4"};
    TestPosition p("Kc7 Ph2 ka8", {.halfMoves = 15, .problem = true});
    // The stored move is the one to play now, h2h3, not the push that completes the snake. Kc8
    // also leaves Ka7 alone and h2h4 would then reach h4, so the single entry shows that successes
    // are not gathered.
    EXPECT_TRUE(FindSeaSnakeMovesInTwo(*p.root, DetectFakeSnake));
    EXPECT_EQ(SetTexts(p.Problem().m_setSeaSnakeMoves), (std::vector<std::string>{"h2h3"}));

    // With an empty table no second move succeeds, and the set must stay empty.
    g_fakeSnakes.clear();
    TestPosition q("Kc7 Ph2 ka8", {.halfMoves = 15, .problem = true});
    EXPECT_FALSE(FindSeaSnakeMovesInTwo(*q.root, DetectFakeSnake));
    EXPECT_TRUE(q.Problem().m_setSeaSnakeMoves.empty());
}
