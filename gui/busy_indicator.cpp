#include "gui/busy_indicator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <mutex>
#include <set>

#include "gui/board_bitmaps.h"
#include "gui/gui_thread.h"
#include "gui/main_window.h"
#include "gui/progress_panel.h"
#include "gui/view_state.h"
#include "problems/chess_problem.h"
#include "search/search_control.h"

namespace {

// A run's account: what its thread told of its work.
struct TRunAccount {
    TChessProblem* problem = nullptr;
    uint32_t number = 0;
    int searches = 0;   // searches begun and not ended
    int questions = 0;  // questions open over it
};

// The accounts by run; the runs' threads tell their work from their own threads.
std::mutex AccountsLock;
std::map<uint64_t, TRunAccount> Accounts;
int Verifications = 0;  // GUI thread only

uint32_t BusyFrame = 0;
TBusyIcons Shown;  // GUI thread only
QPointer<QTimer> FrameTimer;

QWidget* IconWindow()
{
    QWidget* view = MainView.data();
    return view ? view->window() : nullptr;
}

void ShowLargeIcon(int number)
{
    if (Shown.large == number)
        return;
    Shown.large = number;
    if (QWidget* window = IconWindow())
        window->setWindowIcon(ProgramIcon(number));
}

void ShowSmallIcon(int number)
{
    if (Shown.small == number)
        return;
    Shown.small = number;
    SetTrayIconPicture(ProgramIcon(number));
}

QTimer* Timer()
{
    if (!FrameTimer) {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setObjectName("busyFrameTimer");
        timer->setInterval(kBusyFrameMs);
        QObject::connect(timer, &QTimer::timeout, timer, [] {
            ShowSmallIcon(kIconFirstFrame + static_cast<int>(BusyFrame % 8));
            ++BusyFrame;
        });
        FrameTimer = timer;
    }
    return FrameTimer;
}

// The icons for the counts: animated while any run is busy, else paused while any run is paused.
void ShowIcons(int32_t busy, int32_t paused)
{
    if (busy > 0) {
        if (!Shown.animating) {
            ShowLargeIcon(kIconBusyLarge);
            ++Shown.busySets;
            Shown.animating = true;
            Timer()->start();
        }
        return;
    }
    if (Shown.animating) {
        Timer()->stop();
        Shown.animating = false;
    }
    ShowSmallIcon(paused > 0 ? kIconPausedSmall : kIconNormalSmall);
    ShowLargeIcon(paused > 0 ? kIconPausedLarge : kIconNormalLarge);
}

}  // namespace

void OpenRunAccount(uint64_t run, TChessProblem& problem)
{
    {
        std::lock_guard guard(AccountsLock);
        Accounts[run] = TRunAccount{&problem, problem.m_nNumber, 0, 0};
    }
    FollowRunAccounts();
}

void CloseRunAccount(uint64_t run)
{
    {
        std::lock_guard guard(AccountsLock);
        Accounts.erase(run);
    }
    FollowRunAccounts();
}

void NoteRunWork(uint32_t number, TRunWork work)
{
    {
        std::lock_guard guard(AccountsLock);
        // The newest run of the problem: an older one has ended its work.
        for (auto it = Accounts.rbegin(); it != Accounts.rend(); ++it) {
            if (it->second.number != number)
                continue;
            TRunAccount& account = it->second;
            switch (work) {
            case TRunWork::SearchBegins: ++account.searches; break;
            case TRunWork::SearchEnds: account.searches = std::max(0, account.searches - 1); break;
            case TRunWork::QuestionOpens: ++account.questions; break;
            case TRunWork::QuestionCloses: account.questions = std::max(0, account.questions - 1); break;
            }
            break;
        }
    }
    RunOnGuiThread([] { FollowRunAccounts(); });
}

void CountVerification(bool on)
{
    Verifications = std::max(0, Verifications + (on ? 1 : -1));
    FollowRunAccounts();
}

void FollowRunAccounts()
{
    std::set<TChessProblem*> problems;
    std::set<const TChessProblem*> paused;
    std::set<uint32_t> timed;
    int32_t busy = Verifications;
    {
        std::lock_guard guard(AccountsLock);
        for (const auto& [run, account] : Accounts) {
            problems.insert(account.problem);
            if (account.problem->m_ctl.IsWholePause()) {
                paused.insert(account.problem);
            } else if (account.searches > 0 && account.questions == 0) {
                ++busy;
                timed.insert(account.number);
            }
        }
    }
    // The run's clock stands still exactly while the window holds the whole run paused, also under
    // a steering request; a pause of one worker holds no clock.
    for (TChessProblem* problem : problems) {
        if (problem->m_ctl.IsWholePause())
            problem->m_runClock.Pause(platform::RunClock::Cause::User);
        else
            problem->m_runClock.Resume(platform::RunClock::Cause::User);
    }
    BusyCount.store(busy);
    PausedCount.store(static_cast<int32_t>(paused.size()));
    ShowIcons(busy, static_cast<int32_t>(paused.size()));
    FollowProblemTimers(timed);
}

TBusyIcons ShownBusyIcons() { return Shown; }

size_t RunAccountCount()
{
    std::lock_guard guard(AccountsLock);
    return Accounts.size();
}

void ResetBusyIndicator()
{
    {
        std::lock_guard guard(AccountsLock);
        Accounts.clear();
    }
    Verifications = 0;
    BusyCount = 0;
    PausedCount = 0;
    BusyFrame = 0;
    if (FrameTimer)
        FrameTimer->stop();
    Shown = TBusyIcons{};
    FollowProblemTimers({});
}
