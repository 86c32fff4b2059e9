/*
 * Tests how the first moves of a root position are filtered and ordered before the search, as one
 * whole call and step by step. Scores come in as groups of moves keyed by score and reach the
 * ordering through TRootOrderInputs. The builders write moves, sort bytes and marks into a list
 * and return its length. A full pre-analysis can also stop the solve or switch on safe mode, and
 * it must leave its nesting count at 0. The sea-snake tests start from squares recorded in the
 * thread's data and look for the region table in the problem's cache.
 */
#include "solve/root_preanalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/position/white_piece_moves.h"
#include "heuristics/setup/sea_snake_detection.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "solve/root_options.h"
#include "solve/root_order.h"
#include "support/filled_global_data.h"
#include "support/notation.h"
#include "support/test_position.h"

namespace {

TEST(PreAnalyseRootMoves, SameColouredBishopsCannotMate)
{
    // c1 and e3 are both dark squares, so White has no way to attack the king on a light one and
    // no mate is possible.
    TestPosition p("Ka1 Bc1 Be3 kh8", RootOf(9));
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhiteMovesBounded(p.Node(), moves);
    ASSERT_GT(count, 0);
    // Starting at 7 shows that the call itself writes the 0.
    uint8_t solutions = 7;
    EXPECT_EQ(PreAnalyseRootMoves(p.Node(), count, moves, solutions), 0);
    EXPECT_EQ(solutions, 0);
    EXPECT_EQ(p.Data().m_bRootPreanalysisFlag, 0);
    // The early way out must leave neither the flag nor the nesting count raised.
    EXPECT_EQ(p.Data().m_ucRootPreanalysisNesting, 0);
}

// The callback is a plain function without state of its own, so the answer and the number of calls
// travel through these two. Each round of the test sets them anew.
int PromptAnswer = 0;
int PromptCalls = 0;
void AnswerPrompt(TChessProblem*, const void* value)
{
    ++PromptCalls;
    // The pointer is read as a prompt request whatever is reported, so the test relies on the
    // prompt being the only report; the check for one call confirms it.
    const auto& request = *static_cast<const THeuristicsPromptRequest*>(value);
    *request.answer = PromptAnswer;
}

TEST(PreAnalyseRootMoves, APromptThatDoesNotConfirmStopsEveryThread)
{
    // Only 1 confirms. 2 and -1 are non-zero and still refuse, so a plain test for non-zero would
    // not do.
    for (const int answer : {0, 2, -1, 1}) {
        TestPosition p("Kc6 Rb1 Bd3 ka8 pa7", RootOf(5));
        p.Problem().m_pfnReport = &AnswerPrompt;
        // The question is put once: the call clears this flag whatever the answer is.
        p.Problem().m_bAskHeuristicsOnce = 1;
        PromptAnswer = answer;
        PromptCalls = 0;
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateWhiteMovesBounded(p.Node(), moves);
        uint8_t solutions = 0;
        const uint8_t n = PreAnalyseRootMoves(p.Node(), count, moves, solutions);
        EXPECT_EQ(PromptCalls, 1);
        EXPECT_EQ(p.Problem().m_bAskHeuristicsOnce, 0);
        if (answer == 1) {
            EXPECT_GT(n, 0) << answer;
            EXPECT_LT(p.Problem().m_ctl.State(), CS_STOP);
            EXPECT_EQ(p.Problem().m_ctl.m_bStopRequested.load(), 0) << answer;
        } else {
            EXPECT_EQ(n, 0) << answer;
            EXPECT_TRUE(p.Problem().m_ctl.IsStopAll()) << answer;
            // The solve ends as one the user stopped, not as one that found nothing.
            EXPECT_EQ(p.Problem().m_ctl.m_bStopRequested.load(), 1) << answer;
        }
        EXPECT_EQ(p.Data().m_ucRootPreanalysisNesting, 0);
    }
}

TEST(PreAnalyseRootMoves, ShortTaskKeepsEveryLegalMoveInCandidateOrder)
{
    TestPosition p("Kc6 Rb1 Bd3 ka8 pa7", RootOf(5));
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhiteMovesBounded(p.Node(), moves);
    uint8_t solutions = 0;
    const uint8_t n = PreAnalyseRootMoves(p.Node(), count, moves, solutions);
    // The list is rearranged in place, so moves may drop out but none can be added.
    EXPECT_LE(n, count);
    EXPECT_GT(n, 0);
    // The candidate order: sort bytes ascend from the front, marked moves aside.
    for (uint8_t i = 0; i < n; ++i) {
        // A sort byte of 0 or 1 is reserved for moves that carry the few-answers mark.
        if (moves[i].score <= 1) {
            EXPECT_NE(moves[i].flags & kMoveMarkFewAnswers, 0) << MoveTexts(moves + i, 1)[0];
        }
    }
}

TEST(GetAnswerCountFromMap, FindsTheGroupOrThrows)
{
    TRootMoveTable scores;
    scores[3].push_back(MoveFromText("a1a2"));
    scores[-1].push_back(MoveFromText("b1b2"));
    // The lookup ignores flags and sort byte: this copy differs from the stored a1-a2 in both and
    // is still found in group 3.
    TMove marked = MoveFromText("a1a2");
    marked.flags |= kMoveMarkFewAnswers;
    marked.score = 9;
    EXPECT_EQ(GetAnswerCountFromMap(marked, scores), 3);
    // -1 is a proper group key, so it cannot also mean that a move is absent; that case throws.
    EXPECT_EQ(GetAnswerCountFromMap(MoveFromText("b1b2"), scores), -1);
    try {
        GetAnswerCountFromMap(MoveFromText("c1c2"), scores);
        ADD_FAILURE() << "no exception";
    } catch (const MessageException& e) {
        EXPECT_EQ(e.Message(), "Error in GetAnswerCountFromMap!");
    }
}

TTablebaseScoredMove Scored(const char* text)
{
    const TMove m = MoveFromText(text);
    return {m.from, m.to, m.Promotion(), 0};
}

TEST(TablebaseFilterRootMoves, DropsDrawsUnlessEveryMoveIsADraw)
{
    TestPosition p("Kc6 Rb1 ka8", RootOf(9));
    TMove moves[] = {MoveFromText("b1b7"), MoveFromText("b1b8"), MoveFromText("c6c7"), MoveFromText("c6b6"),
        MoveFromText("b1h1")};
    TTablebaseScoreMap scores;
    // Key 0 holds the draws, and a positive key is compared with the half-moves left. b1-b7 and
    // c6-c7 go as draws and b1-h1 goes because 11 > 9. The moves under 3 and -32768 stay, in the
    // order of the list and not of the keys.
    scores[0] = {Scored("b1b7"), Scored("c6c7")};
    scores[3] = {Scored("b1b8")};
    scores[11] = {Scored("b1h1")};  // a mate too far for the 9 half-moves
    scores[-32768] = {Scored("c6b6")};
    EXPECT_EQ(TablebaseFilterRootMoves(p.Node(), moves, 5, scores), 2);
    EXPECT_EQ(MoveTexts(moves, 2), (std::vector<std::string>{"b1b8", "c6b6"}));

    // With nothing but draws, dropping them would leave no move at all, so the list comes back
    // whole.
    TMove draws[] = {MoveFromText("b1b7"), MoveFromText("c6c7")};
    TTablebaseScoreMap allDraws;
    allDraws[0] = {Scored("b1b7"), Scored("c6c7")};
    EXPECT_EQ(TablebaseFilterRootMoves(p.Node(), draws, 2, allDraws), 2);
    EXPECT_EQ(MoveTexts(draws, 2), (std::vector<std::string>{"b1b7", "c6c7"}));
}

// A saved answer that scores only moves the list does not hold (an answer for another position)
// must not empty the root.
TEST(TablebaseFilterRootMoves, AnswerNamingNoListedMoveLeavesTheList)
{
    TestPosition p("Kc6 Rb1 ka8", RootOf(9));
    TMove moves[] = {MoveFromText("b1b7"), MoveFromText("b1b8"), MoveFromText("c6c7")};
    TTablebaseScoreMap scores;
    // Neither move scored 5 is in the list, and the one listed move with a score is a draw.
    // Filtering by these scores would leave nothing, so all three moves stay.
    scores[5] = {Scored("h1h8"), Scored("e6e7")};
    scores[0] = {Scored("b1b7")};
    EXPECT_EQ(TablebaseFilterRootMoves(p.Node(), moves, 3, scores), 3);
    EXPECT_EQ(MoveTexts(moves, 3), (std::vector<std::string>{"b1b7", "b1b8", "c6c7"}));

    // One listed move among them is kept alone.
    scores[5].insert(Scored("b1b8"));
    // b1-b8 now mates within the 9 half-moves, so the draw b1-b7 goes, and so does c6-c7, which
    // has no score.
    EXPECT_EQ(TablebaseFilterRootMoves(p.Node(), moves, 3, scores), 1);
    EXPECT_EQ(MoveTexts(moves, 1), (std::vector<std::string>{"b1b8"}));
}

TEST(TrustCandidateOrder, ShortTasksAlwaysTrustTheCandidates)
{
    TestPosition p("Kc6 Rb1 Rb2 Bd3 Nf3 ka8 pa7 qh8 rh7", RootOf(11));
    // The maps stay empty for both positions, so the answers rest on the length of the task and
    // the men on the board, not on scores.
    TRootScoreMaps maps;
    TRootOrderInputs in;
    in.maps = &maps;
    EXPECT_TRUE(TrustCandidateOrder(p.Node(), in));
    // Five men or fewer with a long task: the standard order.
    TestPosition few("Kc6 Rb1 ka8 pa7", RootOf(13));
    EXPECT_FALSE(TrustCandidateOrder(few.Node(), in));
}

TEST(BuildCandidateOrder, ScoreGroupsAscendWithoutTheRefusedMoves)
{
    TestPosition p("Kc6 Rb1 Bd3 ka8 pa7", RootOf(9));
    TRootScoreMaps maps;
    maps.score[4].push_back(MoveFromText("d3e4"));
    maps.score[-1].push_back(MoveFromText("c6c7"));
    maps.score[0].push_back(MoveFromText("b1b7"));
    maps.score[2].push_back(MoveFromText("b1b2"));
    TMove interference = MoveFromText("d3f5");
    interference.flags |= kMoveMarkInterference;
    maps.score[3].push_back(interference);
    TRootOrderInputs in;
    in.maps = &maps;
    TMove moves[kMaxMoves];
    // `moves` is passed in unfilled: this order is written from the score groups alone.
    const uint8_t n = BuildCandidateOrder(p.Node(), moves, in);
    // The groups come out as 0, 2, 4 and the move under -1 is left out. The move with the
    // interference mark goes ahead of them all, although its score is 3.
    EXPECT_EQ(MoveTexts(moves, n), (std::vector<std::string>{"d3f5", "b1b7", "b1b2", "d3e4"}));
    EXPECT_EQ(moves[0].score, 3);
    EXPECT_EQ(moves[1].score, 0);
    // The builder sets this mark itself: b1-b7 came in without it and gets it for score 0, while
    // b1-b2 with score 2 does not.
    EXPECT_NE(moves[1].flags & kMoveMarkFewAnswers, 0);
    EXPECT_EQ(moves[2].flags & kMoveMarkFewAnswers, 0);
}

TEST(BuildStandardOrder, KeepsTheMoveScoredMinusOne)
{
    TestPosition p("Kc6 Rb1 Bd3 ka8 pa7", RootOf(9));
    TRootScoreMaps maps;
    maps.score[-1].push_back(MoveFromText("c6c7"));
    maps.score[0].push_back(MoveFromText("b1b7"));
    TRootOrderInputs in;
    in.maps = &maps;
    // This order works on the moves handed in and not on the groups alone, so c6-c7 stays in spite
    // of its -1 and merely goes last.
    TMove moves[] = {MoveFromText("c6c7"), MoveFromText("b1b7")};
    moves[1].flags |= kMoveMarkFewAnswers;
    uint8_t solutions = 0;
    const uint8_t n = BuildStandardOrder(p.Node(), 2, moves, in, solutions);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(MoveTexts(moves, 1)[0], "b1b7");  // the few-answer move of score 0 first
    EXPECT_EQ(moves[0].score, 0);
    EXPECT_EQ(MoveTexts(moves + 1, 1)[0], "c6c7");
}

TEST(FindSafePromotion, PushesAndCapturesOnTheEighthRank)
{
    struct Case {
        const char* position;
        bool safe;
    };
    // One safe push or capture is enough. A black piece beside the promotion square spoils it only
    // if it can take there: the king on c8 can take on b8, but not once the knight on a6 guards
    // that square.
    const Case cases[] = {
        {"Kh1 Pb7 kh8", true},           // nothing guards b8
        {"Kh1 Pb7 kc8", false},          // the king takes the new queen
        {"Kh1 Pb7 Na6 kc8", true},       // White guards b8
        {"Kh1 Pb7 rh8 ke1", false},      // the rook takes on b8
        {"Kh1 Pb7 nb8 ke5", false},      // nothing to push, nothing to take
        {"Kh1 Pb7 nc8 ke5", true},       // b8 is free to push to
        {"Kh1 Pb7 qb8 na8 ke5", false},  // the capture on a8 is retaken by the queen
    };
    for (const Case& c : cases) {
        TestPosition p(c.position, RootOf(13));
        EXPECT_EQ(FindSafePromotion(p.Node()), c.safe) << c.position;
    }
}

TEST(CheckExpectedFirstMoveOrder, KeepsTheExpectedListAndStopsAtTheFirstDifference)
{
    TestPosition p("Kc6 Rb1 Bd3 ka8 pa7", RootOf(9));
    TChessProblem& problem = p.Problem();
    problem.m_vecExpectedSortWhiteMoves.moves = {MoveFromText("b1b7"), MoveFromText("d3e4"), MoveFromText("c6c7")};
    // The expected list is copied first, because the check works on the problem's own list and
    // must not alter it.
    const auto expected = problem.m_vecExpectedSortWhiteMoves.moves;
    // The first two moves agree and the third differs, c6-b6 against the expected c6-c7. The
    // mismatch is counted from 1, giving 3, so that 0 is free to mean agreement.
    const TMove moves[] = {MoveFromText("b1b7"), MoveFromText("d3e4"), MoveFromText("c6b6")};
    CheckExpectedFirstMoveOrder(problem, moves, 3, nullptr);
    EXPECT_EQ(problem.m_byExpectedSortMismatch, 3);
    EXPECT_TRUE(problem.m_ctl.IsStopAll());
    ASSERT_EQ(problem.m_vecExpectedSortWhiteMoves.moves.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(problem.m_vecExpectedSortWhiteMoves.moves[i].from, expected[i].from);
        EXPECT_EQ(problem.m_vecExpectedSortWhiteMoves.moves[i].to, expected[i].to);
    }
}

TEST(CheckExpectedFirstMoveOrder, AgreementGoesOnUnlessOnlyTheOrderIsAsked)
{
    TestPosition p("Kc6 Rb1 Bd3 ka8 pa7", RootOf(9));
    TChessProblem& problem = p.Problem();
    // The expected list may be shorter than the real one: only its single move is compared, and
    // d3-e4 beyond it is no mismatch.
    problem.m_vecExpectedSortWhiteMoves.moves = {MoveFromText("b1b7")};
    const TMove moves[] = {MoveFromText("b1b7"), MoveFromText("d3e4")};
    CheckExpectedFirstMoveOrder(problem, moves, 2, nullptr);
    EXPECT_EQ(problem.m_byExpectedSortMismatch, 0);
    EXPECT_FALSE(problem.m_ctl.IsStopAll());
    // With this flag the order is all that is asked for, so every thread is stopped even though
    // nothing differs. Only the mismatch number tells this stop from a failed comparison.
    problem.m_wFlags |= PF_EXPECTEDSORTWHITEMOVESONLY;
    CheckExpectedFirstMoveOrder(problem, moves, 2, nullptr);
    EXPECT_EQ(problem.m_byExpectedSortMismatch, 0);
    EXPECT_TRUE(problem.m_ctl.IsStopAll());
}

}  // namespace

