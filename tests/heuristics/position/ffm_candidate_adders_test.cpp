#include "heuristics/position/ffm_candidate_adders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/notation.h"
#include "support/test_position.h"

namespace {

using Adder = uint8_t (*)(TChessboard&, uint8_t, TMove*);

struct AdderCase {
    const char* name;
    const char* pieces;
    std::vector<std::string> added;  // in list order
    uint16_t halfMoves = 9;
};

// Runs the adder on the position behind `held` moves already listed; checks the appended moves,
// that the held ones stay, and that the board is as before.
void ExpectAdded(Adder adder, const AdderCase& c, const std::vector<std::string>& held = {})
{
    SCOPED_TRACE(c.name);
    TestPosition p(c.pieces, {.derive = Derive::SetUp, .halfMoves = c.halfMoves, .problem = true});
    TMove moves[kMaxMoves];
    uint8_t count = 0;
    for (const std::string& h : held)
        moves[count++] = MoveFromText(h);
    const TChessboard before = p.Node();
    const uint8_t n = adder(p.Node(), count, moves);
    ASSERT_GE(n, count);
    EXPECT_EQ(MoveTexts(moves, count), held);
    EXPECT_EQ(MoveTexts(moves + count, n - count), c.added);
    for (uint8_t i = count; i < n; ++i)
        EXPECT_EQ(moves[i].score, 0);
    EXPECT_EQ(std::memcmp(&before, &p.Node(), sizeof(TChessboard)), 0);
}

}  // namespace

TEST(HasBlackQueenFewerThanThreeMoves, CountsTheRaysUpToTheFirstMan)
{
    struct Case {
        const char* name;
        const char* pieces;
        bool answer;
    };
    const Case cases[] = {
        {"NoQueen", "Ka1 kb8 rh8", false},
        {"Free", "Ka1 kb8 qh8", false},
        // g8 and the white pawn on g7: two.
        {"TwoWithAWhiteMan", "Ka1 kb8 qh8 rf8 Pg7 ph7", true},
        {"TwoEmpty", "Ka1 kb8 qh8 rf8 pg7 ph6", true},
        {"Three", "Ka1 kb8 qh8 rf8 pg7 ph5", false},
        {"None", "Ka1 kb8 qh8 rg8 pg7 ph7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasBlackQueenFewerThanThreeMoves(BoardOf(c.pieces), Sq("h8")), c.answer);
    }
}

TEST(AddWhitePromotionMoves, Cases)
{
    const AdderCase cases[] = {
        // The queen could take on g8 and f8 and is nearly trapped: only the capture on h8 stays,
        // which the rook alone can answer.
        {"HemmedQueenVetoes", "Ke1 Pg7 kb8 qh8 rf8 ph7", {"g7h8=12"}},
        {"MobileQueenDoesNot", "Ke1 Pg7 kb8 qh8 ph7", {"g7g8=12", "g7h8=12"}},
        {"RookTakerDoesNotVeto", "Ka1 Pc7 kh1 rd8", {"c7c8=12", "c7d8=12"}},
        {"PushInterposes", "Ka8 Pc7 rh8 ke1", {"c7c8=12"}},
        {"CheckByKnightNoPush", "Ka8 Pc7 nb6 ke1", {}},
        {"CheckerTaken", "Kh8 Pc7 rd8 ke1", {"c7d8=12"}},
        {"DoubleCheck", "Ka8 Pb7 rh8 nc7 ke1", {}},
        {"PinnedOnTheRank", "Ka7 Pc7 rh7 ke1", {}},
        // Pinned on the diagonal: only the capture of the pinner stays on the line.
        {"PinnedOnTheDiagonal", "Kb6 Pc7 bd8 ke1", {"c7d8=12"}},
    };
    for (const AdderCase& c : cases)
        ExpectAdded(AddWhitePromotionMoves, c);
}

TEST(AddWhitePromotionMoves, SkipsAListedPromotion)
{
    ExpectAdded(AddWhitePromotionMoves, {"Listed", "Ke1 Pg7 kb8 qh8 ph7", {"g7h8=12"}}, {"g7g8=12"});
}

TEST(AddBatterySliderMoves, Cases)
{
    const AdderCase cases[] = {
        // The bishop on d4 takes on a1: the rook steps back behind the knight, never past it.
        {"RookBehindKnight", "Kh1 Ra1 Na4 ka8 bd4", {"a1a3", "a1a2"}},
        {"RookSafeWhereItStands", "Kh1 Ra1 Na4 ka8", {}},
        {"BishopBehindKnight", "Kh1 Ba1 Nd4 kh8 ra8", {"a1c3", "a1b2"}},
        // The black rook on a8 also takes on a3 and a2.
        {"NoSafeSquare", "Kh1 Ra1 Na4 kd8 bd4 rb3 rb2", {}},
        {"TwoPiecesBetween", "Kh1 Ra1 Na4 Na6 ka8 bd4", {}},
        {"BlackFrontPiece", "Kh1 Ra1 na4 ka8 bd4", {}},
        {"InCheck", "Kh1 Ra1 Na4 ka8 bd4 rh8", {}},
    };
    for (const AdderCase& c : cases)
        ExpectAdded(AddBatterySliderMoves, c);
}

TEST(AddBatterySliderMoves, ScansTheBoardWithoutKeptSquares)
{
    TChessboard node = BoardOf("Kh1 Ra1 Na4 ka8 bd4");
    node.officerSquaresKept = 0;
    TMove moves[kMaxMoves];
    const uint8_t n = AddBatterySliderMoves(node, 0, moves);
    EXPECT_EQ(MoveTexts(moves, n), (std::vector<std::string>{"a1a3", "a1a2"}));
}

TEST(AddCheckOrPromotionEvasions, Cases)
{
    const AdderCase cases[] = {
        {"Mated", "Kh1 ra1 rb2 kh8", {}},
        // Only the capture on a1 checks the king on a6.
        {"CheckingEvasion", "Kh1 Qd4 ra1 ka6", {"d4a1"}},
        {"NoHalfMovesForThePass", "Kh1 Qd4 ra1 ka6", {}, 1},
    };
    for (const AdderCase& c : cases)
        ExpectAdded(AddCheckOrPromotionEvasions, c);
}

// After either king step and a Black pass, c7-c8 would check along the eighth rank.
TEST(AddCheckOrPromotionEvasions, EvasionLeavingAPromotionCheck)
{
    TestPosition p("Kh1 Pc7 ra1 ke8", {.derive = Derive::SetUp, .halfMoves = 9, .problem = true});
    TMove moves[kMaxMoves];
    const uint8_t n = AddCheckOrPromotionEvasions(p.Node(), 0, moves);
    std::vector<std::string> added = MoveTexts(moves, n);
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{"h1g2", "h1h2"}));
    // A listed evasion is neither made nor appended again.
    moves[0] = MoveFromText("h1h2");
    const uint8_t again = AddCheckOrPromotionEvasions(p.Node(), 1, moves);
    EXPECT_EQ(MoveTexts(moves, again), (std::vector<std::string>{"h1h2", "h1g2"}));
}

