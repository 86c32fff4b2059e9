/*
 * Checks two aids to White's move ordering: a queen triangle of four squares stored in the thread
 * data, and a map of recorded boards held by the problem and keyed by root move. A test builds a
 * TestPosition, writes the triangle or the records into it, and only then calls the function under
 * test, which is handed the node and finds the stored data through it. Move lists are compared as
 * texts, so their order counts too.
 */
#include "heuristics/ordering/zugzwang_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "search/probes/quicker_mate_services.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// Fills entries 0 to 3 in the order Q1, Q2, Q3, Q4. A null name is stored as 255, the value an
// unset square holds, so a case can leave out a corner by passing nullptr.
void SetTriangle(TThreadAnalysisData& data, const char* q1, const char* q2, const char* q3, const char* q4)
{
    const char* names[4] = {q1, q2, q3, q4};
    for (int i = 0; i < 4; ++i)
        data.m_SingleQueenPattern.squares[i] = names[i] ? Sq(names[i]) : 255;
}

std::vector<std::string> TriangleMoves(TChessboard& node)
{
    TMove moves[2] = {};
    const uint8_t n = GetZugzwangTriangleQueenMoves(node, moves);
    return MoveTexts(moves, n);
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(GetZugzwangTriangleQueenMoves, WalksQ1ToQ4AndOnToQ3OrQ2)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* q2;
        const char* q3;
        Texts moves;
    };
    const Case cases[] = {
        {"OnQ1ToQ4", "Ka1 Qd1 kh8 rg8", "e3", "f4", {"d1d4"}},
        {"ElsewhereBackToQ1", "Ka1 Qc2 kh8 rg8", "e3", "f4", {"c2d1"}},
        // The move to Q3 does not win here (the first reply leaves the pattern and no mate
        // follows), so Q2 comes first.
        {"OnQ4ToQ2ThenQ3", "Ka1 Qd4 kh8 rg8", "e3", "f4", {"d4e3", "d4f4"}},
        {"OnQ4OnlyQ2", "Ka1 Qd4 kh8 rg8", "e3", nullptr, {"d4e3"}},
        {"OnQ4NeitherSet", "Ka1 Qd4 kh8 rg8", nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true});
        // Q1 = d1 and Q4 = d4 are the same in all cases, so the queen's start square picks the
        // answer: d1 goes to d4, c2 goes to d1, and d4 goes to whichever of e3 and f4 is set.
        SetTriangle(p.Data(), "d1", c.q2, c.q3, "d4");
        EXPECT_EQ(TriangleMoves(p.Node()), c.moves);
    }
}

// The triangle squares start unset: no move to square 255 however the heuristic got switched on.
TEST(GetZugzwangTriangleQueenMoves, NoStoredTriangleGivesNoMove)
{
    for (const char* pieces : {"Ka1 Qd1 kh8 rg8", "Ka1 Qa2 kh8 rg8"}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, {.halfMoves = 9, .problem = true});
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.Data().m_SingleQueenPattern.squares[i], 255);
        // Set by hand so that a clear flag cannot be the reason for the empty result.
        p.Node().heuristics |= SH_ZUGZWANGTRIANGLES;
        EXPECT_TRUE(TriangleMoves(p.Node()).empty());
        // An unset triangle leaves the flag on, in contrast to wrong material, which clears it.
        EXPECT_NE(p.Node().heuristics & SH_ZUGZWANGTRIANGLES, 0u);
    }
}

TEST(GetZugzwangTriangleQueenMoves, WrongMaterialDropsTheHeuristic)
{
    // Each set differs in one point from the queen against rook used above: a second queen, a
    // bishop for the black rook, a rook for the queen.
    for (const char* pieces : {"Ka1 Qd1 Qa2 kh8 rg8", "Ka1 Qd1 kh8 bg8", "Ka1 Rd1 kh8 rg8"}) {
        SCOPED_TRACE(pieces);
        TestPosition p(pieces, {.halfMoves = 9, .problem = true});
        SetTriangle(p.Data(), "d1", "e3", "f4", "d4");
        p.Node().heuristics |= SH_ZUGZWANGTRIANGLES | SH_ZUGZWANG;
        // The key has to match the flags before the call; otherwise the key checks below would not
        // show that clearing the flag also updated it.
        p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
        const int32_t keyBefore = p.Node().heuristicsKey;
        EXPECT_TRUE(TriangleMoves(p.Node()).empty());
        EXPECT_EQ(p.Node().heuristics & SH_ZUGZWANGTRIANGLES, 0u);
        EXPECT_NE(p.Node().heuristics & SH_ZUGZWANG, 0u);
        EXPECT_EQ(p.Node().heuristicsKey, ComputeHeuristicsKey(p.Node()));
        EXPECT_NE(p.Node().heuristicsKey, keyBefore);

        // The triangle is still stored and d1d4 is its Q1 to Q4 move, yet with the heuristic
        // dropped the list must keep its order.
        TMove list[3] = {MoveFromText("a1b1"), MoveFromText("d1d4"), MoveFromText("d1e3")};
        PromoteZugzwangTriangleMoves(p.Node(), 3, list);
        EXPECT_EQ(MoveTexts(list, 3), (Texts{"a1b1", "d1d4", "d1e3"}));
    }
}

