/*
 * Builds the menu bar and the context menus from tables of command ids, and finds their items
 * again by id. AddItems walks a table, and AddItem stores the id in the action and sends its
 * trigger to ExecuteCommand; FindMenuActions reads the id back, which is how the relabelling and
 * the state refresh reach an item. Popups and the two submenus are found by position instead, so
 * the order of the tables and of the AddPopup calls matters. BuildProgramMenus fills g_menus, adds
 * the processors and pictures, and finally resets the language state.
 */
#include "gui/menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <bit>
#include <span>
#include <vector>

#include "gui/board_bitmaps.h"
#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/language_texts.h"
#include "platform/cpu.h"
#include "platform/processor_affinity.h"
#include "shell/language_texts.h"

namespace {

// Does not own the menus: they are children of the window given to BuildProgramMenus and go with
// it.
TProgramMenus g_menus;

// Layout entries besides command ids.
constexpr uint16_t kSeparator = 0;
// The values 0, 1 and 2 are marks in the tables below, so no command in a table can have one of
// them as its id.
constexpr uint16_t kProblemTypeSubmenu = 1;
constexpr uint16_t kAffinitySubmenu = 2;

constexpr uint16_t kFileItems[] = {125, 120, 121, 122, 123, 124, kSeparator, 126, 128, kSeparator, 129};
constexpr uint16_t kPositionItems[] = {132, 298, 299, 612, 131, 133, 134, kSeparator, 139, 138, 295, 296, kSeparator,
    136, 135, kSeparator, 137};
// The submenu mark must stay first, because ProblemTypeMenu takes the popup's entry 0.
constexpr uint16_t kProblemItems[] = {kProblemTypeSubmenu, kSeparator, 140, 141, 152, 153, 142, 164, 143, 169, 144,
    kSeparator, 150, 151, 176, kSeparator, 145, 146, 147, 159, 160, kSeparator, 167, 168, kSeparator, 161, 162, 163,
    kSeparator, 156, 158, 157, 154, 155};
constexpr uint16_t kProblemTypeItems[] = {195, 196, 197};
constexpr uint16_t kViewItems[] = {190, 192};
constexpr uint16_t kVariantItems[] = {270, 271, kSeparator, 274, 276, kSeparator, 275, 277, 278, kSeparator, 280};
constexpr uint16_t kAdvancedItems[] = {677, 679, 171, kSeparator, 170, kSeparator, 178, 193, 179, 194, 177, kSeparator,
    149, 183, kSeparator, 184, 215, kSeparator, 180, 189, 199, 173, 174, 175, 205, 182, 181, kSeparator, 188, 206};
// Five priorities and a separator put the submenu at index 6, where AffinityMenu looks for it; an
// entry added before it moves that index.
constexpr uint16_t kPriorityItems[] = {200, 201, 202, 203, 204, kSeparator, kAffinitySubmenu};
constexpr uint16_t kHelpItems[] = {198, 187, 185, kSeparator, 165};

constexpr uint16_t kTrayItems[] = {300, kSeparator, 310};
constexpr uint16_t kProgressAreaItems[] = {250, 251, 252, kSeparator, 257, 256, 255};
// The same commands as in kVariantItems, but captioned from the context menu's own table.
constexpr uint16_t kVariantsItems[] = {270, 271, kSeparator, 274, 276, kSeparator, 275, 277, 278, kSeparator, 280};
constexpr uint16_t kMoveCommentItems[] = {290};
constexpr uint16_t kProblemLinkItems[] = {320, 321, 325};

constexpr uint16_t kGameFromInitialPositionItem = 166;

// Items with a check mark.
bool IsCheckable(uint16_t id)
{
    // An id outside these ranges gives an item on which setChecked has no effect, so a new item
    // with a check mark must be added here.
    return (id >= 195 && id <= 197) || (id >= 200 && id <= 204) || (id >= 285 && id <= 287) ||
        (id >= kFirstProcessorItem && id < kFirstProcessorItem + kProcessorItems);
}

QAction* AddItem(QMenu* menu, uint16_t id, const char* caption)
{
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString("m%1").arg(id));
    // CommandIdOf reads the id back from here; an item without it could not be found for
    // relabelling or enabling.
    action->setData(static_cast<int>(id));
    action->setCheckable(IsCheckable(id));
    // Qt has already flipped a checkable item when triggered arrives, so a processor's check is
    // turned back before the command runs. The other checkable items keep the flipped check until
    // code sets it.
    QObject::connect(action, &QAction::triggered, action, [id, action] {
        // A processor's check is the command's to change: it reads the checks as they were.
        if (id >= kFirstProcessorItem && id < kFirstProcessorItem + kProcessorItems)
            action->setChecked(!action->isChecked());
        ExecuteCommand(id);
    });
    return action;
}

