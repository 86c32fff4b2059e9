/*
 * Routes questions and notes to whichever prompt is installed and gives a fixed outcome when there
 * is none, so callers need no check of their own. Each call loads the pointer once and uses that
 * copy, so removing the prompt meanwhile cannot make it null halfway. The installer keeps
 * ownership, and the prompt must outlive calls already under way.
 */
#include "platform/prompt.h"

#include <atomic>

#include "platform/debug_out.h"

namespace platform {
namespace {

std::atomic<IPrompt*> g_programPrompt{nullptr};
std::atomic<KeyStateQuery> g_keyState{nullptr};

}  // namespace

IPrompt* ProgramPrompt() { return g_programPrompt.load(std::memory_order_acquire); }

IPrompt* InstallProgramPrompt(IPrompt* prompt) { return g_programPrompt.exchange(prompt, std::memory_order_acq_rel); }

PromptAnswer AskProgram(const std::string& caption, const std::string& text, PromptIcon icon, PromptButtons buttons)
{
    if (IPrompt* prompt = ProgramPrompt())
        return prompt->Ask(caption, text, icon, buttons);
    // Code that asks must therefore make No the answer that suits a run without a user.
    return PromptAnswer::No;
}

void TellProgram(const std::string& caption, const std::string& text, PromptIcon icon)
{
    if (IPrompt* prompt = ProgramPrompt()) {
        // Ask is used for its waiting; the answer is dropped.
        prompt->Ask(caption, text, icon, PromptButtons::Ok);
        return;
    }
    DebugOut(caption + ": " + text);
}

void NotifyProgram(const std::string& caption, const std::string& text, PromptIcon icon)
{
    if (IPrompt* prompt = ProgramPrompt()) {
        prompt->Notify(caption, text, icon);
        return;
    }
    DebugOut(caption + ": " + text);
}

bool IsCtrlShiftDown()
{
    const KeyStateQuery query = g_keyState.load(std::memory_order_acquire);
    return query ? query() : false;
}

KeyStateQuery InstallKeyStateQuery(KeyStateQuery query)
{
    return g_keyState.exchange(query, std::memory_order_acq_rel);
}

}  // namespace platform
