#include "solve/white_move_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "problems/chess_problem.h"
#include "problems/move_vector.h"
#include "problems/pass_log.h"
#include "problems/program_options.h"
#include "search/brute_force_mate.h"
#include "search/search_control.h"
#include "support/notation.h"
#include "support/test_position.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

// A task's root: White to move with the task's half-moves left, under a problem of its own.
PositionOptions Root(uint16_t plies)
{
    return {.derive = Derive::SetUp, .halfMoves = plies, .task = plies, .problem = true};
}

std::vector<TMove> Sorted(std::vector<TMove> moves)
{
    std::sort(moves.begin(), moves.end(), TMoveSetLess());
    return moves;
}

std::vector<std::string> Texts(const std::vector<TMove>& moves)
{
    return MoveTexts(moves.data(), static_cast<int>(moves.size()));
}

// The first moves after which the rules alone mate within the task: the brute-force keys.
std::vector<TMove> BruteForceKeys(const char* fen, uint16_t plies)
{
    TestPosition w(fen, Root(plies));
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(w.Node(), moves);
    std::vector<TMove> keys;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(w.Node());
        TMove move = moves[i];
        if (MakeWhiteMoveQuickGui(child, move) != kMoveRefused && BruteBlackIsMated(child, plies - 1))
            keys.push_back(moves[i]);
    }
    return Sorted(keys);
}

// The legal first moves in generation order.
std::vector<TMove> LegalMoves(TChessboard& root)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(root, moves);
    std::vector<TMove> legal;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(root);
        TMove move = moves[i];
        if (MakeWhiteMoveQuickGui(child, move) != kMoveRefused)
            legal.push_back(moves[i]);
    }
    return legal;
}

// A first move the root analysis reported to the progress callback, with the pass it ran in.
struct TriedMove {
    uint8_t pass;
    TMove move;
};

// Records each report of the root to the progress callback while it is installed; `onRoot` and
// `onDeeper` run on the reports of the root and of the nodes below it.
struct ProgressRecorder {
    static inline TChessboard* root = nullptr;
    static inline std::vector<TriedMove> tried;
    static inline void (*onRoot)(TChessboard& root) = nullptr;
    static inline void (*onDeeper)(TChessboard& node) = nullptr;

    static void OnProgress(TChessboard* node, uint64_t)
    {
        if (node != root) {
            if (onDeeper)
                onDeeper(*node);
            return;
        }
        tried.push_back({node->relaxationStage, node->analysisData->m_RootMove});
        if (onRoot)
            onRoot(*node);
    }
};