// The items of `layout` with their Polish captions from `captions`.
void AddItems(QMenu* menu, std::span<const uint16_t> layout, TCaptionedMenu captions)
{
    for (const uint16_t id : layout) {
        if (id == kSeparator) {
            menu->addSeparator();
        } else if (id == kProblemTypeSubmenu) {
            QMenu* types = menu->addMenu(QString::fromUtf8(kProblemTypeMenuTitle.polish));
            types->setObjectName("problemTypeMenu");
            // The submenu takes its captions from the same table as the menu around it.
            AddItems(types, kProblemTypeItems, captions);
        } else if (id == kAffinitySubmenu) {
            QMenu* affinity = menu->addMenu(QString::fromUtf8(kAffinityMenuTitle.polish));
            affinity->setObjectName("affinityMenu");
            // Only processor 0 is made here; FillAffinityMenu adds the others once the system's
            // mask is known.
            AddItem(affinity, kFirstProcessorItem, (std::string(kProcessorItemPrefix) + "0").c_str());
        } else {
            const TLanguageText* caption = MenuCaption(captions, id);
            // An id without a caption still gets an item, with empty text, so the positions of the
            // entries after it stay right.
            AddItem(menu, id, caption ? caption->polish : "");
        }
    }
}

QMenu* AddPopup(QMenuBar* bar, int position, std::span<const uint16_t> layout)
{
    // The position picks the title and the object name, but addMenu appends. The calls must
    // therefore come in rising order from 0, or MainMenuPopup would return another popup than the
    // one named.
    QMenu* popup = bar->addMenu(QString::fromUtf8(MainMenuTitles()[position].polish));
    popup->setObjectName(QString("mainMenu%1").arg(position));
    AddItems(popup, layout, TCaptionedMenu::Main);
    return popup;
}

QMenu* MakeContextMenu(QMainWindow* window, const char* name, std::span<const uint16_t> layout, TCaptionedMenu captions)
{
    auto* menu = new QMenu(window);
    menu->setObjectName(name);
    AddItems(menu, layout, captions);
    return menu;
}

// The processor items: one per processor of the machine, the process's processors checked.
void FillAffinityMenu(QMenu* menu)
{
    // AddItems must have put processor 0 in the menu before this, as the branch for a single
    // processor uses it.
    QAction* first = FindMenuAction(menu, kFirstProcessorItem);
    const std::optional<platform::AffinityMasks> masks = platform::QueryAffinityMasks();
    // The machine's processors, not only those the process may use: a process restricted to
    // one processor can still be given the others.
    const size_t count =
        masks ? static_cast<size_t>(std::popcount(masks->system)) : platform::QueryProcessorCounts().logical;
    // A system mask of binary 1011 counts 3 processors and adds items 1 and 3 beside item 0. With
    // one processor, or with unknown masks, item 0 stays alone and is greyed, as there is nothing
    // to choose.
    if (count != 1 && masks) {
        for (int n = 1; n < kProcessorItems; ++n) {
            if (masks->system & (uint64_t{1} << n))
                AddItem(menu, static_cast<uint16_t>(kFirstProcessorItem + n),
                    (std::string(kProcessorItemPrefix) + std::to_string(n)).c_str());
        }
    } else {
        first->setChecked(true);
        first->setEnabled(false);
    }
    if (masks) {
        for (int n = 0; n < kProcessorItems; ++n) {
            // The process's mask decides the checks, not the system's: a process held to processor
            // 1 has the mask 2, which checks item 1 and unchecks item 0.
            const bool allowed = masks->process & (uint64_t{1} << n);
            for (QAction* action : FindMenuActions(menu, static_cast<uint16_t>(kFirstProcessorItem + n)))
                action->setChecked(allowed);
        }
    }
}

