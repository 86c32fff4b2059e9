#include "heuristics/verdicts/move_verdicts.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "heuristics/heuristic_flags.h"
#include "heuristics/verdicts/verdict_frame.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

namespace {

// Every bit of every section and of the shared section.
constexpr uint32_t kAllSectionBits = SH_3MOVESTOMATE | SH_SAVEQUEENROOK | SH_DONTLETFIGUREUNBLOCK |
    SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE | SH_KEYLINE | SH_KEYDIAGONAL |
    SH_DONTLETBLACKQUEENCHECKTWICE | SH_DONTLOSEANYFIGURES | SH_AREKINGSNEAR | SH_KEEPKINGNEARCORNER |
    SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO | SH_ASSERTBLACKKINGSURROUNDED | SH_CAPTUREKNIGHT |
    SH_KEYWHITEFIGURE | SH_REDUCTIONTOGLOBREGPOS | SH_ZUGZWANGTRIANGLES | SH_DONTLEAVEMAINDIAGONAL | SH_SEASNAKE |
    SH_SWEEPINGWHITEROOK;

constexpr uint32_t kUntouchedReason = 0x12345;

}  // namespace

// With every section still passing the verdict has no objection, in both modes, whatever the set
// and the half-moves left; the counter comes back, the reason stays, and a reply entry gets no
// mark. The node may lack its parent (a position shown at a problem's start).
TEST(GetMoveHeuristicVerdict, PassingSectionsRaiseNoObjection)
{
    struct Case {
        const char* name;
        uint32_t set;
        uint16_t halfMoves;
        bool withParent;
    } cases[] = {
        {"EmptySetLastHalfMove", 0, 1, true},
        {"EverySectionNoHalfMove", kAllSectionBits, 0, false},
        {"EmptySet", 0, 7, true},
        {"EverySection", kAllSectionBits, 21, true},
        {"EverySectionAtTheStart", kAllSectionBits, 21, false},
        // The kings stand too far apart for one move: the kings-near section would object.
        {"EverySectionLastHalfMove", kAllSectionBits & ~SH_AREKINGSNEAR, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rootHalfMoves = static_cast<uint16_t>(c.halfMoves + 2);
        TestPosition line("Kc1 Rh2 ka8 pb7 pa6", {.derive = Derive::Reference, .halfMoves = rootHalfMoves});
        TChessboard* node = c.withParent ? PlayMove(line.Node(), "h2h7") : nullptr;
        ASSERT_TRUE(!c.withParent || node);
        // The Black reply, or the shown position itself.
        TMove reply = MoveFromText("b7b6");
        if (c.withParent) {
            node = PlayMove(*node, "b7b6");
            ASSERT_NE(node, nullptr);
        } else {
            line.Node().halfMovesLeft = c.halfMoves;
            node = &line.Node();
        }
        node->heuristics = c.set;
        line.Data().m_uiResponsibleHeuristic = kUntouchedReason;
        const uint8_t nesting = line.Data().m_ucVerdictNesting;
        const TChessboard before = *node;
        const uint8_t flags = reply.flags;
        EXPECT_EQ(GetMoveHeuristicVerdict(*node, &reply), kVerdictNoObjection);
        EXPECT_EQ(GetMoveHeuristicVerdictLogged(*node, &reply), kVerdictNoObjection);
        EXPECT_EQ(GetMoveHeuristicVerdictLogged(*node, nullptr), kVerdictNoObjection);
        EXPECT_EQ(line.Data().m_ucVerdictNesting, nesting);
        EXPECT_EQ(line.Data().m_uiResponsibleHeuristic, kUntouchedReason);
        EXPECT_EQ(reply.flags, flags);
        EXPECT_TRUE(SameBoardFields(*node, before));
    }
}

TEST(TVerdictNestingScope, PutsTheCounterBackWhenAProbeThrows)
{
    TestPosition line("Kc1 ka8");
    line.Data().m_ucVerdictNesting = 3;
    try {
        const TVerdictNestingScope outer(&line.Data());
        const TVerdictNestingScope inner(&line.Data());
        EXPECT_EQ(line.Data().m_ucVerdictNesting, 5);
        throw std::runtime_error("probe failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(line.Data().m_ucVerdictNesting, 3);
    const TVerdictNestingScope none(nullptr);  // a node without data has no counter
}

TEST(TVerdictCall, MarksOnlyThroughAReply)
{
    TestPosition line("Kc1 ka8");
    TMove reply = MoveFromText("a8b8");
    TVerdictCall call{line.Node(), &reply};
    call.MarkReply(kReplyMarkTolerated);
    EXPECT_EQ(reply.flags & kReplyMarkTolerated, kReplyMarkTolerated);
    TVerdictCall bare{line.Node(), nullptr};
    bare.MarkReply(kReplyMarkArmed);  // nothing to mark, nothing written
    EXPECT_FALSE(bare.doubtful);
}

TEST(VerdictMeasures, MovesLeftDistanceAndNeighbours)
{
    TestPosition line("Kc3 ke8 bd8 nf7 Pa2", {.derive = Derive::Reference, .halfMoves = 7});
    TChessboard& b = line.Node();
    EXPECT_EQ(MovesLeft(b), 4);
    b.halfMovesLeft = 8;
    EXPECT_EQ(MovesLeft(b), 4);
    EXPECT_EQ(KingsDistance(b), 5);
    EXPECT_EQ(CountBlackMenNextToKing(b), 2);
    EXPECT_EQ(VerdictParent(b), nullptr);
    EXPECT_EQ(VerdictGrandparent(b), nullptr);
}

TEST(VerdictMeasures, WhitePawnNearPromotionCountsTheMovesLeft)
{
    struct Case {
        const char* pawn;
        uint16_t halfMoves;
        bool expected;
    } cases[] = {
        {"Pa7", 1, true},
        {"Pa6", 1, false},
        {"Pa6", 3, true},
        {"Pa5", 3, false},
        {"Ph2", 13, true},  // seven moves: every square up to h7
        {"Ph2", 11, true},
        {"Ph2", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pawn) + " " + std::to_string(c.halfMoves));
        const TChessboard b = BoardOf((std::string(c.pawn) + " Kc1 kh8").c_str(), {.halfMoves = c.halfMoves});
        EXPECT_EQ(HasWhitePawnNearPromotion(b), c.expected);
    }
}

// Lifted, the king e8 no longer shields f8 from the rook a8: only d7 and f7 are left.
TEST(VerdictMeasures, FlightsWithTheKingLifted)
{
    TChessboard b = BoardOf("Ra8 Kc1 ke8 pe7");
    const TChessboard before = b;
    EXPECT_EQ(CountBlackKingFlightsLifted(b), 2);
    EXPECT_TRUE(SameBoardFields(b, before));
}

// The short probe: the mate-in-one test at one half-move, the probe on the node within the
// horizon, beyond it on a copy with the horizon's half-moves and the node's parent.
TEST(ShortProbe, RunsOnTheNodeOrOnAShortenedCopy)
{
    TestPosition line("Kg6 Ra1 kg8", {.derive = Derive::Reference, .halfMoves = 9});
    TChessboard& node = line.Node();
    TChessboard parent = node;
    node.parent = &parent;
    const TChessboard* seen = nullptr;
    uint16_t seenHalfMoves = 0;
    const TChessboard* seenParent = nullptr;
    auto probe = [&](TChessboard& n) {
        seen = &n;
        seenHalfMoves = n.halfMovesLeft;
        seenParent = n.parent;
        return 7;
    };
    EXPECT_EQ(ShortProbe(node, 9, probe), 7);
    EXPECT_EQ(seen, &node);
    EXPECT_EQ(ShortProbe(node, 5, probe), 7);
    EXPECT_NE(seen, &node);
    EXPECT_EQ(seenHalfMoves, 5);
    EXPECT_EQ(seenParent, &parent);
    EXPECT_EQ(node.halfMovesLeft, 9);
    node.halfMovesLeft = 1;
    seen = nullptr;
    EXPECT_EQ(ShortProbe(node, 5, probe), 1);  // Ra8 mates
    EXPECT_EQ(seen, nullptr);
}
