/*
 * Replays stored move lists on the current problem, at once or as an animation on a thread of its
 * own, and stores, deletes and tags from the name and tag boxes. ShowVariant is the entry for both
 * kinds of replay; for an animation StartAnimation first calls it back without animation to check
 * the moves, then starts the thread that runs AnimateMoves. FinishAnimation, on the GUI thread,
 * undoes what the start changed: the start board's heuristics, the count of running shows and the
 * animation state. The two threads meet through VariantStopRequested, VariantAnimationState and
 * g_animation.ended.
 */
#include "gui/variants.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "board/make_move.h"
#include "board/move_text.h"
#include "gui/edit_boxes.h"
#include "gui/gui_thread.h"
#include "gui/menu_state.h"
#include "gui/prompt.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_board_view.h"
#include "gui/window_state.h"
#include "platform/text_utils.h"
#include "platform/thread.h"
#include "problems/problem_file.h"
#include "problems/program_options.h"
#include "problems/variant_sections.h"
#include "shell/edit_refusals.h"
#include "solve/stored_moves.h"

// Nonzero asks the animation thread to end. StartAnimation clears it, after the previous thread
// has gone.
std::atomic<uint8_t> VariantStopRequested{0};

namespace {

// Characters read from the name and tag boxes.
constexpr int kBoxTextChars = 511;
// A paused animation sleeps this long between looks at its state, so it notices a resume or a stop
// after about 100 ms at the latest.
constexpr int kPausePollMs = 100;

// Called on the GUI thread by the box actions and on the animation thread by AnimateMoves.
void Inform(const std::string& text)
{
    AskWindowPrompt("Information", text, platform::PromptIcon::Information, platform::PromptButtons::Ok);
}

std::string InvalidMoveText(const TVariantMove& move)
{
    return "Move " + move.text + " in the stored variant is invalid";
}

// The records are half-moves, so the count is rounded up to full moves: 5 records give (5 + 1) / 2
// = 3.
std::string TooLongText(size_t records)
{
    return "The stored variant is too long: " + std::to_string((records + 1) / 2) + " moves";
}

// The start board's heuristics are zero while a variant is replayed and come back afterwards.
class THeuristicsPause {
public:
    explicit THeuristicsPause(TChessboard& start)
        : m_start(start), m_uHeuristics(start.heuristics), m_nKey(start.heuristicsKey)
    {
        start.heuristics = 0;
        start.heuristicsKey = 0;
    }
    // Runs on every way out of the scope, so an early return or an exception in a replay also
    // brings the values back.
    ~THeuristicsPause()
    {
        m_start.heuristics = m_uHeuristics;
        m_start.heuristicsKey = m_nKey;
    }
    THeuristicsPause(const THeuristicsPause&) = delete;
    THeuristicsPause& operator=(const THeuristicsPause&) = delete;

private:
    // Held by reference: the start board must outlive the pause.
    TChessboard& m_start;
    uint32_t m_uHeuristics;
    int32_t m_nKey;
};

// Counts a show in progress: the shown positions start no tablebase work meanwhile.
class TShowScope {
public:
    TShowScope() { ViewState().variantPresentationsRunning.fetch_add(1); }
    ~TShowScope() { ViewState().variantPresentationsRunning.fetch_sub(1); }
    TShowScope(const TShowScope&) = delete;
    TShowScope& operator=(const TShowScope&) = delete;
};

// Takes DisplayLock itself because the animation thread asks too. A null problem is never the
// current one.
bool IsCurrent(const TChessProblem* problem)
{
    std::lock_guard guard(DisplayLock);
    return problem && problem == CurrentProblemPtr();
}

// The animation thread of a variant and what it must give back when it ends.
struct TAnimation {
    std::unique_ptr<platform::Thread> thread;
    // Set by the thread as its last step before it posts FinishAnimation;
    // StopVariantAnimationAndWait polls it.
    std::atomic<bool> ended{true};
    // False from StartAnimation until FinishAnimation has given everything back, so it stays false
    // for a while after `ended` has become true.
    bool finished = true;
    TChessProblem* problem = nullptr;
    // The key under which FinishAnimation looks the problem up again, before it uses the pointer.
    uint32_t number = 0;
    uint32_t heuristics = 0;
    int32_t heuristicsKey = 0;
};
// One object, so one animation at a time: StartAnimation ends the previous one before it fills
// these fields.
TAnimation g_animation;

// On the GUI thread, once the animation thread has ended.
void FinishAnimation()
{
    // Keeps a second call for the same animation from lowering the count of running shows twice.
    if (g_animation.finished)
        return;
    g_animation.thread.reset();  // joins it
    g_animation.finished = true;
    // The problem may have left the collection meanwhile.
    const TProblemMap& problems = OpenCollection().m_mapProblems;
    // The saved pointer may be stale, so it is followed only when the collection still holds that
    // very problem under the saved number. If it was removed or another one took its number,
    // nothing is restored.
    const auto found = problems.find(g_animation.number);
    if (found != problems.end() && found->second.get() == g_animation.problem && g_animation.problem->m_pStartBoard) {
        g_animation.problem->m_pStartBoard->heuristics = g_animation.heuristics;
        g_animation.problem->m_pStartBoard->heuristicsKey = g_animation.heuristicsKey;
    }
    // The counterpart of the fetch_add in StartAnimation. It runs even when the problem is gone,
    // or the count would stay raised.
    ViewState().variantPresentationsRunning.fetch_sub(1);
    VariantAnimationState.store(0);
    RefreshMenuState();
    RepaintWindow();
}

// The animation thread's body.
void AnimateMoves(TChessProblem* problem, const std::vector<TVariantMove>& moves)
{
    const uint32_t ms = RegressionTestRunning.load() ? kRegressionAnimationMs : kAnimationMs;
    for (const TVariantMove& move : moves) {
        // Looked at before each move: a stop, or a change to another problem, ends the animation
        // without a message.
        if (VariantStopRequested.load(std::memory_order_relaxed) != 0 || !IsCurrent(problem))
            break;
        // The checks under the lock only leave their result in these flags. The messages follow
        // after the lock is released, since SetStatusText and AnimateMove take DisplayLock
        // themselves.
        bool playable = false;
        bool tooLong = false;
        {
            std::lock_guard guard(DisplayLock);
            const TChessboard* shown = DisplayedBoard;
            // With no half-moves left the shown board has no room for another move. Having no
            // shown board at all ends the animation the same way.
            if (!shown || shown->halfMovesLeft == 0 || problem->m_pStartBoard->halfMovesLeft == 0)
                tooLong = true;
            else
                playable = IsStoredMovePlayable(*shown, move);
        }
        if (tooLong) {
            SetStatusText(TooLongText(moves.size()));
            RepaintWindow();
            break;
        }
        if (!playable) {
            Inform(InvalidMoveText(move));
            break;
        }
        AnimateMove(move.move, ms);
        // Asked again because the problem can change or a stop can come while the move is being
        // shown; the pause below is then not entered.
        if (VariantStopRequested.load(std::memory_order_relaxed) != 0 || !IsCurrent(problem))
            break;
        // State 2 holds the animation between two moves until the state changes or a stop is
        // given.
        while (VariantAnimationState.load(std::memory_order_relaxed) == 2 &&
            VariantStopRequested.load(std::memory_order_relaxed) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kPausePollMs));
    }
}

