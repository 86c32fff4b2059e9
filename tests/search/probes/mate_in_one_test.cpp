#include "search/probes/mate_in_one.h"

#include <gtest/gtest.h>

#include <string>

#include "support/board_compare.h"
#include "support/test_position.h"

namespace {

struct MateCase {
    const char* name;
    const char* pieces;
    bool mate;
    const char* move;  // the first mating move in scan order, "" when none
};

// How gtest shows the case in failure messages.
void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name << " (" << c.pieces << ")"; }

const MateCase kMateCases[] = {
    {"BackRank", "Ka1 Re1 kh8 pg7 ph7", true, "e1e8"},
    {"Luft", "Ka1 Re1 kh8 pg6 ph7", false, ""},
    {"Promotion", "Ka1 Pe7 kh8 pg7 ph7", true, "e7e8=12"},
    {"KnightSmother", "Ka1 Nh6 Qe4 kh8 rg8 ph7", false, ""},
    {"SmotheredMate", "Ka1 Ne5 kh8 rg8 pg7 ph7", true, "e5f7"},
    // In check, only the evasions count: Re8 would mate but leaves the king in check.
    {"InCheckOnlyEvasions", "Kg1 Re1 kh8 pg7 ph7 ba7", false, ""},
    // In check, the capture of the checking rook mates.
    {"InCheckEvasionMates", "Ka2 Rh1 kh8 rh2 pg7 rg8", true, "h1h2"},
    {"CastlingMates", "Ke1 Rh1 kf8 re8 rg8 pe7 pg7", true, "e1g1"},
    // Castling mates here too, but the rook's own check from d1 comes first in square order.
    {"RookBeforeQueenSideCastling", "Ke1 Ra1 kd8 rc8 re8 pc7 pe7", true, "a1d1"},
    {"KnightPromotionMates", "Ka1 Pf7 kh7 pg7 ph6 pg6 bg8 rh8", true, "f7f8=16"},
    // The queen steps to a square from which it checks along an empty line.
    {"QuietQueenMove", "Ka1 Qd1 Kb1 kh8 pg7 ph7 rg8", false, ""},
    {"QueenTakesPinnedMan", "Kb6 Qa1 Ph6 kh8 bg7 ph7 bg8", true, "a1g7"},
    // A knight leaves the bishop's diagonal to the king and guards the last flight.
    {"DiscoveredByKnight", "Ka1 Bb2 Nd4 kh8 bg8 ph7", true, "d4c2"},
    // A lone rook and a king off the edge with many flights: no mate, found by the exits.
    {"QuickExitRook", "Ka1 Rb3 ke5", false, ""},
    // King and pawns, the black king off the edge with a flight: no mate.
    {"QuickExitPawns", "Kc1 Pd4 ke6", false, ""},
    // A pawn on the seventh switches the exits off; the black king on the edge too.
    {"PawnMateOnEdge", "Kf6 Pg6 kh8 ph7", false, ""},
    {"PawnPushMates", "Kf6 Pg6 Pf7 kh7", false, ""},
};

class IsMateInOneTest : public testing::TestWithParam<MateCase> {};

TEST_P(IsMateInOneTest, AnswersRecordsAndLeavesTheBoardAsItWas)
{
    TestPosition p(GetParam().pieces, {.halfMoves = 1});
    TChessboard& root = *p.root;
    const TChessboard before = root;
    EXPECT_EQ(IsMateInOne(root), GetParam().mate);
    EXPECT_TRUE(SameBoardFields(before, root));

    const TMove sentinel = MakeMove(63, 63, 0, 7);
    p.Data().m_RecordedMove = sentinel;
    EXPECT_EQ(IsMateInOneRecordingMove(root), GetParam().mate);
    EXPECT_TRUE(SameBoardFields(before, root));
    const TMove recorded = p.Data().m_RecordedMove;
    if (GetParam().mate) {
        EXPECT_EQ(MoveTexts(&recorded, 1)[0], GetParam().move);
    } else {
        EXPECT_EQ(recorded.from, 63);
        EXPECT_EQ(recorded.score, 7);  // left alone on false
    }
}

INSTANTIATE_TEST_SUITE_P(Search, IsMateInOneTest, testing::ValuesIn(kMateCases),
    [](const auto& test) { return std::string(test.param.name); });

