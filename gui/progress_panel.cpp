/*
 * Collects the figures of a running search and draws them in the main window's progress strip,
 * with the current line of moves and the candidates of the hovered move. Search threads enter
 * through OnSearchProgress, which copies what it needs under DisplayLock and then asks for a
 * repaint; DrawProgressPanel later paints from those copies. Drawing also stores the rectangle of
 * each item that can be hovered, and TrackProgressHover tests the mouse against them, so hover
 * results follow the last drawing. Where both locks are needed, DisplayLock is taken before
 * PanelLock. The elapsed-time counters are separate: one timer per problem, counting under
 * ElapsedLock.
 */
#include "gui/progress_panel.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "gui/gui_thread.h"
#include "gui/message_texts.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "heuristics/heuristic_flags.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "problems/program_options.h"
#include "shell/solve_reports.h"
#include "solve/window_helpers.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"
#include "threads/thread_analysis_data.h"

namespace {

// The figures of the last report, under DisplayLock.
struct TProgressFigures {
    std::string statusText;
    int pass = 0;
    uint8_t subPass = 0;  // the relaxation steps of the reporting thread's root move
    uint32_t heuristics = 0;
    uint64_t registerElements = 0;
    float percent = 0.0f;
    uint64_t positions = 0;
    bool safeMode = false;
    bool defenceAnalysis = false;
    // Zero leaves the GR part off the figures line.
    uint64_t globalRegisterBytes = 0;
    std::string threads;  // "8*4+2" style; empty when not shown
    // The items shown while the pass line is hovered: identifier with parameters, and colour.
    std::vector<std::pair<std::string, QColor>> heuristicItems;
};

// The candidate moves of the hovered entry's ply. The report copies them on the search thread,
// whose node chain is live while it reports: the per-ply lists point into node frames that a
// returned node no longer owns, so the painting never reads them itself.
struct TCandidateCopy {
    int16_t entry = -1;  // the line entry they belong to; -1 none
    uint8_t count = 0;
    // Index into `moves` of the move being searched; kNoMoveIndex until a copy has found one.
    uint8_t current = kNoMoveIndex;
    // Moves below this index are painted as finished, except the current one, which has its own
    // colours.
    uint8_t done = 0;
    // Only the first `count` elements belong to the present copy; later ones may be left from an
    // earlier one.
    TMove moves[kCandidateListRoom] = {};
};
// Guarded by DisplayLock, like Figures. An `entry` of -1 marks the copy as stale without clearing
// the moves.
TCandidateCopy Candidates;
TProgressFigures Figures;
// Time of the last report that started a throttle interval. It counts only while LastReportSet is
// true, so the first report after a reset is not held back.
uint64_t LastReportMs = 0;
bool LastReportSet = false;
int16_t LastSeenThread = -1;
// Per problem number: the display numbers of its reporting threads, by thread data.
std::map<uint32_t, std::map<uint64_t, int16_t>> ThreadNumbers;
QRect PassLineRect;  // relative to the strip
// The thread data of the node last passed to RedrawProgressStrip. It is atomic because it is set
// and exchanged without DisplayLock; ForgetProgressSource takes a data block out of it.
std::atomic<TThreadAnalysisData*> ProgressSource{nullptr};

// The panel's own lock, taken after DisplayLock: the drawn rectangles of the entries.
std::mutex PanelLock;

// Elapsed seconds per problem, under their own lock; the timers are the GUI thread's.
std::mutex ElapsedLock;
std::map<uint32_t, int64_t> ElapsedSeconds;
// A QPointer turns null when its timer is deleted, and FollowProblemTimers then makes a new one.
std::map<uint32_t, QPointer<QTimer>> ProblemTimers;

const QColor kFiguresGrey(128, 128, 128);
const QColor kPercentGreen(0, 128, 0);
const QColor kHoverYellow(255, 255, 0);
const QColor kNotSearched(128, 0, 0);
const QColor kCurrentBehind(255, 128, 0);
const QColor kHeuristicBlue(0, 0, 255);
const QColor kHeuristicFfmStage(255, 69, 0);
const QColor kHeuristicIdle(200, 200, 200);
const QColor kCandidateDone(128, 128, 128);

// Below 1000 the fraction is cut off, so 999.9 gives "999MB". From 1000 on the value is divided by
// 1024, so 1000 already reads "1.0GB" and 1536 reads "1.5GB".
std::string MebibytesText(double mebibytes)
{
    char text[32];
    if (mebibytes < 1000.0)
        std::snprintf(text, sizeof text, "%dMB", static_cast<int>(mebibytes));
    else
        std::snprintf(text, sizeof text, "%0.1fGB", mebibytes / 1024.0);
    return text;
}

// The factors come to about 131.5 bytes for each element: 1,000,000 elements are about 125.4 MiB
// and read "125MB".
std::string MemoryText(uint64_t elements)
{
    return MebibytesText(static_cast<double>(elements) * 96.0 * 1.36986301369863 / (1024.0 * 1024.0));
}

// Copies the candidate list of line entry `entry` from the nearest node of the reporting node's
// chain that chose among them. Runs on the reporting thread under DisplayLock.
void CopyCandidates(const TChessboard& node, int16_t entry)
{
    // The copy is emptied before the checks below, so an early return leaves a list that belongs
    // to this entry but has no moves, not the moves of another ply. `entry` must be a valid index
    // into CurrentLine.
    Candidates.entry = entry;
    Candidates.count = 0;
    Candidates.current = kNoMoveIndex;
    Candidates.done = 0;
    // The move number serves both to find the node, by its halfMovesLeft, and as index into the
    // per-ply arrays, hence the bound check before either use.
    const uint16_t level = CurrentLine[entry].m_usMoveNumber;
    if (level >= kNodeStackSize)
        return;
    const TChessboard* chooser = &node;
    while (chooser && chooser->halfMovesLeft != level)
        chooser = chooser->parent;
    // The chain may hold no node at that level, for instance when the line entry lies beyond the
    // reporting node; the list then stays empty.
    if (!chooser || !chooser->analysisData)
        return;
    const TThreadAnalysisData& data = *chooser->analysisData;
    // Published count first, then the list; cleared count first: a list seen goes with a count
    // no larger than its own.
    const TMove* moves = data.m_apPlyMoves[level].load(std::memory_order_acquire);
    const uint8_t count = data.m_aucPlyMoveCount[level].load(std::memory_order_relaxed);
    if (!moves || count == 0)
        return;
    // A longer list is cut to the room of the copy; the moves beyond it are not shown.
    Candidates.count = static_cast<uint8_t>(std::min<int>(count, kCandidateListRoom));
    std::copy_n(moves, Candidates.count, Candidates.moves);
    Candidates.current = data.m_aucPlyMoveIndexShown[level].load(std::memory_order_relaxed);
    Candidates.done = data.m_aucPlyMoveIndex[level].load(std::memory_order_relaxed);
}

// The drawing's candidate list at the right panel's origin. The caller holds
// DisplayLock.
void DrawCandidates(QPainter& painter, const QPoint& panel)
{
    // After the hover has moved to another entry the copy no longer matches, and nothing is drawn
    // until a report has copied the new ply's list.
    if (WindowState().panel.hoverIndex == -1 || Candidates.entry != WindowState().panel.hoverIndex)
        return;
    // The background is cleared even when the copy holds no moves, so a hovered entry without
    // candidates shows an empty white panel.
    painter.fillRect(QRect(QPoint(panel.x() - 15, panel.y()), QPoint(panel.x() + 170, panel.y() + 333)), Qt::white);
    for (int j = 0; j < Candidates.count; ++j) {
        const std::string text = CandidateText(Candidates.moves[j]);
        // A move without text leaves its cell blank; the others keep the cell of their index.
        if (text.empty())
            continue;
        QColor colour = Qt::black;
        // The current move is green once all moves before it are done and orange while some are
        // not. With current 3 and done 3, moves 0 to 2 are grey and 3 is green; with done 2, moves
        // 0 and 1 are grey, 2 is black and 3 is orange.
        if (j == Candidates.current)
            colour = Candidates.done < Candidates.current ? kCurrentBehind : kPercentGreen;
        else if (j < Candidates.done)
            colour = kCandidateDone;
        painter.setPen(colour);
        painter.drawText(CandidateCell(j, panel), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QString::fromStdString(text));
    }
}

// Places items left to right in the strip, starting a new line where one does not fit.
class TFlow {
public:
    TFlow(QPainter& painter, const QRect& strip) : m_rPainter(painter), m_rcStrip(strip)
    {
        m_nLineHeight = std::max(12, painter.fontMetrics().height());
        m_ptAt = strip.topLeft();
    }
    // Draws `text`; answers its rectangle, or an empty one when the strip is full.
    QRect Item(const QString& text, const QColor& colour, const QColor* background = nullptr)
    {
        const int width = m_rPainter.fontMetrics().horizontalAdvance(text);
        // Five pixels separate neighbours; the first item of a line starts flush left.
        if (m_ptAt.x() != m_rcStrip.left())
            m_ptAt.rx() += 5;
        // An item wider than the strip is still placed when it starts a line, since another new
        // line would give it no more room.
        if (m_ptAt.x() + width > m_rcStrip.right() && m_ptAt.x() != m_rcStrip.left())
            NewLine();
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the + 1. Later items fail here too, because Item never moves back up.
        if (m_ptAt.y() + m_nLineHeight > m_rcStrip.bottom() + 1)
            return {};
        const QRect rect(m_ptAt, QSize(width, m_nLineHeight));
        if (background)
            m_rPainter.fillRect(rect, *background);
        m_rPainter.setPen(colour);
        m_rPainter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        m_ptAt.rx() += width;
        return rect;
    }
    void NewLine()
    {
        m_ptAt.setX(m_rcStrip.left());
        m_ptAt.ry() += m_nLineHeight;
    }
    void MoveTo(const QPoint& at) { m_ptAt = at; }

private:
    QPainter& m_rPainter;
    QRect m_rcStrip;
    int m_nLineHeight;
    QPoint m_ptAt;
};

// Reports arrive on search threads, while a widget may be updated only on the GUI thread, so the
// view is looked up and updated there. The view may be gone by then, which the null check covers.
void RepaintStrip()
{
    RunOnGuiThread([] {
        if (QWidget* view = MainView.data())
            view->update(ProgressStripRect(0).united(ProgressStripRect(402)));
    });
}

}  // namespace