// The items' pictures are the window's button pictures at menu size.
struct TMenuPicture {
    // The picture's number for BoardBitmap; one picture can serve several items.
    int button;
    std::vector<uint16_t> items;
};

// Looks the items up in the finished bar, so it has to run after all popups are filled. The
// context menus get no pictures, even where they share an id.
void AttachMenuPictures(QMenuBar* bar)
{
    const TMenuPicture pictures[] = {
        {kBitmapStart, {140, 141, 677, 679}},
        {kBitmapStop, {142, 143, 169}},
        {kBitmapStartDefenceUnknown, {152, 153}},
        {kBitmapFileLettersFlipped, {190}},
        {kBitmapPositionSetting, {137}},
        {kBitmapSave, {123}},
        {kBitmapNextProblem, {145}},
        {kBitmapPreviousProblem, {146}},
        {kBitmapPeekedThread, {165}},
        {kBitmapOptions, {170}},
        {kBitmapStartSolved, {270}},
        {kBitmapResume, {144}},
        {kBitmapMoveBack, {150}},
        {kBitmapRedo, {151}},
        {kBitmapTag, {161}},
    };
    constexpr int kMenuPictureSide = 16;
    for (const TMenuPicture& picture : pictures) {
        // A picture that is not there leaves its items without an icon.
        const QPixmap& button = BoardBitmap(picture.button);
        if (button.isNull())
            continue;
        const QIcon icon(
            button.scaled(kMenuPictureSide, kMenuPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        for (const uint16_t id : picture.items) {
            for (QAction* action : FindMenuActions(bar, id))
                action->setIcon(icon);
        }
    }
}

}  // namespace

TProgramMenus& ProgramMenus() { return g_menus; }

void FitMenuBar(QMenuBar* bar)
{
    if (!bar)
        return;
    // The titles' lengths depend on the language and on the desktop's font; the window is as
    // wide as the board view.
    bar->setStyleSheet(QString());
    // Tries the paddings from wide to narrow, measuring before each step. If 6 is still too wide
    // and 4 fits, the pass for 3 stops and 4 stays. The padding 0 is set without another
    // measurement, so a very wide bar may still exceed the view.
    for (const int padding : {6, 4, 3, 2, 1, 0}) {
        if (bar->sizeHint().width() <= kViewWidth)
            break;
        bar->setStyleSheet(QString("QMenuBar::item { padding: 3px %1px; }").arg(padding));
    }
}

QMenu* MainMenuPopup(int position)
{
    QMenuBar* bar = g_menus.mainMenu.data();
    if (!bar)
        return nullptr;
    // The position counts the bar's entries from 0; a position outside them, or a bar not yet
    // built, gives null.
    const QList<QAction*> actions = bar->actions();
    if (position < 0 || position >= actions.size())
        return nullptr;
    return actions[position]->menu();
}

QMenu* ProblemTypeMenu()
{
    QMenu* problem = MainMenuPopup(kProblemMenuPosition);
    // Relies on the type submenu being the first entry of the problem popup, as kProblemItems lays
    // it out.
    return problem && !problem->actions().isEmpty() ? problem->actions()[0]->menu() : nullptr;
}

QMenu* AffinityMenu()
{
    constexpr int kAffinityPosition = 6;
    QMenu* priority = MainMenuPopup(kPriorityMenuPosition);
    return priority && priority->actions().size() > kAffinityPosition ? priority->actions()[kAffinityPosition]->menu()
                                                                      : nullptr;
}

uint16_t CommandIdOf(const QAction* action)
{
    // Gives 0 for null, a submenu and a separator. A search for id 0 would therefore match
    // separators, so 0 cannot serve as a command id.
    return action && !action->menu() && !action->isSeparator() ? static_cast<uint16_t>(action->data().toInt()) : 0;
}

QList<QAction*> FindMenuActions(QWidget* menu, uint16_t id)
{
    QList<QAction*> found;
    if (!menu)
        return found;
    // Works for a menu bar as well as a popup, since both keep their entries as widget actions.
    // Submenus are searched in place, so the result is in menu order, and an id used more than
    // once yields each of its items.
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu())
            found += FindMenuActions(submenu, id);
        else if (CommandIdOf(action) == id)
            found.append(action);
    }
    return found;
}

