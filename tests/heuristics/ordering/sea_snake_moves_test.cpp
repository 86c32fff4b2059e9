#include "heuristics/ordering/sea_snake_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/play_move.h"
#include "support/test_position.h"

namespace {

bool HasMove(const std::vector<std::string>& texts, const char* move)
{
    return std::find(texts.begin(), texts.end(), move) != texts.end();
}

}  // namespace

TEST(ForcingWhiteMoveFilters, StalematingMoveIsWrittenByBoth)
{
    for (const bool quickly : {true, false}) {
        SCOPED_TRACE(quickly ? "FindQuicklyMatingWhiteMoves" : "FindMatingWhiteMoves");
        TestPosition p("Kf7 Qg5 kh8", {.halfMoves = 5, .problem = true});
        TMove out[kMaxMoves];
        const int n = quickly ? FindQuicklyMatingWhiteMoves(p.Node(), out) : FindMatingWhiteMoves(p.Node(), out);
        EXPECT_TRUE(HasMove(MoveTexts(out, n), "g5g6"));
    }
}

TEST(ForcingWhiteMoveFilters, ShuttleRepeatingTheLineDropsTheWhiteMove)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* whiteFirst;  // the move before Black's c8-d7
        bool kept;
    };
    // After Rb2-b8+ Black interposes: Be8 is mated by Rxe8, Bc8 takes the bishop straight back.
    const Case cases[] = {
        // Bc8 recreates the start position four half-moves earlier.
        {"ShuttleRepeats", "Ka1 Rb8 Pa2 kh8 pg7 ph7 bc8", "b8b2", false},
        // A pawn move in between: no earlier position counts.
        {"PawnMoveBetween", "Ka1 Rb2 Pa2 kh8 pg7 ph7 bc8", "a2a3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9, .problem = true});
        TChessboard* node = PlayLine(p.Node(), {c.whiteFirst, "c8d7"});
        ASSERT_NE(node, nullptr);
        TMove out[kMaxMoves];
        const int n = FindQuicklyMatingWhiteMoves(*node, out);
        EXPECT_EQ(HasMove(MoveTexts(out, n), "b2b8"), c.kept);
    }
}

TEST(CanBlackOfficerAvoidMateInOne, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        uint8_t answer;
    };
    const Case cases[] = {
        // The king is stuck; the pawn's moves are not looked at.
        {"OnlyPawnMoves", "Kf7 Pg6 kh8 pa6", 8, 0},
        {"KingStepWithoutMate", "Ke1 kh8 pa6", 8, 1},
        // White to move: the answer is for the position after a White pass.
        {"AfterAWhitePass", "Ke1 kh8 pa6", 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves, .problem = true});
        EXPECT_EQ(CanBlackOfficerAvoidMateInOne(p.Node()), c.answer);
    }
}

TEST(ClassifyPawnCapture, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* capture;
        uint8_t answer;
    };
    const Case cases[] = {
        {"OntoTheSeventhRank", "Ka1 kh8 Pe6 bd7 pa5", "e6d7", kPawnCaptureAccepted},
        // Even a (set-up) black pawn on the last rank beside the target does not count.
        {"OntoTheSeventhRankPawnAbove", "Ka1 kh4 Pe6 bd7 pc8", "e6d7", kPawnCaptureAccepted},
        {"OntoTheEighthRank", "Ka1 kh4 Pe7 bd8 pa5", "e7d8", kPawnCaptureAccepted},
        {"BlackHasNoPawns", "Ka1 kh8 Pe4 nd5", "e4d5", kPawnCaptureAccepted},
        {"NothingTakesBack", "Ka1 kh8 Pe4 nd5 pa7", "e4d5", kPawnCaptureAccepted},
        {"FreeRecapture", "Ka1 kh8 Pe4 nd5 pc6", "e4d5", kPawnCaptureLever},
        {"BlockedInFront", "Ka1 kh8 Pe4 pe5 nd5", "e4d5", kPawnCaptureRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 9});
        const TMove m = MoveFromText(c.capture);
        EXPECT_EQ(ClassifyPawnCapture(p.Node(), FileOf(m.from), RankOf(m.from), FileOf(m.to), RankOf(m.to)), c.answer);
    }
}