// Names each heuristic of `set` with its parameters and picks its colour. Without
// SH_FINDFORCEDMATE all are blue. With it, during its stage, it and SH_DONTLETKINGOUTOFBAND_TWO
// turn orange-red; outside the stage the other heuristics turn light grey unless the thread data
// says it runs together with others. A node without thread data counts as outside the stage and
// without others.
std::vector<std::pair<std::string, QColor>> HeuristicItems(const TChessboard& node, uint32_t set)
{
    std::vector<std::pair<std::string, QColor>> items;
    // The ordered set yields the items in ascending bit order, so they keep their places from one
    // report to the next.
    std::set<uint32_t> bits;
    SplitHeuristicBits(set, bits);
    const TThreadAnalysisData* data = node.analysisData;
    const bool ffm = (set & SH_FINDFORCEDMATE) != 0;
    const bool withOthers = data && data->FfmWithOtherHeuristics > 0;
    const bool inStage = data && data->m_bInFfmStage != 0;
    for (const uint32_t bit : bits) {
        std::string text = HeuristicName(bit);
        const std::string params = HeuristicParamsText(bit, &node);
        if (!params.empty())
            text += "(" + params + ")";
        QColor colour = kHeuristicBlue;
        if (ffm && inStage)
            colour =
                bit == SH_FINDFORCEDMATE || bit == SH_DONTLETKINGOUTOFBAND_TWO ? kHeuristicFfmStage : kHeuristicBlue;
        else if (ffm && !withOthers && bit != SH_FINDFORCEDMATE)
            colour = kHeuristicIdle;
        items.emplace_back(std::move(text), colour);
    }
    return items;
}