class ProgressScope {
public:
    explicit ProgressScope(TChessboard& root, void (*onRoot)(TChessboard&) = nullptr,
        void (*onDeeper)(TChessboard&) = nullptr)
    {
        ProgressRecorder::root = &root;
        ProgressRecorder::tried.clear();
        ProgressRecorder::onRoot = onRoot;
        ProgressRecorder::onDeeper = onDeeper;
        g_pfnSearchProgress.store(&ProgressRecorder::OnProgress);
    }
    ~ProgressScope()
    {
        g_pfnSearchProgress.store(nullptr);
        ProgressRecorder::onRoot = nullptr;
        ProgressRecorder::onDeeper = nullptr;
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
};

std::vector<TMove> TriedInPass(uint8_t pass)
{
    std::vector<TMove> moves;
    for (const TriedMove& t : ProgressRecorder::tried)
        if (t.pass == pass)
            moves.push_back(t.move);
    return moves;
}

int8_t AnalyseAll(TestPosition& w, uint16_t plies, TMoveVector& solutions, bool clearRegister)
{
    return AnalyseWhiteMoves(w.Node(), plies, &solutions, false, false, clearRegister, false, false);
}

struct KeyCase {
    const char* name;
    const char* fen;
    uint16_t plies;
};

// Mates in two and three, with one key and with two, and a task without a key.
const KeyCase kKeyCases[] = {
    {"PromotionInTwo", "8/6P1/1K2Q3/8/k7/B7/8/8 w - -", 3},
    {"QueenTooSlowInTwo", "8/8/8/k7/8/1K6/1Q6/8 w - -", 3},
    {"QueenKingInThree", "8/8/8/k7/8/1K6/1Q6/8 w - -", 5},
    {"RooksInThree", "8/8/4R3/4R3/8/3K4/4r3/1k6 w - -", 5},
};

// Every key, with the quick pass on a kept register and without it: the solutions of an
// all-solutions run are the brute-force keys.
TEST(AnalyseWhiteMoves, FindsTheBruteForceKeys)
{
    for (const KeyCase& c : kKeyCases) {
        const std::vector<TMove> keys = BruteForceKeys(c.fen, c.plies);
        for (const bool clearRegister : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (clearRegister ? " cleared" : " kept"));
            TestPosition w(c.fen, Root(c.plies));
            w.Problem().m_byRunMode = RM_ALLSOLUTIONS;
            TMoveVector solutions;
            EXPECT_EQ(AnalyseAll(w, c.plies, solutions, clearRegister), keys.empty() ? kNodeNoMate : kNodeMate);
            EXPECT_EQ(Texts(Sorted(solutions.moves)), Texts(keys));
        }
    }
}

// One solution mode: the first key ends the search.
TEST(AnalyseWhiteMoves, FirstSolutionModeStopsAtTheFirstKey)
{
    TestPosition w("8/6P1/1K2Q3/8/k7/B7/8/8 w - -", Root(3));
    TMoveVector solutions;
    EXPECT_EQ(AnalyseAll(w, 3, solutions, true), kNodeMate);
    ASSERT_EQ(solutions.Size(), 1u);
    EXPECT_EQ(w.Node().halfMovesLeft, 3);
}

// With one half-move only White's checks are tried, and the root's pre-analysis does not run
// (it would set the progress scale and the relaxation time base).
TEST(AnalyseWhiteMoves, MateInOneTriesOnlyChecksWithoutPreAnalysis)
{
    TestPosition w("6k1/5ppp/8/3N4/8/8/8/R5K1 w - -", Root(1));
    TChessProblem& problem = w.Problem();
    problem.m_byRunMode = RM_ALLSOLUTIONS;
    problem.m_ullProgressTotal = 77;
    problem.m_ullRelaxBaseTick = 5;
    std::vector<TMove> checks;
    for (const TMove& move : LegalMoves(w.Node())) {
        TChessboard& child = NextNodeSlot(w.Node());
        TMove made = move;
        MakeWhiteMoveQuickGui(child, made);
        if (IsCheckCode(child.blackKingCheck))
            checks.push_back(move);
    }
    ASSERT_GE(checks.size(), 2u);

    ProgressScope progress(w.Node());
    TMoveVector solutions;
    EXPECT_EQ(AnalyseAll(w, 1, solutions, false), kNodeMate);
    std::vector<TMove> tried;
    for (const TriedMove& t : ProgressRecorder::tried)
        tried.push_back(t.move);
    EXPECT_EQ(Texts(Sorted(tried)), Texts(Sorted(checks)));
    EXPECT_EQ(Texts(solutions.moves), std::vector<std::string>{"a1a8"});
    EXPECT_EQ(problem.m_ullProgressTotal.load(), 77u);
    EXPECT_EQ(problem.m_ullRelaxBaseTick, 5u);
}

