#include "heuristics/position/one_colour_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_position.h"

namespace {

struct GuardCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    bool sole;
};

const GuardCase kGuardCases[] = {
    {"NoKnights", {"Ka1", "Qb2", "kh8"}, true},
    // Knight f6, king h8: guard square g8 (A) is attacked by the knight alone.
    {"KnightAloneOnGuardSquare", {"Ka1", "Nf6", "kh8"}, true},
    // A rook on the eighth rank also attacks g8 and h7's twin squares.
    {"RookSharesTheGuardSquares", {"Ka1", "Nf6", "Rb8", "Rb7", "kh8"}, false},
    {"KnightTooFar", {"Ka1", "Nb2", "kh8"}, false},
    {"ThreeFilesAndThreeRanks", {"Ka1", "Ne5", "kh8"}, false},
};

TEST(AreWhiteKnightsSoleGuardsNearBlackKing, AnswersTheTable)
{
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AreWhiteKnightsSoleGuardsNearBlackKing(BoardOf(c.pieces)), c.sole);
    }
}

}  // namespace

// With black pawns the piece must have more than four moves; without them it need not move.
TEST(HasNoBlackPawnsOrBlackPieceMobile, AnswersTheTable)
{
    struct MobileCase {
        const char* name;
        std::initializer_list<std::string_view> pieces;
        bool answer;
    };
    const MobileCase cases[] = {
        {"FourMovesWithPawns", {"Ka1", "kh8", "bh1", "pc6"}, false},
        {"FiveMovesWithPawns", {"Ka1", "kh8", "bh1", "pb7"}, true},
        {"NoPawnsOneMove", {"Ka1", "kh8", "bh1", "Pg2"}, true},
    };
    for (const MobileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TChessboard node = BoardOf(c.pieces, {.derive = Derive::SetUp});
        EXPECT_EQ(HasNoBlackPawnsOrBlackPieceMobile(node, Sq("h1")), c.answer);
    }
}

namespace {

struct TargetCase {
    const char* name;
    const char* knight;
    const char* king;
    std::vector<std::string_view> targets;
};

const TargetCase kTargetCases[] = {
    {"BesideOnTheRank", "c4", "d4", {"e3", "e5"}},
    {"BelowOnTheFile", "d3", "d4", {"c5", "e5"}},
    {"TooFar", "h8", "d4", {}},
    {"TwoFilesAway", "b4", "d4", {"d3", "d5"}},
    {"KnightJumpAway", "c2", "d4", {"c3", "c5"}},
    {"ThreeAndTwo", "a2", "d4", {"c3"}},
    // The first candidate b0 is off the board: the second moves into the first place.
    {"FirstOffTheBoard", "b3", "a1", {"b2"}},
    {"BothOffTheBoard", "a2", "a1", {}},
    // The diagonal-neighbour row's + 1 offsets: above and to the right both land on the king.
    {"DiagonalAboveRight", "e5", "d4", {"d4", "d4"}},
    {"DiagonalBelowLeft", "c3", "d4", {"d6", "f4"}},
};

TEST(GetKnightTargetSquares, GivesTheTableSquares)
{
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(c.name);
        const TKnightTargets t = GetKnightTargetSquares(Sq(c.knight), Sq(c.king));
        ASSERT_EQ(t.count, c.targets.size());
        for (size_t i = 0; i < c.targets.size(); ++i)
            EXPECT_EQ(MakeSquare(t.squares[i].file, t.squares[i].rank), Sq(std::string(c.targets[i]).c_str()));
    }
}

struct UncoveredCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    bool answer;
};

const UncoveredCase kUncoveredCases[] = {
    {"NoKnights", {"Ka1", "kd4"}, true},
    // e3 and e5 are attacked by the knight alone.
    {"KnightAloneOnItsTargets", {"Ka1", "Nc4", "kd4"}, true},
    // The rook on e1 adds a second attacker to both.
    {"RookCoversBothTargets", {"Ka1", "Nc4", "Re1", "kd4"}, false},
    // A black pawn on e4 screens e5 from the rook.
    {"RookScreenedByBlackPawn", {"Ka1", "Nc4", "Re1", "kd4", "pe4"}, true},
    {"BlackBishopOnTargetCounts", {"Ka1", "Nc4", "Rh3", "kd4", "be5"}, true},
    {"BlackKnightOnTargetCovers", {"Ka1", "Nc4", "Rh3", "kd4", "ne5"}, false},
    {"KnightWithoutTargets", {"Ka1", "Nh8", "kd4"}, false},
};

TEST(DoesEveryKnightHaveUncoveredTarget, AnswersTheTable)
{
    for (const UncoveredCase& c : kUncoveredCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DoesEveryKnightHaveUncoveredTarget(BoardOf(c.pieces)), c.answer);
    }
}

TEST(DoesEveryKnightHaveUncoveredTarget, FalseWithoutKeptOfficerSquares)
{
    TChessboard node = BoardOf({"Ka1", "Nc4", "kd4"});
    node.officerSquaresKept = 0;
    EXPECT_FALSE(DoesEveryKnightHaveUncoveredTarget(node));
}