TEST(IsMateInOne, CastlingNeedsAnUntouchedLine)
{
    // The rook went h1-h2-h1 in the line: no castling, and the rook's own mate is found instead.
    TestPosition line({"Ke1", "Rh1", "kf8", "re8", "rg8", "pe7", "pg7", "pa6"}, {.halfMoves = 9});
    line.PlayByHand("h1", "h2");
    line.PlayByHand("a6", "a5");
    line.PlayByHand("h2", "h1");
    TChessboard& node = line.PlayByHand("a5", "a4", Derive::Reference);
    ASSERT_TRUE(IsMateInOneRecordingMove(node));
    const TMove recorded = node.analysisData->m_RecordedMove;
    EXPECT_EQ(MoveTexts(&recorded, 1)[0], "h1f1");
}

struct RecordingTestCase {
    const char* name;
    bool (*test)(TChessboard&, int, int, int, int);
    const char* pieces;
    const char* move;
    bool mate;
};

const RecordingTestCase kRecordingTests[] = {
    {"At", IsWhiteMateMoveAtRecordingMove, "Ka1 Re1 kh8 pg7 ph7", "e1e8", true},
    {"Rook", IsWhiteRookMateMoveRecordingMove, "Ka1 Re1 kh8 pg7 ph7", "e1e8", true},
    {"RookNoMate", IsWhiteRookMateMoveRecordingMove, "Ka1 Re1 kh8 pg6 ph7", "e1e8", false},
    {"Bishop", IsWhiteBishopMateMoveRecordingMove, "Ka1 Bd1 Rg1 kh8 ph7 rg8", "d1c3", false},
    {"Knight", IsWhiteKnightMateMoveRecordingMove, "Ka1 Ne5 kh8 rg8 pg7 ph7", "e5f7", true},
};

TEST(MateMoveRecordingTests, RecordOnlyOnTrueAfterTheBoardIsRestored)
{
    for (const RecordingTestCase& c : kRecordingTests) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 1});
        const TChessboard before = *p.root;
        p.Data().m_RecordedMove = MakeMove(63, 63);
        const std::string m = c.move;
        const Square from = Sq(m.substr(0, 2)), to = Sq(m.substr(2, 2));
        EXPECT_EQ(c.test(*p.root, FileOf(from), RankOf(from), FileOf(to), RankOf(to)), c.mate);
        EXPECT_TRUE(SameBoardFields(before, *p.root));
        const TMove recorded = p.Data().m_RecordedMove;
        EXPECT_EQ(MoveTexts(&recorded, 1)[0], c.mate ? m : std::string("h8h8"));
    }
}

struct PassCase {
    const char* name;
    const char* pieces;
    bool threat;
    const char* move;
};

const PassCase kPassCases[] = {
    {"ThreatensBackRankMate", "Ka1 Re1 kh8 pg7 ph7", true, "e1e8"},
    {"NoThreat", "Ka1 Re1 kh8 pg6 ph7", false, ""},
    // Black in check cannot pass: no answer about a threat, false, and no endless retry.
    {"BlackInCheck", "Ka1 Ra8 Rb7 kh8 ph7", false, ""},
    {"BlackInCheckWithMateAfterPass", "Ka1 Re8 Rd7 kh8 pg7 ph7", false, ""},
};

TEST(PassAndTestMateInOne, TestsTheThreatBehindABlackPass)
{
    for (const PassCase& c : kPassCases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        TChessboard& root = *p.root;
        const TChessboard before = root;
        p.Data().m_ausPlyValue[8] = 5;
        EXPECT_EQ(PassAndTestMateInOne(root), c.threat);
        EXPECT_TRUE(SameBoardFields(before, root));
        p.Data().m_RecordedMove = MakeMove(63, 63);
        EXPECT_EQ(PassAndTestMateInOneRecordingMove(root), c.threat);
        const TMove recorded = p.Data().m_RecordedMove;
        EXPECT_EQ(MoveTexts(&recorded, 1)[0], c.threat ? std::string(c.move) : std::string("h8h8"));
        if (IsCheckCode(root.blackKingCheck))
            continue;
        const TChessboard& pass = p.Data().ChildSlot(8);
        EXPECT_EQ(pass.halfMovesLeft, 7);
        EXPECT_EQ(pass.parent, &root);
        EXPECT_EQ(pass.lastMove.from, root.BlackKingSquare());
        EXPECT_EQ(pass.lastMove.to, root.BlackKingSquare());
        EXPECT_EQ(pass.whiteKingCheck, kNoCheck);
        EXPECT_EQ(p.Data().m_ausPlyValue[8], 0);
    }
}

}  // namespace
