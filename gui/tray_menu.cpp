#include "gui/tray_menu.h"

#include <QCursor>
#include <QMenu>
#include <QPoint>

#include "gui/menus.h"

bool ShowTrayMenu(QSystemTrayIcon::ActivationReason reason)
{
    // Qt reports both the right button and the context-menu key as Context.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context)
        return false;
    QMenu* menu = ProgramMenus().tray.data();
    if (!menu)
        return false;
    const QPoint cursor = QCursor::pos();
    menu->popup(cursor - QPoint(0, menu->sizeHint().height()));
    return true;
}
