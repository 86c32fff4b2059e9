#pragma once
// Test helper of the board commands: the window's view state kept in plain fields, a prompt with
// scripted answers, a problem shown in such a view, and the language of the texts for a scope.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "board/setup.h"
#include "globreg/max_mate_indexes.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "problems/program_options.h"
#include "solve/precalc_commands.h"
#include "support/test_position.h"

// A prompt that keeps "caption|text" of every box and answers from a script, then Yes (Ok).
class ScriptedAnswers : public platform::IPrompt {
public:
    platform::PromptAnswer Ask(const std::string& caption, const std::string& text, platform::PromptIcon,
        platform::PromptButtons buttons) override
    {
        shown.push_back(caption + "|" + text);
        if (!answers.empty()) {
            const platform::PromptAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return buttons == platform::PromptButtons::Ok ? platform::PromptAnswer::Ok : platform::PromptAnswer::Yes;
    }
    void Notify(const std::string& caption, const std::string& text, platform::PromptIcon) override
    {
        shown.push_back(caption + "|" + text);
    }

    std::deque<platform::PromptAnswer> answers;
    std::vector<std::string> shown;
};

// The window's view state, kept in plain fields.
class FakeView : public IBoardView {
public:
    explicit FakeView(TGlobalRegisterManager& manager) : m_rManager(manager) {}

    TChessboard* DisplayedBoard() override { return displayed; }
    TChessProblem* CurrentProblem() override { return problem; }
    void ShowBoardNode(TChessboard* node) override
    {
        displayed = node;
        ++shows;
    }
    void SetStatusText(const std::string& text) override { statusHistory.push_back(status = text); }
    void Repaint() override { ++repaints; }
    void RefreshMenus() override { ++menuRefreshes; }
    void SetStartBoardShownInLine(bool on) override { startBoardShownInLine = on; }
    platform::IPrompt* Prompt() override { return &prompt; }
    size_t RedoCount() override { return redo.size(); }
    const TMoveText& NextRedoMove() override { return redo.back(); }
    void PushRedoMove(const TMoveText& entry) override { redo.push_back(entry); }
    void PopRedoMove() override { redo.pop_back(); }
    void ClearRedoMoves() override { redo.clear(); }
    void CloseInPlaceEditors() override { calls.push_back("close editors"); }
    bool AskToSaveChanges() override
    {
        calls.push_back("ask to save");
        return saveGoesOn;
    }
    uint32_t HighestProblemNumber() override { return highestNumber; }
    bool InsertProblem(std::unique_ptr<TChessProblem> p) override
    {
        problem = p.get();
        inserted.push_back(std::move(p));
        return true;
    }
    void ResetProblemView() override { calls.push_back("reset view"); }
    TGlobalRegisterManager& Registers() override { return m_rManager; }
    MaxMateBrowseState& BrowseState() override { return browse; }
    bool AnySolveRunning() override { return anySolveRunning; }
    void SetProblemRunning(bool running) override { problemRunning = running; }
    void SetBusyIndicator(bool on) override { busy = on; }

    TChessboard* displayed = nullptr;
    TChessProblem* problem = nullptr;
    std::vector<TMoveText> redo;
    std::string status;
    std::vector<std::string> statusHistory;
    int shows = 0;
    int repaints = 0;
    int menuRefreshes = 0;
    bool startBoardShownInLine = false;
    ScriptedAnswers prompt;
    std::vector<std::string> calls;
    bool saveGoesOn = true;
    uint32_t highestNumber = UINT32_MAX;
    std::vector<std::unique_ptr<TChessProblem>> inserted;
    MaxMateBrowseState browse;
    bool anySolveRunning = false;
    bool problemRunning = false;
    bool busy = false;

private:
    TGlobalRegisterManager& m_rManager;
};

// A problem whose start board holds `pieces` with `halfMoves` left, shown in the view.
struct ShownProblem {
    // A shown problem has the analysis data that showing gives it.
    ShownProblem(FakeView& view, const char* pieces, uint16_t halfMoves)
    {
        TChessboard& start = *problem.PrepareAnalysisData();
        PlacePieces(start, pieces);
        start.halfMovesLeft = halfMoves;
        start.taskHalfMoves = halfMoves;
        problem.m_shPlies = halfMoves;
        problem.m_shOriginalPlies = static_cast<int16_t>(halfMoves);
        EXPECT_TRUE(TrySetUpPosition(start, true));
        view.problem = &problem;
        view.displayed = &start;
    }
    TChessboard& Start() { return *problem.m_pStartBoard; }

    TChessProblem problem;
};

inline std::vector<uint8_t> SquaresOf(const TChessboard& board) { return {board.squares, board.squares + 64}; }

// The language of the texts for the length of a test.
class LanguageScope {
public:
    explicit LanguageScope(int32_t language) : m_previous(LanguageId) { LanguageId = language; }
    ~LanguageScope() { LanguageId = m_previous; }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    int32_t m_previous;
};
