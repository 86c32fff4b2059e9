#include "solve/black_defence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "board/legal_filters.h"
#include "board/side_moves.h"
#include "platform/prompt.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "search/search_control.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black to move with `plies` half-moves left, in a task as long, under a problem of its own that
// collects every mating move.
PositionOptions BlackToMove(uint16_t plies)
{
    return {.derive = Derive::SetUp, .halfMoves = plies, .task = plies, .problem = true};
}

// Two defences, each met by one mate: after c3-c2 only Rb2-a2, after c3xb2 only Rc1-c8.
constexpr const char* kTwoDefences = "Kb6 Bh2 Rc1 Nb1 Rb2 ka8 pc3";
// Black's only legal move is h4-h3.
constexpr const char* kOneLegalMove = "Kb6 Bh2 ka8 ph4";
// Kxb7 takes White's last man: the make-move refutes with it at once.
constexpr const char* kKingTakesTheRook = "Kh1 Rb7 ka8 ph7";

class RecordingWindow : public platform::IPrompt {
public:
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon,
        platform::PromptButtons) override
    {
        shown.push_back(caption + "|" + text);
        return platform::PromptAnswer::Ok;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon) override
    {
        shown.push_back(caption + "|" + text);
    }
    std::vector<std::string> shown;
};

class LanguageSetting {
public:
    explicit LanguageSetting(int32_t language) : m_previous(LanguageId) { LanguageId = language; }
    ~LanguageSetting() { LanguageId = m_previous; }
    LanguageSetting(const LanguageSetting&) = delete;
    LanguageSetting& operator=(const LanguageSetting&) = delete;

private:
    int32_t m_previous;
};

std::vector<std::string> EntryTexts(const std::vector<TMoveTextEntry>& entries)
{
    std::vector<std::string> texts;
    for (const TMoveTextEntry& entry : entries)
        texts.push_back(MoveTexts(&entry.move, 1)[0] + ":" + std::to_string(entry.flag));
    return texts;
}

std::vector<TMove> LegalBlackMoves(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    const uint8_t legal = FilterLegalBlackMoves(node, moves, static_cast<uint8_t>(count));
    return {moves, moves + legal};
}

}  // namespace

TEST(ChooseBlackDefence, OneLegalMoveIsAnsweredWithoutAnalysis)
{
    // Sixteen half-moves and an empty register: any analysis would end in the warning.
    TestPosition p(kOneLegalMove, BlackToMove(16));
    RecordingWindow window;
    const TMove answer = ChooseBlackDefence(p.Node(), &window);
    EXPECT_EQ(MoveTexts(&answer, 1)[0], "h4h3");
    EXPECT_TRUE(window.shown.empty());
}

TEST(ChooseBlackDefence, MoveThatRefutesAtOnceIsTheAnswer)
{
    // The pawn moves come first and allow no quick mate; Kxb7 comes last.
    TestPosition p(kKingTakesTheRook, BlackToMove(4));
    const TMove answer = ChooseBlackDefence(p.Node(), nullptr);
    EXPECT_EQ(MoveTexts(&answer, 1)[0], "a8b7");
}

TEST(ChooseBlackDefence, AllMovesAllowingMateInOneLeaveTheLast)
{
    TestPosition p(kTwoDefences, BlackToMove(2));
    const std::vector<TMove> legal = LegalBlackMoves(p.Node());
    ASSERT_EQ(legal.size(), 2u);
    const TMove answer = ChooseBlackDefence(p.Node(), nullptr);
    EXPECT_EQ(MoveTexts(&answer, 1)[0], MoveTexts(&legal.back(), 1)[0]);
}