// A move settled in one pass is not analysed in a later one; a move the quick pass leaves open is
// analysed in the first heuristic pass. Every first move of a heuristic pass is counted.
TEST(AnalyseWhiteMoves, SettledMovesAreNotTriedAgain)
{
    const char* noKey = "8/8/8/k7/8/1K6/1Q6/8 w - -";
    for (const bool clearRegister : {false, true}) {
        SCOPED_TRACE(clearRegister ? "cleared" : "kept");
        TestPosition w(noKey, Root(3));
        const std::vector<TMove> legal = LegalMoves(w.Node());
        TMove all[kMaxSideMoves];
        const int generated = GenerateAllWhiteMoves(w.Node(), all);
        ProgressScope progress(w.Node());
        TMoveVector solutions;
        EXPECT_EQ(AnalyseAll(w, 3, solutions, clearRegister), kNodeNoMate);
        EXPECT_EQ(Texts(TriedInPass(0)), clearRegister ? std::vector<std::string>{} : Texts(legal));
        EXPECT_EQ(Texts(TriedInPass(1)), Texts(legal));
        EXPECT_TRUE(TriedInPass(2).empty());
        EXPECT_EQ(w.Problem().m_ullProgressCount.load(), 2u * generated);
        EXPECT_EQ(w.Problem().m_byProgressFactor.load(), generated);
        EXPECT_EQ(w.Node().relaxationStage, 2);
    }
}

// The stages of the root's passes in the order run.
std::vector<int> PassStages(const TChessProblem& problem)
{
    std::vector<int> stages;
    for (const TPassLogEntry& pass : problem.m_passLog.Entries())
        stages.push_back(pass.stage);
    return stages;
}

// With every key wanted and the pass without heuristics to come, the set goes after the first
// heuristic pass: no relaxed pass runs the open moves again. Looking for a first key, the set is
// relaxed step by step before that pass; a thread without that pass relaxes in both modes.
TEST(AnalyseWhiteMoves, AllKeysGoFromTheFirstHeuristicPassToThePassWithout)
{
    const char* noKey = "8/8/8/k7/8/1K6/1Q6/8 w - -";
    for (const uint8_t mode : {RM_ALLSOLUTIONS, RM_FIRSTSOLUTION}) {
        for (const uint8_t pass2 : {1, 0}) {
            SCOPED_TRACE(std::string(mode == RM_ALLSOLUTIONS ? "all keys" : "first key") +
                (pass2 ? "" : ", no pass without heuristics"));
            TestPosition w(noKey, Root(3));
            w.Problem().m_byRunMode = mode;
            TChessboard& node = w.Node();
            node.analysisData->m_bRunPass2 = pass2;
            node.heuristics = SH_DONTLETKINGOUTOFBAND | SH_3MOVESTOMATE;
            node.heuristicsKey = ComputeHeuristicsKey(node);
            TMoveVector solutions;
            EXPECT_EQ(AnalyseAll(w, 3, solutions, true), kNodeNoMate);
            const std::vector<int> stages = PassStages(w.Problem());
            ASSERT_GE(stages.size(), 1u);
            EXPECT_EQ(stages.front(), 1);
            if (mode == RM_ALLSOLUTIONS && pass2) {
                EXPECT_EQ(stages, (std::vector<int>{1, 2}));
            } else {
                EXPECT_GT(std::count(stages.begin(), stages.end(), 1), 1);
                EXPECT_EQ(stages.back(), pass2 ? 2 : 1);
            }
        }
    }
}

// STOPONDUAL: the second solution ends the search at once, also the later passes.
TEST(AnalyseWhiteMoves, StopOnDualEndsTheSearchAtTheSecondSolution)
{
    const char* twoKeys = "8/6P1/1K2Q3/8/k7/B7/8/8 w - -";
    ASSERT_EQ(BruteForceKeys(twoKeys, 3).size(), 2u);
    for (const bool stopOnDual : {false, true}) {
        SCOPED_TRACE(stopOnDual ? "STOPONDUAL" : "all solutions");
        TestPosition w(twoKeys, Root(3));
        w.Problem().m_byRunMode = RM_ALLSOLUTIONS;
        w.Problem().m_wFlags = stopOnDual ? PF_STOPONDUAL : 0;
        ProgressScope progress(w.Node());
        TMoveVector solutions;
        EXPECT_EQ(AnalyseAll(w, 3, solutions, false), kNodeMate);
        EXPECT_EQ(solutions.Size(), 2u);
        // The quick pass finds both keys; only an unstopped run goes on to the heuristic pass.
        EXPECT_EQ(TriedInPass(1).empty(), stopOnDual);
    }
}