// Animates `moves` on the current problem from its start position; false when the check show
// failed.
bool StartAnimation(const std::vector<TVariantMove>& moves)
{
    // The order matters: the old thread must be gone before its stop flag is cleared, or it could
    // miss the stop and play on, and before g_animation is filled again.
    StopVariantAnimationAndWait();
    VariantStopRequested.store(0);
    TChessProblem* problem = CurrentProblemPtr();
    // The check: its take-back leaves the board at the start position.
    if (!problem || !problem->m_pStartBoard || !ShowVariant(moves, true, false, true))
        return false;
    TChessboard& start = *problem->m_pStartBoard;
    g_animation.problem = problem;
    g_animation.number = problem->m_nNumber;
    // Saved only now, after the check show: that show zeroes the same two values for its own
    // replay and has put them back by the time it returns.
    g_animation.heuristics = start.heuristics;
    g_animation.heuristicsKey = start.heuristicsKey;
    start.heuristics = 0;
    start.heuristicsKey = 0;
    // Both flags are set before the thread starts, so that a very short animation cannot report
    // its end and then have it overwritten here.
    g_animation.finished = false;
    g_animation.ended.store(false);
    ViewState().variantPresentationsRunning.fetch_add(1);
    VariantAnimationState.store(1);
    RefreshMenuState();
    // The lambda holds its own copy of the moves, since the thread can outlive the caller's list.
    g_animation.thread = platform::StartThread([problem, moves] {
        try {
            AnimateMoves(problem, moves);
        } catch (...) {
            // An animation that fails ends where it is.
        }
        // Reached also after an exception, so a waiting StopVariantAnimationAndWait gets its
        // answer. The release pairs with the acquire there: what the thread wrote before is
        // visible once `ended` reads true.
        g_animation.ended.store(true, std::memory_order_release);
        PostToGuiThread(&FinishAnimation);
    });
    return true;
}