QAction* FindMenuAction(QWidget* menu, uint16_t id)
{
    const QList<QAction*> found = FindMenuActions(menu, id);
    // With several items of the same id this is the first in menu order; callers have to expect
    // null.
    return found.isEmpty() ? nullptr : found.front();
}

void BuildProgramMenus(QMainWindow* window)
{
    // The tray menu and the main menu, with the Polish captions.
    g_menus.tray = MakeContextMenu(window, "trayMenu", kTrayItems, TCaptionedMenu::Tray);
    auto* bar = new QMenuBar(window);
    bar->setObjectName("mainMenu");
    // The menu bar is part of the window on every desktop, so that the window's size holds it.
    bar->setNativeMenuBar(false);
    AddPopup(bar, 0, kFileItems);
    AddPopup(bar, 1, kPositionItems);
    AddPopup(bar, kProblemMenuPosition, kProblemItems);
    AddPopup(bar, 3, kViewItems);
    AddPopup(bar, 4, kVariantItems);
    AddPopup(bar, 5, kAdvancedItems);
    AddPopup(bar, kPriorityMenuPosition, kPriorityItems);
    // Kept for the game item, which is added below as the last entry of this popup.
    QMenu* help = AddPopup(bar, kHelpMenuPosition, kHelpItems);
    // Must be added right after the popups before it, since ApplyLanguageTexts finds the language
    // items through kLanguageMenuPosition.
    QMenu* languages = bar->addMenu(QString::fromUtf8(kLanguageMenuTitle));
    languages->setObjectName(QString("mainMenu%1").arg(kLanguageMenuPosition));
    AddItem(languages, 285, kPolishItemCaption);
    AddItem(languages, 286, kEnglishItemCaption);
    AddItem(languages, 287, kUkrainianItemCaption);
    // Stored before the affinity menu is filled, because AffinityMenu reaches the popup through
    // g_menus.mainMenu and would return null otherwise.
    g_menus.mainMenu = bar;

    // The help menu's game item.
    AddItem(help, kGameFromInitialPositionItem,
        MenuCaption(TCaptionedMenu::Main, kGameFromInitialPositionItem)->polish);
    // The affinity menu.
    if (QMenu* affinity = AffinityMenu())
        FillAffinityMenu(affinity);
    // The context menus.
    g_menus.progressArea =
        MakeContextMenu(window, "progressAreaMenu", kProgressAreaItems, TCaptionedMenu::ProgressArea);
    g_menus.variants = MakeContextMenu(window, "variantsMenu", kVariantsItems, TCaptionedMenu::Variants);
    g_menus.moveComment = MakeContextMenu(window, "moveCommentMenu", kMoveCommentItems, TCaptionedMenu::MoveComment);
    g_menus.problemLink = MakeContextMenu(window, "problemLinkMenu", kProblemLinkItems, TCaptionedMenu::ProblemLink);
    g_menus.variantList = new QMenu(window);
    g_menus.variantList->setObjectName("variantListMenu");
    // The list starts with a single item without text.
    AddItem(g_menus.variantList, kVariantListFirstItem, "");
    // The menu pictures.
    AttachMenuPictures(bar);

    // The new menus carry the Polish captions: the next refresh relabels them all.
    window->setMenuBar(bar);
    // Without this, menus built while the language is unchanged would keep their Polish captions,
    // as ApplyLanguageTexts returns early when it sees no change.
    ResetLanguageTexts();
}