// The solution-found callback gets each key with its text, and one report without text at the
// end of the call.
struct SolutionReports {
    static inline std::vector<std::string> texts;
    static void OnSolution(TChessProblem*, const void* value)
    {
        const TSolutionReport& report = *static_cast<const TSolutionReport*>(value);
        texts.push_back(report.moveText ? report.moveText : "<end>");
    }
};

TEST(AnalyseWhiteMoves, ReportsEachKeyAndTheEnd)
{
    TestPosition w("8/6P1/1K2Q3/8/k7/B7/8/8 w - -", Root(3));
    w.Problem().m_byRunMode = RM_ALLSOLUTIONS;
    w.Problem().m_pfnProgress = &SolutionReports::OnSolution;
    SolutionReports::texts.clear();
    TMoveVector solutions;
    EXPECT_EQ(AnalyseWhiteMoves(w.Node(), 3, &solutions, false, false, true, false, true), kNodeMate);
    ASSERT_EQ(SolutionReports::texts.size(), 3u);
    EXPECT_EQ(SolutionReports::texts[2], "<end>");
    EXPECT_EQ(std::count_if(SolutionReports::texts.begin(), SolutionReports::texts.end(),
                  [](const std::string& t) { return t.find("g8") != std::string::npos; }),
        2);
}

// The fixture of the one-colour simplification: bishops of opposite colours below the root of a
// long task; the white bishop stands on a dark square. The pawn keeps the verdict's closing
// material tests off the lone bishop, which cannot mate.
constexpr const char* kBishops = "8/1b5k/8/8/8/8/P7/K1B5 w - -";
constexpr uint16_t kBishopsPlies = 13;
constexpr uint16_t kBishopsTask = 15;

struct BishopsLine {
    TestPosition w{kBishops,
        {.derive = Derive::SetUp, .halfMoves = kBishopsPlies, .task = kBishopsTask, .problem = true}};
    BishopsLine()
    {
        TChessboard& node = w.Node();
        node.heuristics = SH_ONECOLORPLAYPOSSIBLE;
        node.heuristicsKey = ComputeHeuristicsKey(node);
    }
};

class OneColourTestsScope {
public:
    explicit OneColourTestsScope(TOneColourTests tests) : m_previous(SetOneColourTests(tests)) {}
    ~OneColourTestsScope() { SetOneColourTests(m_previous); }
    OneColourTestsScope(const OneColourTestsScope&) = delete;
    OneColourTestsScope& operator=(const OneColourTestsScope&) = delete;

private:
    TOneColourTests m_previous;
};

struct SwapAtStart {
    static inline TChessProblem* problem = nullptr;
    static inline uint8_t stateAtFirstMove = 255;
    // The one-colour simplification runs between the reset of the control block and the first move: the request
    // arrives just before the first move.
    static bool RequestSwap(const TChessboard&, Square, int)
    {
        problem->m_ctl.SendRequest(kBishopsPlies, kAllThreads, RQ_SWAP_WITH_NEXT);
        return false;
    }
    static void StopAtFirstMove(TChessboard& root)
    {
        if (stateAtFirstMove == 255)
            stateAtFirstMove = root.problem->m_ctl.State();
        root.problem->m_ctl.StopAll();
    }
};

