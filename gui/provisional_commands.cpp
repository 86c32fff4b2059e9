/*
 * Gives a window its solving and navigation actions from one fixed table of ids, keys and
 * handlers. The object name built from the id is the only link between adding an action and
 * finding it again, so both functions must format it alike. Add the actions once per window: a
 * second set would share names and keys, and Qt doesn't trigger a shortcut that is ambiguous.
 */
#include "gui/provisional_commands.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

#include <functional>

#include "gui/navigation.h"
#include "gui/solving.h"
#include "gui/window_state.h"
#include "problems/problem_collection.h"

// stand-in: #29 the command table replaces these actions.

namespace {

struct TProvisionalCommand {
    int id;
    QKeySequence key;
    std::function<void()> run;
};

void GoToEnd(bool last)
{
    const TProblemMap& problems = OpenCollection().m_mapProblems;
    // An empty map has no first or last entry to read.
    if (problems.empty())
        return;
    // Passes a problem's key with true, where commands 145 and 146 pass 1 and -1 with false.
    GoToProblem(last ? problems.rbegin()->first : problems.begin()->first, true, true, 1);
}

}  // namespace

void AddProvisionalCommands(QWidget* window)
{
    const TProvisionalCommand commands[] = {
        {140, QKeySequence(Qt::Key_F5), [] { StartSolving(false); }},
        {141, QKeySequence(Qt::SHIFT | Qt::Key_F5), [] { StartSolving(true); }},
        {142, QKeySequence(),
            [] {
                // Cleared first, so the flag already reads false while StopSolving runs.
                RegressionTestRunning.store(false);
                StopSolving();
            }},
        {143, QKeySequence(), [] { PauseSolving(false); }},
        {144, QKeySequence(), [] { ResumeSolving(); }},
        {145, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), [] { GoToProblem(1, false, true, 1); }},
        {146, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left), [] { GoToProblem(-1, false, true, 1); }},
        {147, QKeySequence(Qt::CTRL | Qt::Key_N), [] { NewProblem(); }},
        {159, QKeySequence(Qt::CTRL | Qt::Key_Home), [] { GoToEnd(false); }},
        {160, QKeySequence(Qt::CTRL | Qt::Key_End), [] { GoToEnd(true); }},
    };
    for (const TProvisionalCommand& command : commands) {
        auto* action = new QAction(window);
        action->setObjectName(QString("command%1").arg(command.id));
        // Commands 142 to 144 have no key and are reached only through their action.
        if (!command.key.isEmpty()) {
            action->setShortcut(command.key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        QObject::connect(action, &QAction::triggered, window, command.run);
        // Being the action's parent isn't enough: its shortcut works only once the action is added
        // to a widget.
        window->addAction(action);
    }
}

QAction* ProvisionalCommand(QWidget* window, int id)
{
    return window ? window->findChild<QAction*>(QString("command%1").arg(id)) : nullptr;
}