TEST(ChooseBlackDefence, WarnsOnceWhenTheRegisterKnowsNoCandidate)
{
    // White's king is stalemated until the bishop moves; no candidate allows a mate, and the
    // temporary register is empty.
    const LanguageSetting english(1);
    TestPosition p("Ka1 pa2 pb3 bc1 kh8", BlackToMove(16));
    const std::vector<TMove> legal = LegalBlackMoves(p.Node());
    ASSERT_GE(legal.size(), 2u);
    RecordingWindow window;
    const TMove answer = ChooseBlackDefence(p.Node(), &window);
    EXPECT_EQ(MoveTexts(&answer, 1)[0], MoveTexts(&legal.front(), 1)[0]);
    EXPECT_EQ(window.shown,
        (std::vector<std::string>{"Warning|No data in temporary register.\n\nDefence by black "
                                  "that will be presented may be incorrect."}));
    // Without a window nothing is shown, and the answer is the same.
    TestPosition q("Ka1 pa2 pb3 bc1 kh8", BlackToMove(16));
    const TMove quiet = ChooseBlackDefence(q.Node(), nullptr);
    EXPECT_EQ(MoveTexts(&quiet, 1)[0], MoveTexts(&legal.front(), 1)[0]);
}

TEST(AnalyseBlackReplyStep, DepthOneWithoutMateInOneAnswersTheEmptyMove)
{
    TestPosition p("Kh1 Rb2 ka8 ph7", BlackToMove(2));
    p.Problem().m_byRunMode = RM_ALLSOLUTIONS;
    std::vector<TMoveTextEntry> entries(1);
    const TMove answer = AnalyseBlackReplyStep(p.Node(), 1, nullptr, &entries);
    EXPECT_TRUE(IsEmptyMove(answer));
    EXPECT_TRUE(entries.empty());
}

TEST(AnalyseBlackReplyStep, MoveThatRefutesAtOnceGivesTheEmptyMove)
{
    TestPosition p("Kh8 Rb2 ka1 ph7", BlackToMove(4));
    p.Problem().m_byRunMode = RM_ALLSOLUTIONS;
    std::vector<TMoveTextEntry> entries;
    EXPECT_TRUE(IsEmptyMove(AnalyseBlackReplyStep(p.Node(), 3, nullptr, &entries)));
    EXPECT_TRUE(entries.empty());
}