// The running threads: the first level's less those finished, then per further level "*" and
// its thread count. Empty when the problem runs without scheduler levels or runs an analysis.
std::string RunningThreadsText(const TChessProblem& problem)
{
    // The counters are read one by one without a common lock, so the text can mix values of
    // slightly different moments; it is only for display.
    if (problem.m_bySchedulerLevels.load(std::memory_order_relaxed) == 0 || problem.m_bDefenceAnalysis ||
        problem.m_bWhiteAnalysis)
        return {};
    const int board = problem.m_byBoardThreads;
    std::string text = std::to_string(board - problem.m_byFinishedThreads.load(std::memory_order_relaxed));
    const int threads = problem.m_byThreads.load(std::memory_order_relaxed);
    // A thread count of 0, or one not below the first level's, means the deeper levels use the
    // first level's count. With 8 board threads, 1 finished, 4 threads, 3 levels and 2 extra the
    // text is "7*4*4+2".
    const int deeper = threads == 0 || threads >= board ? board : threads;
    for (int level = 1; level < problem.m_byLevels; ++level)
        text.append("*").append(std::to_string(deeper));
    if (const int extra = problem.m_usExtraThreads.load(std::memory_order_relaxed); extra > 0)
        text.append("+").append(std::to_string(extra));
    return text;
}

