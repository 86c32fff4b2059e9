#pragma once
// The menu of the notification-area icon ("Show program", "Close program"). GUI thread only.

#include <QSystemTrayIcon>

// Pops the tray menu up at the cursor, its bottom edge there, for a left click, a right click
// and the context-menu key on the icon; other activations do nothing. True when it popped up.
bool ShowTrayMenu(QSystemTrayIcon::ActivationReason reason);