// With a1b1 in front of both triangle moves, the one that stood last must come out first: a1b1,
// d4f4, d4e3 becomes d4e3, d4f4, a1b1.
TEST(PromoteZugzwangTriangleMoves, HigherIndexEndsFirst)
{
    struct Case {
        const char* name;
        Texts list;
        Texts promoted;
    };
    // Queen on Q4 = d4: T1 = d4f4 (to Q3), T2 = d4e3 (to Q2).
    const Case cases[] = {
        {"XT1T2", {"a1b1", "d4f4", "d4e3"}, {"d4e3", "d4f4", "a1b1"}},
        {"XT2T1", {"a1b1", "d4e3", "d4f4"}, {"d4f4", "d4e3", "a1b1"}},
        {"IndexZeroNotExamined", {"d4f4", "a1b1"}, {"d4f4", "a1b1"}},
        {"OneMove", {"d4e3"}, {"d4e3"}},
        // Flag bits above the promotion kind do not count.
        {"MarkedMove", {"a1b1", "d4e3=32"}, {"d4e3", "a1b1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Qd4 kh8 rg8", {.halfMoves = 9, .problem = true});
        SetTriangle(p.Data(), "d1", "e3", "f4", "d4");
        TMove list[kMaxMoves];
        const auto n = static_cast<uint8_t>(c.list.size());
        for (uint8_t i = 0; i < n; ++i)
            list[i] = MoveFromText(c.list[i]);
        PromoteZugzwangTriangleMoves(p.Node(), n, list);
        Texts got = MoveTexts(list, n);
        // MoveTexts shows no marks: compare by square pairs.
        for (std::string& t : got)
            t = t.substr(0, 4);
        Texts want = c.promoted;
        for (std::string& t : want)
            t = t.substr(0, 4);
        EXPECT_EQ(got, want);
    }
}

namespace {

// A problem whose zugzwang-return set holds the position after `move` from the root.
void AddRecord(TestPosition& p, const char* move, const char* afterPieces, std::vector<const char*> pawns)
{
    auto& set = p.Problem().m_pRootMoveBoards;
    if (!set)
        set = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>();
    TRootMoveBoard record{};
    // The move is not played here: the caller must pass the board it leads to, such as Qd4 for
    // d1d4.
    const TChessboard after = BoardOf(afterPieces);
    for (int i = 0; i < 64; ++i)
        record.squares[i] = after.squares[i];
    // Only the pawns named by the caller are recorded, not those found on the board, so a case can
    // have pawns on a7 and b7 with a7 alone in the record.
    for (const char* s : pawns)
        record.blackPawns.Add(Sq(s));
    (*set)[MoveFromText(move)] = record;
}

}  // namespace

TEST(CollectMovesTowardTargetPositions, FewerThanFourteenHalfMovesGiveNone)
{
    struct Case {
        uint16_t halfMoves;
        bool found;
    };
    // Both counts are odd, which gives White the move; 13 lies just under the limit and 15 is the
    // next odd count.
    for (const Case c : {Case{13, false}, Case{15, true}}) {
        SCOPED_TRACE(c.halfMoves);
        TestPosition p("Ka1 Qd1 kh8 pa7", {.halfMoves = c.halfMoves, .problem = true});
        AddRecord(p, "d1d4", "Ka1 Qd4 kh8 pa7", {"a7"});
        TMove moves[kMaxMoves];
        const uint8_t n = CollectMovesTowardTargetPositions(p.Node(), moves);
        if (!c.found) {
            EXPECT_EQ(n, 0);
            continue;
        }
        ASSERT_GE(n, 1);
        EXPECT_EQ(MoveTexts(moves, 1).front(), "d1d4");
    }
}

TEST(CollectMovesTowardTargetPositions, EmptyOrMissingSetGivesNone)
{
    TestPosition p("Ka1 Qd1 kh8 pa7", {.halfMoves = 15, .problem = true});
    p.Problem().m_pRootMoveBoards.reset();
    TMove moves[kMaxMoves];
    EXPECT_EQ(CollectMovesTowardTargetPositions(p.Node(), moves), 0);
    p.Problem().m_pRootMoveBoards = std::make_unique<std::map<TMove, TRootMoveBoard, TMoveSetLess>>();
    EXPECT_EQ(CollectMovesTowardTargetPositions(p.Node(), moves), 0);
}

TEST(IsMovePairInProblemRecords, RecordedWhiteMoveThenRecordedPawn)
{
    struct Case {
        const char* name;
        const char* white;
        const char* black;
        bool match;
    };
    // b7b6 fails although that pawn is on the board, because the record lists only a7; d1d3 fails
    // because no record is stored under that move.
    const Case cases[] = {
        {"Match", "d1d4", "a7a6", true},
        {"OtherPawn", "d1d4", "b7b6", false},
        {"OtherWhiteMove", "d1d3", "a7a6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p("Ka1 Qd1 kg8 pa7 pb7", {.halfMoves = 9, .problem = true});
        AddRecord(p, "d1d4", "Ka1 Qd4 kg8 pa7 pb7", {"a7"});
        TChessboard* node = PlayLine(p.Node(), {c.white, c.black}, MoveMakers::Replay);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(IsMovePairInProblemRecords(*node), c.match);
    }
}

// Only the low five bits of the promotion byte are compared.
TEST(IsMovePairInProblemRecords, FlagBitsAbovePromotionStillMatch)
{
    TestPosition p("Ka1 Qd1 kg8 pa7", {.halfMoves = 9, .problem = true});
    // 64 has none of the low five bits set (64 & 31 = 0), so this key must match the plain d1d4
    // played below.
    AddRecord(p, "d1d4=64", "Ka1 Qd4 kg8 pa7", {"a7"});
    TChessboard* node = PlayLine(p.Node(), {"d1d4", "a7a6"}, MoveMakers::Replay);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(IsMovePairInProblemRecords(*node));
    // Emptying the map turns the same node into a mismatch, which shows that the match came from
    // the record.
    p.Problem().m_pRootMoveBoards->clear();
    EXPECT_FALSE(IsMovePairInProblemRecords(*node));
}
