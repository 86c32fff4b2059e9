/*
 * Filters a problem collection by text, tag, FEN, stipulation, material and heuristics, and
 * returns the matching numbers with remark lines describing the criteria. SearchProblems runs the
 * cheap tests first and leaves the heuristics test for last, since that prepares analysis data and
 * pre-analyses White's root moves. For it, PassesHeuristics calls PrepareProblemHeuristics once
 * and then, if relaxed sets count too, RelaxProblemHeuristics step by step. These steps share
 * state through the start board, its analysis data and the two mode references, so relaxing is
 * valid only after preparing. Matches go to a log that replaces the previous one only when the
 * search reaches its end.
 */
#include "solve/problem_search.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include "board/chessboard.h"
#include "board/chessboard_id.h"
#include "board/evasions.h"
#include "board/fen.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/white_piece_moves.h"
#include "heuristics/setup/heuristic_relaxation.h"
#include "heuristics/setup/setup_tests.h"
#include "platform/clock.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/problem_collection.h"
#include "problems/program_options.h"
#include "problems/stored_problem.h"
#include "solve/root_preanalysis.h"
#include "solve/white_move_analysis.h"
#include "threads/thread_analysis_data.h"

namespace {

// Pre-analysis runs only with more than this many half-moves left, so a start position with 3
// skips it and one with 4 gets it.
constexpr uint16_t kPreAnalysisHalfMoves = 3;
constexpr uint32_t kProgressEvery = 10;

// The widest range of each of the eight material counts.
struct TRange {
    int from;
    int to;
};
// In moves, not half-moves. It only decides whether a remark is printed; the stipulation filter
// itself is applied even at this widest range.
constexpr TRange kStipulationRange = {1, 300};
// The index order is shared by kMaterialRemarks, MaterialRanges and MaterialCounts, which are
// matched up by position alone; reordering one means reordering all four.
constexpr TRange kMaterialRanges[8] = {{3, 64}, {2, 64}, {2, 63}, {1, 63}, {0, 62}, {0, 62}, {0, 62}, {0, 62}};
constexpr const char* kMaterialRemarks[8] = {"Search by num.of pieces on board: from ",
    "Search by num.of figures on board: from ", "Search by num.of white pieces on board: from ",
    "Search by num.of white figures on board: from ", "Search by num.of major figures on board: from ",
    "Search by num.of white major figures on board: from ", "Search by num.of pawns on board: from ",
    "Search by num.of white pawns on board: from "};

// The eight material ranges of the criteria, in the order of kMaterialRanges.
std::array<TRange, 8> MaterialRanges(const TProblemSearchCriteria& c)
{
    // Widens the criteria's fields to int, so that they compare directly with the int counts and
    // limits.
    return {TRange{c.m_ucPiecesFrom, c.m_ucPiecesTo}, TRange{c.m_ucFiguresFrom, c.m_ucFiguresTo},
        TRange{c.m_ucWhitePiecesFrom, c.m_ucWhitePiecesTo}, TRange{c.m_ucWhiteFiguresFrom, c.m_ucWhiteFiguresTo},
        TRange{c.m_ucMajorFiguresFrom, c.m_ucMajorFiguresTo},
        TRange{c.m_ucWhiteMajorFiguresFrom, c.m_ucWhiteMajorFiguresTo}, TRange{c.m_ucPawnsFrom, c.m_ucPawnsTo},
        TRange{c.m_ucWhitePawnsFrom, c.m_ucWhitePawnsTo}};
}

// The eight counts of the start position, in the order of kMaterialRanges.
std::array<int, 8> MaterialCounts(const TChessboard& node)
{
    uint8_t figures = 0, pawns = 0, whiteFigures = 0, whitePawns = 0;
    CountPiecesAndPawns(node, figures, pawns, whiteFigures, whitePawns);
    // Major figures are queens and rooks. White queen and two rooks against one black rook gives 3
    // white major figures and 4 in total.
    const int whiteMajor = node.whiteQueenCount + node.whiteRookCount;
    return {figures + pawns, figures, whiteFigures + whitePawns, whiteFigures,
        whiteMajor + node.blackQueenCount + node.blackRookCount, whiteMajor, pawns, whitePawns};
}

// An empty folder gives the bare name, which fopen resolves against the current directory.
std::string LogPath(const TProblemSearchHooks& hooks, const char* name)
{
    return hooks.m_wsLogFolder.empty() ? std::string(name) : hooks.m_wsLogFolder + "/" + name;
}

// Opens and closes the file for each line, so that a line is handed over before the next step of
// the search begins. A file that can't be opened is skipped silently: logging doesn't stop a
// search.
void AppendLine(const std::string& path, const std::string& line)
{
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fputs(line.c_str(), file);
        std::fclose(file);
    }
}