// The answer points into the problem's map, so it must not be used after that entry is erased.
// Null when there is no such name.
TProblemTexts* FindVariant(TChessProblem& problem, const std::string& name)
{
    const auto found = problem.m_mapLanguageTexts.find(name);
    return found == problem.m_mapLanguageTexts.end() ? nullptr : &found->second;
}

// The variant named `name` goes, after the question.
void DeleteVariant(TChessProblem& problem, const std::string& name)
{
    if (RefusesEdit(problem, TProblemEdit::Entry))
        return;
    if (AskWindowPrompt("Question", "Do you really want to delete variant \"" + name + "\"?",
            platform::PromptIcon::Question, platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes)
        return;
    // The comment box may edit a move of it.
    CloseCommentEditor(false);
    // Cleared before the erase, so the comment box keeps no target inside the entry that goes.
    InPlaceEditors().commentTarget = nullptr;
    problem.m_mapLanguageTexts.erase(name);
}

std::string WithoutBraces(std::string text)
{
    std::erase(text, '{');
    std::erase(text, '}');
    return text;
}

}  // namespace

// False means that there is no problem to show on or that a move cannot be played. A list that is
// too long still answers true: it is cut off with a status message and the moves that fit are
// shown. With `animate` the take-back and message arguments play no part, as StartAnimation passes
// its own.
bool ShowVariant(const std::vector<TVariantMove>& variantMoves, bool takeBackAfter, bool animate, bool clearMessage)
{
    if (animate)
        return StartAnimation(variantMoves);
    TChessProblem* problem = CurrentProblemPtr();
    // The moves are played in the start board's node stack.
    if (!problem || !problem->PrepareAnalysisData())
        return false;
    // The variant may be replaced while it is shown.
    const std::vector<TVariantMove> moves = variantMoves;
    // Clear the status.
    TShowScope scope;
    if (clearMessage)
        SetStatusText("");
    IBoardView& view = WindowBoardView();
    try {
        // Back to the start.
        TakeBackAllMoves(view, clearMessage, true);
        // Pause the heuristics.
        TChessboard& start = *problem->m_pStartBoard;
        // Lives until the end of the try block, so the menu refresh and the repaint below still
        // run with zero heuristics.
        THeuristicsPause pause(start);
        // Play the variant's moves.
        TChessboard* last = &start;
        // Each move hangs a new node below the last one, and only the final node is handed to the
        // view. An invalid move therefore returns before any of the new nodes is shown.
        for (size_t i = 0; i < moves.size(); ++i) {
            if (last->halfMovesLeft == 0 || (DisplayedBoard && DisplayedBoard->halfMovesLeft == 0)) {
                SetStatusText(TooLongText(moves.size()));
                break;
            }
            if (!IsStoredMovePlayable(*last, moves[i])) {
                Inform(InvalidMoveText(moves[i]));
                return false;
            }
            TChessboard& child = NextNodeSlot(*last);
            TMove move = moves[i].move;
            const uint8_t made =
                last->IsWhiteToMove() ? MakeWhiteMoveQuickGui(child, move) : MakeBlackMoveReplay(child, move);
            // The make-move routine can still refuse a move that passed the check above; 0 is its
            // refusal.
            if (made == 0) {
                Inform(InvalidMoveText(moves[i]));
                return false;
            }
            last = &child;
        }
        // Show the last node.
        if (IsCurrent(problem))
            view.ShowBoardNode(last);
        // Take the moves back when asked.
        if (takeBackAfter)
            TakeBackAllMoves(view, false, false);
        // Refresh the menus and repaint.
        RefreshMenuState();
        RepaintWindow();
    } catch (...) {
        // A show that throws counts as done.
    }
    return true;
}

