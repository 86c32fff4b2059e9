#include "gui/status_line.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <thread>

#include "board/make_move.h"
#include "gui/gui_thread.h"
#include "gui/menu_state.h"
#include "gui/progress_panel.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "threads/root_chessboard.h"

TStatusLine& StatusLine()
{
    static TStatusLine line;
    return line;
}

void SetStatusText(const std::string& text)
{
    std::lock_guard guard(DisplayLock);
    StatusLine().mode = 1;
    WindowState().panel.hoverIndex = -1;
    WindowState().panel.passLineHover = false;
    CurrentLine.clear();
    StatusLine().message = text;
}

std::string StatusText()
{
    std::lock_guard guard(DisplayLock);
    return StatusLine().message;
}

namespace {

// Counts an animation for its whole life, also when it ends by an exception.
class TAnimationScope {
public:
    TAnimationScope() { AnimationCount.fetch_add(1); }
    ~TAnimationScope()
    {
        MoveAnimationActive.store(false);
        AnimationCount.fetch_sub(1);
    }
    TAnimationScope(const TAnimationScope&) = delete;
    TAnimationScope& operator=(const TAnimationScope&) = delete;
};

}  // namespace

TChessboard* AnimateMoveFrom(TChessboard& board, TMove move, uint32_t ms)
{
    TAnimationScope scope;
    TChessboard* shown = nullptr;
    try {
        MoveAnimationActive.store(true);
        HighlightedSquare.store(static_cast<int8_t>(move.from));
        RepaintWindow();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        HighlightedSquare.store(static_cast<int8_t>(move.to));

        TChessboard& child = NextNodeSlot(board);
        bool made = true;
        if (board.IsWhiteToMove())
            MakeWhiteMoveNoKnightsCut(child, move);
        else
            made = MakeBlackMoveNoMinorPieceCuts(child, move) == kMoveMade;
        if (made) {
            shown = &child;
            // Not on a problem the window has left meanwhile: its redo list stays too.
            RunOnGuiThreadAndWait([&child, move] {
                if (ShowThreadNode(&child, child.problem, false))
                    UpdateRedoMoves(move, -1);
            });
        }
        RepaintWindow();
        RunOnGuiThread([] { RefreshMenuState(); });
        MoveAnimationActive.store(false);

        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        int8_t to = static_cast<int8_t>(move.to);
        HighlightedSquare.compare_exchange_strong(to, -1);
        RepaintWindow();
    } catch (...) {
        // An animation that fails leaves the board as it is.
    }
    return shown;
}

void AnimateMove(TMove move, uint32_t ms)
{
    TChessboard* shown = nullptr;
    {
        std::lock_guard guard(DisplayLock);
        shown = DisplayedBoard;
    }
    if (shown)
        AnimateMoveFrom(*shown, move, ms);
}
