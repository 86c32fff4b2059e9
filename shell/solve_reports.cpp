/*
 * Turns what a solve has found into text for the log, the status line and message boxes. While a
 * run goes on, key moves are gathered by problem number in two maps under one mutex, and the
 * progress text is read under the same lock. When a run ends, its TRunEnding picks the wording:
 * RunStatusText builds the status text, WriteRunLogLine the log line, and ReportRunBehind chooses
 * between a box and a bare log line. FormatSolutionList names the keys for completed and stored
 * results from the board it is handed.
 */
#include "shell/solve_reports.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "board/make_move.h"
#include "board/move_text.h"
#include "problems/chess_problem.h"
#include "problems/problem_log.h"
#include "shell/program_globals.h"
#include "shell/shell_view.h"
#include "solve/checkmate.h"
#include "solve/solve_driver.h"
#include "solve/solve_records.h"

using namespace shell;

namespace {

// Guards both maps below, which must change together: the move set decides whether a key is new,
// the string holds the text shown.
std::mutex SolutionsSoFarLock;
std::map<uint32_t, std::string> SolutionsSoFar;
std::map<uint32_t, TMoveSet> SolutionsSoFarMoves;

// Move kinds of the promotions (the low five flag bits).
constexpr uint8_t kPromoteBishop = 4;
constexpr uint8_t kPromoteRook = 8;
constexpr uint8_t kPromoteQueen = 12;
constexpr uint8_t kPromoteKnight = 16;

bool IsUnderPromotion(const TMove& move)
{
    // The kind is compared as a whole value, so a queen promotion and a move without promotion
    // both give false.
    const uint8_t kind = move.Promotion();
    return kind == kPromoteBishop || kind == kPromoteRook || kind == kPromoteKnight;
}

std::string TwoDigits(int value)
{
    // Keeps the last two decimal digits, so 1207 gives "07"; a caller cuts a field out of a packed
    // number by dividing first.
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

}  // namespace

void ReportSolutionFound(TChessProblem* problem, const void* value)
{
    if (!problem || !value)
        return;
    // The problem pointer is only tested for null; the list to extend is chosen by the number
    // inside the report.
    const auto& report = *static_cast<const TSolutionReport*>(value);
    TMove move{};
    std::memcpy(&move, &report.move, sizeof move);
    RecordSolutionFound(move, report.moveText, report.problemNumber);
}

void RecordSolutionFound(const TMove& move, const char* text, uint32_t number)
{
    std::lock_guard guard(SolutionsSoFarLock);
    // Both maps lose the entry: a move left behind in the set would count as a duplicate in the
    // next run and stay out of its list.
    if (!text) {
        SolutionsSoFar.erase(number);
        SolutionsSoFarMoves.erase(number);
        return;
    }
    // The set refuses a move it already holds, so a key reported twice appears once in the text.
    if (!SolutionsSoFarMoves[number].insert(move).second)
        return;
    std::string& list = SolutionsSoFar[number];
    // operator[] has made an empty string for a new problem, and that emptiness is what selects
    // the heading for the first key.
    list += list.empty() ? "Solutions found so far: " : ", ";
    list += text;
}

std::string SolutionsSoFarText(uint32_t number)
{
    std::lock_guard guard(SolutionsSoFarLock);
    const auto found = SolutionsSoFar.find(number);
    // Lookup by find leaves no empty entry behind, and the copy is made while the lock is held, so
    // the caller can use it while further keys are recorded.
    return found == SolutionsSoFar.end() ? std::string() : found->second;
}

uint8_t SolutionMateMark(TChessboard& board, TMove move)
{
    // The move is played into the slot NextNodeSlot gives for this board, and the mate test runs
    // on that child position.
    TChessboard& child = NextNodeSlot(board);
    // The board view's make-move routine serves the last half-move too: it has no early cut.
    if (MakeWhiteMoveNoKnightsCut(child, move) == kMoveRefused)
        return 0;
    return IsCheckmate(child, true);
}

std::string FormatSolutionList(const std::vector<TMove>& moves, const std::vector<uint8_t>* marks,
    const TChessboard* board)
{
    std::string text;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i != 0)
            text += ", ";
        if (board)
            text += MoveToText(moves[i], board->squares);
        // Marks may be absent or fewer than the moves; a move without one counts as 0 and gets no
        // suffix. Marks 0 and 2 on moves a and b give "a, bx model mate".
        const uint8_t mark = marks && i < marks->size() ? (*marks)[i] : 0;
        if (mark != 0) {
            text += "x";
            if (mark == 3)
                text += "  ideal mate";
            else if (mark == 2)
                text += " model mate";
        }
    }
    return text;
}