TEST(AnalyseBlackReplyStep, DefenceMetByTheReferenceMoveGoesLast)
{
    TestPosition p(kTwoDefences, BlackToMove(2));
    p.Problem().m_byRunMode = RM_ALLSOLUTIONS;
    std::vector<TMoveTextEntry> entries;
    const TMove reference = MoveFromText("b2a2");
    const TMove answer = AnalyseBlackReplyStep(p.Node(), 1, &reference, &entries);
    EXPECT_EQ(MoveTexts(&answer, 1)[0], "c3b2");
    EXPECT_EQ(EntryTexts(entries), (std::vector<std::string>{"c3b2:0", "c3c2:1"}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "c3:b2");

    // Without a reference both defences score alike and the first in move order is answered.
    const std::vector<TMove> legal = LegalBlackMoves(p.Node());
    const TMove plain = AnalyseBlackReplyStep(p.Node(), 1, nullptr, &entries);
    EXPECT_EQ(MoveTexts(&plain, 1)[0], MoveTexts(&legal.front(), 1)[0]);
    EXPECT_EQ(entries.size(), 2u);
}

TEST(AnalyseBlackReplyStep, StopThrowsAndRestoresTheFlagAndSettings)
{
    TestPosition p(kTwoDefences, BlackToMove(2));
    p.Problem().m_byRunMode = RM_ALLSOLUTIONS;
    p.Problem().m_bDefenceAnalysis = 0;
    p.Data().m_cKingNearCorner = 3;
    p.Problem().m_ctl.StopAll();
    try {
        AnalyseBlackReplyStep(p.Node(), 1, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Thread stopped");
    }
    EXPECT_EQ(p.Problem().m_bDefenceAnalysis, 0);
    EXPECT_EQ(p.Data().m_cKingNearCorner, 3);
}

// A pause of the whole run holds the step before each reply until Resume, also where every reply
// is settled without a search (each allows Rg8#), so that nothing but the step's own loop waits.
TEST(AnalyseBlackReplyStep, APauseOfTheRunHoldsItUntilResume)
{
    struct Case {
        const char* name;
        const char* position;
        uint16_t plies;
        uint16_t depth;
    };
    const Case cases[] = {
        {"SettledWithoutASearch", "Kb6 Rg1 ka8 ph4", 4, 3},
        {"Searched", kTwoDefences, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPosition p(c.position, BlackToMove(c.plies));
        p.Problem().m_byRunMode = RM_ALLSOLUTIONS;
        PauseSolving(p.Problem());
        std::atomic<bool> returned{false};
        auto step = platform::StartOwnThread([&] {
            AnalyseBlackReplyStep(p.Node(), c.depth, nullptr, nullptr);
            returned.store(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(returned.load());
        ResumeSolving(p.Problem());
        step->Join();
        EXPECT_TRUE(returned.load());
    }
}

namespace {

// Makes the root analysis throw at its first progress report.
void ThrowOnProgress(TChessboard*, uint64_t) { throw std::runtime_error("planted"); }
void SolutionCallback(TChessProblem*, const void*) {}

}  // namespace

TEST(HasUniqueMainLineAfterMove, ExceptionLeavesModeAndCallbackAsTheyWere)
{
    // After the bishop's move every Black defence is analysed to its end, and the nested
    // analyses report their progress.
    TestPosition p("Kb6 Bh2 Rc1 Nb1 Rb2 ka8 pc3 ph7",
        {.derive = Derive::SetUp, .halfMoves = 7, .task = 7, .problem = true});
    TChessProblem& problem = p.Problem();
    problem.m_byRunMode = RM_FIRSTSOLUTION;
    problem.m_pfnProgress = &SolutionCallback;
    g_pfnSearchProgress.store(&ThrowOnProgress);
    bool threw = false;
    try {
        HasUniqueMainLineAfterMove(p.Node(), MoveFromText("h2g1"));
    } catch (const std::runtime_error&) {
        threw = true;
    }
    g_pfnSearchProgress.store(nullptr);
    EXPECT_TRUE(threw);
    EXPECT_EQ(problem.m_byRunMode, RM_FIRSTSOLUTION);
    EXPECT_EQ(problem.m_pfnProgress, &SolutionCallback);
}

TEST(GlobalRegisterDefenceLength, EscapeOrUnknown)
{
    // Without precalculated data: unknown, unless a Black move refutes at once.
    TestPosition p(kKingTakesTheRook, BlackToMove(4));
    TMoveTextSet set;
    EXPECT_EQ(GlobalRegisterDefenceLength(p.Node(), set), kDefenceEscapes);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(MoveTexts(&set.begin()->move, 1)[0], "a8b7");

    TestPosition q(kTwoDefences, BlackToMove(4));
    TMoveTextSet none;
    EXPECT_EQ(GlobalRegisterDefenceLength(q.Node(), none), kDefenceLengthUnknown);
    EXPECT_TRUE(none.empty());
}

TEST(CollectEquivalentDefences, UnknownWithoutRegisterData)
{
    TestPosition p(kTwoDefences, BlackToMove(4));
    TMoveTextList list;
    EXPECT_EQ(CollectEquivalentDefences(p.Node(), list), kDefencesUnknown);
    TestPosition q(kTwoDefences, BlackToMove(2));
    EXPECT_EQ(CollectEquivalentDefences(q.Node(), list), kDefencesUnknown);
    EXPECT_TRUE(list.m_vecMoves.empty());
}

TEST(FindOnlyDefence, OneSurvivorOrNone)
{
    // Both defences allow a mate in one.
    TestPosition p(kTwoDefences, BlackToMove(2));
    TMove out = kEmptyMove;
    EXPECT_EQ(FindOnlyDefence(p.Node(), out), 0);
    // Without the rook on c1 only c3-c2 loses at once.
    TestPosition q("Kb6 Bh2 Nb1 Rb2 ka8 pc3", BlackToMove(2));
    EXPECT_EQ(FindOnlyDefence(q.Node(), out), 1);
    EXPECT_EQ(MoveTexts(&out, 1)[0], "c3b2");
}
