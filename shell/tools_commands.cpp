/*
 * Finds the position being shown, leaves early when there is none to work on, and otherwise builds
 * a text for an information box or hands over to the shell's browsing. The identifier command
 * reads the position under DisplayLock and reports after releasing it.
 */
#include "shell/tools_commands.h"

#include <mutex>

#include "board/chessboard_id.h"
#include "board/fen.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "platform/prompt.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "search/white_move_filters.h"
#include "shell/language_texts.h"
#include "shell/program_globals.h"
#include "shell/shell_view.h"

namespace {

void Inform(const std::string& caption, const std::string& text)
{
    // Without a window prompt the text is dropped and the caller carries on.
    if (platform::IPrompt* prompt = shell::WindowPrompt())
        prompt->Ask(caption, text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

}  // namespace

std::string ShowPositionId()
{
    std::string text;
    {
        // Held for this block only: the analysis thread takes DisplayLock too and would be held up
        // if the box were opened under it.
        std::lock_guard guard(DisplayLock);
        TBoardSquares hoveredSquares{};
        const bool hovered = shell::HoveredLineSquares(hoveredSquares);
        // Past this test DisplayedBoard is non-null whenever nothing is hovered, which both later
        // dereferences rely on.
        if (!hovered && !DisplayedBoard)
            return text;
        // The position's id.
        TChessboardId id;
        id.Encode(hovered ? hoveredSquares.data() : DisplayedBoard->squares);
        const std::string name = ToAlphanum6(id);
        // The text.
        text = " Id: " + name +
            TextForLanguage("\n Id (jako unikalna nazwa pliku): ", "\n Id (as a unique file name): ",
                "\n Id (as a unique file name): ") +
            name + "." + LetterCaseToAlphanum5(name);
        // The FEN.
        if (!hovered)
            text += "\n FEN code: " + ToFENString(*DisplayedBoard, true);
    }
    // Copy and show it.
    shell::CopyTextToClipboard(text);
    Inform("Information", text);
    return text;
}

void FindLongestMateOfType(bool previous)
{
    const TChessProblem* problem = CurrentProblemPtr();
    const TChessboard* board = problem ? problem->GetCurrentBoard() : nullptr;
    // Equal counts mark the start position: with 4 half-moves left of a task of 5 the command is
    // refused.
    if (!board || board->halfMovesLeft != board->taskHalfMoves) {
        Inform("Information", "This functionality is available only at the starting position of a problem.");
        return;
    }
    shell::BrowseMaxMatePositions(previous);
}

void ShowHeuristicDoubt()
{
    TChessboard* board = DisplayedBoard;
    if (!board)
        return;
    // The heuristics' text.
    std::string text = HeuristicsText(*board) + " ";
    // Whether a heuristic is doubtful here.
    bool doubtful = false;
    if (board->IsWhiteToMove()) {
        TMove reply{};
        // Any non-zero verdict counts as doubtful; the move put in reply is not used.
        doubtful = GetMoveHeuristicVerdict(*board, &reply) != 0;
    } else {
        doubtful = IsMateDoubtful(*board);
    }
    text += doubtful ? "Doubtful" : "No";
    Inform("IsMateDoubtful", text);
}