// TR is shown even when zero, the other parts only when there is something to tell. 1,000,000
// elements, 2 GiB and "8*4" give "TR=125MB GR=2.0GB Thrds=8*4".
std::string FiguresLineText(uint64_t registerElements, uint64_t globalRegisterBytes, const std::string& threads)
{
    std::string figures = "TR=" + MemoryText(registerElements);
    if (globalRegisterBytes != 0)
        figures += " GR=" + MebibytesText(static_cast<double>(globalRegisterBytes) / (1024.0 * 1024.0));
    if (!threads.empty())
        figures += " Thrds=" + threads;
    return figures;
}

// The letter appears only below pass 2 and for a nonzero step, so the first one seen is "b". Pass
// 1, step 2 and heuristics 0x12 give "Pass 1c SH(12h) ", with the trailing space.
std::string PassLineText(int pass, uint8_t subPass, uint32_t heuristics, bool safeMode)
{
    std::string text = "Pass " + std::to_string(pass);
    if (pass < 2 && subPass != 0)
        text += static_cast<char>('a' + subPass);
    if (heuristics != 0) {
        char set[32];
        std::snprintf(set, sizeof set, " SH(%xh)", heuristics);
        text += set;
    }
    text += " ";
    if (safeMode)
        text += "Safe mode ON ";
    return text;
}

// Built from the stored figures, so it matches the last accepted report and not the live state of
// the search.
std::string ProgressPassLineText()
{
    std::lock_guard guard(DisplayLock);
    return LocalMessageText(PassLineText(Figures.pass, Figures.subPass, Figures.heuristics, Figures.safeMode));
}

std::string ProgressFiguresText()
{
    std::lock_guard guard(DisplayLock);
    return FiguresLineText(Figures.registerElements, Figures.globalRegisterBytes, Figures.threads);
}

