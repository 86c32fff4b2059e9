#pragma once
// The window's commands on the displayed board: showing and browsing the precalculated data of
// the displayed position's type, pasting a position by its index, and taking moves back and
// forth along the displayed line. They run on the GUI thread and reach the window only through
// IBoardView, so a test drives them with a plain view and a scripted prompt.
//
// Every command that takes a register gives it back before it returns, on every path.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/chessboard.h"
#include "solve/window_analysis.h"

class TChessProblem;
class TGlobalRegisterManager;
struct MaxMateBrowseState;
namespace platform {
class IPrompt;
}

// The window's view of the current problem as the commands use it.
class IBoardView {
public:
    virtual ~IBoardView() = default;

    // The shown board and its problem; null when none.
    virtual TChessboard* DisplayedBoard() = 0;
    virtual TChessProblem* CurrentProblem() = 0;
    // Makes `node` the shown board and the current problem's current board.
    virtual void ShowBoardNode(TChessboard* node) = 0;
    // Puts `position` in place of the shown board (the window does it under its display lock).
    virtual void WriteDisplayedBoard(const TChessboard& position);
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void Repaint() = 0;
    virtual void RefreshMenus() = 0;
    // The window shows the start board as a position of the line taken back to it.
    virtual void SetStartBoardShownInLine(bool on) = 0;
    // Boxes and questions; null shows nothing and answers No.
    virtual platform::IPrompt* Prompt() = 0;

    // The current problem's moves to redo, the next one last.
    virtual size_t RedoCount() = 0;
    // The next move to redo; the list must not be empty.
    virtual const TMoveText& NextRedoMove() = 0;
    virtual void PushRedoMove(const TMoveText& entry) = 0;
    virtual void PopRedoMove() = 0;
    virtual void ClearRedoMoves() = 0;

    // Closes an open in-place edit box, as before any command.
    virtual void CloseInPlaceEditors() = 0;
    // Asks to save the current problem's changes; false when the user cancels or saving fails.
    virtual bool AskToSaveChanges() = 0;
    // The largest problem number of the collection; UINT32_MAX when it is empty.
    virtual uint32_t HighestProblemNumber() = 0;
    // Puts the problem into the collection under its number and makes it the current problem;
    // false, and the problem freed, when the number is taken.
    virtual bool InsertProblem(std::unique_ptr<TChessProblem> problem) = 0;
    // Takes the snapshot of the current problem against which changes are told.
    virtual void ResetProblemView() = 0;

    // The registers and the longest-mates browse the commands use: the program's.
    virtual TGlobalRegisterManager& Registers();
    virtual MaxMateBrowseState& BrowseState();

    // Whether a change of the shown line waits for a run of the shown problem: `again` carries it
    // out later (true), or it is not taken now; false when the line may change at once.
    virtual bool DeferLineChange(std::function<void()> again)
    {
        (void)again;
        return false;
    }

    // The window's marks of work in progress, around a verification; none by default.
    // Whether any problem is being solved.
    virtual bool AnySolveRunning() { return false; }
    // Counts the current problem as running, or ends its running entries.
    virtual void SetProblemRunning(bool running) { (void)running; }
    virtual void SetBusyIndicator(bool on) { (void)on; }
};

// An information box with the memory of the loaded registers, the loads under way and a line
// per loaded type (its size, and its use count or the seconds since its last release), then
// the types whose data could not be had.
void ShowGlobalRegisterStatus(IBoardView& view);
// White to move: shows the next (+1) or previous (-1) index of the displayed type that stands for
// a position, skipping the indexes that stand for none. At either end the board stays. False
// when a box told that the type's data cannot be reached from this board.
bool StepPositionOfType(IBoardView& view, int step);
// Shows the position of the index that `text` holds (blanks around it allowed) in the displayed
// type. A text that is not a number, a number beyond 64 bits or at or above the type's position
// count, and a board with Black to move, are refused with a box; the board then stays.
void PastePositionByIndex(IBoardView& view, const std::string& text);
// The precalculated value and the index of the displayed position, in the status line.
void ShowPositionIndexInfo(IBoardView& view);
// The next (or previous) of the positions of the displayed type that hold its longest mate,
// with "#moves (ordinal/count)" in the status line. Forward past the last one asks to begin
// again; backward before the first forward step does nothing.
void BrowseMaxMatePositions(IBoardView& view, bool backward);
// While a position is set up: the men of each side and, when the position's type has data, its
// value, in the status line. Marks SF_GLOBALREGISTER on `board` when its type has a register.
void ShowPrecalculatedDataInfo(IBoardView& view, TChessboard& board);
// Makes the next move of the redo list on the line of the displayed board and shows it; for a
// direct mate the status line names White's threat or the kind of the mate.
void RedoMove(IBoardView& view);
// Shows the position before the displayed board's last move and puts that move on the redo
// list. Nothing at the problem's start board.
void TakeBackMove(IBoardView& view, bool clearStatus);
// TakeBackMove until the start of the line is shown; `emptyRedoList` then forgets the moves.
void TakeBackAllMoves(IBoardView& view, bool clearStatus, bool emptyRedoList = false);
// A new problem of the move-list kind from the initial position, numbered after the highest
// problem (1 in an empty collection), made current and shown. Nothing when the user cancels
// the question about unsaved changes.
void AppendInitialPositionProblem(IBoardView& view);

// The status text of a threat: "threat: " and, per length, the moves joined with ", " and
// " (#moves)", in the program's language.
std::string FormatThreatText(const TThreatMap& threats);