void ShowStoredMainVariant(bool force, bool takeBackAfter, bool animate, bool clearMessage)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem)
        return;
    // Unless forced, the variant is shown only on a problem that stands at its start and has no
    // moves to redo, so a line the user has stepped through is not replaced. A problem without a
    // redo entry counts as having none.
    if (!force) {
        const bool atStart = !problem->m_pCurrentBoard || problem->m_pCurrentBoard == problem->m_pStartBoard;
        const auto redo = ViewState().redoList.find(problem->m_nNumber);
        if (!atStart || (redo != ViewState().redoList.end() && !redo->second.empty()))
            return;
    }
    const TProblemTexts* main = problem->GetLanguageTexts();
    if (!main)
        return;
    // Copied: the show may replace what it reads.
    const std::vector<TVariantMove> moves = main->moves;
    ShowVariant(moves, takeBackAfter, animate, clearMessage);
}

// Walks from the current node up through the parents to the start board and gives each move a
// comment from the stored variants. Example: the main variant matches 2 moves and the best match
// 4, in a line of 5. Moves 1 and 2 take the main variant's comment, or the best match's where that
// is empty; 3 and 4 take the best match's; 5 gets none.
void CollectShownLine(TProblemTexts& variant)
{
    const TChessProblem* problem = CurrentProblemPtr();
    if (!problem || !problem->m_pStartBoard)
        return;
    // The matching variant.
    const TChessboard* current = problem->m_pCurrentBoard ? problem->m_pCurrentBoard : problem->m_pStartBoard;
    const uint16_t mainCount = problem->CountMatchingMovesForLanguage(current, {});
    const TProblemTexts* best = nullptr;
    const uint16_t bestCount = problem->CountMatchingMovesAnyLanguage(current, {}, &best);
    const TProblemTexts* main = problem->GetLanguageTexts();
    // The shown line, last move first.
    std::vector<TVariantMove> line;
    for (const TChessboard* node = current;
         node && node != problem->m_pStartBoard && node->parent && node->halfMovesLeft < node->taskHalfMoves;
         node = node->parent) {
        // The move's number in the line, from 1: with 6 half-moves in the task and 4 left it is 2,
        // and its stored record has index 1. The loop condition keeps it at 1 or above, so k - 1
        // cannot wrap around.
        const size_t k = static_cast<size_t>(node->taskHalfMoves - node->halfMovesLeft);
        std::string comment;
        if (main && k <= mainCount && k <= main->moves.size())
            comment = main->moves[k - 1].comment;
        if (comment.empty() && best && k <= bestCount && k <= best->moves.size())
            comment = best->moves[k - 1].comment;
        TMove move = node->lastMove;
        // Only the move is stored; the score it carries on the node is dropped.
        move.score = 0;
        line.push_back({move, LastMoveText(*node), comment});
    }
    // Append it in playing order.
    variant.moves.insert(variant.moves.end(), line.rbegin(), line.rend());
}

// False when there is no problem, the edit is refused or the user declines to overwrite; the
// variant stored before is then untouched.
bool StoreVariant(const TProblemTexts& variant)
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem || RefusesEdit(*problem, TProblemEdit::Entry))
        return false;
    if (problem->m_mapLanguageTexts.contains(variant.name) &&
        AskWindowPrompt("Question", "Variant \"" + variant.name + "\" already exists. Do you want to overwrite it?\n",
            platform::PromptIcon::Question, platform::PromptButtons::YesNo) != platform::PromptAnswer::Yes)
        return false;
    // The comment box may edit a move of the variant replaced.
    CloseCommentEditor(false);
    InPlaceEditors().commentTarget = nullptr;
    problem->m_mapLanguageTexts[variant.name] = variant;
    return true;
}

void SaveMovesAsMainVariant()
{
    TProblemTexts variant;
    variant.name = MainVariantName(LanguageId);
    CollectShownLine(variant);
    // The line is tested first, so at the start position no question is asked and a stored main
    // variant is not replaced by an empty one.
    if (!variant.moves.empty() && StoreVariant(variant)) {
        RefreshMenuState();
        RepaintWindow();
    }
}

