#pragma once
// The program's texts in Polish, English and Ukrainian, chosen by LanguageId where they are
// shown: the captions of the menus and the tooltip titles, and the texts and captions of the
// commands' boxes. Texts are UTF-8 literals that live for the whole program. The window
// relabels its menus with them (gui/language_texts.h).

#include <cstdint>
#include <span>
#include <string>

struct TLanguageText {
    const char* polish;
    const char* english;
    const char* ukrainian;
};

// The Polish text when LanguageId is 0, the Ukrainian one when it is 2, else the English one.
const char* TextForLanguage(const char* polish, const char* english, const char* ukrainian);
const char* TextForLanguage(const TLanguageText& text);

// A menu item's captions by command id.
struct TMenuCaption {
    uint16_t id;
    TLanguageText text;
};

// The menus whose items are relabelled by command id.
enum class TCaptionedMenu : uint8_t { Main, Tray, ProgressArea, Variants, MoveComment, ProblemLink };
std::span<const TMenuCaption> MenuCaptions(TCaptionedMenu menu);
// The captions of one item of `menu`; null when the menu has no such item.
const TLanguageText* MenuCaption(TCaptionedMenu menu, uint16_t id);
// The titles of the main menu's popups 0 to 7, relabelled by position.
std::span<const TLanguageText> MainMenuTitles();
extern const TLanguageText kProblemTypeMenuTitle;
extern const TLanguageText kAffinityMenuTitle;

// Items that keep one caption in every language.
constexpr const char* kLanguageMenuTitle = "&Language/Język/Mова";
constexpr const char* kPolishItemCaption = "&Polski";
constexpr const char* kEnglishItemCaption = "&English";
constexpr const char* kUkrainianItemCaption = "Українськ&а";
constexpr const char* kProcessorItemPrefix = "Procesor ";

// The control tooltips: the body, always Polish, and the title in the three languages (the
// Polish title is shown empty). Indexed by the window's TControlToolTip, of which there are
// kToolTipTextCount.
constexpr int kToolTipTextCount = 18;
const char* ToolTipBody(int toolTip);
const TLanguageText& ToolTipTitle(int toolTip);
// The tag button's tooltip names the problem's tags after this.
extern const TLanguageText kTagsText;

// Message captions and texts of the commands.
extern const TLanguageText kAboutCaption;
extern const TLanguageText kPriorityRefusedText;
// A pasted FEN with Black to move: a problem starts with White to move.
extern const TLanguageText kBlackToMoveFenText;
// Help > Open readme.txt or Open manual found nothing to show the file with; its path follows.
extern const TLanguageText kFileNotShownText;
// A link of the description found no browser to open its page with; its address follows.
extern const TLanguageText kPageNotShownText;
// A save that failed: the first text goes before the file's path, the second after it.
extern const TLanguageText kFileNotWrittenText;
extern const TLanguageText kOldFileKeptText;
// "Error writing to file <path>" and that the old file is kept, in the language of LanguageId.
std::string FileNotWrittenText(const std::string& path);
// The "Information" and "Warning" captions of the boxes in the language of LanguageId.
const char* InformationCaption();
const char* WarningCaption();
