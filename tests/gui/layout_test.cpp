// The layout of the main window and of every dialog in the three languages: no text of a label,
// button, check box, radio button, group box, line edit or spin box is cut by its widget, no two
// visible sibling controls overlap, and every menu of the menu bar is on the bar itself.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/board_view.h"
#include "gui/commands.h"
#include "gui/edit_boxes.h"
#include "gui/heuristics_dialog.h"
#include "gui/main_window.h"
#include "gui/menu_state.h"
#include "gui/move_panel.h"
#include "gui/options_dialog.h"
#include "gui/problem_search_dialog.h"
#include "gui/save_register_dialog.h"
#include "gui/sort_indications_dialog.h"
#include "gui/view_layout.h"
#include "precalc_data.h"
#include "problems/program_options.h"
#include "program_fixture.h"

namespace {

std::string Name(const QWidget* widget)
{
    return std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString();
}

// A mnemonic's "&" is not shown; "&&" shows one "&".
QString ShownText(QString text)
{
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

// The widest line of `text` in the widget's font.
int TextWidth(const QWidget* widget, const QString& text)
{
    const QFontMetrics metrics(widget->font());
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int LineCount(const QString& text) { return static_cast<int>(text.count('\n')) + 1; }

// The cut texts of one widget; empty when everything shows.
std::vector<std::string> CutTexts(const QWidget* widget)
{
    std::vector<std::string> cut;
    const auto report = [&](const char* what, int needed, int room) {
        if (needed > room)
            cut.push_back(
                Name(widget) + ": " + what + " needs " + std::to_string(needed) + " px, has " + std::to_string(room));
    };
    const QFontMetrics metrics(widget->font());
    const QStyle* style = widget->style();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return cut;
        QString text = label->text();
        if (Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setHtml(text);
            text = document.toPlainText();
        }
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), text);
            report("wrapped text height", needed.height(), room.height());
            // A single word longer than the line is cut too.
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                report("word width", metrics.horizontalAdvance(word), room.width());
        } else {
            report("text width", TextWidth(label, text), room.width());
            report("text height", metrics.height() * LineCount(text), room.height());
        }
    } else if (const auto* check = qobject_cast<const QCheckBox*>(widget)) {
        const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check) +
            (check->text().isEmpty() ? 0 : style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check));
        report("text width", indicator + TextWidth(check, ShownText(check->text())), check->width());
        if (check->text().isEmpty())
            report("indicator height", style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, check), check->height());
        else
            report("text height", metrics.height() * LineCount(check->text()), check->height());
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
        const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
            (radio->text().isEmpty() ? 0 : style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio));
        report("text width", indicator + TextWidth(radio, ShownText(radio->text())), radio->width());
        report("text height", metrics.height() * LineCount(radio->text()), radio->height());
    } else if (const auto* push = qobject_cast<const QPushButton*>(widget)) {
        if (push->text().isEmpty())
            return cut;
        QStyleOptionButton option;
        option.initFrom(push);
        // The style's own room around a button's text: one margin and the frame on both sides.
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, push) +
            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, push);
        report("text width", TextWidth(push, ShownText(push->text())) + margin, push->width());
        report("text height", metrics.height() * LineCount(push->text()), push->height());
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        if (!group->title().isEmpty())
            report("title width", TextWidth(group, ShownText(group->title())) + metrics.averageCharWidth(),
                group->width());
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        // A spin box's own editor is judged with the spin box.
        if (qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()))
            return cut;
        QStyleOptionFrame option;
        option.initFrom(edit);
        const int frame = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QMargins margins = edit->textMargins();
        // 2 px of the edit's own inner margin on each side.
        const int room = edit->width() - 2 * frame - margins.left() - margins.right() - 4;
        report("text width", metrics.horizontalAdvance(edit->text()), room);
        report("text height", metrics.height(), edit->height() - 2 * frame);
    } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        report("width of the widest value", spin->sizeHint().width(), spin->width());
        report("text height", metrics.height(), spin->height());
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable()) {
        // An editable box's text is its line edit's, judged as a line edit.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        report("current text width", metrics.horizontalAdvance(combo->currentText()), field.width());
    }
    return cut;
}

bool IsOwnControl(const QWidget* widget)
{
    return !widget->objectName().startsWith("qt_") && widget->isVisibleTo(widget->window());
}

// Siblings that overlap; a group box frames its siblings and is left out, as is a label without
// text, which shows nothing.
std::vector<std::string> Overlaps(const QWidget* parent)
{
    std::vector<const QWidget*> shown;
    for (const QObject* child : parent->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || widget->isWindow() || !IsOwnControl(widget) || qobject_cast<const QGroupBox*>(widget))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->text().isEmpty())
            continue;
        shown.push_back(widget);
    }
    std::vector<std::string> overlaps;
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                overlaps.push_back(Name(shown[i]) + " overlaps " + Name(shown[j]));
    return overlaps;
}