// The matches log: written under a temporary name, renamed over the log when the search ends
// (a stopped one too); a search that fails on the way leaves the previous log.
class TMatchesLog {
public:
    // The temporary name is built from m_wsPath, not from the parameter, which has already been
    // moved from.
    explicit TMatchesLog(std::string path) : m_wsPath(std::move(path)), m_wsTemporary(m_wsPath + ".tmp")
    {
        // If this fails the pointer stays null and the other methods do nothing; the search still
        // returns its matches.
        m_pFile = std::fopen(m_wsTemporary.c_str(), "w");
    }
    // Does work only if Finish wasn't reached, for example when an exception leaves
    // SearchProblems. The half-written temporary file is then dropped and the earlier log stays as
    // it was.
    ~TMatchesLog()
    {
        if (m_pFile) {
            std::fclose(m_pFile);
            std::error_code ignored;
            std::filesystem::remove(m_wsTemporary, ignored);
        }
    }
    // The object owns the open file; a copy would close it a second time.
    TMatchesLog(const TMatchesLog&) = delete;
    TMatchesLog& operator=(const TMatchesLog&) = delete;

    void Write(uint32_t number, const std::string& text)
    {
        if (!m_pFile)
            return;
        std::fprintf(m_pFile, "%u\n", number);
        if (!text.empty())
            std::fprintf(m_pFile, "%s\n", text.c_str());
        // Flushed per match, so the temporary file can be followed while a long search is still
        // running.
        std::fflush(m_pFile);
    }
    void Finish()
    {
        if (!m_pFile)
            return;
        // The file is closed before the rename because Windows may refuse to rename an open file.
        // Clearing the pointer keeps the destructor from closing it again or removing anything.
        std::fclose(m_pFile);
        m_pFile = nullptr;
        std::error_code error;
        std::filesystem::rename(m_wsTemporary, m_wsPath, error);
        // When the rename fails, the temporary file is removed rather than left beside the log.
        if (error)
            std::filesystem::remove(m_wsTemporary, error);
    }

private:
    // Must be declared before m_wsTemporary: members are initialised in declaration order, and the
    // temporary name reads this one.
    std::string m_wsPath;
    std::string m_wsTemporary;
    FILE* m_pFile = nullptr;
};

uint8_t KingMoveMode(const TThreadAnalysisData& data)
{
    // The exceptions count only on top of the strict flag: strict 1 with exceptions 1 gives 2,
    // strict 1 alone gives 1, and strict 0 gives 0 whatever the exceptions say.
    return data.m_bKingBandStrict == 0 ? 0 : static_cast<uint8_t>(data.m_bKingBandStrict + data.m_bKingBandExceptions);
}

// Null for an unknown number. The collection keeps ownership, so the pointer lasts only as long as
// the map entry.
TChessProblem* FindProblem(ProblemCollection& collection, uint32_t number)
{
    auto it = collection.m_mapProblems.find(number);
    return it == collection.m_mapProblems.end() ? nullptr : it->second.get();
}

// The text criterion, examined once per search.
struct TTextCriterion {
    // The readings have a fixed precedence in Matches: FEN first, then position id, then
    // description. A text that reads as one of the first two is not looked for in the
    // descriptions.
    bool m_bFen = false;
    bool m_bPositionId = false;
    uint8_t m_aucSquares[64] = {};
    std::string m_wsUpper;

    explicit TTextCriterion(const TProblemSearchCriteria& c)
    {
        // With no text both flags stay false; the caller doesn't call Matches then.
        if (c.m_wsText.empty())
            return;
        m_bFen = IsValidFEN(c.m_wsText);
        TChessboardId id;
        if (id.FromAlphanum6(c.m_wsText)) {
            try {
                id.Decode(m_aucSquares);
                // Set only after Decode has returned, so squares left partly filled by a throwing
                // Decode are never compared.
                m_bPositionId = true;
            } catch (...) {
                // No position id after all; the text is looked for in the descriptions.
            }
        }
        if (!c.m_bCaseSensitive)
            m_wsUpper = UpperLatin(c.m_wsText);
    }