// A swap request met at the first move reorders nothing and is cleared.
TEST(AnalyseWhiteMoves, SwapRequestAtTheFirstMoveChangesNothing)
{
    std::vector<TriedMove> plain;
    {
        BishopsLine line;
        ProgressScope progress(line.w.Node(), &SwapAtStart::StopAtFirstMove);
        TMoveVector solutions;
        EXPECT_EQ(AnalyseAll(line.w, kBishopsPlies, solutions, false), kNodeNoMate);
        plain = ProgressRecorder::tried;
    }
    BishopsLine line;
    SwapAtStart::problem = &line.w.Problem();
    SwapAtStart::stateAtFirstMove = 255;
    OneColourTestsScope tests(&SwapAtStart::RequestSwap);
    ProgressScope progress(line.w.Node(), &SwapAtStart::StopAtFirstMove);
    TMoveVector solutions;
    EXPECT_EQ(AnalyseAll(line.w, kBishopsPlies, solutions, false), kNodeNoMate);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(ProgressRecorder::tried.size(), 1u);
    EXPECT_TRUE(ProgressRecorder::tried[0].move.Equals(plain[0].move));
    EXPECT_EQ(SwapAtStart::stateAtFirstMove, CS_RUN);
}

// What the window asked just before a pass began stays in force over the pass's reset: its stop
// ends the pass before its first move; a pause of every thread holds it (the hook between the
// reset and the first move sees it and stops the pass, which would wait there).
struct WindowStateAtPassStart {
    static inline TChessProblem* problem = nullptr;
    static inline uint8_t stateAfterReset = 255;
    static bool Note(const TChessboard&, Square, int)
    {
        if (stateAfterReset == 255)
            stateAfterReset = problem->m_ctl.State();
        problem->m_ctl.StopAll();
        return false;
    }
};
struct WindowAsk {
    const char* name;
    void (*ask)(TChessProblem&);
    uint8_t stateAfterReset;
};
const WindowAsk kWindowAsks[] = {
    {"Stop",
        [](TChessProblem& p) {
            p.m_ctl.m_bStopRequested.store(1);
            p.m_ctl.StopAll();
        },
        CS_STOP},
    {"Pause", [](TChessProblem& p) { PauseSolving(p); }, CS_PAUSE},
};

TEST(AnalyseWhiteMoves, APassKeepsWhatTheWindowAskedAsItBegan)
{
    for (const WindowAsk& c : kWindowAsks) {
        SCOPED_TRACE(c.name);
        BishopsLine line;
        WindowStateAtPassStart::problem = &line.w.Problem();
        WindowStateAtPassStart::stateAfterReset = 255;
        OneColourTestsScope tests(&WindowStateAtPassStart::Note);
        ProgressScope progress(line.w.Node());
        c.ask(line.w.Problem());
        TMoveVector solutions;
        EXPECT_EQ(AnalyseAll(line.w, kBishopsPlies, solutions, false), kNodeNoMate);
        EXPECT_EQ(WindowStateAtPassStart::stateAfterReset, c.stateAfterReset);
        EXPECT_TRUE(ProgressRecorder::tried.empty());
    }
}

// A steering request met after a first move: swap takes the next move first and then the
// interrupted one again; shift to the end moves the interrupted one behind the last.
struct SteerAfterFirstMove {
    static inline uint8_t mode = RQ_SKIP;
    static void Steer(TChessboard& root)
    {
        if (ProgressRecorder::tried.size() == 1)
            root.problem->m_ctl.SendRequest(root.halfMovesLeft, kAllThreads, mode);
    }
};