// Runs on the reporting search thread. A null node means that `worker` has ended; `worker` must
// then be the address of its thread data as a number, the key under which its display number was
// stored. Otherwise the report passes the problem, throttle and peek checks, copies the figures
// while the node is live, and asks for a repaint.
void OnSearchProgress(TChessboard* node, uint64_t worker)
{
    std::unique_lock guard(DisplayLock);
    const TChessProblem* current = CurrentProblemPtr();
    // A worker ends: its display number goes.
    if (!node) {
        if (current) {
            const auto found = ThreadNumbers.find(current->m_nNumber);
            if (found != ThreadNumbers.end())
                found->second.erase(worker);
        }
        return;
    }
    // Only the shown problem reports, at most every 500 ms unless one thread is peeked.
    TChessProblem* problem = node->problem;
    if (!problem || problem != current)
        return;
    const uint64_t now = platform::TickCount();
    // While a thread is peeked, a throttled report still goes on far enough to give its thread a
    // number and to update LastSeenThread; it ends at the second throttle check.
    const bool throttled = LastReportSet && now - LastReportMs < kProgressThrottleMs;
    if (PeekedThread == -1 && throttled)
        return;

    // The reporting thread's display number.
    const auto data = reinterpret_cast<uint64_t>(node->analysisData);
    std::map<uint64_t, int16_t>& numbers = ThreadNumbers[problem->m_nNumber];
    // The size is taken before the insertion, so in an empty map the first thread gets 0 and the
    // next 1. A thread already listed keeps its number, as emplace does not overwrite.
    const auto [entry, added] = numbers.emplace(data, static_cast<int16_t>(numbers.size()));
    const bool firstThread = added && numbers.size() == 1;
    // A peeked thread: the others are not shown.
    if (PeekedThread != -1 && entry->second != PeekedThread)
        return;
    LastSeenThread = entry->second;
    // Throttled: nothing.
    if (throttled)
        return;
    // A report from a node without a parent does not start a new interval, so the next report from
    // deeper in the tree need not wait for it.
    if (node->parent) {
        LastReportMs = now;
        LastReportSet = true;
    }

    // The figures.
    Figures.statusText = SolutionsSoFarText(problem->m_nNumber);
    // A nonzero mode would make DrawProgressPanel paint the status message in place of the
    // figures.
    StatusLine().mode = 0;
    // Must come before the hover checks and CopyCandidates below, which index into the rebuilt
    // line.
    TRootChessboard::RebuildCurrentLine(*node);
    Candidates.entry = -1;  // a copy belongs to the line it was taken from
    Figures.heuristics = node->heuristics;
    Figures.pass = node->relaxationStage;
    Figures.subPass = node->analysisData ? node->analysisData->m_ucRelaxLogValue : 0;
    Figures.registerElements = problem->m_regTemporary.GetElementsIn();
    Figures.percent = problem->m_fProgressPercent.load(std::memory_order_relaxed);
    Figures.positions = problem->m_ullPositionCount.load(std::memory_order_relaxed);
    // Safe mode is shown only when the quick mode option is on and the problem has switched it off
    // for itself.
    Figures.safeMode = problem->Options().QuickMode != 0 && problem->m_bQuickModeOff != 0;
    Figures.defenceAnalysis = problem->m_bDefenceAnalysis != 0;
    Figures.globalRegisterBytes = GlobalRegisterMemoryInUse();
    Figures.threads = RunningThreadsText(*problem);
    // Made here because the parameters and colours are read from the live node; the painting uses
    // only the finished texts.
    Figures.heuristicItems = HeuristicItems(*node, Figures.heuristics);

    // A hovered entry that moved or went repaints the board too.
    bool repaintWindow = firstThread;
    if (WindowState().panel.hoverIndex != -1) {
        // The new line can be shorter than the old one: index 5 is dropped when only 5 entries are
        // left. This check also keeps the comparison below inside CurrentLine.
        if (static_cast<size_t>(WindowState().panel.hoverIndex) >= CurrentLine.size()) {
            WindowState().panel.hoverIndex = -1;
            repaintWindow = true;
        } else if (std::memcmp(CurrentLine[WindowState().panel.hoverIndex].m_aucSquares,
                       WindowState().panel.hoverSquares.data(), 64) != 0) {
            // The same index now leads to another position, so the remembered squares are brought
            // up to date; otherwise each later report would ask for a full repaint again.
            std::memcpy(WindowState().panel.hoverSquares.data(),
                CurrentLine[WindowState().panel.hoverIndex].m_aucSquares, 64);
            repaintWindow = true;
        }
    }
    // The hovered ply's candidates, while the frames that hold them are live.
    if (WindowState().panel.hoverIndex != -1)
        CopyCandidates(*node, WindowState().panel.hoverIndex);
    // The drawing takes DisplayLock itself, so the lock is released before any repaint is
    // requested.
    guard.unlock();
    if (repaintWindow)
        RepaintWindow();
    else
        RedrawProgressStrip(node);
}

void InstallProgressCallback() { g_pfnSearchProgress.store(&OnSearchProgress, std::memory_order_release); }