    bool Matches(const TProblemSearchCriteria& c, const TChessProblem& problem) const
    {
        // The FEN reading needs the exact string that ToFENString produces, while the position id
        // compares just the 64 squares and so ignores side to move and other state.
        const TChessboard& start = *problem.m_pStartBoard;
        if (m_bFen)
            return ToFENString(start, true) == c.m_wsText;
        if (m_bPositionId)
            return std::memcmp(start.squares, m_aucSquares, 64) == 0;
        if (c.m_bCaseSensitive)
            return problem.m_wsDescription.find(c.m_wsText) != std::string::npos;
        return UpperLatin(problem.m_wsDescription).find(m_wsUpper) != std::string::npos;
    }
};

bool IsMaterialUnrestricted(const std::array<TRange, 8>& ranges)
{
    // A range as wide as the limits or wider can't exclude anything, which lets the search skip
    // counting the men. Pieces from 5 to 64 is a restriction, since 5 is above the lower limit 3.
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].from > kMaterialRanges[i].from || ranges[i].to < kMaterialRanges[i].to)
            return false;
    return true;
}

std::vector<std::string> RemarkLines(const TProblemSearchCriteria& c)
{
    // One line per criterion that differs from its default, so an open search yields no lines.
    std::vector<std::string> lines;
    if (!c.m_wsText.empty())
        lines.push_back("Search for problems by FEN or with description containing: " + c.m_wsText);
    if (!c.m_wsTag.empty())
        lines.push_back("Search for problems tagged/labelled with: " + c.m_wsTag);
    if (!c.m_strFen.empty())
        lines.push_back("Search by FEN code: " + c.m_strFen);
    if (c.m_shStipulationFrom != kStipulationRange.from || c.m_shStipulationTo != kStipulationRange.to)
        lines.push_back("Search by stipulation (num.of moves) : from #" + std::to_string(c.m_shStipulationFrom) +
            " to #" + std::to_string(c.m_shStipulationTo));
    if (c.m_bBlackKingOnBandOnly)
        lines.push_back("Search positions when black king on band only");
    if (c.m_bUnsolvedOnly)
        lines.push_back("Search for unsolved problems only (solved problems are marked with book(s) sign in the left "
                        "bottom corner)");
    const std::array<TRange, 8> ranges = MaterialRanges(c);
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].from != kMaterialRanges[i].from || ranges[i].to != kMaterialRanges[i].to)
            lines.push_back(
                kMaterialRemarks[i] + std::to_string(ranges[i].from) + " to " + std::to_string(ranges[i].to));
    if (c.m_nHeuristic != 0) {
        std::string line = "Search by the following heuristics:";
        for (uint32_t bit = 0; bit < 32; ++bit)
            if (c.m_nHeuristic & (1u << bit))
                line += std::string(" ") + HeuristicName(1u << bit);
        lines.push_back(line);
    }
    if (c.m_bForcedSafeModeOnly)
        lines.push_back("Search positions with forced SafeMode only");
    return lines;
}

bool Fits(const TProblemSearchCriteria& c, uint32_t set, int8_t ffmMode, uint8_t kingMode)
{
    // One common heuristic is enough; the set needn't contain all that were asked for. An empty
    // criterion would fail here, so PassesHeuristics returns before calling this.
    if ((set & c.m_nHeuristic) == 0)
        return false;
    // The mode is compared only when this heuristic is the sole one asked for. Combined with
    // another flag, the mode is ignored; the same holds for the king mode below.
    if (c.m_nHeuristic == SH_FINDFORCEDMATE && ffmMode != c.m_cFfmMode)
        return false;
    if (c.m_nHeuristic == SH_DONTLETKINGOUTOFBAND && kingMode != c.m_ucKingMoveMode)
        return false;
    return true;
}

