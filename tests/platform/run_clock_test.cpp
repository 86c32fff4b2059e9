#include "platform/run_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::RunClock;
using Cause = RunClock::Cause;

// A step of a run on a fake clock: the time moves on, or a pause begins or ends.
struct Step {
    enum Kind : uint8_t { Advance, Pause, Resume } kind;
    Cause cause;
    uint64_t ms;
};
constexpr Step Wait(uint64_t ms) { return {Step::Advance, Cause::User, ms}; }
constexpr Step Pause(Cause cause) { return {Step::Pause, cause, 0}; }
constexpr Step Resume(Cause cause) { return {Step::Resume, cause, 0}; }

struct ClockCase {
    const char* name;
    std::vector<Step> steps;
    uint64_t paused;  // at the end
    bool pausedAtEnd;
};

const ClockCase kClockCases[] = {
    {"NoPause", {Wait(700)}, 0, false},
    {"PauseAndResume", {Wait(100), Pause(Cause::User), Wait(2500), Resume(Cause::User), Wait(50)}, 2500, false},
    // A pause in force counts up to now: a run that ends paused, or a stop that ends the pause.
    {"PauseInForce", {Wait(100), Pause(Cause::User), Wait(900)}, 900, true},
    // The user's Pause is one pause: a second Pause starts nothing, a Resume without it ends nothing.
    {"SecondPause", {Pause(Cause::User), Wait(300), Pause(Cause::User), Wait(300), Resume(Cause::User)}, 600, false},
    {"ResumeWithoutPause", {Wait(300), Resume(Cause::User), Wait(300)}, 0, false},
    // A question asked while the user's pause holds the run: the time counts once, and the clock
    // goes on when both are over, whichever ends first.
    {"QuestionInsidePause",
        {Pause(Cause::User), Wait(200), Pause(Cause::Wait), Wait(300), Resume(Cause::Wait), Wait(100),
            Resume(Cause::User)},
        600, false},
    {"PauseInsideQuestion",
        {Pause(Cause::Wait), Wait(200), Pause(Cause::User), Wait(300), Resume(Cause::Wait), Wait(100),
            Resume(Cause::User), Wait(1000)},
        600, false},
    {"TwoWaits",
        {Pause(Cause::Wait), Pause(Cause::Wait), Wait(200), Resume(Cause::Wait), Wait(100), Resume(Cause::Wait)}, 300,
        false},
};

class RunClockTest : public testing::TestWithParam<ClockCase> {};

TEST_P(RunClockTest, CountsThePausedTimeOnce)
{
    platform::FakeClock fake(10000);
    const platform::ScopedClock scoped(fake);
    RunClock clock;
    const platform::RunStopwatch watch(clock);
    uint64_t total = 0;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Advance:
            fake.Advance(step.ms);
            total += step.ms;
            break;
        case Step::Pause: clock.Pause(step.cause); break;
        case Step::Resume: clock.Resume(step.cause); break;
        }
    }
    EXPECT_EQ(clock.PausedMs(), GetParam().paused);
    EXPECT_EQ(clock.Paused(), GetParam().pausedAtEnd);
    EXPECT_EQ(watch.ElapsedMs(), total - GetParam().paused);
    // A new run counts nothing of the last one.
    clock.Reset();
    EXPECT_EQ(clock.PausedMs(), 0u);
    EXPECT_FALSE(clock.Paused());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunClockTest, testing::ValuesIn(kClockCases),
    [](const testing::TestParamInfo<ClockCase>& row) { return std::string(row.param.name); });

// The run's clock stands still while paused: a stopwatch started during the pause counts from
// its end.
TEST(RunClock, StandsStillWhilePaused)
{
    platform::FakeClock fake(500);
    const platform::ScopedClock scoped(fake);
    RunClock clock;
    clock.Pause(Cause::User);
    const uint64_t at = clock.Now();
    fake.Advance(4000);
    EXPECT_EQ(clock.Now(), at);
    const platform::RunStopwatch watch(clock);
    fake.Advance(1000);
    EXPECT_EQ(watch.ElapsedMs(), 0u);
    clock.Resume(Cause::User);
    fake.Advance(250);
    EXPECT_EQ(watch.ElapsedMs(), 250u);
    EXPECT_EQ(clock.Now(), at + 250);
}

// The scope of a wait; without a clock it does nothing.
TEST(RunClock, AWaitPausesForItsScope)
{
    platform::FakeClock fake(0);
    const platform::ScopedClock scoped(fake);
    RunClock clock;
    {
        const RunClock::Wait wait(&clock);
        EXPECT_TRUE(clock.Paused());
        fake.Advance(700);
    }
    EXPECT_FALSE(clock.Paused());
    EXPECT_EQ(clock.PausedMs(), 700u);
    const RunClock::Wait none(nullptr);
}

// One thread pauses and resumes while another reads: the clock never goes back (ThreadSanitizer:
// no report).
TEST(RunClock, IsReadWhileAnotherThreadPausesIt)
{
    RunClock clock;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        uint64_t last = 0;
        while (!done.load()) {
            const uint64_t now = clock.Now();
            EXPECT_GE(now, last);
            last = now;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        clock.Pause(i % 2 ? Cause::User : Cause::Wait);
        clock.Resume(i % 2 ? Cause::User : Cause::Wait);
    }
    done.store(true);
    reader.join();
    EXPECT_FALSE(clock.Paused());
}

}  // namespace