TEST(AnalyseWhiteMoves, SteeringRequestReordersTheFirstMoves)
{
    const char* noKey = "8/8/8/k7/8/1K6/1Q6/8 w - -";
    for (const uint8_t mode : {RQ_SKIP, RQ_SWAP_WITH_NEXT, RQ_SHIFT_TO_END}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TestPosition w(noKey, Root(3));
        const std::vector<TMove> legal = LegalMoves(w.Node());
        ASSERT_GE(legal.size(), 3u);
        SteerAfterFirstMove::mode = mode;
        ProgressScope progress(w.Node(), &SteerAfterFirstMove::Steer);
        TMoveVector solutions;
        EXPECT_EQ(AnalyseAll(w, 3, solutions, true), kNodeNoMate);
        std::vector<TMove> expected = legal;
        if (mode == RQ_SWAP_WITH_NEXT)
            expected.insert(expected.begin() + 2, legal[0]);
        else if (mode == RQ_SHIFT_TO_END)
            expected.push_back(legal[0]);
        EXPECT_EQ(Texts(TriedInPass(1)), Texts(expected));
        EXPECT_TRUE(TriedInPass(2).empty());
        EXPECT_EQ(w.Problem().m_ctl.State(), CS_RUN);
    }
}

// The simplification takes the black bishop off the node; every exit gives it back, an
// exception from a node below as well as the end of the one-colour passes.
struct SimplifiedLine {
    static inline TChessboard* root = nullptr;
    static inline bool seenSimplified = false;
    static inline bool throwBelow = false;
    static bool Allow(const TChessboard&, Square, int) { return true; }
    static void Below(TChessboard&)
    {
        seenSimplified |= root->squares[Sq("b7")] == 0 && root->blackBishopCount == 0 &&
            (root->colourMode & CM_ONECOLOUR_MASK) == CM_BLACKFIELDSONLY;
        if (throwBelow)
            throw std::runtime_error("thrown below the root");
        root->problem->m_ctl.StopAll();
    }
};

TEST(AnalyseWhiteMoves, OneColourSimplificationIsUndoneOnEveryExit)
{
    for (const bool throwBelow : {true, false}) {
        SCOPED_TRACE(throwBelow ? "exception" : "stop");
        BishopsLine line;
        TChessboard& node = line.w.Node();
        const int32_t key = node.heuristicsKey;
        SimplifiedLine::root = &node;
        SimplifiedLine::seenSimplified = false;
        SimplifiedLine::throwBelow = throwBelow;
        OneColourTestsScope tests(&SimplifiedLine::Allow);
        ProgressScope progress(node, nullptr, &SimplifiedLine::Below);
        TMoveVector solutions;
        if (throwBelow)
            EXPECT_THROW(AnalyseAll(line.w, kBishopsPlies, solutions, false), std::runtime_error);
        else
            EXPECT_EQ(AnalyseAll(line.w, kBishopsPlies, solutions, false), kNodeNoMate);
        EXPECT_TRUE(SimplifiedLine::seenSimplified);
        EXPECT_EQ(node.squares[Sq("b7")], BLACK_BISHOP);
        EXPECT_EQ(node.blackBishopCount, 1);
        EXPECT_EQ(node.colourMode & CM_ONECOLOUR_MASK, 0);
        EXPECT_EQ(node.heuristicsKey, key);
    }
}

// Without the position tests' consent nothing is simplified.
TEST(AnalyseWhiteMoves, OneColourSimplificationNeedsItsPositionTests)
{
    BishopsLine line;
    SimplifiedLine::root = &line.w.Node();
    SimplifiedLine::seenSimplified = false;
    SimplifiedLine::throwBelow = false;
    OneColourTestsScope tests([](const TChessboard&, Square, int) { return false; });
    ProgressScope progress(line.w.Node(), nullptr, &SimplifiedLine::Below);
    TMoveVector solutions;
    EXPECT_EQ(AnalyseAll(line.w, kBishopsPlies, solutions, false), kNodeNoMate);
    EXPECT_FALSE(SimplifiedLine::seenSimplified);
}