// One relaxation step's line of the log text; false when no step was taken.
bool RelaxAndLog(ProblemCollection& collection, TChessProblem& problem, int8_t& ffmMode, uint8_t& kingMode,
    uint32_t& set, std::string& log)
{
    // Updates ffmMode through the reference. An empty set ends the relaxation, whether no step was
    // possible or the step left no heuristics.
    const TRelaxationStep step = RelaxProblemHeuristics(collection, problem.m_nNumber, ffmMode);
    if (step.m_nHeuristicSet == 0)
        return false;
    const TChessboard& start = *problem.m_pStartBoard;
    // Taken afresh from the analysis data, because a step may drop the king heuristic; without it
    // the mode is 0, and an old value must not linger.
    kingMode = (step.m_nHeuristicSet & SH_DONTLETKINGOUTOFBAND) ? KingMoveMode(*start.analysisData) : 0;
    log += "\n\t" + HeuristicsText(start);
    if (step.m_bTimeDependent)
        log += "* (time-dependent relaxation)";
    set = step.m_nHeuristicSet;
    return true;
}

// The heuristics test of one problem; `log` receives its log text.
bool PassesHeuristics(ProblemCollection& collection, TChessProblem& problem, const TProblemSearchCriteria& c,
    const TProblemSearchHooks& hooks, std::string& log)
{
    int8_t ffmMode = 0;
    uint8_t kingMode = 0;
    // The registers are kept only for the problem the window shows; with no current problem they
    // are cleared for each one tested.
    const bool clear = !hooks.m_nCurrentProblem || *hooks.m_nCurrentProblem != problem.m_nNumber;
    const TProblemHeuristics prepared =
        PrepareProblemHeuristics(collection, problem.m_nNumber, ffmMode, kingMode, clear, hooks);
    uint32_t set = prepared.m_nHeuristicSet;
    // Tested before any relaxation, so only the prepared state decides about SafeMode.
    if (c.m_bForcedSafeModeOnly && !prepared.m_bSafeMode)
        return false;
    TChessboard& start = *problem.m_pStartBoard;
    if (c.m_bIncludeRelaxed) {
        // On true the board's heuristics may have changed, so the set copied from the preparation
        // is read again.
        if (ApplyPreliminaryFfmSet(start))
            set = start.heuristics;
        log.assign(1, '\t');
        log += HeuristicsText(start);
    }
    // Reached by a search for forced SafeMode alone, which has passed already; Fits would reject
    // it for lack of a heuristic.
    if (c.m_nHeuristic == 0)
        return true;
    // Both ticks get the same reading, so run and relaxation start from one moment and the time
    // spent on preparation is not counted.
    const uint64_t now = problem.m_runClock.Now();
    problem.m_ullRunTick = now;
    problem.m_ullRelaxBaseTick = now;
    if (!Fits(c, set, ffmMode, kingMode)) {
        if (!c.m_bIncludeRelaxed)
            return false;
        // Relaxes one step at a time until a set fits. When no step is left the problem fails, and
        // the log text gathered so far is not written by the caller.
        do {
            if (!RelaxAndLog(collection, problem, ffmMode, kingMode, set, log))
                return false;
        } while (!Fits(c, set, ffmMode, kingMode));
    }
    // The match is already decided; the remaining steps are taken only so that the log lists every
    // relaxed set.
    if (c.m_bIncludeRelaxed)
        while (RelaxAndLog(collection, problem, ffmMode, kingMode, set, log)) {
        }
    return true;
}