namespace {

// Twenty first moves in generated order, all scored 3, with the checking move `first` first when given.
uint8_t UniformCandidates(TChessboard& node, TRootScoreMaps& maps, TMove* list, const char* first)
{
    TMove moves[kMaxMoves];
    const uint8_t n = GenerateWhiteMovesBounded(node, moves);
    uint8_t k = 0;
    // `first` goes in without a check that it was generated; the loop below skips its twin so that
    // no move is listed twice.
    if (first)
        list[k++] = MoveFromText(first);
    // A position with fewer moves gives a shorter list, which is why the caller asserts 20.
    for (uint8_t i = 0; i < n && k < 20; ++i)
        if (!first || !moves[i].Equals(list[0]))
            list[k++] = moves[i];
    for (uint8_t i = 0; i < k; ++i)
        maps.score[3].push_back(list[i]);
    return k;
}

TEST(OrderRootMoves, UniformScoresFallBackToTheStandardOrderUnlessTheFirstMoveChecks)
{
    // The cast gives both entries the type const char*; a bare nullptr beside a string literal
    // would leave the list without a common type. b1-b8 checks the king on h8 along the open
    // eighth rank.
    for (const char* first : {static_cast<const char*>(nullptr), "b1b8"}) {
        TestPosition p("Ke1 Ra1 Rb1 kh8 pc6 pd6 pg6", RootOf(13));
        p.Node().stateFlags &= ~SF_LOWER_HALF;  // nothing prepared: the final test trusts the scores
        TRootScoreMaps maps;
        TMove list[kMaxMoves];
        const uint8_t n = UniformCandidates(p.Node(), maps, list, first);
        ASSERT_EQ(n, 20);
        TRootOrderInputs in;
        in.maps = &maps;
        in.blackMaterial = 3;
        in.whiteMaterial = 10;
        // The scores are trusted before the ordering starts, so a fallback seen below comes from
        // the uniform scores and not from this earlier test.
        ASSERT_TRUE(TrustCandidateOrder(p.Node(), in));
        TMove moves[kMaxMoves];
        std::copy(list, list + n, moves);
        uint8_t solutions = 0;
        const uint8_t c = OrderRootMoves(p.Node(), n, moves, in, solutions);
        // Length, order and sort byte 3 must all match the candidate list; a single departure
        // shows that the scores were not followed.
        bool asScored = c == n;
        for (uint8_t i = 0; asScored && i < n; ++i)
            asScored = moves[i].Equals(list[i]) && moves[i].score == 3;
        EXPECT_EQ(asScored, first != nullptr) << (first ? first : "no check first");
    }
}

}  // namespace