TEST(AddPawnAdvancesThreateningPromotionCheck, Cases)
{
    const AdderCase cases[] = {
        // e8 sees a4 through d7, c6 and b5.
        {"PushThreatensCheck", "Kh1 Pe6 ka4", {"e6e7"}},
        {"RookTakesOnThePromotionSquare", "Kh1 Pe6 ka4 rh8", {}},
        {"DiagonalBlocked", "Kh1 Pe6 ka4 pc6", {}},
        {"LandingSquareTaken", "Kh1 Pe6 ka4 bf8", {}},
        // The knight on f7 checks: no push, only the capture of the checker.
        {"InCheckNoPush", "Kh8 Pe6 ka4 nf7", {}},
        {"InCheckCapturesTheChecker", "Kh8 Pe6 kb4 nf7", {"e6f7"}},
        // The black king next to e7 and e8: both squares need a white guard.
        {"KingNextToLandingUnguarded", "Kh1 Pe6 kf8 Nd6", {}},
        {"KingNextToLandingGuarded", "Kh1 Pe6 kf8 Nd6 Nc6", {"e6e7"}},
        // d7 taken with the capture of the bishop there: d8 then sees the king on a5.
        {"CaptureOpensTheLine", "Kh1 Pe6 ka5 bd7 pe7", {"e6d7"}},
        {"PinnedPawn", "Ke1 Pe6 ka4 re8", {}},
    };
    for (const AdderCase& c : cases)
        ExpectAdded(AddPawnAdvancesThreateningPromotionCheck, c);
    ExpectAdded(AddPawnAdvancesThreateningPromotionCheck, {"Listed", "Kh1 Pe6 ka4", {}}, {"e6e7"});
}

TEST(AppendCandidateIfAbsent, ThrowsPastTheListEnd)
{
    TMove moves[kMaxMoves];
    for (int i = 0; i < kMaxMoves - 1; ++i)
        moves[i] = MakeMove(static_cast<Square>(i % 64), static_cast<Square>(i / 64));
    const TMove last = MakeMove(63, 63, 0, 9);
    EXPECT_EQ(AppendCandidateIfAbsent(kMaxMoves - 1, moves, last), kMaxMoves);
    EXPECT_EQ(moves[kMaxMoves - 1].score, 0);
    EXPECT_EQ(AppendCandidateIfAbsent(kMaxMoves, moves, last), kMaxMoves);
    EXPECT_THROW(AppendCandidateIfAbsent(kMaxMoves, moves, MakeMove(62, 63)), ChessException);
}