// A solve that starts here keeps only the kept positions in the register; one that does not keeps
// the register as it found it.
TEST(AnalyseWhiteMoves, StartOfASolveLeavesOnlyTheKeptPositions)
{
    const uint8_t option = ClearRegisterOnStartSolving;
    for (const uint8_t clearOnStart : {0, 1}) {
        for (const bool clearRegister : {false, true}) {
            SCOPED_TRACE(std::to_string(clearOnStart) + (clearRegister ? " cleared" : " kept"));
            ClearRegisterOnStartSolving = clearOnStart;
            // The register already has the size a short task gets, as the solve driver gives it.
            PositionOptions options = Root(3);
            options.registerHashSize = 16384;
            TestPosition w("8/8/8/k7/8/1K6/1Q6/8 w - -", options);
            TChessProblem& problem = w.Problem();
            const TChessboard old = BoardOf("7k/8/8/8/8/8/8/K6R w - -");
            const TChessboard kept = BoardOf("7k/8/8/8/8/8/1R6/K7 w - -");
            problem.m_regTemporary.Insert(5, old.squares, true);
            TBoardSquares squares;
            std::copy(std::begin(kept.squares), std::end(kept.squares), squares.begin());
            problem.m_setBoardPlies.insert({squares, 7});
            TMoveVector solutions;
            AnalyseAll(w, 3, solutions, clearRegister);
            TRegisterItemValue value{0, 0};
            auto& reg = problem.m_regTemporary;
            EXPECT_EQ(reg.FindEntry(old.squares, PositionHash(old.squares), value), !clearRegister);
            EXPECT_EQ(reg.FindEntry(kept.squares, PositionHash(kept.squares), value), clearRegister);
        }
    }
    ClearRegisterOnStartSolving = option;
}

// More than three known solutions on a long line with many pieces ask for four threads at once,
// unless the first solution carries the interference mark.
TEST(AnalyseWhiteMoves, ManyKnownSolutionsAskForFourThreads)
{
    for (const uint8_t flags : {0, 0x40}) {
        SCOPED_TRACE(static_cast<int>(flags));
        // White's only men cannot move.
        TestPosition w("8/8/8/8/8/p7/P1k5/K7 w - -", Root(13));
        w.Node().stateFlags |= SF_MANYPIECES;
        TMoveVector solutions;
        for (const char* text : {"a2a3", "a1b1", "a1b2", "a2a4"})
            solutions.Add(MoveFromText(text));
        solutions.moves[0].flags = flags;
        EXPECT_EQ(AnalyseWhiteMoves(w.Node(), 13, &solutions, false, true, true, false, false), flags ? 0 : -4);
    }
}

// Two rooks against a king with one pawn: the pre-analysis marks 17 first moves as leaving few
// answers. On a line of more than 13 half-moves that asks for 17 threads, once per run; where
// early verdicts are suppressed the search goes on and mates.
TEST(AnalyseWhiteMoves, MarkedFirstMovesAskForThreadsOncePerRun)
{
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed);
        TestPosition w("7k/7p/8/8/8/8/8/KR4R1 w - -", Root(15));
        w.Data().m_bNoEarlyVerdicts = suppressed ? 1 : 0;
        TMoveVector solutions;
        if (!suppressed) {
            EXPECT_EQ(AnalyseWhiteMoves(w.Node(), 15, &solutions, false, true, true, false, false), -17);
            EXPECT_EQ(w.Problem().m_ctl.m_bRenegotiated.load(), 1);
        }
        EXPECT_EQ(AnalyseWhiteMoves(w.Node(), 15, &solutions, false, true, true, false, false), 1);
        EXPECT_EQ(w.Problem().m_ctl.m_bRenegotiated.load(), suppressed ? 0 : 1);
    }
}

// More first moves than a list holds are refused with an exception, not written past the list.
TEST(AnalyseWhiteMoves, TooManyFirstMovesThrow)
{
    // Queens all round the board's edge: 26 of them with 276 moves.
    TestPosition w("QQQQQQQk/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - -",
        {.derive = Derive::Reference, .halfMoves = 3, .task = 3, .problem = true});
    TMove all[kMaxSideMoves];
    ASSERT_GT(GenerateAllWhiteMoves(w.Node(), all), kMaxMoves);
    TMoveVector solutions;
    EXPECT_THROW(AnalyseAll(w, 3, solutions, true), ChessException);
}