// The dialog mode picks the action: 0 stores the shown line under the typed name, 1 shows the
// named variant, 2 animates it and 3 deletes it.
void ApplyVariantNameBox()
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem || !InPlaceEditors().variantName.widget) {
        CloseVariantNameBox();
        return;
    }
    // The typed name.
    const std::string typed = ComboBoxText(InPlaceEditors().variantName.widget.data(), kBoxTextChars);
    // Braces go first, then the blanks, so a typed "{ a }" becomes "a".
    const std::string name = TrimBlanks(WithoutBraces(typed));
    // Act by the dialog's mode.
    switch (InPlaceEditors().variantDialogMode) {
    case 0: {
        TProblemTexts variant;
        variant.name = name;
        CollectShownLine(variant);
        // Refused: the box stays open for another name.
        if (!StoreVariant(variant))
            return;
        break;
    }
    case 3:
        // The name without braces is tried first, then the name as typed, so a stored variant
        // whose name does contain braces can still be deleted.
        if (FindVariant(*problem, name)) {
            DeleteVariant(*problem, name);
        } else if (const std::string asTyped = TrimBlanks(typed); FindVariant(*problem, asTyped)) {
            DeleteVariant(*problem, asTyped);
        } else {
            Inform("An error occurred");
        }
        break;
    case 1:
    case 2: {
        const TProblemTexts* variant = FindVariant(*problem, name);
        // An unknown name shows nothing; the box just closes.
        if (!variant)
            break;
        // Copied, because the stored variant may change while the moves are shown.
        const std::vector<TVariantMove> moves = variant->moves;
        CloseVariantNameBox();
        RepaintWindow();
        RefreshMenuState();
        // The mode is read after the box was closed, so CloseVariantNameBox has to leave it as it
        // is.
        ShowVariant(moves, true, InPlaceEditors().variantDialogMode == 2, true);
        return;
    }
    default: break;
    }
    // Close the box.
    CloseVariantNameBox();
}

void ApplyTagBox()
{
    TChessProblem* problem = CurrentProblemPtr();
    if (!problem || !InPlaceEditors().tag.widget || RefusesEdit(*problem, TProblemEdit::Entry)) {
        CloseTagEditor();
        return;
    }
    // The typed tag.
    const std::string tag = ComboBoxText(InPlaceEditors().tag.widget.data(), kBoxTextChars);
    // An empty tag, like a declined question further down, returns with the box still open for
    // another try.
    if (tag.empty())
        return;
    // AllTagsSet lists the tags of the whole collection, so a listed tag may still be missing on
    // this problem.
    const bool listed = AllTagsSet.contains(tag);
    if (InPlaceEditors().tagBoxRemoves && !listed) {
        // Only a listed tag is deleted.
        Inform("Select the tag to delete from the list");
        return;
    }
    if (!InPlaceEditors().tagBoxRemoves && listed) {
        // Add a listed tag.
        problem->m_setTags.insert(tag);
    } else if (InPlaceEditors().tagBoxRemoves) {
        // Confirm the deletion.
        if (AskWindowPrompt("Question", "Are you sure you want to delete the following tag from this problem?\n" + tag,
                platform::PromptIcon::Question, platform::PromptButtons::OkCancel) != platform::PromptAnswer::Ok)
            return;
        problem->m_setTags.erase(tag);
        // Counted after the tag has left this problem: it goes from the common list only when no
        // problem of the collection carries it any more.
        bool used = false;
        for (const auto& [number, other] : OpenCollection().m_mapProblems)
            used = used || other->m_setTags.contains(tag);
        if (!used)
            AllTagsSet.erase(tag);
    } else {
        // Confirm a new tag.
        if (AskWindowPrompt("Question", "Are you sure you want to create a new tag:\n" + tag,
                platform::PromptIcon::Question, platform::PromptButtons::OkCancel) != platform::PromptAnswer::Ok)
            return;
        problem->m_setTags.insert(tag);
        AllTagsSet.insert(tag);
    }
    CloseTagEditor();
    RefreshMenuState();
    RepaintWindow();
}

// Only asks and does not wait. AnimateMoves looks at the flag between moves and during a pause;
// the posted FinishAnimation then tidies up.
void StopVariantAnimation() { VariantStopRequested.store(1); }

void StopVariantAnimationAndWait()
{
    if (g_animation.finished)
        return;
    VariantStopRequested.store(1);
    // The thread's moves wait for the GUI thread to show them.
    while (!g_animation.ended.load(std::memory_order_acquire)) {
        // The events handled here may include the posted FinishAnimation; the call after the loop
        // then finds the animation finished and returns at once.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    FinishAnimation();
}

std::string VariantStatusText(const TProblemTexts& variant) { return VariantToText(variant, true, false); }
