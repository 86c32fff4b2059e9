#pragma once
// The solve and navigation commands as actions of the main window, with their keys.
// stand-in: #29 the command table replaces these actions.

#include <QString>

class QAction;
class QWidget;

// Adds the actions to `window`; each has the object name "command<id>".
void AddProvisionalCommands(QWidget* window);
// The action of command `id` on `window`; null when there is none.
QAction* ProvisionalCommand(QWidget* window, int id);