// Returns the panel to its state before the first report. The hover index is left as it is; the
// next report drops it if it lies beyond the new line, and until a new copy is made no candidates
// are drawn for it.
void ResetProgressPanel()
{
    std::lock_guard guard(DisplayLock);
    Figures = TProgressFigures{};
    LastReportMs = 0;
    LastReportSet = false;
    LastSeenThread = -1;
    ThreadNumbers.clear();
    WindowState().panel.passLineHover = false;
    PassLineRect = QRect();
    CurrentLine.clear();
    Candidates.entry = -1;
    ProgressSource.store(nullptr);
}

// Extra height is added at the bottom; the other three edges stay.
QRect ProgressStripRect(int extraHeight) { return kProgressStrip.adjusted(0, 0, 0, extraHeight); }

// A null node asks for a repaint without changing the remembered source.
void RedrawProgressStrip(TChessboard* node)
{
    if (node)
        ProgressSource.store(node->analysisData);
    RepaintStrip();
}

// Puts `replacement` in place of `data` in one atomic step, so a source set meanwhile by another
// thread is not overwritten. Returns `data` when the exchange took place, otherwise the pointer
// found there, which stays.
TThreadAnalysisData* ForgetProgressSource(TThreadAnalysisData* data, TThreadAnalysisData* replacement)
{
    TThreadAnalysisData* expected = data;
    if (ProgressSource.compare_exchange_strong(expected, replacement))
        return data;
    return expected;
}

// Paints from the stored copies and records the hover rectangles as it goes. Both locks are held
// throughout, so neither a report nor the hover test can change the line or read half-written
// rectangles.
void DrawProgressPanel(QPainter& painter, const QRect& strip, const QPoint& panel)
{
    std::lock_guard displayGuard(DisplayLock);
    std::lock_guard panelGuard(PanelLock);
    try {
        painter.save();
        // The status message alone.
        if (StatusLine().mode) {
            painter.setPen(Qt::black);
            painter.drawText(strip, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                LocalMessageQText(StatusLine().message));
            painter.restore();
            return;
        }
        TFlow flow(painter, strip);
        // The solutions so far.
        if (!Figures.statusText.empty()) {
            const QString status = LocalMessageQText(Figures.statusText + "... ");
            // The status is measured first to place what follows: a text of one line is continued
            // on the same line, a wrapped one has the items start below it.
            const QRect bound = painter.boundingRect(strip, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, status);
            painter.setPen(Qt::black);
            painter.drawText(strip, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, status);
            if (bound.height() <= painter.fontMetrics().height() + 1)
                flow.MoveTo(QPoint(bound.right() + 1, strip.top()));
            else
                flow.MoveTo(QPoint(strip.left(), bound.bottom() + 1));
        }
        // The pass line.
        const QRect passRect = flow.Item(LocalMessageQText(PassLineText(Figures.pass, Figures.subPass,
                                             Figures.heuristics, Figures.safeMode)),
            Qt::black, WindowState().panel.passLineHover ? &kHoverYellow : nullptr);
        // Kept relative to the strip, as TrackProgressHover subtracts the strip's corner from the
        // mouse position. If the item did not fit, the rectangle is empty and no point hits it.
        PassLineRect = passRect.translated(-strip.topLeft());
        // The figures line.
        const std::string figures =
            FiguresLineText(Figures.registerElements, Figures.globalRegisterBytes, Figures.threads);
        flow.Item(QString::fromStdString(figures), kFiguresGrey);
        // The heuristics of the set, while the pass line is hovered.
        if (WindowState().panel.passLineHover)
            for (const auto& [text, colour] : Figures.heuristicItems)
                flow.Item(QString::fromStdString(text), colour);
        // The line of moves.
        for (size_t i = 0; i < CurrentLine.size(); ++i) {
            CurrentLineEntry& entry = CurrentLine[i];
            // Entries go in pairs under one number, set before the even one. Counted by depth,
            // depths 5 and 6 both give 3: (5 + 1) / 2 and (6 + 1) / 2, rounded down.
            if (i % 2 == 0) {
                const int number =
                    WindowState().panel.showRemainingMoveCount ? entry.m_usMoveNumber : (entry.m_usDepth + 1) / 2;
                flow.Item(QString::number(number) + ".", Qt::black);
            }
            const bool hovered = static_cast<int>(i) == WindowState().panel.hoverIndex;
            // The dash gives an entry without text some width, so that it can still be seen and
            // hovered.
            const QRect rect = flow.Item(QString::fromStdString(entry.m_strText.empty() ? "-" : entry.m_strText),
                Qt::black, hovered ? &kHoverYellow : nullptr);
            const QRect relative = rect.translated(-strip.topLeft());
            // Written for entries that did not fit as well; their empty rectangle replaces the one
            // of an earlier drawing, so they cannot be hit at an old place.
            entry.m_rcPanel = {relative.left(), relative.top(), relative.right(), relative.bottom()};
        }
        // The share done and the positions.
        if (!Figures.defenceAnalysis) {
            char percent[32];
            std::snprintf(percent, sizeof percent, "%0.1f%%", static_cast<double>(Figures.percent));
            flow.Item(percent, kPercentGreen);
            flow.Item(QString::number(Figures.positions), Qt::black);
        }
        // The candidates.
        DrawCandidates(painter, panel);
        painter.restore();
    } catch (...) {
        // A failed drawing ends silently, the locks released.
        painter.restore();
    }
}