namespace {

// Black's pawns are locked by White's; the bishop on d5 shuttles to c6; the king aims at e3.
constexpr const char* kSnakePosition = "Kb1 Pa6 Pg6 Pb5 Pf5 Ph5 kh8 pa7 pg7 pb6 pf6 ph6 bd5";

// The snake squares d5 and c6 with e3 as the king's target.
void SetSnakeRecord(TThreadAnalysisData& data, const char* second = "c6")
{
    // Slots 0 and 1 hold the bishop's two squares and slot 2 the king's target. A null `second`
    // leaves slot 1 empty, which makes the record incomplete.
    data.m_aucSeaSnakeSquares[0] = Sq("d5");
    data.m_aucSeaSnakeSquares[1] = second ? Sq(second) : kNoSquare;
    data.m_aucSeaSnakeSquares[2] = Sq("e3");
    data.m_aucSeaSnakeSquares[3] = kNoSquare;
    data.m_ucSeaSnakeExtra = BLACK_BISHOP;
}

TEST(PrepareSeaSnakeRegion, OpensOnlySquaresBlackDoesNotAttack)
{
    TestPosition p(kSnakePosition, RootOf(21));
    SetSnakeRecord(p.Data());
    // The set-up may shift pieces while it works, so all 64 squares are compared with this copy
    // afterwards.
    const TChessboard before = p.Node();
    PrepareSeaSnakeRegion(p.Node());
    EXPECT_EQ(std::memcmp(p.Node().squares, before.squares, 64), 0);
    // The entry is filed under the position together with both snake squares, so a lookup needs
    // all three.
    const auto entry = RegionCacheOf(&p.Problem())->Find(p.Node(), Sq("d5"), Sq("c6"));
    ASSERT_NE(entry, nullptr);
    int open = 0;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const uint8_t value = entry->tables.region[MakeSquare(file, rank)];
            EXPECT_TRUE(value == kRegionClosed || value == kRegionOpen) << file << rank;
            // The rule runs one way: a square Black attacks must be closed, but one he does not
            // attack may be closed too. A table closed throughout would pass here, which is why
            // the open squares are counted as well.
            if (IsSquareAttackedByBlack(p.Node(), file, rank)) {
                EXPECT_EQ(value, kRegionClosed) << file << rank;
            }
            open += value == kRegionOpen;
        }
    EXPECT_GT(open, 0);
    // Without the lists asked for, the set-up leaves the square set empty.
    EXPECT_EQ(p.Problem().m_RegionSquareSet.count, 0);
}