// Every fault of `top` and its descendants: cut texts, overlaps, controls outside their parent.
std::vector<std::string> LayoutFaults(const QWidget* top)
{
    std::vector<std::string> faults;
    std::vector<const QWidget*> widgets{top};
    // Popups (a combo box's list) are windows of their own.
    for (const QWidget* widget : top->findChildren<const QWidget*>())
        if (widget->window() == top->window() && IsOwnControl(widget))
            widgets.push_back(widget);
    for (const QWidget* widget : widgets) {
        for (std::string& cut : CutTexts(widget))
            faults.push_back(std::move(cut));
        for (std::string& overlap : Overlaps(widget))
            faults.push_back(std::move(overlap));
        if (widget != top && !widget->isWindow() && !widget->parentWidget()->rect().contains(widget->geometry()))
            faults.push_back(Name(widget) + " reaches past its parent");
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

struct LanguageCase {
    const char* name;
    int32_t id;
};
const LanguageCase kLanguages[] = {{"Polish", 0}, {"English", 1}, {"Ukrainian", 2}};

class LayoutTest : public ProgramFixture, public testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        m_language = LanguageId;
        LanguageId = GetParam().id;
    }
    void TearDown() override
    {
        LanguageId = m_language;
        ProgramFixture::TearDown();
    }
    // The faults of a dialog once it is shown and laid out.
    static std::vector<std::string> ShownFaults(QWidget& dialog)
    {
        dialog.show();
        QApplication::processEvents();
        std::vector<std::string> faults = LayoutFaults(&dialog);
        dialog.hide();
        return faults;
    }

private:
    int32_t m_language = 0;
};

TEST_P(LayoutTest, MainWindowShowsEveryMenuAndControl)
{
    MainWindow* window = Start(scratch->Write("problems.cp", Collection(2)));
    RefreshMenuState();
    QApplication::processEvents();
    const QMenuBar* bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    // Qt hides menus that do not fit behind its extension button.
    const auto* extension = bar->findChild<QToolButton*>("qt_menubar_ext_button");
    EXPECT_TRUE(!extension || !extension->isVisible()) << "menus overflow the menu bar";
    for (QAction* menu : bar->actions()) {
        const QRect place = bar->actionGeometry(menu);
        EXPECT_TRUE(!place.isEmpty() && bar->rect().contains(place)) << menu->text().toStdString();
    }
    EXPECT_EQ(Joined(LayoutFaults(window)), "");
    // The remaining-moves check box, shown while a solve runs, has room for its indicator.
    QWidget* remainingMoves = window->findChild<QCheckBox*>("c502");
    ASSERT_NE(remainingMoves, nullptr);
    remainingMoves->show();
    EXPECT_EQ(Joined(LayoutFaults(window)), "");
    remainingMoves->hide();
    // The buttons the view paints lie inside the view, and the view inside the window.
    const QWidget* view = window->View();
    EXPECT_TRUE(window->rect().contains(QRect(view->mapTo(window, QPoint(0, 0)), view->size())));
    for (const QRect& button : {kHitPreviousProblem, kHitNextProblem, kHitPositionSetting, kHitMoveBack, kHitRedo,
             kHitTag, kHitOptions, kHitThreadCount, kHitSave, kHitStartStop, kHitRotate, kHitPanelSize}) {
        EXPECT_TRUE(view->rect().adjusted(0, 0, -kViewRightMargin, 0).contains(button))
            << button.x() << "," << button.y() << " " << button.width() << "x" << button.height();
    }
}

