// The king-band sections of the move verdict and the main-diagonal section.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "support/notation.h"
#include "support/play_move.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

namespace {

// The node after the moves of `line` from the position (its side to move given by the half-moves
// left there), with `halfMoves` left at the end.
struct LineNode {
    TestPosition p;
    TChessboard* node = nullptr;

    LineNode(const char* pieces, std::initializer_list<std::string_view> line, uint16_t halfMoves)
        : p(pieces, {.halfMoves = static_cast<uint16_t>(halfMoves + line.size())})
    {
        node = PlayLine(p.Node(), line);
    }
    TThreadAnalysisData& Data() { return p.Data(); }
};

// The loose band with releases: a limit L, a delay D, no pawn condition.
void SetLooseBandWithRelease(TThreadAnalysisData& d, uint8_t limit, uint16_t delay)
{
    d.m_bKingBandStrict = 0;
    d.m_bBandSubbandOnly = 0;
    d.m_ucBandRelaxCaptures = limit;
    d.m_usDeferCheckMoves = delay;
    d.m_bSkipDeferCheck = 0;
}

}  // namespace

TEST(VerdictDontLetKingOutOfBand, ReleaseMarksTheReplyAndSetsTheMark)
{
    struct Case {
        const char* name;
        uint16_t delay;
        uint16_t halfMoves;
        uint16_t mark;
    };
    const Case cases[] = {
        {"DelayThree", 3, 13, 7},
        {"LongDelayStopsAtOne", 10, 13, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineNode r("Ka1 Rh1 ke5 pb7", {"b7b6"}, c.halfMoves);
        ASSERT_NE(r.node, nullptr);
        SetLooseBandWithRelease(r.Data(), 9, c.delay);
        TMove reply = MoveFromText("b7b6");
        TVerdictCall call{*r.node, &reply};
        EXPECT_EQ(VerdictDontLetKingOutOfBand(call), kSectionPasses);
        EXPECT_EQ(reply.flags & MOVE_BLACK_MARK, MOVE_BLACK_MARK);
        EXPECT_EQ(r.Data().m_usDeferCheckLevel, c.mark);
    }
}

TEST(VerdictDontLetKingOutOfBand, ReleasedLineObjectsBelowTheMark)
{
    for (const uint16_t h : {5, 7}) {
        SCOPED_TRACE(h);
        LineNode r("Ka1 Rh1 ke5 pb7", {"b7b6"}, h);
        ASSERT_NE(r.node, nullptr);
        SetLooseBandWithRelease(r.Data(), 9, 3);
        r.Data().m_usDeferCheckLevel = 7;
        r.node->stateFlags |= SF_BLACKKINGOUTOFBAND;
        TVerdictCall call{*r.node, nullptr};
        EXPECT_EQ(VerdictDontLetKingOutOfBand(call), h < 7 ? kVerdictHopeless : kSectionPasses);
    }
}

TEST(VerdictDontLetKingOutOfBand, LooseFormCases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        uint8_t limit;
        uint8_t pawnRelease;
        int8_t expected;
        bool released;
    };
    const Case cases[] = {
        // A king on the edge without a sweeping or key rook stays in the band.
        {"KingOnTheEdge", "Ka1 Rh1 ke8 pb7", "b7b6", 9, 0, kSectionPasses, false},
        // White two officers up meets a limit of 2.
        {"OfficerSwingMeetsLimit", "Ka1 Rh1 Rg1 ke5 pb7", "b7b6", 2, 0, kSectionPasses, false},
        {"OfficerSwingShort", "Ka1 Rh1 Rg1 ke5 pb7", "b7b6", 3, 0, kSectionPasses, true},
        // With the pawn condition and no advanced white pawn there is no release.
        {"PawnConditionUnmet", "Ka1 Rh1 ke5 pb7", "b7b6", 9, 1, kVerdictHopeless, false},
        {"PawnConditionMet", "Ka1 Rh1 Pc6 ke5 pb7", "b7b6", 9, 1, kSectionPasses, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineNode r(c.pieces, {c.reply}, 13);
        ASSERT_NE(r.node, nullptr);
        SetLooseBandWithRelease(r.Data(), c.limit, 3);
        r.Data().m_bSkipDeferCheck = c.pawnRelease;
        TMove reply = MoveFromText(c.reply);
        TVerdictCall call{*r.node, &reply};
        EXPECT_EQ(VerdictDontLetKingOutOfBand(call), c.expected);
        EXPECT_EQ((reply.flags & MOVE_BLACK_MARK) != 0, c.released);
    }
}

TEST(VerdictDontLetKingOutOfBand, StrictFormCases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::initializer_list<std::string_view> line;
        uint8_t almostStrict;
        int8_t expected;
    };
    const Case cases[] = {
        // A king step answered by a mate in one, and one without a short mate.
        {"KingStepIntoMate", "Kg6 Rb1 kh8", {"h8g8"}, 0, kSectionAccepts},
        {"KingStepNoShortMate", "Ka1 Rh1 ke5", {"e5d5"}, 0, kVerdictHopeless},
        // Under ALMOST_STRICT a step back onto the root square passes.
        {"BackOntoTheRootSquare", "Ka1 Rh1 ke5", {"e5d5", "h1h2", "d5e5"}, 1, kSectionPasses},
        // An interposition next to the king that nothing White has can take.
        {"SafeInterposition", "Ka1 Rh1 ke8 bd5", {"e8e7", "h1h7", "d5f7"}, 1, kSectionPasses},
        {"QuietReplyObjects", "Ka1 Rh1 ke8 bd5", {"e8e7", "h1h2", "d5f7"}, 1, kVerdictHopeless},
        // Other replies pass without ALMOST_STRICT.
        {"OtherReplyStrict", "Ka1 Rh1 ke8 bd5", {"e8e7", "h1h2", "d5f7"}, 0, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineNode r(c.pieces, c.line, 9);
        ASSERT_NE(r.node, nullptr);
        r.Data().m_bKingBandStrict = 1;
        r.Data().m_bKingBandExceptions = c.almostStrict;
        TVerdictCall call{*r.node, nullptr};
        EXPECT_EQ(VerdictDontLetKingOutOfBand(call), c.expected);
    }
}

TEST(VerdictDontLetKingOutOfBandTwo, ReleaseAndReleasedLine)
{
    LineNode r("Ka1 Rh1 ke5 pb7", {"b7b6"}, 9);
    ASSERT_NE(r.node, nullptr);
    SetLooseBandWithRelease(r.Data(), 9, 2);
    r.Data().m_bKingBandStrict = 1;
    TMove reply = MoveFromText("b7b6");
    TVerdictCall call{*r.node, &reply};
    EXPECT_EQ(VerdictDontLetKingOutOfBandTwo(call), kSectionPasses);
    EXPECT_EQ(reply.flags & MOVE_BLACK_MARK, MOVE_BLACK_MARK);
    EXPECT_EQ(r.Data().m_usDeferCheckLevel, 5);

    LineNode later("Ka1 Rh1 ke5 pb7", {"b7b6"}, 3);
    ASSERT_NE(later.node, nullptr);
    SetLooseBandWithRelease(later.Data(), 9, 2);
    later.Data().m_usDeferCheckLevel = 5;
    later.node->stateFlags |= SF_BLACKKINGOUTOFBAND;
    TVerdictCall laterCall{*later.node, nullptr};
    EXPECT_EQ(VerdictDontLetKingOutOfBandTwo(laterCall), kVerdictHopeless);
}

TEST(VerdictDontLetKingOutOfBandTwo, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        std::initializer_list<std::string_view> line;
        uint8_t strict;
        int8_t expected;
    };
    const Case cases[] = {
        // The loose form leaves a king one line in alone.
        {"LooseKingOneLineIn", "Ka1 Rh1 kb5 pb7", {"b7b6"}, 0, kSectionPasses},
        // A king step to the edge passes, one to the centre without a short mate objects.
        {"StrictStepToTheEdge", "Ka1 Rh1 kb7", {"b7a8"}, 1, kSectionPasses},
        {"StrictStepToTheCentre", "Ka1 Rh1 ke5", {"e5d5", "h1h2", "d5d4"}, 1, kVerdictHopeless},
        // An interposition next to the king that nothing White has can take passes.
        {"StrictSafeInterposition", "Ka1 Rh1 ke8 bd5", {"e8e7", "h1h7", "d5f7"}, 1, kSectionPasses},
        {"StrictQuietReply", "Ka1 Rh1 ke8 bd5", {"e8e7", "h1h2", "d5f7"}, 1, kVerdictHopeless},
        // A king on the edge.
        {"StrictKingOnTheEdge", "Ka1 Rh1 ke8 bd5", {"d5f7"}, 1, kSectionPasses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineNode r(c.pieces, c.line, 9);
        ASSERT_NE(r.node, nullptr);
        r.Data().m_bKingBandUnlessOnBand = c.strict;
        TVerdictCall call{*r.node, nullptr};
        EXPECT_EQ(VerdictDontLetKingOutOfBandTwo(call), c.expected);
    }
}

TEST(VerdictDontLeaveMainDiagonal, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        const char* reply;
        const char* rootSquare;
        uint32_t heuristics;
        uint8_t strict;
        int8_t expected;
    };
    constexpr uint32_t kBoth = SH_DONTLEAVEMAINDIAGONAL | SH_DONTLETKINGOUTOFBAND;
    const Case cases[] = {
        // The king takes the traced bishop on a square White does not attack.
        {"KingTakesUnguardedBishop", "Kh1 Ra2 Bd5 ke5", "e5d5", "d5", kBoth, 1, kVerdictHopeless},
        {"WithoutTheBand", "Kh1 Ra2 Bd5 ke5", "e5d5", "d5", SH_DONTLEAVEMAINDIAGONAL, 1, kSectionPasses},
        {"BandNotStrict", "Kh1 Ra2 Bd5 ke5", "e5d5", "d5", kBoth, 0, kSectionPasses},
        // The traced bishop still on the king's diagonal (behind a black pawn).
        {"StillOnTheDiagonal", "Kh1 Ra2 Bb2 ke5 pd4 ph7", "h7h6", "b2", kBoth, 1, kSectionPasses},
        // The king steps off the bishop's diagonals onto a square White does not attack.
        {"KingLeavesTheDiagonal", "Kh1 Ra2 Bb2 ke5 pd4 ph7", "e5f5", "b2", kBoth, 1, kVerdictHopeless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineNode r(c.pieces, {c.reply}, 9);
        ASSERT_NE(r.node, nullptr);
        r.node->heuristics = c.heuristics;
        r.Data().m_ucDiagonalPieceSquare = Sq(c.rootSquare);
        r.Data().m_bKingBandStrict = c.strict;
        TVerdictCall call{*r.node, nullptr};
        EXPECT_EQ(VerdictDontLeaveMainDiagonal(call), c.expected);
    }
}