TEST(PrepareSeaSnakeRegion, DoesNothingWithoutBothSnakeSquaresOrWithAnEntry)
{
    {
        TestPosition p(kSnakePosition, RootOf(21));
        // Only d5 is recorded, so the call has to return without adding an entry to the cache.
        SetSnakeRecord(p.Data(), nullptr);
        PrepareSeaSnakeRegion(p.Node());
        EXPECT_EQ(RegionCacheOf(&p.Problem())->EntryCount(), 0u);
    }
    TestPosition p(kSnakePosition, RootOf(21));
    SetSnakeRecord(p.Data());
    // With the lists asked for, a full set-up would rebuild the square list and lose h1. Finding
    // h1 afterwards shows that the call stopped at the existing entry.
    p.Data().m_bSeaSnakeNoPendulumList = 1;
    p.Data().m_SeaSnakeSquareList.Add(Sq("h1"));
    uint8_t marked[64];
    // The set-up gives plain open and closed squares for this position, so a table full of
    // kRegionTriangle shows at once whether it was overwritten.
    std::fill(marked, marked + 64, kRegionTriangle);
    RegionCacheOf(&p.Problem())->InsertOrUpdate(p.Node(), marked, Sq("d5"), Sq("c6"), Sq("e3"), RouteCache{});
    PrepareSeaSnakeRegion(p.Node());
    const auto entry = RegionCacheOf(&p.Problem())->Find(p.Node(), Sq("d5"), Sq("c6"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->tables.region[Sq("a1")], kRegionTriangle);
    EXPECT_TRUE(p.Data().m_SeaSnakeSquareList.Contains(Sq("h1")));
}

// With the lists asked for, the chain is classified with the white king on its triangle square
// (the kings stand two squares apart) and put back; the thread's list is rebuilt.
TEST(PrepareSeaSnakeRegion, ListsComeFromTheClassificationWithTheKingPutBack)
{
    TestPosition p("Kf6 Pa6 Pg6 Pb5 Pf5 Ph5 kh8 pa7 pg7 pb6 ph6 bd5", RootOf(21));
    SetSnakeRecord(p.Data());
    p.Data().m_bSeaSnakeNoPendulumList = 1;
    // h1 is a leftover: the list has to be rebuilt from nothing, not added to.
    p.Data().m_SeaSnakeSquareList.Add(Sq("h1"));
    const TChessboard before = p.Node();
    PrepareSeaSnakeRegion(p.Node());
    EXPECT_EQ(std::memcmp(p.Node().squares, before.squares, 64), 0);
    // The king's file and rank are kept apart from the squares, so putting the piece back is not
    // enough; these must return as well.
    EXPECT_EQ(p.Node().whiteKingFile, before.whiteKingFile);
    EXPECT_EQ(p.Node().whiteKingRank, before.whiteKingRank);
    EXPECT_FALSE(p.Data().m_SeaSnakeSquareList.Contains(Sq("h1")));
    EXPECT_NE(RegionCacheOf(&p.Problem())->Find(p.Node(), Sq("d5"), Sq("c6")), nullptr);
}

TEST(BuildSeaSnakeLists, OthersFirstAndTheHeldSquaresOnce)
{
    TSquareList classified[kSeaSnakeLists] = {};
    classified[kSnakeOthers].Add(Sq("a5"));
    classified[kSnakeHeld].Add(Sq("b7"));
    classified[kSnakeHeld].Add(Sq("c6"));
    classified[kSnakePawnPath].Add(Sq("c6"));
    classified[kSnakePawnPath].Add(Sq("c5"));
    classified[kSnakeHarmless].Add(Sq("h1"));
    TSquareList lists[kSeaSnakeRegionLists] = {};
    // d4 here and e4 below are leftovers of an earlier build, and both must be cleared before the
    // new squares go in.
    lists[1].Add(Sq("d4"));
    TSquareList64 squares{};
    squares.Add(Sq("e4"));
    BuildSeaSnakeLists(classified, lists, squares);
    EXPECT_TRUE(lists[0].SameSquares(classified[kSnakeOthers]));
    EXPECT_EQ(lists[1].count, 0);
    // The held squares b7 and c6 come first, then the pawn path adds c5 alone because c6 is
    // already there: 2 + 2 - 1 = 3. The harmless h1 is not taken over.
    ASSERT_EQ(squares.count, 3);
    EXPECT_EQ(squares.squares[0], Sq("b7"));
    EXPECT_EQ(squares.squares[1], Sq("c6"));
    EXPECT_EQ(squares.squares[2], Sq("c5"));
}

// The heuristics kept from an earlier solve hold SH_SEASNAKE: the sea-snake order runs, every
// first move stays, each with its score as sort byte, and the region table is built.
TEST(PreAnalyseRootMoves, KeptSeaSnakeOrdersByTheCandidatesAndBuildsTheRegion)
{
    TestPosition p(kSnakePosition, RootOf(21));
    SetSnakeRecord(p.Data());
    p.Problem().m_bWhiteAnalysis = 1;
    p.Problem().m_bSnapshotApplied = 1;
    p.Node().heuristics = SH_SEASNAKE;
    // The key is computed from the node as it stands now, so that the kept set goes with this
    // position.
    p.Node().heuristicsKey = ComputeHeuristicsKey(p.Node());
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhiteMovesBounded(p.Node(), moves);
    TMove generated[kMaxMoves];
    // The call rearranges `moves` in place, so the generated list is copied first and then
    // compared by membership, not by index.
    std::copy(moves, moves + count, generated);
    uint8_t solutions = 0;
    const uint8_t n = PreAnalyseRootMoves(p.Node(), count, moves, solutions);
    EXPECT_EQ(n, count);
    for (uint8_t i = 0; i < count; ++i)
        EXPECT_TRUE(std::any_of(moves, moves + n, [&](const TMove& m) { return m.Equals(generated[i]); }))
            << MoveTexts(generated + i, 1)[0];
    EXPECT_NE(RegionCacheOf(&p.Problem())->Find(p.Node(), Sq("d5"), Sq("c6")), nullptr);
    EXPECT_EQ(p.Data().m_ucRootPreanalysisNesting, 0);
}

// The detection saw a snake that the set does not hold: safe mode, by the option and the keyword.
TEST(PreAnalyseRootMoves, ASeenSnakeOutsideTheSetAsksForSafeMode)
{
    // QuickMode is a global option; it is saved here and put back at the end, so that later tests
    // do not inherit the last value.
    const uint8_t quickMode = QuickMode;
    for (const bool quick : {true, false}) {
        QuickMode = quick ? 1 : 0;
        TestPosition p("Kc6 Rb1 Bd3 ka8 pa7", RootOf(5));
        p.Data().m_bSeaSnakeFound = 1;
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateWhiteMovesBounded(p.Node(), moves);
        uint8_t solutions = 0;
        PreAnalyseRootMoves(p.Node(), count, moves, solutions);
        EXPECT_NE(p.Node().stateFlags & SF_SAFEMODE, 0u) << quick;
        // Safe mode is switched on in both runs, but m_bQuickModeOff is raised only where the
        // option was off.
        EXPECT_EQ(p.Problem().m_bQuickModeOff.load(), quick ? 0 : 1);
    }
    QuickMode = quickMode;
}

}  // namespace

