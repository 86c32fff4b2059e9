#include "board/repetition.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "board/setup.h"
#include "problems/chess_problem.h"
#include "support/set_up_line.h"
#include "support/test_position.h"

namespace {

// Lines built by hand under a problem (no temporary register) whose run starts at the root's nine
// half-moves.
const PositionOptions kRepetitionLine{.derive = Derive::None, .problem = true, .registerHashSize = 0};

using Pieces = std::initializer_list<std::string_view>;

// A line built by hand under a problem whose run starts at `ceiling` half-moves.
struct RepetitionLine : TestPosition {
    RepetitionLine(Pieces pieces, int ceiling)
        : TestPosition(pieces,
              {.derive = Derive::None, .problem = true, .registerHashSize = 0, .originalPlies = ceiling})
    {}
    TChessboard& Play(const char* from, const char* to) { return PlayByHand(from, to); }
};

}  // namespace

// The walk of FindEarlierEqualPosition and the rule of CountsForRepetition on lines of queen,
// king and rook moves: which earlier node is found (counted in moves from the root), how many
// parent links up, and whether it counts.
TEST(FindEarlierEqualPosition, Table)
{
    enum class Edit { None, CaptureInBetween };
    struct Case {
        const char* name;
        Pieces pieces;
        int16_t ceiling;
        std::vector<const char*> moves;  // "d1d5"
        Edit edit;
        int earlier;  // node index (moves from the root), -1 none
        uint16_t links;
        bool repeats;
    };
    const Case cases[] = {
        {"FourHalfMovesUp", {"Ka1", "kg8", "Qd1"}, 9, {"d1d5", "g8h8", "d5d1", "h8g8", "d1d5"}, Edit::None, 1, 4, true},
        {"SixHalfMovesUp", {"Ka1", "kg8", "Qd1"}, 9, {"d1d5", "g8h8", "d5d2", "h8h7", "d2d1", "h7g8", "d1d5"},
            Edit::None, 1, 6, true},
        {"TheNearestOfTwo", {"Ka1", "kg8", "Qd1"}, 11,
            {"d1d5", "g8h8", "d5d1", "h8g8", "d1d5", "g8h8", "d5d1", "h8g8", "d1d5"}, Edit::None, 5, 4, true},
        {"NoEqualPosition", {"Ka1", "kg8", "Qd1"}, 9, {"d1d5", "g8h8", "d5d1", "h8h7", "d1d5"}, Edit::None, -1, 0,
            false},
        // Found, but it lies before the run's start: the walk does not go on.
        {"BeyondTheCeiling", {"Ka1", "kg8", "Qd1"}, 6, {"d1d5", "g8h8", "d5d1", "h8g8", "d1d5"}, Edit::None, 1, 4,
            false},
        // Black pawn moves there and back (a line edited by hand): pawn moves end the walk.
        {"PawnMovesInBetween", {"Ka1", "kg8", "Qd1", "pa7"}, 9, {"d1d5", "a7a6", "d5d1", "a6a7", "d1d5"}, Edit::None,
            -1, 0, false},
        // The move d5-d1 is made a capture: it ends the walk.
        {"CaptureInBetween", {"Ka1", "kg8", "Qd1"}, 9, {"d1d5", "g8h8", "d5d1", "h8g8", "d1d5"}, Edit::CaptureInBetween,
            -1, 0, false},
        // The black king left e8 and came back: the castling rights differ.
        {"CastlingRightsDiffer", {"Ka1", "ke8", "ra8", "rh8", "Qd1"}, 9, {"d1d2", "e8e7", "d2d1", "e7e8", "d1d2"},
            Edit::None, -1, 0, false},
        // The rook left a8 and came back: the squares agree, Black's castling count does not.
        {"RookLeftAndCameBack", {"Ka1", "ke8", "ra8", "Qd1"}, 9, {"d1d2", "a8a7", "d2d1", "a7a8", "d1d2"}, Edit::None,
            -1, 0, false},
        // A knight out and back repeats the position four half-moves up; with Black's pawn
        // moving there and back in between it does not.
        {"KnightOutAndBack", {"Ka1", "kg8", "Nb1"}, 9, {"b1c3", "g8h8", "c3b1", "h8g8", "b1c3"}, Edit::None, 1, 4,
            true},
        {"KnightWithPawnMoves", {"Ka1", "kg8", "Nb1", "pa7"}, 9, {"b1c3", "a7a6", "c3b1", "a6a7", "b1c3"}, Edit::None,
            -1, 0, false},
        // Only Black's rights are compared: the white rook that left h1 and came back repeats.
        {"OnlyWhiteRightsDiffer", {"Ke1", "Rh1", "kg8"}, 9, {"h1h2", "g8h8", "h2h1", "h8g8"}, Edit::None, 0, 4, true},
        // Without rooks at home the rights play no part.
        {"KingMovesWithoutRooks", {"Ka1", "ke8", "Qd1"}, 9, {"d1d2", "e8e7", "d2d1", "e7e8", "d1d2"}, Edit::None, 1, 4,
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepetitionLine line(c.pieces, c.ceiling);
        std::vector<TChessboard*> nodes{line.root.get()};
        for (const char* m : c.moves)
            nodes.push_back(&line.Play(std::string(m, 2).c_str(), std::string(m + 2, 2).c_str()));
        if (c.edit == Edit::CaptureInBetween)
            nodes[2]->squares[Sq("d1")] = BLACK_KNIGHT;
        const TChessboard& last = *nodes.back();
        const TEarlierPosition found = FindEarlierEqualPosition(last);
        EXPECT_EQ(found.earlier, c.earlier < 0 ? nullptr : nodes[c.earlier]);
        EXPECT_EQ(found.links, c.links);
        if (found.earlier) {
            EXPECT_EQ(CountsForRepetition(*found.earlier, last), c.repeats);
        }
        // The walk shared by the children of the node before answers the same.
        const TRepetitionWalkAfter walk(*last.parent);
        const TEarlierPosition shared = walk.Find(last);
        EXPECT_EQ(shared.earlier, found.earlier);
        EXPECT_EQ(shared.links, found.links);
        EXPECT_EQ(RepeatsEarlierPosition(last), c.repeats);
        // The hand-back names the repeated position's half-moves left, and only on a repetition.
        uint16_t earlierHalfMovesLeft = 0xBEEF;
        EXPECT_EQ(RepeatsEarlierPosition(last, earlierHalfMovesLeft), c.repeats);
        EXPECT_EQ(earlierHalfMovesLeft, c.repeats ? found.earlier->halfMovesLeft : 0xBEEF);
    }
}

TEST(RepeatsEarlierPosition, QueenCheckCycle)
{
    TestPosition line({"Ka1", "kg8", "Qd1"}, kRepetitionLine);
    line.PlayByHand("d1", "d5");
    line.PlayByHand("g8", "h8");
    line.PlayByHand("d5", "d1");
    line.PlayByHand("h8", "g8");
    EXPECT_TRUE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, SixHalfMovesUp)
{
    TestPosition line({"Ka1", "kg8", "Qd1"}, kRepetitionLine);
    line.PlayByHand("d1", "d5");
    line.PlayByHand("g8", "h8");
    line.PlayByHand("d5", "d2");
    line.PlayByHand("h8", "h7");
    line.PlayByHand("d2", "d1");
    line.PlayByHand("h7", "g8");
    EXPECT_TRUE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, NotBeforeTheRunStart)
{
    // The run started two half-moves into the line: the first position lies before it.
    TestPosition line({"Ka1", "kg8", "Qd1"},
        {.derive = Derive::None, .problem = true, .registerHashSize = 0, .originalPlies = 6});
    line.PlayByHand("d1", "d5");
    line.PlayByHand("g8", "h8");
    line.PlayByHand("d5", "d1");
    line.PlayByHand("h8", "g8");
    EXPECT_FALSE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, NullMoveBreaksTheChain)
{
    // A null move leaves the squares alone but is irreversible: nothing before it counts.
    TestPosition line({"Ka1", "kg8", "Qd1"}, kRepetitionLine);
    auto nullMove = [&]() {
        TChessboard& node = line.PlayByHand("a1", "a1");
        node.squares[Sq("a1")] = 0;
        node.squares[Sq("a1")] = node.parent->squares[Sq("a1")];
        node.lastMove = MakeMove(Sq("g8"), Sq("g8"));
    };
    line.PlayByHand("d1", "d5");
    nullMove();
    line.PlayByHand("d5", "d1");
    nullMove();
    EXPECT_FALSE(RepeatsEarlierPosition(line.PlayByHand("d1", "d5")));
}

TEST(RepeatsEarlierPosition, BlackKingThatLeftHomeChangesTheRights)
{
    TestPosition line({"Ka1", "ke8", "ra8", "rh8", "Qd1"}, kRepetitionLine);
    TChessboard& first = line.PlayByHand("d1", "d2");
    EXPECT_EQ(BlackCastlingRights(first), 3);
    line.PlayByHand("e8", "e7");
    line.PlayByHand("d2", "d1");
    line.PlayByHand("e7", "e8");
    TChessboard& again = line.PlayByHand("d1", "d2");
    EXPECT_EQ(BlackCastlingRights(again), 0);
    EXPECT_FALSE(RepeatsEarlierPosition(again));
}

TEST(WhiteCastlingRights, KingAndRookMovesAndRootPosition)
{
    TestPosition line({"Ke1", "Ra1", "Rh1", "ke8"}, kRepetitionLine);
    EXPECT_EQ(WhiteCastlingRights(*line.root), 3);
    EXPECT_EQ(BlackCastlingRights(*line.root), 0);
    TChessboard& rookMoved = line.PlayByHand("a1", "a2");
    EXPECT_EQ(WhiteCastlingRights(rookMoved), 1);
    line.PlayByHand("e8", "e7");
    line.PlayByHand("a2", "a1");
    line.PlayByHand("e7", "e8");
    // Back on a1, but a move of the line ended there.
    EXPECT_EQ(WhiteCastlingRights(*line.last), 1);
    EXPECT_EQ(WhiteCastlingRights(line.PlayByHand("e1", "e2")), 0);
}

TEST(BlackCastlingRights, RookMovesAndRootPosition)
{
    TestPosition line({"Ka1", "ke8", "ra8", "rh8", "Qd1"}, kRepetitionLine);
    EXPECT_EQ(BlackCastlingRights(*line.root), 3);
    line.PlayByHand("d1", "d2");
    TChessboard& rookMoved = line.PlayByHand("h8", "h7");
    EXPECT_EQ(BlackCastlingRights(rookMoved), 2);

    TestPosition away({"Ka1", "kd8", "ra8", "rh8"}, kRepetitionLine);
    away.PlayByHand("a1", "b1");
    EXPECT_EQ(BlackCastlingRights(away.PlayByHand("d8", "e8")), 0);
}

TEST(IsRepeatedInLine, KnightChecksBackToThePositionBeforeItsCapture)
{
    // Nh6xf7+ Kg8, Nf7-h6+ Kh8: the start position again, less the black pawn taken.
    enum class Edit { None, QuietSecondWhiteMove, BlackCaptureInFirstPair };
    struct Case {
        const char* name;
        Pieces pieces;
        int pairs;
        const char* lastBlackTo;
        Edit edit;
        bool repeated;
    };
    const Case cases[] = {
        {"Repeats", {"Ka1", "Nh6", "kh8", "pf7"}, 2, "h8", Edit::None, true},
        {"RepeatsAsksOnePair", {"Ka1", "Nh6", "kh8", "pf7"}, 1, "h8", Edit::None, true},
        {"TooFewHalfMoves", {"Ka1", "Nh6", "kh8", "pf7"}, 3, "h8", Edit::None, false},
        {"NoWhiteCapture", {"Ka1", "Nh6", "kh8"}, 2, "h8", Edit::None, false},
        {"BlackKingElsewhere", {"Ka1", "Nh6", "kh8", "pf7"}, 2, "h7", Edit::None, false},
        {"WhiteMoveWithoutCheck", {"Ka1", "Nh6", "kh8", "pf7"}, 2, "h8", Edit::QuietSecondWhiteMove, false},
        {"BlackCapture", {"Ka1", "Nh6", "kh8", "pf7"}, 2, "h8", Edit::BlackCaptureInFirstPair, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpLine line(c.pieces, 9);
        TChessboard& n1 = line.Play("h6", "f7");
        line.Play("h8", "g8");
        TChessboard& n3 = line.Play("f7", "h6");
        TChessboard& n4 = line.Play("g8", c.lastBlackTo);
        // The records of the line say what the moves did; edit them to break one rule.
        if (c.edit == Edit::QuietSecondWhiteMove)
            n3.blackKingCheck = kNoCheck;
        if (c.edit == Edit::BlackCaptureInFirstPair)
            n1.squares[Sq("g8")] = WHITE_BISHOP;
        EXPECT_EQ(IsRepeatedInLine(n4, c.pairs), c.repeated);
    }
}

TEST(IsRepeatedInLine, NeedsAKnightMove)
{
    // Rb7xb8+ Kh7, Rb8-b7+ Kh8 repeats the start less the bishop, but no knight moved.
    for (bool idleKnight : {false, true}) {
        SCOPED_TRACE(idleKnight ? "IdleKnight" : "NoKnight");
        SetUpLine line({"Ka1", "Rb7", "kh8", "bb8"}, 9);
        if (idleKnight) {
            PlacePieces(*line.root, {"Nc2"});
            SetUpPosition(*line.root, true);
        }
        line.Play("b7", "b8");
        line.Play("h8", "h7");
        line.Play("b8", "b7");
        TChessboard& n4 = line.Play("h7", "h8");
        EXPECT_FALSE(IsRepeatedInLine(n4, 1));
    }
}

// The White node with L half-moves left makes the queen's move that repeats the position four
// (or six) half-moves up. Quick mode drops it always; exact mode searches it with 13 or fewer,
// drops it with 17 and, with 15, drops the four-half-move cycle outside a deepening only.
TEST(RepetitionHorizon, ExactModeDependsOnTheHalfMovesLeft)
{
    struct Case {
        const char* name;
        bool exact;
        uint16_t whiteNode;  // L
        bool sixHalfMoves;
        bool deepening;
        bool dropped;
    };
    const Case cases[] = {
        {"QuickModeShortLine", false, 13, false, false, true},
        {"ExactThirteen", true, 13, false, false, false},
        {"ExactSeventeen", true, 17, false, false, true},
        {"ExactFifteenShortCycle", true, 15, false, false, true},
        {"ExactFifteenInDeepening", true, 15, false, true, false},
        {"ExactFifteenLongCycle", true, 15, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<const char*> four = {"d1d5", "g8h8", "d5d1", "h8g8"};
        const std::vector<const char*> six = {"d1d5", "g8h8", "d5d2", "h8h7", "d2d1", "h7g8"};
        const std::vector<const char*>& cycle = c.sixHalfMoves ? six : four;
        const int rootHalfMoves = c.whiteNode + static_cast<int>(cycle.size());
        RepetitionLine line({"Ka1", "kg8", "Qd1"}, rootHalfMoves);
        line.root->halfMovesLeft = static_cast<uint16_t>(rootHalfMoves);
        line.Problem().m_bQuickModeOff = c.exact ? 1 : 0;
        TChessboard* node = line.root.get();
        for (const char* m : cycle)
            node = &line.Play(std::string(m, 2).c_str(), std::string(m + 2, 2).c_str());
        ASSERT_EQ(node->halfMovesLeft, c.whiteNode);
        const TChessboard& child = line.Play("d1", "d5");
        EXPECT_EQ(RepetitionHorizon(*node, child, c.deepening), c.dropped ? rootHalfMoves - 1 : 0);
    }
}

// The shared walk against the plain one for every reply of a long shuffle, on every node of the
// line: more earlier positions than the walk keeps, replies that repeat at once, castling kings,
// pawn moves that end the walk, and replies that leave the line's squares.
TEST(TRepetitionWalkAfter, AnswersAsFindEarlierEqualPositionForEveryReply)
{
    TestPosition line({"Ka1", "ke8", "rh8", "Qd1", "pa7"},
        {.derive = Derive::None,
            .halfMoves = 81,
            .task = 81,
            .problem = true,
            .registerHashSize = 0,
            .originalPlies = 81});
    const char* shuffle[][2] = {{"d1", "d5"}, {"h8", "h7"}, {"d5", "d1"}, {"h7", "h8"}};
    std::vector<TChessboard*> nodes{line.root.get()};
    for (int i = 0; i < 72; ++i)
        nodes.push_back(&line.PlayByHand(shuffle[i % 4][0], shuffle[i % 4][1]));
    int repeated = 0;
    for (TChessboard* node : nodes) {
        if (node->IsWhiteToMove())
            continue;
        const TRepetitionWalkAfter walk(*node);
        // Black's replies by hand: the rook back and forth, the king out, castling, a pawn move.
        const char* replies[][2] = {{"h8", "h7"}, {"h7", "h8"}, {"e8", "e7"}, {"e8", "g8"}, {"a7", "a6"}};
        for (const auto& reply : replies) {
            if (!IsBlackPiece(node->squares[Sq(reply[0])]) || node->squares[Sq(reply[1])] != 0)
                continue;
            SCOPED_TRACE(std::to_string(node->halfMovesLeft) + " " + reply[0] + reply[1]);
            // Beside the line: the node slot below the node holds the line's next node.
            TChessboard child = *node;
            child.parent = node;
            child.squares[Sq(reply[1])] = child.squares[Sq(reply[0])];
            child.squares[Sq(reply[0])] = 0;
            if (reply[1][0] == 'g') {
                if (child.squares[Sq("h8")] != BLACK_ROOK)
                    continue;
                child.squares[Sq("f8")] = BLACK_ROOK;  // the rook of castling
                child.squares[Sq("h8")] = 0;
            }
            child.lastMove = MakeMove(Sq(reply[0]), Sq(reply[1]));
            child.halfMovesLeft = static_cast<uint16_t>(node->halfMovesLeft - 1);
            const TEarlierPosition plain = FindEarlierEqualPosition(child);
            const TEarlierPosition shared = walk.Find(child);
            EXPECT_EQ(shared.earlier, plain.earlier);
            EXPECT_EQ(shared.links, plain.links);
            repeated += plain.earlier != nullptr;
        }
    }
    EXPECT_GT(repeated, 20);
}