// Finds what lies under the mouse from the rectangles of the last drawing and requests a repaint
// only when the hover changed. True means that the point is in the strip but not on the pass line,
// whether or not it hits a move.
bool TrackProgressHover(const QPoint& point)
{
    bool repaint = false;
    bool inStrip = false;
    {
        std::lock_guard displayGuard(DisplayLock);
        std::lock_guard panelGuard(PanelLock);
        const QRect strip = ProgressStripRect(0);
        const int16_t oldIndex = WindowState().panel.hoverIndex;
        const bool oldPass = WindowState().panel.passLineHover;
        if (!strip.contains(point)) {
            WindowState().panel.hoverIndex = -1;
            WindowState().panel.passLineHover = false;
            repaint = oldPass || oldIndex != -1;
        } else {
            const QPoint relative = point - strip.topLeft();
            if (PassLineRect.contains(relative)) {
                WindowState().panel.hoverIndex = -1;
                // Without heuristics there is no list to unfold, so the pass line is not
                // highlighted.
                if (Figures.heuristics != 0)
                    WindowState().panel.passLineHover = true;
                repaint = WindowState().panel.passLineHover != oldPass || oldIndex != -1;
            } else {
                inStrip = true;
                WindowState().panel.passLineHover = false;
                int16_t index = -1;
                for (size_t i = 0; i < CurrentLine.size(); ++i) {
                    const TPanelRect& r = CurrentLine[i].m_rcPanel;
                    // The stored right and bottom edges are inclusive, as QRect gives them, and
                    // the constructor from two corner points restores the same rectangle.
                    if (QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).contains(relative)) {
                        index = static_cast<int16_t>(i);
                        break;
                    }
                }
                bool squaresChanged = false;
                // The index is tested first, as -1 must not reach the array. The same entry can
                // hold another position after a report, which calls for a repaint even though the
                // index stayed.
                if (index != -1 &&
                    std::memcmp(WindowState().panel.hoverSquares.data(), CurrentLine[index].m_aucSquares, 64) != 0) {
                    std::memcpy(WindowState().panel.hoverSquares.data(), CurrentLine[index].m_aucSquares, 64);
                    squaresChanged = true;
                }
                if (index != oldIndex)
                    Candidates.entry = -1;  // the next report copies the new ply's list
                WindowState().panel.hoverIndex = index;
                repaint = index != oldIndex || oldPass || squaresChanged;
            }
        }
    }
    // Requested after the inner block has released both locks, which the drawing needs.
    if (repaint)
        RepaintWindow();
    return inStrip;
}

// Fills columns of 20 from top to bottom, each cell one pixel smaller than its step. Index 23 is
// column 1, row 3: 50 to the right and 45 down.
QRect CandidateCell(int index, const QPoint& origin)
{
    return QRect(origin.x() + 50 * (index / 20), origin.y() + 15 * (index % 20), 49, 14);
}