TEST(AppendSnakePawnPushes, FourPromotionsQueenFirst)
{
    TestPosition p("Kh1 ka8 Pe7", {.halfMoves = 9});
    TSquareList pawns;
    pawns.Add(Sq("e7"));
    TMove out[kMaxMoves];
    const int n = AppendSnakePawnPushes(p.Node(), pawns, kNoSquare, out, nullptr, kNoSquare);
    ASSERT_EQ(n, 4);
    const uint8_t kinds[4] = {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].from, Sq("e7"));
        EXPECT_EQ(out[i].to, Sq("e8"));
        EXPECT_EQ(out[i].Promotion(), kinds[i]);
    }
}

TEST(MayWhitePieceTakeSnakePiece, NeverNextToTheBlackKing)
{
    // The knight on d7 stands next to the black king on d8; king, rook and bishop all attack it.
    TestPosition p("Kc6 Rd1 Ba4 kd8 nd7", {.halfMoves = 9});
    for (const char* attacker : {"c6", "d1", "a4"}) {
        SCOPED_TRACE(attacker);
        EXPECT_FALSE(MayWhitePieceTakeSnakePiece(p.Node(), Sq("d7"), Sq(attacker)));
    }
    // Away from the black king the free rook may take it.
    TestPosition away("Kc1 Rd1 kh8 nd7", {.halfMoves = 9});
    EXPECT_TRUE(MayWhitePieceTakeSnakePiece(away.Node(), Sq("d7"), Sq("d1")));
}

TEST(GenerateReleasedUnitMoves, KeepsMovesThatGiveBlackNoMoreFreeMoves)
{
    // Released: the knight on a1 (its moves change nothing for Black) and the rook on e5, which
    // holds the black rook on the e-file.
    TestPosition p("Kh1 Na1 Re5 kh8 pg7 ph7 re8", {.halfMoves = 9});
    TSquareList& released = p.Data().m_aSeaSnakeLists[kSnakeReleasedUnits];
    released.Add(Sq("a1"));
    released.Add(Sq("e5"));
    TMove out[kMaxMoves];
    const std::vector<std::string> moves = MoveTexts(out, GenerateReleasedUnitMoves(p.Node(), out));
    EXPECT_TRUE(HasMove(moves, "a1b3"));  // as many free moves as before
    EXPECT_TRUE(HasMove(moves, "a1c2"));
    EXPECT_TRUE(HasMove(moves, "e5e6"));   // fewer
    EXPECT_FALSE(HasMove(moves, "e5e4"));  // more: the rook's file opens by one square
    EXPECT_FALSE(HasMove(moves, "e5a5"));
}

TEST(GenerateSeaSnakePieceCaptures, NothingWhileAnotherPieceChecks)
{
    // The snake bishop on d6 (S1) is attacked by the rook; the black rook on e8 checks.
    TestPosition p("Ke1 Rd1 kh8 bd6 re8", {.halfMoves = 9});
    uint8_t* snake = p.Data().m_aucSeaSnakeSquares;
    snake[0] = Sq("d6");
    snake[1] = Sq("c7");
    p.Data().m_ucSeaSnakeExtra = BLACK_BISHOP;
    TMove out[kMaxMoves];
    EXPECT_EQ(GenerateSeaSnakePieceCaptures(p.Node(), out), 0);
    // Without the check the rook takes it.
    TestPosition open("Ke1 Rd1 kh8 bd6 ra8", {.halfMoves = 9});
    std::copy(snake, snake + 4, open.Data().m_aucSeaSnakeSquares);
    open.Data().m_ucSeaSnakeExtra = BLACK_BISHOP;
    const int n = GenerateSeaSnakePieceCaptures(open.Node(), out);
    EXPECT_EQ(MoveTexts(out, n), (std::vector<std::string>{"d1d6"}));
}