void AppendThreatText(std::string& text, const TThreatMap& threats, bool separator)
{
    for (const auto& [halfMoves, list] : threats) {
        const std::vector<TMoveText>& entry = list.m_vecMoves;
        for (size_t i = 0; i < entry.size(); ++i) {
            if (text.empty()) {
                if (separator)
                    text += "; ";
                text += "threat: ";
            }
            if (i != 0)
                text += ", ";
            text += entry[i].text;
        }
        // Integer division turns half-moves into a move number: 2 and 3 both give #2, 4 gives #3.
        text += " (#" + std::to_string(halfMoves / 2 + 1) + ")";
    }
}

std::string FormatSolveSeconds(uint64_t elapsedMs)
{
    const uint64_t seconds = elapsedMs / 1000;
    uint64_t fraction = elapsedMs % 1000;
    // Fewer decimals are kept as the time grows: three below a second, two below a minute, one
    // below ten minutes, then none. The loop cuts the rest off without rounding: 61234 ms keeps
    // one digit, 234 becomes 2, giving "61.2 sec.".
    const int digits = seconds == 0 ? 3 : seconds < 60 ? 2 : seconds < 600 ? 1 : 0;
    for (int i = digits; i < 3; ++i)
        fraction /= 10;
    std::string text = std::to_string(seconds);
    // A fraction cut down to zero is left out with its point, so 1004 ms reads "1 sec.".
    if (fraction != 0) {
        std::string part = std::to_string(fraction);
        // Puts back leading zeros the number has lost: 1050 ms leaves a fraction of 5 for two
        // digits, so one zero is added for "1.05 sec.". The fraction has at most `digits` digits
        // here, so the subtraction cannot wrap.
        text.append(".").append(static_cast<size_t>(digits) - part.size(), '0').append(part);
    }
    return text + " sec.";
}

// Const pointers at namespace scope have internal linkage by default; the extern declarations in
// the header are what let other files use these two.
const char* const kAnalysisStoppedText = "Analysis stopped by user";
const char* const kAnalysisCutText = "Analysis stopped by the time limit";

namespace {

// `head`, then the keys and time `text` gives, or only the time.
std::string AfterHead(const char* head, const std::string& text)
{
    // Without keys the text is only the time, " (0.3 sec.)".
    if (text.empty() || text.front() == ' ')
        return head + text;
    return std::string(head).append(": ").append(text);
}

}  // namespace

std::string StoppedSolveStatusText(const std::string& text) { return AfterHead(kAnalysisStoppedText, text); }

std::string RunStatusText(TRunEnding ending, const std::string& text)
{
    switch (ending) {
    case TRunEnding::Stopped: return AfterHead(kAnalysisStoppedText, text);
    case TRunEnding::Cut: return AfterHead(kAnalysisCutText, text);
    // A failed run returns its text without a heading, just as a completed one does.
    case TRunEnding::Failed:
    case TRunEnding::Completed: break;
    }
    return text;
}

void WriteRunLogLine(const TChessboard& board, TRunEnding ending, bool keyFound, const std::string& text,
    bool allSolutions)
{
    if (ending == TRunEnding::Completed)
        WriteProblemLogLine(board, "Engine has completed: %s", text.c_str(), allSolutions);
    else if (EndedEarly(ending) && keyFound)
        WriteProblemLogLine(board, "Engine stopped: %s", text.c_str(), allSolutions);
}