// Squares count from 0 at a1 along the ranks: 12 to 28 gives "e2-e4 ", and 52 to 60 with promotion
// code 12 gives "e7-e8Q". Squares off the board, equal squares and unknown codes give an empty
// text, which DrawCandidates skips.
std::string CandidateText(const TMove& move)
{
    if (move.from > 63 || move.to > 63 || move.from == move.to)
        return {};
    char suffix = 0;
    switch (move.Promotion()) {
    case 0:
    case 2: suffix = ' '; break;
    case 1: suffix = 'K'; break;
    case 4: suffix = 'B'; break;
    case 8: suffix = 'R'; break;
    case 12: suffix = 'Q'; break;
    case 16: suffix = 'N'; break;
    default: return {};
    }
    char text[16];
    std::snprintf(text, sizeof text, "%c%d-%c%d%c", 'a' + move.from % 8, move.from / 8 + 1, 'a' + move.to % 8,
        move.to / 8 + 1, suffix);
    return text;
}

// Hours appear from 3600 seconds on: 75 gives "1:15", 3599 gives "59:59" and 3725 gives "1:02:05".
// A negative time gives an empty text.
std::string FormatElapsedTime(int64_t seconds)
{
    if (seconds < 0)
        return {};
    char text[32];
    if (seconds < 3600)
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// Brings the timers in line with `running`: those of other problems stop, those in the set are
// started. A stopped timer is kept for reuse and its count is not cleared, so a problem that runs
// again counts on unless its seconds were reset.
void FollowProblemTimers(const std::set<uint32_t>& running)
{
    for (auto& [number, timer] : ProblemTimers)
        if (timer && timer->isActive() && !running.contains(number))
            timer->stop();
    for (const uint32_t number : running) {
        QPointer<QTimer>& timer = ProblemTimers[number];
        if (!timer) {
            // The application object is the parent and deletes the timer, so nothing here has to.
            timer = new QTimer(QCoreApplication::instance());
            timer->setObjectName(QString("elapsedTimer%1").arg(number));
            timer->setInterval(1000);
            QObject::connect(timer.data(), &QTimer::timeout, timer.data(), [number] {
                {
                    // The inner block releases the lock before the display is refreshed.
                    std::lock_guard guard(ElapsedLock);
                    ++ElapsedSeconds[number];
                }
                ShowProblemElapsedTime(number);
            });
        }
        // Starting an active timer would restart its interval; frequent calls could then keep it
        // from ever reaching a full second.
        if (!timer->isActive())
            timer->start();
    }
}

// Looks the number up with find, because the index operator would add an empty entry for each
// problem asked about.
bool ProblemTimerRunning(uint32_t number)
{
    const auto found = ProblemTimers.find(number);
    return found != ProblemTimers.end() && found->second && found->second->isActive();
}

int64_t ProblemElapsedSeconds(uint32_t number)
{
    std::lock_guard guard(ElapsedLock);
    const auto found = ElapsedSeconds.find(number);
    return found == ElapsedSeconds.end() ? 0 : found->second;
}

// Repaints only for the current problem; the seconds of the others go on counting unseen.
void ShowProblemElapsedTime(uint32_t number)
{
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem || problem->m_nNumber != number)
        return;
    RunOnGuiThread([] {
        if (QWidget* view = MainView.data())
            view->update(kElapsedTimeRect.adjusted(-2, -8, 0, 3));
    });
}

// Besides answering, this sets the elapsed seconds of `number` to zero, so a call is not a mere
// query.
bool IsRegressionTestRunning(uint32_t number)
{
    std::lock_guard guard(ElapsedLock);
    ElapsedSeconds[number] = 0;
    return RegressionTestRunning.load();
}

// Returns a copy made under the lock, so the caller can use it while new reports arrive. It is
// empty until a report has copied the list of the entry now hovered.
std::vector<TMove> HoveredCandidates()
{
    std::lock_guard guard(DisplayLock);
    if (WindowState().panel.hoverIndex == -1 || Candidates.entry != WindowState().panel.hoverIndex)
        return {};
    return std::vector<TMove>(Candidates.moves, Candidates.moves + Candidates.count);
}