TEST(RemoveFoundSolutions, KeepsTheOrderOfTheRest)
{
    TMove moves[] = {MoveFromText("a1a2"), MoveFromText("b1b2"), MoveFromText("e7e8=12"), MoveFromText("c1c2")};
    TMoveVector found;
    found.Add(MoveFromText("b1b2"));
    found.Add(MoveFromText("e7e8=16"));  // another promotion: not the same move
    found.Add(MoveFromText("c1c2"));
    EXPECT_EQ(RemoveFoundSolutions(4, moves, &found), 2);
    EXPECT_EQ(MoveTexts(moves, 2), (std::vector<std::string>{"a1a2", "e7e8=12"}));
    EXPECT_EQ(RemoveFoundSolutions(2, moves, nullptr), 2);
}

TEST(CountMarkedFirstMoves, CountsMarkedMovesWithASortByte)
{
    const TMove moves[] = {MakeMove(0, 1, MOVE_WHITE_MARK, 3), MakeMove(0, 2, MOVE_WHITE_MARK, 0), MakeMove(0, 3, 0, 5),
        MakeMove(0, 4, MOVE_WHITE_MARK | KIND_QUEEN, 1)};
    EXPECT_EQ(CountMarkedFirstMoves(4, moves), 2);
}

TEST(ApplyPreliminaryFfmSet, SwapsTheBandForTheSecondBandInThePreliminaryPass)
{
    struct Case {
        uint8_t preliminary;
        uint32_t set;
        bool applied;
        uint32_t after;
    };
    const Case cases[] = {
        {1, SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND | SH_ASSERTBLACKKINGSURROUNDED, true,
            SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND_TWO},
        {1, SH_DONTLETKINGOUTOFBAND, false, SH_DONTLETKINGOUTOFBAND},
        {0, SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND, false, SH_FINDFORCEDMATE | SH_DONTLETKINGOUTOFBAND},
    };
    for (const Case& c : cases) {
        TestPosition w("7k/8/8/8/8/8/8/K6Q w - -", Root(5));
        TChessboard& node = w.Node();
        node.heuristics = c.set;
        w.Data().m_bFfmPreliminaryPass = c.preliminary;
        w.Data().m_uiHeuristicsBeforePass = 0;
        EXPECT_EQ(ApplyPreliminaryFfmSet(node), c.applied);
        EXPECT_EQ(node.heuristics, c.after);
        EXPECT_EQ(w.Data().m_uiHeuristicsBeforePass, c.applied ? c.set : 0u);
        EXPECT_EQ(node.heuristicsKey, c.applied ? ComputeHeuristicsKey(node) : 0);
    }
}

// Without a mate the root's set comes back without SH_SINGLEQUEENMATE; a root that a global
// register covers is left alone.
TEST(TrySingleQueenMateAtRoot, RestoresTheSetWithoutTheHeuristicWhenNoMateIsFound)
{
    for (const bool covered : {false, true}) {
        TestPosition w("7k/8/8/8/8/8/8/K6Q w - -", Root(5));
        TChessboard& node = w.Node();
        node.heuristics = SH_SINGLEQUEENMATE | SH_DONTLETKINGOUTOFBAND;
        if (covered)
            node.stateFlags |= SF_GLOBALREGISTER;
        w.Data().m_uiSingleQueenMateSquares[0] = Sq("a8");
        TMoveVector solutions;
        EXPECT_FALSE(TrySingleQueenMateAtRoot(node, &solutions));
        EXPECT_EQ(node.heuristics, covered ? SH_SINGLEQUEENMATE | SH_DONTLETKINGOUTOFBAND : SH_DONTLETKINGOUTOFBAND);
        EXPECT_TRUE(solutions.Empty());
    }
}

}  // namespace