struct PawnCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    uint8_t colour;
    bool answer;
};

const PawnCase kPawnCases[] = {
    {"NoPawns", {"Ka1", "kh8"}, kDarkSquare, true},
    {"WhitePawnsOnColourMidRanks", {"Ka1", "kh8", "Pd4", "Pf4", "Pc5"}, kDarkSquare, true},
    {"WhitePawnOnItsSecondRank", {"Ka1", "kh8", "Pd4", "Pb2"}, kDarkSquare, false},
    {"WhitePawnOffTheColour", {"Ka1", "kh8", "Pe4"}, kDarkSquare, false},
    {"WhitePawnOnSixthBlocked", {"Ka1", "kh8", "Pd6", "pd7"}, kDarkSquare, true},
    {"WhitePawnOnSixthFree", {"Ka1", "kh8", "Pd6"}, kDarkSquare, false},
    {"BlackPawnOnTheColour", {"Ka1", "kh8", "pd4", "Pd3"}, kDarkSquare, false},
    // e5 stands on a white man that Black does not attack.
    {"BlackPawnOnWhitePawn", {"Ka1", "kh8", "pe5", "Pe4"}, kLightSquare, true},
    {"BlackPawnOnDefendedWhitePawn", {"Ka1", "kf5", "pe5", "Pe4"}, kLightSquare, false},
    // e4 empty: the pawn could take the knight on d4.
    {"BlackPawnCanCapture", {"Ka1", "kh2", "pe5", "Nd4", "Re1"}, kLightSquare, false},
    // Pinned on the diagonal b8-h2: neither the capture nor the push leaves the line.
    {"PinnedBlackPawnCannotCapture", {"Ka1", "kh2", "pe5", "Nd4", "Bb8"}, kLightSquare, true},
    // Free to push onto e4, which White attacks and Black does not.
    {"PushOntoWhiteSquare", {"Ka1", "kh8", "pe5", "Re1"}, kLightSquare, true},
    {"PushOntoUnwatchedSquare", {"Ka1", "kh8", "pe5"}, kLightSquare, false},
};

TEST(ArePawnsFixedForOneColourPlay, AnswersTheTable)
{
    for (const PawnCase& c : kPawnCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArePawnsFixedForOneColourPlay(BoardOf(c.pieces), c.colour), c.answer);
    }
}

struct HarmlessCase {
    const char* name;
    std::initializer_list<std::string_view> pieces;
    const char* bishop;
    bool answer;
};

const HarmlessCase kHarmlessCases[] = {
    {"TwoSquaresFromTheKing", {"Ka1", "ke8", "bc8"}, "c8", true},
    {"BesideTheKingUnattacked", {"Ka1", "ke8", "bd8"}, "d8", false},
    // d8 is dark, the king's e8 light.
    {"BesideTheKingAttackedOtherColour", {"Ka1", "Ra8", "ke8", "bd8"}, "d8", true},
    {"BesideTheKingAttackedSameColour", {"Ka1", "Ba4", "ke8", "bd7"}, "d7", false},
};

TEST(IsBishopSquareHarmlessForOneColourPlay, AnswersTheTable)
{
    for (const HarmlessCase& c : kHarmlessCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBishopSquareHarmlessForOneColourPlay(BoardOf(c.pieces), Sq(c.bishop)), c.answer);
    }
}

// Three half-moves played: the bishop's arrival on an empty square before the last White move.
TEST(IsBishopSquareHarmlessForOneColourPlay, BishopJustArrived)
{
    TestPosition p("Ka1 Rh1 ke8 ba5", {.halfMoves = 9, .task = 9});
    p.PlayByHand("h1", "h2");
    p.PlayByHand("a5", "d8");
    TChessboard& node = p.PlayByHand("h2", "h3");
    EXPECT_TRUE(IsBishopSquareHarmlessForOneColourPlay(node, Sq("d8")));
    // The same line two half-moves shorter: not enough moves played to look back.
    TestPosition q("Ka1 Rh1 ke8 ba5", {.halfMoves = 9, .task = 9});
    q.PlayByHand("a5", "d8");
    TChessboard& early = q.PlayByHand("h1", "h2");
    EXPECT_FALSE(IsBishopSquareHarmlessForOneColourPlay(early, Sq("d8")));
}

// Three half-moves back the black king stepped, out of no check: the bishop beside it is harmless.
TEST(IsBishopSquareHarmlessForOneColourPlay, KingJustStepped)
{
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check);
        TestPosition p(check ? "Ka1 Re1 Rh1 ke7 bd8 pa7" : "Ka1 Rh1 ke7 bd8 pa7", {.halfMoves = 9, .task = 9});
        p.PlayByHand("e7", "e8", Derive::Reference);
        p.PlayByHand("h1", "h2", Derive::Reference);
        TChessboard& node = p.PlayByHand("a7", "a6", Derive::Reference);
        EXPECT_EQ(IsBishopSquareHarmlessForOneColourPlay(node, Sq("d8")), !check);
    }
}

}  // namespace