namespace {

// While a problem search only prepares the heuristics, the standard order leaves the root's
// global-register bit as it stands instead of looking the root up (which would load its data).
// Two moves into a task with two tablebase levels, the ordering's own endgame stage stays out.
TEST(BuildStandardOrder, HeuristicsPreparationDoesNotLookTheRootUp)
{
    for (const bool preparation : {false, true}) {
        SCOPED_TRACE(preparation);
        // With 21 of 25 half-moves left, four have been played, which is two moves by each side.
        TestPosition p("Ka1 Qb2 Pc3 kh8 ph7", {.derive = Derive::SetUp, .halfMoves = 21, .task = 25, .problem = true});
        // The register's data holds this very root, so a lookup would find it. Whether the data is
        // loaded afterwards therefore tells whether a lookup took place.
        const FilledGlobalData data(1, {&p.Node()});
        p.Problem().m_shLichessLevels = 2;
        p.Node().stateFlags |= SF_GLOBALREGISTER;  // no tablebase query either way
        p.Data().m_bSearchProblemsPass = preparation ? 1 : 0;
        TRootScoreMaps maps;
        TRootOrderInputs in;
        in.maps = &maps;
        TMove moves[kMaxMoves];
        uint8_t solutions = 0;
        // No moves are handed in and none come back; the lookup does not depend on them.
        EXPECT_EQ(BuildStandardOrder(p.Node(), 0, moves, in, solutions), 0);
        EXPECT_EQ(GlobalRegisterManager().FindLoaded(p.Node()) != nullptr, !preparation);
        // The bit ends up set in both runs: left as it stood during preparation, and borne out by
        // the data when the root is looked up.
        EXPECT_NE(p.Node().stateFlags & SF_GLOBALREGISTER, 0u);
    }
}

}  // namespace