void ReportRunBehind(TChessProblem& problem, const TSolveResult& result, const TChessboard& searched,
    const std::string& keysText, bool allSolutions)
{
    const TRunEnding ending = RunEndingOf(problem);
    if (ending == TRunEnding::Failed) {
        // Its keys may be missing: the error is told instead.
        std::string failure;
        WorkerFailed(problem, failure);
        ReportSolveError(problem, failure);
    } else if (ending == TRunEnding::Completed) {
        ReportSolveCompleted(problem, result, searched, allSolutions);
    } else {
        WriteRunLogLine(searched, ending, !result.Empty(), keysText, allSolutions);
    }
}

void ReportSolveCompleted(TChessProblem& problem, const TSolveResult& result, const TChessboard& searched,
    bool allSolutions)
{
    const std::string number = std::to_string(problem.m_nNumber);
    const std::string caption = "Thread solving problem " + number + " completed successfully.";
    std::string text;
    if (!result.Empty()) {
        text = std::to_string(result.Size()) + " solution(s) found of the problem " + number + ". " +
            problem.m_wsDescription + ": " + FormatSolutionList(result.moves, nullptr, &searched);
    } else {
        text = "No solution found of the problem " + number + ". " + problem.m_wsDescription;
    }
    // Logged before the box and independently of it, so the line is written even when there is no
    // window prompt.
    WriteProblemLogLine(searched, "Engine has completed: %s\n", text.c_str(), allSolutions);
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask(caption, text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

void ReportSolveError(TChessProblem& problem, const std::string& message)
{
    const std::string number = std::to_string(problem.m_nNumber);
    const std::string caption = "Thread solving problem " + number + " completed with error.";
    const std::string text = "Thread solving problem " + number + ". \"" + problem.m_wsDescription +
        "\" completed with error:\n\n" + message;
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask(caption, text, platform::PromptIcon::Warning, platform::PromptButtons::Ok);
}

void ReportStoredResult(const TSolveResult& result, const TStoredSolutionInfo& info, const std::string& threat,
    TRunEnding ending, const TChessboard& startBoard, bool allSolutions)
{
    std::string text = FormatSolutionList(result.moves, nullptr, &startBoard);
    // A zero date leaves out the whole bracket, and the threat text with it.
    if (info.date != 0) {
        // Date and time are packed decimal numbers: the division moves the wanted pair to the end,
        // where TwoDigits cuts it out. A time of 93015 gives 9 and 930, shown as "09:30"; its last
        // pair is not shown.
        text += " (" + std::to_string(info.date / 10000) + "-" + TwoDigits(info.date / 100) + "-" +
            TwoDigits(info.date) + ", " + TwoDigits(info.time / 10000) + ":" + TwoDigits(info.time / 100);
        if (info.version != kProgramVersion)
            text += ", version: " + std::to_string(info.version);
        text += ")" + threat;
    }
    WriteRunLogLine(startBoard, ending, !result.Empty(), text, allSolutions);
    SetStatusText(RunStatusText(ending, text));
}

std::pair<TMove, std::string> PreferQueenPromotion(std::vector<TDefenceCandidate>& candidates)
{
    // front() below needs a non-empty list; without candidates the result is a default move with
    // an empty text.
    if (candidates.empty())
        return {TMove{}, std::string()};
    const TDefenceCandidate& first = candidates.front();
    if (IsUnderPromotion(first.move)) {
        for (size_t i = 1; i < candidates.size(); ++i) {
            const TDefenceCandidate& other = candidates[i];
            // A first reply of value 0 gives way only to a queen promotion that also has value 0;
            // with a non-zero first value, the queen promotion on the same squares is taken
            // whatever its value.
            if (other.move.from == first.move.from && other.move.to == first.move.to &&
                other.move.Promotion() == kPromoteQueen && (first.value != 0 || other.value == first.value)) {
                // This reorders the caller's list and changes what `first` refers to, so the
                // search has to end here.
                std::swap(candidates.front(), candidates[i]);
                break;
            }
        }
    }
    return {candidates.front().move, candidates.front().text};
}