// The small buttons right of the Save button draw their whole frame, and their glyphs keep a
// pixel of room inside it: a glyph that reaches the frame looks cut by the button's edge.
TEST_P(LayoutTest, SmallButtonGlyphsStayInsideTheirFrames)
{
    MainWindow* window = Start(scratch->Write("problems.cp", Collection(2)));
    QApplication::processEvents();
    const QImage shown = window->View()->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    for (const QRect& button : {kHitRotate, kHitPanelSize}) {
        SCOPED_TRACE(std::to_string(button.x()) + "," + std::to_string(button.y()));
        const QRect room = button.adjusted(2, 2, -2, -2);
        int glyph = 0;
        for (int y = button.top(); y <= button.bottom(); ++y) {
            for (int x = button.left(); x <= button.right(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                const bool onFrame =
                    x == button.left() || x == button.right() || y == button.top() || y == button.bottom();
                if (onFrame) {
                    EXPECT_NE(pixel, QColor(Qt::white)) << "frame missing at " << x << "," << y;
                    continue;
                }
                if (pixel.lightness() > 100)
                    continue;
                ++glyph;
                EXPECT_TRUE(room.contains(x, y)) << "glyph touches the frame at " << x << "," << y;
            }
        }
        EXPECT_GT(glyph, 0);
    }
}

// The tabs of the panel beside the board (shown for a position with precalculated data) carry
// their captions in the user's language, whole and off their frames, in the window's font and in
// a larger one (a desktop with larger fonts).
TEST_P(LayoutTest, MovePanelTabCaptionsStayInsideTheirTabs)
{
    const char* const captions[3][2] = {{"Dotychczasowe ruchy", "Szczegóły pozycji"},
        {"Moves made so far", "Position details"}, {"Зроблені ходи", "Подробиці позиції"}};
    PrecalcData data;
    MainWindow* window = Start(scratch->Write("problems.cp", "UTF-8\n" + ProblemEntry(1, "8/8/8/7k/8/8/1R6/K7")));
    // The start reads the language of options.ini.
    LanguageId = GetParam().id;
    for (int tab = 0; tab < 2; ++tab)
        EXPECT_EQ(MovePanelTabCaption(tab).toStdString(), captions[GetParam().id][tab]);
    QWidget* view = window->View();
    const QFont font = view->font();
    for (const qreal scale : {1.0, 1.3}) {
        SCOPED_TRACE(scale);
        QFont scaled = font;
        scaled.setPointSizeF(font.pointSizeF() * scale);
        view->setFont(scaled);
        QApplication::processEvents();
        const QImage shown = view->grab().toImage();
        ASSERT_FALSE(shown.isNull());
        for (int tab = 0; tab < 2; ++tab) {
            SCOPED_TRACE(tab);
            const QRect frame = tab == 0 ? kMovesTab : kDetailsTab;
            // The caption keeps two pixels off the frame; the room below the tab stays empty.
            const QRect room = frame.adjusted(2, 2, -2, -2);
            int ink = 0;
            for (int y = frame.top(); y <= frame.bottom() + 7; ++y) {
                for (int x = frame.left(); x <= frame.right(); ++x) {
                    const bool onFrame =
                        x == frame.left() || x == frame.right() || y == frame.top() || y == frame.bottom();
                    if (onFrame || shown.pixelColor(x, y).lightness() > 235)
                        continue;
                    ++ink;
                    EXPECT_TRUE(room.contains(x, y)) << "caption reaches " << x << "," << y;
                }
            }
            EXPECT_GT(ink, 20);
        }
    }
    view->setFont(font);
}

TEST_P(LayoutTest, ProblemNumberBoxShowsTheLargestNumber)
{
    MainWindow* window = Start(scratch->Write("problems.cp",
        "UTF-8\n" + ProblemEntry(1, "6k1/5ppp/8/8/8/8/8/R5K1") + ProblemEntry(88888, "6k1/5ppp/8/8/8/8/8/R5K1")));
    ExecuteCommand(154);
    QApplication::processEvents();
    auto* box = window->findChild<QComboBox*>("c501");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    box->setEditText("88888");
    EXPECT_EQ(Joined(LayoutFaults(window)), "");
}

TEST_P(LayoutTest, HeuristicsDialog)
{
    TChessProblem& problem = AddProblem(1, "Kc6 Rb1 Bd3 ka8 pa7", 3);
    HeuristicsDialog dialog(*problem.PrepareAnalysisData(), 0, nullptr);
    EXPECT_EQ(Joined(ShownFaults(dialog)), "");
}

TEST_P(LayoutTest, OptionsDialog)
{
    OptionsDialog dialog;
    EXPECT_EQ(Joined(ShownFaults(dialog)), "");
}

TEST_P(LayoutTest, ProblemSearchDialog)
{
    ProblemSearchDialog dialog;
    EXPECT_EQ(Joined(ShownFaults(dialog)), "");
}

TEST_P(LayoutTest, SortIndicationsDialog)
{
    TChessProblem& problem = AddProblem(1, "Kc6 Rb1 Bd3 ka8 pa7", 3);
    SortIndicationsDialog dialog(&problem);
    EXPECT_EQ(Joined(ShownFaults(dialog)), "");
}

TEST_P(LayoutTest, SaveTempRegisterDialog)
{
    SaveTempRegisterDialog dialog;
    EXPECT_EQ(Joined(ShownFaults(dialog)), "");
}

INSTANTIATE_TEST_SUITE_P(Gui, LayoutTest, testing::ValuesIn(kLanguages),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
