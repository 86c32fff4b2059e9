/*
 * Puts the predicates about Black's replies on small hand-set positions and compares each answer
 * with a fixed one. Most checks also copy the board first and compare its fields afterwards, since
 * a probe has to leave its node as it found it. The last test plays a real reply and calls the
 * predicate on the child, so the thread's analysis data is checked there too.
 */
#include "search/probes/black_reply_predicates.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "heuristics/heuristic_flags.h"
#include "support/board_compare.h"
#include "support/play_move.h"
#include "support/test_position.h"

// The answer is a move count only for one or two moves. 0 stands both for stalemate and for three
// pawn moves, and mate answers 1, so a caller cannot read 0 as "no moves".
TEST(IsBlackNearlyOutOfMoves, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint8_t expected;
    };
    const Case cases[] = {
        {"Stalemate", "Ka1 Qf7 kh8", 0},
        {"Mate", "Kf6 Qg7 kh8", 1},
        {"TwoPawnMovesOnTheEdge", "Ke1 Rg1 Ph6 kh8 ph7 pa4 pc4", 2},
        {"OnePawnMove", "Ke1 Rg1 Ph6 kh8 ph7 pa4", 1},
        {"ThreeMoves", "Ke1 Rg1 Ph6 kh8 ph7 pa4 pc4 pe4", 0},
        {"TwoMovesOneByAKnight", "Ke1 Rg1 Ph6 kh8 ph7 pa4 na1 Pb3 Pc2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = 8});
        const TChessboard before = *p.root;
        EXPECT_EQ(IsBlackNearlyOutOfMoves(*p.root), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(FindSingleBlackEscapeAvoiding, Cases)
{
    // Holds a move only after kSingleEscape, so each comparison with it follows an ASSERT on that
    // answer.
    TMove out{};
    // Re8+ can only be met by Bxe8.
    TestPosition check("Ke1 Qa2 Re8 kh8 pg7 ph7 bd7", {.halfMoves = 8});
    const TChessboard before = *check.root;
    ASSERT_EQ(FindSingleBlackEscapeAvoiding(*check.root, out, kNoSquare), kSingleEscape);
    EXPECT_TRUE(out.Equals(TMove{Sq("d7"), Sq("e8"), 0, 0}));
    // The only reply lands on the avoided square: none left.
    EXPECT_EQ(FindSingleBlackEscapeAvoiding(*check.root, out, Sq("e8")), kNoEscape);
    EXPECT_TRUE(SameBoardFields(*check.root, before));
    // A king with two flights answers at once.
    TestPosition open("Ke1 Ra1 ke8", {.halfMoves = 8});
    EXPECT_EQ(FindSingleBlackEscapeAvoiding(*open.root, out, kNoSquare), kSeveralEscapes);
    // Not in check, a single legal move is the answer.
    TestPosition single("Ke1 Rg1 Ph6 kh8 ph7 pa4", {.halfMoves = 8});
    // The pawn on h6 blocks h7 and the rook holds the g-file, which leaves a4-a3 alone.
    ASSERT_EQ(FindSingleBlackEscapeAvoiding(*single.root, out, kNoSquare), kSingleEscape);
    EXPECT_TRUE(out.Equals(TMove{Sq("a4"), Sq("a3"), 0, 0}));
}

TEST(CanForceMateBySingleAnswerChecks, Cases)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;
        int limit;
        bool expected;
    };
    // In the first case Re8 mates with the single half-move left: the rook covers g8, the king on
    // f6 covers g7 and Black's own pawn fills h7.
    const Case cases[] = {
        {"MateInOne", "Kf6 Re1 kh8 ph7", 1, 5, true},
        {"NoMateInOneWithOneHalfMove", "Kh1 Rb1 Rc1 kh8 pg7 ph7 rd8", 1, 5, false},
        {"NoCheckAtAll", "Ka1 Pb2 kh8", 5, 5, false},
        {"LimitOfOne", "Kh1 Rb1 Rc1 kh8 pg7 ph7 rd8", 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
        const TChessboard before = *p.root;
        EXPECT_EQ(CanForceMateBySingleAnswerChecks(*p.root, c.limit), c.expected);
        EXPECT_TRUE(SameBoardFields(*p.root, before));
    }
}

TEST(CheckAssertBlackKingSurrounded, BothForms)
{
    struct Case {
        const char* name;
        const char* pieces;
        uint16_t halfMoves;  // before the black reply
        const char* reply;
        uint32_t heuristics;
        bool expected;
    };
    // The true answers need room on both sides of the reply. From e8 to d8 with the rook on b1 the
    // king has five flights before and after; with the rook on c1 it loses c8 and c7 and keeps
    // three, so the answer is false.
    const Case cases[] = {
        {"FreeKingNoShortMate", "Ka1 Rb1 ke5", 8, "e5e4", SH_ASSERTBLACKKINGSURROUNDED, true},
        {"FreeKingNoShortMateThreeLeft", "Ka1 Rb1 ke5", 4, "e5e4", SH_ASSERTBLACKKINGSURROUNDED, true},
        {"HeuristicOff", "Ka1 Rb1 ke5", 8, "e5e4", 0, false},
        {"FiveFlightsOnBothSides", "Ka1 Rb1 ke8", 8, "e8d8", SH_ASSERTBLACKKINGSURROUNDED, true},
        // The king had the room before the reply but not after it, or the other way round.
        {"RoomLostByTheReply", "Ka1 Rc1 ke8", 8, "e8d8", SH_ASSERTBLACKKINGSURROUNDED, false},
        {"RoomOnlyAfterTheReply", "Ka1 Rb1 kh8", 8, "h8g7", SH_ASSERTBLACKKINGSURROUNDED, false},
    };
    // Only the logged forms (WithCause is the logged one) record the responsible heuristic.
    struct Form {
        const char* name;
        bool (*check)(TChessboard&);
        bool logged;
    };
    const Form forms[] = {
        {"Plain", CheckAssertBlackKingSurrounded, false},
        {"Logged", CheckAssertBlackKingSurroundedLogged, true},
        {"WithCause", CheckAssertBlackKingSurroundedWithCause, true},
    };
    for (const Case& c : cases) {
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(c.name) + "/" + form.name);
            // A new position for each form keeps one form's records out of the next.
            TestPosition p(c.pieces, {.halfMoves = c.halfMoves});
            p.root->heuristics = c.heuristics;
            TChessboard* played = PlayMove(p.Node(), c.reply);
            ASSERT_NE(played, nullptr);
            TChessboard& child = *played;
            // Cleared after the reply is played, so that a nonzero value below can only come from
            // the check itself.
            p.Data().m_uiResponsibleHeuristic = 0;
            // The count must be back at this value when the check returns, whichever answer it
            // gives.
            const uint8_t nesting = p.Data().m_ucVerdictNesting;
            const TChessboard before = child;
            EXPECT_EQ(form.check(child), c.expected);
            EXPECT_TRUE(SameBoardFields(child, before));
            EXPECT_EQ(p.Data().m_ucVerdictNesting, nesting);
            // The conditional applies to both conditions together: the plain form leaves 0 even
            // when it answers true, and a logged form leaves 0 when it answers false.
            EXPECT_EQ(p.Data().m_uiResponsibleHeuristic, c.expected && form.logged ? SH_ASSERTBLACKKINGSURROUNDED : 0u);
        }
    }
}
