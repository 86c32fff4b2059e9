#include "gui/window_board_view.h"

#include <mutex>
#include <utility>

#include "gui/menu_state.h"
#include "gui/navigation.h"
#include "gui/prompt.h"
#include "gui/running_problems.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/problem_collection.h"
#include "problems/problem_file.h"

bool StartBoardShownInLine = false;

namespace {

// Wheel turns step this many moves.
constexpr int kWheelMoves = 10;

class TWindowBoardView : public IBoardView {
public:
    TChessboard* DisplayedBoard() override { return ::DisplayedBoard; }
    TChessProblem* CurrentProblem() override { return CurrentProblemPtr(); }
    void ShowBoardNode(TChessboard* node) override { ::ShowBoardNode(node, false); }
    void WriteDisplayedBoard(const TChessboard& position) override
    {
        std::lock_guard guard(DisplayLock);
        IBoardView::WriteDisplayedBoard(position);
    }
    void SetStatusText(const std::string& text) override { ::SetStatusText(text); }
    void Repaint() override { RepaintWindow(); }
    void RefreshMenus() override { RefreshMenuState(); }
    void SetStartBoardShownInLine(bool on) override { StartBoardShownInLine = on; }
    platform::IPrompt* Prompt() override { return WindowPrompt(); }

    size_t RedoCount() override
    {
        const std::vector<TRedoEntry>* redo = Redo();
        return redo ? redo->size() : 0;
    }
    const TMoveText& NextRedoMove() override
    {
        const TRedoEntry& next = Redo()->back();
        m_next = TMoveText{next.move, next.text};
        return m_next;
    }
    void PushRedoMove(const TMoveText& entry) override
    {
        if (const TChessProblem* problem = CurrentProblemPtr())
            RedoList[problem->m_nNumber].push_back(TRedoEntry{entry.move, entry.text});
    }
    void PopRedoMove() override
    {
        if (std::vector<TRedoEntry>* redo = Redo(); redo && !redo->empty())
            redo->pop_back();
    }
    void ClearRedoMoves() override
    {
        if (const TChessProblem* problem = CurrentProblemPtr())
            RedoList.erase(problem->m_nNumber);
    }

    void CloseInPlaceEditors() override
    {
        CloseDescriptionEditor(false);
        CloseCommentEditor(false);
        CloseTagEditor();
    }
    bool AskToSaveChanges() override { return ::AskToSaveChanges(false) != kSaveCancelled; }
    uint32_t HighestProblemNumber() override { return ::HighestProblemNumber(); }
    bool InsertProblem(std::unique_ptr<TChessProblem> problem) override
    {
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        const uint32_t number = problem->m_nNumber;
        const auto [entry, inserted] = OpenCollection().m_mapProblems.emplace(number, std::move(problem));
        if (inserted)
            ::CurrentProblem = entry;
        return inserted;
    }
    void ResetProblemView() override { ::ResetProblemView(false); }

private:
    std::vector<TRedoEntry>* Redo()
    {
        const TChessProblem* problem = CurrentProblemPtr();
        if (!problem)
            return nullptr;
        const auto found = RedoList.find(problem->m_nNumber);
        return found == RedoList.end() ? nullptr : &found->second;
    }

    TMoveText m_next;
};

}  // namespace

IBoardView& WindowBoardView()
{
    static TWindowBoardView view;
    return view;
}

void TurnMouseWheelOverBoard(int delta)
{
    if (delta == 0 || IsCurrentProblemRunning())
        return;
    IBoardView& view = WindowBoardView();
    for (int i = 0; i < kWheelMoves; ++i) {
        if (delta < 0) {
            if (view.RedoCount() == 0)
                break;
            RedoMove(view);
        } else {
            TakeBackMove(view, true);
        }
    }
}
