/*
 * Drives the two verification commands against a fake window, with a callable standing in for the
 * actual verification in all tests but one. The callable copies the request and, for the displayed
 * type, the busy marks as they are during the run, so a test can compare the state inside the run
 * with the state after it. The marks must be set before the callable is entered and be gone once
 * it returns or throws, except while a solve is running, when none is set.
 */
#include "solve/verification_command.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fake_board_view.h"
#include "globreg/global_register.h"
#include "search/search_control.h"

namespace {

// What a run saw of the window's marks and of its request.
struct SeenByRun {
    bool called = false;
    bool problemRunning = false;
    bool busy = false;
    bool typeBusy = false;
    // Starts at a value other than the expected 0, so a control state that was never recorded
    // cannot pass the check.
    uint8_t controlState = 255;
    TPrecalcVerifyRequest request;
};

class VerifyDisplayedTypeTest : public testing::Test {
protected:
    TVerificationRun Recorder()
    {
        // Reads the marks through `this` at the moment of the call, so the callable must not
        // outlive the fixture. The `checked` it returns lets a test see that the command hands the
        // run's result back.
        return [this](const TPrecalcVerifyRequest& request) {
            m_seen.called = true;
            m_seen.problemRunning = m_view.problemRunning;
            m_seen.busy = m_view.busy;
            m_seen.typeBusy = m_manager.IsBusy();
            m_seen.controlState = m_shown.problem.m_ctl.State();
            m_seen.request = request;
            TPrecalcVerifyResult result;
            result.checked = true;
            return result;
        };
    }
    void ExpectMarksGone()
    {
        EXPECT_FALSE(m_view.problemRunning);
        EXPECT_FALSE(m_view.busy);
        EXPECT_FALSE(m_manager.IsBusy());
    }

    // Declaration order matters: the view is built on the manager and the shown problem on the
    // view.
    LanguageScope m_english{1};
    TGlobalRegisterManager m_manager;
    FakeView m_view{m_manager};
    ShownProblem m_shown{m_view, "Ka1 Rb3 kh8", 5};
    SeenByRun m_seen;
};

TEST_F(VerifyDisplayedTypeTest, MarksTheWindowBusyForTheRunAndFillsTheRequest)
{
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial" : "whole");
        // Both passes share one fixture; without the reset, `called` from the first pass would
        // satisfy the second.
        m_seen = {};
        // Stopped beforehand, so that the state 0 seen in the run has to come from the command.
        m_shown.problem.m_ctl.StopAll();
        const int repaints = m_view.repaints;
        const TPrecalcVerifyResult result = VerifyDisplayedType(m_view, partial, Recorder());
        EXPECT_TRUE(result.checked);
        ASSERT_TRUE(m_seen.called);
        EXPECT_TRUE(m_seen.problemRunning);
        EXPECT_TRUE(m_seen.busy);
        EXPECT_TRUE(m_seen.typeBusy);
        EXPECT_EQ(m_seen.controlState, 0) << "a fresh control state for the run";
        EXPECT_EQ(m_seen.request.board, &m_shown.Start());
        EXPECT_EQ(m_seen.request.problem, &m_shown.problem);
        EXPECT_EQ(m_seen.request.partial, partial);
        EXPECT_FALSE(m_seen.request.quiet);
        EXPECT_FALSE(m_seen.request.solveRunning);
        ExpectMarksGone();
        EXPECT_GT(m_view.repaints, repaints);
    }
}

TEST_F(VerifyDisplayedTypeTest, WhileASolveRunsTheRunOnlyRefusesAndNoMarkIsSet)
{
    m_view.anySolveRunning = true;
    m_view.problemRunning = true;  // the solve's own entry stays
    VerifyDisplayedType(m_view, false, Recorder());
    // Must hold before the marks are checked: they are false by default and would pass even if the
    // run was never called.
    ASSERT_TRUE(m_seen.called);
    EXPECT_TRUE(m_seen.request.solveRunning);
    EXPECT_FALSE(m_seen.busy);
    EXPECT_FALSE(m_seen.typeBusy);
    EXPECT_TRUE(m_view.problemRunning);
}

TEST_F(VerifyDisplayedTypeTest, TheMarksGoWhenTheRunThrows)
{
    // The lambda only throws, so without the written return type it would be deduced as void and
    // not fit the run's signature.
    EXPECT_THROW(VerifyDisplayedType(m_view, false,
                     [](const TPrecalcVerifyRequest&) -> TPrecalcVerifyResult { throw std::runtime_error("x"); }),
        std::runtime_error);
    ExpectMarksGone();
}

TEST_F(VerifyDisplayedTypeTest, TheVerificationItselfRefusesWhileASolveRuns)
{
    m_view.anySolveRunning = true;
    // The real verification is passed here, so the refusal comes from it and not from the command.
    const TPrecalcVerifyResult result = VerifyDisplayedType(m_view, false, &VerifyPrecalculatedData);
    EXPECT_TRUE(result.refused);
    EXPECT_FALSE(result.checked);
}

TEST(VerifyAllTypes, AsksWhetherToVerifyOrStartsAtTheDisplayedType)
{
    const LanguageScope english(1);
    const std::string question = "Question|Should correctness of data be verified?\n\n(it would slow down "
                                 "significantly - in case of error detection, error logs will be created)";
    struct Case {
        const char* name;
        bool ask;
        std::deque<platform::PromptAnswer> answers;
        bool verify;
        bool fromBoard;
    };
    // When asked, the answer alone decides `verify` and the request has no board; unasked,
    // verification is on and the walk gets the displayed board.
    const Case cases[] = {
        {"AskedYes", true, {platform::PromptAnswer::Yes}, true, false},
        {"AskedNo", true, {platform::PromptAnswer::No}, false, false},
        {"FromTheBoard", false, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGlobalRegisterManager manager;
        FakeView view(manager);
        ShownProblem shown(view, "Ka1 Rb3 kh8", 5);
        view.prompt.answers = c.answers;
        TPrecalcWalkRequest seen;
        VerifyAllTypes(view, c.ask, [&seen](const TPrecalcWalkRequest& request) {
            seen = request;
            return TPrecalcWalkResult{};
        });
        // Compares the whole list, so a repeated question fails too, as does any question in the
        // unasked case.
        EXPECT_EQ(view.prompt.shown, c.ask ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(seen.verify, c.verify);
        EXPECT_EQ(seen.board, c.fromBoard ? &shown.Start() : nullptr);
        EXPECT_EQ(seen.problem, &shown.problem);
    }
}

}  // namespace