std::string FailureText(std::exception_ptr failure)
{
    try {
        // Rethrowing is the way to reach the exception's type. The pointer must not be null, which
        // holds because the caller is inside a catch block.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const MessageException& e) {
        return e.Message();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

TProblemHeuristics PrepareProblemHeuristics(ProblemCollection& collection, uint32_t number, int8_t& ffmMode,
    uint8_t& kingMoveMode, bool clearRegisters, const TProblemSearchHooks& hooks)
{
    // The problem.
    TChessProblem* problem = FindProblem(collection, number);
    // Both mode references are left untouched here, so callers should initialise them.
    if (!problem)
        return {};
    TChessboard& start = *problem->PrepareAnalysisData();
    TThreadAnalysisData& data = *start.analysisData;
    // The window's redo moves (and, for the shown problem, its board) follow the reset below.
    TProblemHeuristics result;
    // With a check code on the black king the reset, pre-analysis and register clearing are all
    // skipped and the result stays at its defaults; only the modes are still read.
    if (!IsCheckCode(start.blackKingCheck)) {
        // Reset the control and size the register.
        problem->m_ctl.ResetForRun();
        problem->m_regTemporary.SetHashTableSize(TAggregatedTemporaryChessboardRegister::SlotsForTask(
                                                     start.taskHalfMoves),
            true);
        problem->ClearSolutions();
        // A game's line is what its file stores, and it lives in the node slots the preparation
        // uses: it is played again afterwards.
        const std::vector<TMove> line = GameLineMoves(*problem);
        // Back to the start position before the view hook runs, so the hook sees the board that is
        // about to be analysed.
        problem->m_pCurrentBoard = problem->m_pStartBoard;
        if (hooks.m_fnPrepareView)
            hooks.m_fnPrepareView(*problem, true);
        // White's moves.
        TMove moves[kMaxMoves];
        uint8_t count = 0;
        // When White is in check only evasions are generated.
        if (IsCheckCode(start.whiteKingCheck))
            count = GenerateWhiteCheckEvasions(start, moves);
        else
            count = GenerateWhiteMovesBounded(start, moves);
        // The first relaxation stage.
        start.relaxationStage = 1;
        // The flag is lowered again whatever the pre-analysis does.
        if (start.halfMovesLeft > kPreAnalysisHalfMoves) {
            struct TLower {
                TThreadAnalysisData& data;
                ~TLower() { data.m_bSearchProblemsPass = 0; }
            } lower{data};
            // Raised just around the pre-analysis; the guard is declared first, so an exception
            // lowers it too.
            data.m_bSearchProblemsPass = 1;
            uint8_t mates = 0;
            PreAnalyseRootMoves(start, count, moves, mates);
        }
        // Replayed only after the pre-analysis has finished with the node slots. The hook is
        // called a second time because the board has moved on from the start position.
        if (!line.empty()) {
            PlayGameLine(*problem, line);
            if (hooks.m_fnPrepareView)
                hooks.m_fnPrepareView(*problem, true);
        }
        // Clear the registers.
        if (clearRegisters) {
            problem->m_regTemporary.Clear(0);
            GlobalRegisterManager().UnloadAll();
        }
        // Read after the pre-analysis, so that its effect on the board's heuristics is included.
        result = {start.heuristics, problem->m_bQuickModeOff.load(std::memory_order_relaxed) != 0};
    } else if (hooks.m_fnPrepareView) {
        hooks.m_fnPrepareView(*problem, false);
    }
    // The problem's modes.
    ffmMode = data.FfmWithOtherHeuristics;
    kingMoveMode = KingMoveMode(data);
    return result;
}

TRelaxationStep RelaxProblemHeuristics(ProblemCollection& collection, uint32_t number, int8_t& ffmMode)
{
    TChessProblem* problem = FindProblem(collection, number);
    if (!problem)
        return {};
    // Uses the analysis data without creating it, so PrepareProblemHeuristics must have run for
    // this problem and the data must not have been released since.
    TChessboard& start = *problem->m_pStartBoard;
    // Zero means no step was taken and leaves ffmMode alone; a negative answer marks a step that
    // depends on time.
    const int8_t answer = TryRelaxSpecialHeuristics(start);
    if (answer == 0)
        return {};
    ffmMode = start.analysisData->FfmWithOtherHeuristics;
    return {start.heuristics, answer < 0};
}

TProblemSearchResult SearchProblems(ProblemCollection& collection, const TProblemSearchCriteria& c,
    const TProblemSearchHooks& hooks)
{
    // The options the heuristic preparations read; a search for forced SafeMode holds
    // QuickMode at 1 in them.
    TSolveOptions options = CurrentSolveOptions();
    // Changes only this local copy, which each tested problem receives through UseOptions; the
    // program's current options stay as they are.
    if (c.m_bForcedSafeModeOnly)
        options.QuickMode = 1;
    // Empty the heuristics log.
    const std::string heuristicsLog = LogPath(hooks, kSearchHeuristicsLogName);
    if (FILE* file = std::fopen(heuristicsLog.c_str(), "w"))
        std::fclose(file);
    TMatchesLog matchesLog(LogPath(hooks, kSearchProblemsLogName));
    // The text criterion.
    TProblemSearchResult result;
    const TTextCriterion text(c);
    // The remarks.
    const size_t total = collection.m_mapProblems.size();
    if (total != 0)
        result.m_vecRemarks = RemarkLines(c);

    const std::array<TRange, 8> ranges = MaterialRanges(c);
    const bool materialOpen = IsMaterialUnrestricted(ranges);
    // Asking for relaxed sets is not a reason for the heuristics test by itself; without a
    // heuristic or the SafeMode criterion it has no effect.
    const bool byHeuristics = c.m_nHeuristic != 0 || c.m_bForcedSafeModeOnly;
    uint32_t place = 0;
    for (auto& [number, owned] : collection.m_mapProblems) {
        // Counts every problem visited, including those a cheap filter rejects, so the progress
        // fraction reflects the position in the collection.
        ++place;
        // Checked once per problem: a stop takes effect after the current one, and the matches
        // found so far are kept.
        if (hooks.m_pRunning && !hooks.m_pRunning->load(std::memory_order_relaxed))
            break;
        TChessProblem& problem = *owned;
        const TChessboard& start = *problem.m_pStartBoard;
        // Text.
        if (!c.m_wsText.empty() && !text.Matches(c, problem))
            continue;
        // Tag.
        if (!c.m_wsTag.empty() && problem.m_setTags.count(c.m_wsTag) == 0)
            continue;
        // FEN.
        if (!c.m_strFen.empty() && ToFENString(start, true) != c.m_strFen)
            continue;
        // Stipulation.
        const int moves = (problem.m_shPlies + 1) / 2;
        // Half-moves are rounded up to moves: 5 plies make 3 moves, 4 plies make 2. Both ends of
        // the range are inclusive.
        if (moves < c.m_shStipulationFrom || moves > c.m_shStipulationTo)
            continue;
        // Band.
        if (c.m_bBlackKingOnBandOnly && start.BlackKingEdgeDistance() != 0)
            continue;
        // Unsolved.
        if (c.m_bUnsolvedOnly) {
            const TSolvedProblemHeader& header = problem.m_regSolved.GetSolvedProblemHeader();
            // A proof that there is no solution counts as solved too.
            if (header.solutionPresent || header.noSolutionPresent)
                continue;
        }
        // Material.
        if (!materialOpen) {
            // Each count is tested against the range at the same index, and the loop stops at the
            // first one outside.
            const std::array<int, 8> counts = MaterialCounts(start);
            bool inside = true;
            for (size_t i = 0; i < counts.size() && inside; ++i)
                inside = counts[i] >= ranges[i].from && counts[i] <= ranges[i].to;
            if (!inside)
                continue;
        }
        // Heuristics.
        std::string log;
        if (byHeuristics) {
            problem.UseOptions(options);
            // Written before the test, so the last number in the log names the problem being
            // worked on if the run hangs or ends abruptly.
            AppendLine(heuristicsLog, std::to_string(number) + "\n");
            // Reports at places 1, 11, 21 and so on, but only if that problem got past the earlier
            // filters. Place 11 of 40 reports 0.275.
            if (place % kProgressEvery == 1 && hooks.m_fnProgress)
                hooks.m_fnProgress(static_cast<double>(place) / static_cast<double>(total),
                    static_cast<uint32_t>(result.m_vecMatches.size()));
            bool passes = false;
            // A problem the window does not show gives its analysis data back after its test.
            struct TRelease {
                // Lives until the end of the heuristics block, so the data is released after a
                // pass, a rejection or an exception alike. The log text is a separate string and
                // survives it.
                TChessProblem& problem;
                bool shown;
                ~TRelease()
                {
                    if (!shown)
                        problem.ReleaseAnalysisData();
                }
            } release{problem, hooks.m_nCurrentProblem == number};
            try {
                passes = PassesHeuristics(collection, problem, c, hooks, log);
            } catch (...) {
                // A failure costs only this problem: it is noted and the search goes on with the
                // next.
                AppendLine(heuristicsLog,
                    std::to_string(number) + " failed: " + FailureText(std::current_exception()) + "\n");
                continue;
            }
            if (!passes)
                continue;
        }
        // The log text is empty unless relaxed sets were asked for; then just the number is
        // written.
        matchesLog.Write(number, log);
        result.m_vecMatches.push_back(number);
    }
    // Also reached after a stop, so a shortened search still publishes its matches.
    matchesLog.Finish();
    return result;
}
