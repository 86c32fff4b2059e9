#pragma once
// The window's menus: the menu bar (the main menu), the notification-area menu and the context
// menus, each item a QAction with its command id as data. Triggering an item runs the command.
// The menus are built once on the GUI thread, owned by the window, with the Polish captions; the
// menu texts relabel them for the chosen language.

#include <QList>
#include <QPointer>

#include <cstdint>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

struct TProgramMenus {
    QPointer<QMenuBar> mainMenu;   // the window's menu bar
    QPointer<QMenu> tray;          // the notification-area icon's menu
    QPointer<QMenu> progressArea;  // right click on the progress panel
    QPointer<QMenu> variants;      // right click on the main variant's mark
    QPointer<QMenu> moveComment;   // right click on a move of the move list
    QPointer<QMenu> problemLink;   // right click on a link of the description
    QPointer<QMenu> variantList;   // the stored variants, filled when it is shown
};

// The menus of the window; their pointers are null before they are built and after the window
// has gone.
TProgramMenus& ProgramMenus();
// Narrows the padding of the menu bar's titles until all of them fit in the window's width, so
// that none is hidden behind the bar's overflow button. Call after the titles change.
void FitMenuBar(QMenuBar* bar);

// Positions of the main menu's popups.
constexpr int kProblemMenuPosition = 2;
constexpr int kPriorityMenuPosition = 6;
constexpr int kHelpMenuPosition = 7;
constexpr int kLanguageMenuPosition = 8;
// The processor items: item kFirstProcessorItem + n is processor n.
constexpr uint16_t kFirstProcessorItem = 2000;
constexpr int kProcessorItems = 64;
constexpr uint16_t kVariantListFirstItem = 1900;

// The popup at `position` of the menu bar; null when there is none.
QMenu* MainMenuPopup(int position);
// The "Problem type" submenu (position 0 of the Problem menu) and the processor-affinity submenu
// (position 6 of the Priority menu).
QMenu* ProblemTypeMenu();
QMenu* AffinityMenu();

// The command id an action carries; 0 for a separator or a submenu's own action.
uint16_t CommandIdOf(const QAction* action);
// The items of `menu` and its submenus with command `id`, in menu order.
QList<QAction*> FindMenuActions(QWidget* menu, uint16_t id);
// The first of them; null when there is none.
QAction* FindMenuAction(QWidget* menu, uint16_t id);

// Builds every menu for `window` and sets the menu bar: the Help menu gets the item of a game
// from the initial position, the affinity submenu one item per processor of the machine (the
// first 64) with the process's processors checked, and the items their pictures.
void BuildProgramMenus(QMainWindow* window);
