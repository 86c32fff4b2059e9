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

#include "gui/gui_thread.h"
#include "gui/solve_reports.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "platform/clock.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "threads/root_chessboard.h"
#include "threads/search_progress.h"

bool PassLineHover = false;

namespace {

// The figures of the last report, under DisplayLock.
struct TProgressFigures {
    std::string statusText;
    int pass = 0;
    uint32_t heuristics = 0;
    uint64_t registerElements = 0;
    float percent = 0.0f;
    uint64_t positions = 0;
    bool safeMode = false;
    bool defenceAnalysis = false;
};
TProgressFigures Figures;
uint64_t LastReportMs = 0;
bool LastReportSet = false;
int16_t LastSeenThread = -1;
// Per problem number: the display numbers of its reporting threads, by thread data.
std::map<uint32_t, std::map<uint64_t, int16_t>> ThreadNumbers;
QRect PassLineRect;  // relative to the strip
std::atomic<TThreadAnalysisData*> ProgressSource{nullptr};

// The panel's own lock, taken after DisplayLock: the drawn rectangles of the entries.
std::mutex PanelLock;

// Elapsed seconds per problem, under their own lock; the timers are the GUI thread's.
std::mutex ElapsedLock;
std::map<uint32_t, int64_t> ElapsedSeconds;
std::map<uint32_t, QPointer<QTimer>> ProblemTimers;

const QColor kFiguresGrey(128, 128, 128);
const QColor kPercentGreen(0, 128, 0);
const QColor kHoverYellow(255, 255, 0);
const QColor kNotSearched(128, 0, 0);
const QColor kCurrentBehind(255, 128, 0);

std::string MemoryText(uint64_t elements)
{
    const double mebibytes = static_cast<double>(elements) * 96.0 * 1.36986301369863 / (1024.0 * 1024.0);
    char text[32];
    if (mebibytes < 1000.0)
        std::snprintf(text, sizeof text, "%dMB", static_cast<int>(mebibytes));
    else
        std::snprintf(text, sizeof text, "%0.1fGB", mebibytes / 1024.0);
    return text;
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
        if (m_ptAt.x() != m_rcStrip.left())
            m_ptAt.rx() += 5;
        if (m_ptAt.x() + width > m_rcStrip.right() && m_ptAt.x() != m_rcStrip.left())
            NewLine();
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

void RepaintStrip()
{
    RunOnGuiThread([] {
        if (QWidget* view = MainView.data())
            view->update(ProgressStripRect(0).united(ProgressStripRect(402)));
    });
}

}  // namespace

void OnSearchProgress(TChessboard* node, uint64_t worker)
{
    std::unique_lock guard(DisplayLock);
    const TChessProblem* current = CurrentProblemPtr();
    // 1. A worker ends: its display number goes.
    if (!node) {
        if (current) {
            const auto found = ThreadNumbers.find(current->m_nNumber);
            if (found != ThreadNumbers.end())
                found->second.erase(worker);
        }
        return;
    }
    // 2.-3. Only the shown problem reports, at most every 500 ms unless one thread is peeked.
    TChessProblem* problem = node->problem;
    if (!problem || problem != current)
        return;
    const uint64_t now = platform::TickCount();
    const bool throttled = LastReportSet && now - LastReportMs < kProgressThrottleMs;
    if (PeekedThread == -1 && throttled)
        return;

    // 4. The reporting thread's display number.
    const auto data = reinterpret_cast<uint64_t>(node->analysisData);
    std::map<uint64_t, int16_t>& numbers = ThreadNumbers[problem->m_nNumber];
    const auto [entry, added] = numbers.emplace(data, static_cast<int16_t>(numbers.size()));
    const bool firstThread = added && numbers.size() == 1;
    // 5. A peeked thread: the others are not shown.
    if (PeekedThread != -1 && entry->second != PeekedThread)
        return;
    LastSeenThread = entry->second;
    // 6.
    if (throttled)
        return;
    if (node->parent) {
        LastReportMs = now;
        LastReportSet = true;
    }

    // 7. The figures.
    Figures.statusText = SolutionsSoFarText(problem->m_nNumber);
    StatusMessageMode = 0;
    TRootChessboard::RebuildCurrentLine(*node);
    Figures.heuristics = node->heuristics;
    Figures.pass = node->relaxationStage;
    Figures.registerElements = problem->m_regTemporary.GetElementsIn();
    Figures.percent = problem->m_fProgressPercent.load(std::memory_order_relaxed);
    Figures.positions = problem->m_ullPositionCount.load(std::memory_order_relaxed);
    Figures.safeMode = QuickMode != 0 && problem->m_bQuickModeOff != 0;
    Figures.defenceAnalysis = problem->m_bDefenceAnalysis != 0;

    // 8. A hovered entry that moved or went repaints the board too.
    bool repaintWindow = firstThread;
    if (PanelHoverIndex != -1) {
        if (static_cast<size_t>(PanelHoverIndex) >= CurrentLine.size()) {
            PanelHoverIndex = -1;
            repaintWindow = true;
        } else if (std::memcmp(CurrentLine[PanelHoverIndex].m_aucSquares, PanelHoverSquares.data(), 64) != 0) {
            std::memcpy(PanelHoverSquares.data(), CurrentLine[PanelHoverIndex].m_aucSquares, 64);
            repaintWindow = true;
        }
    }
    guard.unlock();
    if (repaintWindow)
        RepaintWindow();
    else
        RedrawProgressStrip(node);
}

void InstallProgressCallback() { g_pfnSearchProgress.store(&OnSearchProgress, std::memory_order_release); }

void ResetProgressPanel()
{
    std::lock_guard guard(DisplayLock);
    Figures = TProgressFigures{};
    LastReportMs = 0;
    LastReportSet = false;
    LastSeenThread = -1;
    ThreadNumbers.clear();
    PassLineHover = false;
    PassLineRect = QRect();
    CurrentLine.clear();
    ProgressSource.store(nullptr);
}

QRect ProgressStripRect(int extraHeight) { return kProgressStrip.adjusted(0, 0, 0, extraHeight); }

void RedrawProgressStrip(TChessboard* node)
{
    if (node)
        ProgressSource.store(node->analysisData);
    RepaintStrip();
}

TThreadAnalysisData* ForgetProgressSource(TThreadAnalysisData* data, TThreadAnalysisData* replacement)
{
    TThreadAnalysisData* expected = data;
    if (ProgressSource.compare_exchange_strong(expected, replacement))
        return data;
    return expected;
}

void DrawProgressPanel(QPainter& painter, const QRect& strip, const QPoint& /*panel*/)
{
    std::lock_guard displayGuard(DisplayLock);
    std::lock_guard panelGuard(PanelLock);
    try {
        painter.save();
        // 1. The status message alone.
        if (StatusMessageMode) {
            painter.setPen(Qt::black);
            painter.drawText(strip, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                QString::fromStdString(StatusMessage));
            painter.restore();
            return;
        }
        TFlow flow(painter, strip);
        // 3. The solutions so far.
        if (!Figures.statusText.empty()) {
            const QString status = QString::fromStdString(Figures.statusText + "... ");
            const QRect bound = painter.boundingRect(strip, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, status);
            painter.setPen(Qt::black);
            painter.drawText(strip, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, status);
            if (bound.height() <= painter.fontMetrics().height() + 1)
                flow.MoveTo(QPoint(bound.right() + 1, strip.top()));
            else
                flow.MoveTo(QPoint(strip.left(), bound.bottom() + 1));
        }
        // 4. The pass line.
        std::string pass = "Pass " + std::to_string(Figures.pass);
        if (Figures.heuristics != 0) {
            char set[32];
            std::snprintf(set, sizeof set, " SH(%xh)", Figures.heuristics);
            pass += set;
        }
        pass += " ";
        if (Figures.safeMode)
            pass += "Safe mode ON ";
        const QRect passRect =
            flow.Item(QString::fromStdString(pass), Qt::black, PassLineHover ? &kHoverYellow : nullptr);
        PassLineRect = passRect.translated(-strip.topLeft());
        // 5. The figures line.
        flow.Item(QString::fromStdString("TR=" + MemoryText(Figures.registerElements)), kFiguresGrey);
        // 7. The line of moves.
        for (size_t i = 0; i < CurrentLine.size(); ++i) {
            CurrentLineEntry& entry = CurrentLine[i];
            if (i % 2 == 0) {
                const int number = ShowRemainingMoveCount ? entry.m_usMoveNumber : (entry.m_usDepth + 1) / 2;
                flow.Item(QString::number(number) + ".", Qt::black);
            }
            const bool hovered = static_cast<int>(i) == PanelHoverIndex;
            const QRect rect = flow.Item(QString::fromStdString(entry.m_strText.empty() ? "-" : entry.m_strText),
                Qt::black, hovered ? &kHoverYellow : nullptr);
            const QRect relative = rect.translated(-strip.topLeft());
            entry.m_rcPanel = {relative.left(), relative.top(), relative.right(), relative.bottom()};
        }
        // 8. The share done and the positions.
        if (!Figures.defenceAnalysis) {
            char percent[32];
            std::snprintf(percent, sizeof percent, "%0.1f%%", static_cast<double>(Figures.percent));
            flow.Item(percent, kPercentGreen);
            flow.Item(QString::number(Figures.positions), Qt::black);
        }
        painter.restore();
    } catch (...) {
        // A failed drawing ends silently, the locks released.
        painter.restore();
    }
}

bool TrackProgressHover(const QPoint& point)
{
    bool repaint = false;
    bool inStrip = false;
    {
        std::lock_guard displayGuard(DisplayLock);
        std::lock_guard panelGuard(PanelLock);
        const QRect strip = ProgressStripRect(0);
        const int16_t oldIndex = PanelHoverIndex;
        const bool oldPass = PassLineHover;
        if (!strip.contains(point)) {
            PanelHoverIndex = -1;
            PassLineHover = false;
            repaint = oldPass || oldIndex != -1;
        } else {
            const QPoint relative = point - strip.topLeft();
            if (PassLineRect.contains(relative)) {
                PanelHoverIndex = -1;
                if (Figures.heuristics != 0)
                    PassLineHover = true;
                repaint = PassLineHover != oldPass || oldIndex != -1;
            } else {
                inStrip = true;
                PassLineHover = false;
                int16_t index = -1;
                for (size_t i = 0; i < CurrentLine.size(); ++i) {
                    const TPanelRect& r = CurrentLine[i].m_rcPanel;
                    if (QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).contains(relative)) {
                        index = static_cast<int16_t>(i);
                        break;
                    }
                }
                bool squaresChanged = false;
                if (index != -1 && std::memcmp(PanelHoverSquares.data(), CurrentLine[index].m_aucSquares, 64) != 0) {
                    std::memcpy(PanelHoverSquares.data(), CurrentLine[index].m_aucSquares, 64);
                    squaresChanged = true;
                }
                PanelHoverIndex = index;
                repaint = index != oldIndex || oldPass || squaresChanged;
            }
        }
    }
    if (repaint)
        RepaintWindow();
    return inStrip;
}

QRect CandidateCell(int index, const QPoint& origin)
{
    return QRect(origin.x() + 50 * (index / 20), origin.y() + 15 * (index % 20), 49, 14);
}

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

void SetProblemTimer(uint32_t number, bool on)
{
    RunOnGuiThread([number, on] {
        QPointer<QTimer>& timer = ProblemTimers[number];
        if (!on) {
            if (timer)
                timer->stop();
            return;
        }
        if (!timer) {
            timer = new QTimer(QCoreApplication::instance());
            timer->setObjectName(QString("elapsedTimer%1").arg(number));
            timer->setInterval(1000);
            QObject::connect(timer.data(), &QTimer::timeout, timer.data(), [number] {
                {
                    std::lock_guard guard(ElapsedLock);
                    ++ElapsedSeconds[number];
                }
                ShowProblemElapsedTime(number);
            });
        }
        timer->start();
    });
}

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

bool IsRegressionTestRunning(uint32_t number)
{
    std::lock_guard guard(ElapsedLock);
    ElapsedSeconds[number] = 0;
    return RegressionTestRunning.load();
}
