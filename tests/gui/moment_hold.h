#pragma once
// Test helper: a view of the solving threads that holds a run of the window when it reaches a
// moment (TRunMoment), once, until Release or the end of the object, and notes every moment a run
// has reached and how the first run of each problem to end ended. With `skip`, the hold comes at
// the moment's next reach after that many (a later step of a solve-and-show). Make the object before the runs it watches start (it is installed while it
// is made), and wait for the run's thread to have passed the view before the object ends.

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "forwarding_shell_view.h"
#include "shell/window_runs.h"
#include "solve/solve_records.h"

class MomentHold : public ForwardingShellView {
public:
    explicit MomentHold(TRunMoment moment, int skip = 0) : m_moment(moment), m_nSkip(skip) {}
    // Lets a held run go and waits until no thread is inside the hold, so that a test that gives
    // up early still ends cleanly.
    ~MomentHold() override
    {
        Release();
        std::unique_lock lock(m_lock);
        m_cv.wait(lock, [this] { return m_nInside == 0; });
    }

    void RunReached(const TChessProblem& problem, TRunMoment moment) override
    {
        {
            std::unique_lock lock(m_lock);
            ++m_nInside;
            m_passed[static_cast<size_t>(moment)] = true;
            m_passedBy.emplace(problem.m_nNumber, moment);
            // The first run of the problem to end: its ending, fixed by then.
            if (moment == TRunMoment::End)
                m_firstEnding.emplace(problem.m_nNumber, RunEndingOf(problem));
            if (moment == m_moment && !m_bReached && m_nSkip-- <= 0) {
                m_bReached = true;
                m_cv.notify_all();
                m_cv.wait(lock, [this] { return m_bReleased; });
            }
        }
        ForwardingShellView::RunReached(problem, moment);
        std::lock_guard guard(m_lock);
        --m_nInside;
        m_cv.notify_all();
    }
    // Whether a run has reached the moment (and waits there until Release).
    bool Reached() const
    {
        std::lock_guard guard(m_lock);
        return m_bReached;
    }
    // Whether a run has reached `moment`, held there or not.
    bool Passed(TRunMoment moment) const
    {
        std::lock_guard guard(m_lock);
        return m_passed[static_cast<size_t>(moment)];
    }
    // Whether a run of problem `number` has reached `moment`.
    bool Passed(TRunMoment moment, uint32_t number) const
    {
        std::lock_guard guard(m_lock);
        return m_passedBy.count({number, moment}) != 0;
    }
    // Whether a run of problem `number` has left its search: it has reached its report or its
    // key's animation, where an open question of leaving holds it.
    bool PastTheSearch(uint32_t number) const
    {
        return Passed(TRunMoment::Report, number) || Passed(TRunMoment::Animation, number);
    }
    // How the first run of problem `number` to end ended, as its record tells; none before it ends.
    std::optional<TRunEnding> FirstEnding(uint32_t number) const
    {
        std::lock_guard guard(m_lock);
        const auto found = m_firstEnding.find(number);
        return found == m_firstEnding.end() ? std::nullopt : std::optional<TRunEnding>(found->second);
    }
    void Release()
    {
        std::lock_guard guard(m_lock);
        m_bReleased = true;
        m_cv.notify_all();
    }

private:
    const TRunMoment m_moment;
    int m_nSkip;  // reaches of the moment still to let pass
    mutable std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_bReached = false;
    bool m_bReleased = false;
    int m_nInside = 0;
    std::array<bool, static_cast<size_t>(TRunMoment::End) + 1> m_passed{};
    std::set<std::pair<uint32_t, TRunMoment>> m_passedBy;
    std::map<uint32_t, TRunEnding> m_firstEnding;
};
