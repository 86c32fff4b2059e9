/*
 * Drives the dialog that asks for a size limit and a compression flag before temporary register
 * data is saved, and checks what it leaves in two globals, SaveTmpRegisterMaxSizeMB and
 * SaveTmpRegisterCompress. Some tests go through ShowSaveTempRegisterDialog in a modal loop and
 * read its return code; others build the dialog without showing it, click its buttons and read
 * result(). Message boxes land in a ScriptedPrompt, where their number and text are checked. The
 * globals outlive a dialog, so the fixture resets them around each test.
 */
#include "gui/save_register_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

#include "gui/dialog_fields.h"
#include "modal_dialog.h"
#include "problems/program_options.h"
#include "scripted_prompt.h"

namespace {

class SaveRegisterDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        LanguageId = 1;
        SaveTmpRegisterMaxSizeMB = 0;
        SaveTmpRegisterCompress = false;
    }
    void TearDown() override
    {
        LanguageId = m_language;
        SaveTmpRegisterMaxSizeMB = 0;
        SaveTmpRegisterCompress = false;
    }

    // Controls are looked up by object name, built from their numeric ids, so the tests need no
    // access to the dialog's members.
    static QLineEdit* Field(QWidget* dialog) { return dialog->findChild<QLineEdit*>(ControlName(1700)); }
    static QCheckBox* Box(QWidget* dialog) { return dialog->findChild<QCheckBox*>(ControlName(1715)); }
    // Id 1 is OK and 2 is Cancel. click() runs the connected slots before it returns, so results
    // can be checked on the next line.
    static void Click(QWidget* dialog, int id) { dialog->findChild<QAbstractButton*>(ControlName(id))->click(); }
    // Runs the dialog as the save commands do, typing `text` and ticking the box as told.
    static int Run(const char* text, bool compress, bool ok = true)
    {
        int result = 0;
        DriveModal([&result] { result = ShowSaveTempRegisterDialog(); },
            [&](QWidget* dialog) {
                Field(dialog)->setText(QString::fromUtf8(text));
                Box(dialog)->setChecked(compress);
                Click(dialog, ok ? 1 : 2);
                // A refused size keeps the dialog open: the test closes it.
                if (dialog->isVisible())
                    Click(dialog, 2);
            });
        return result;
    }

    // Initialised when the fixture is constructed, before SetUp overwrites LanguageId, so TearDown
    // can put the earlier language back.
    const int32_t m_language = LanguageId;
    ScriptedPrompt m_prompt;
};

// The second round would show 500 and a ticked box if the dialog started from the stored results.
TEST_F(SaveRegisterDialogTest, EveryOpeningStartsFrom32Unpacked)
{
    for (int i = 0; i < 2; ++i) {
        SaveTempRegisterDialog dialog;
        EXPECT_EQ(Field(&dialog)->text(), "32");
        EXPECT_FALSE(Box(&dialog)->isChecked());
        Field(&dialog)->setText("500");
        Box(&dialog)->setChecked(true);
        Click(&dialog, 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(SaveTmpRegisterMaxSizeMB, 500);
    EXPECT_TRUE(SaveTmpRegisterCompress);
}

TEST_F(SaveRegisterDialogTest, OkStoresTheLeadingNumberAndTheBox)
{
    struct Case {
        const char* text;
        bool compress;
        int32_t size;
    };
    // Digits are read up to the first other character, so "12MB" gives 12 and "1.5" gives 1. The
    // third row follows a ticked one, so an unticked box must also overwrite true with false.
    const Case cases[] = {
        {"32", false, 32},
        {"32", true, 32},
        {"12MB", false, 12},
        {"1.5", true, 1},
        {"  7  ", false, 7},
        {"+9", false, 9},
        {"2000000", false, kMaxSaveTmpRegisterSizeMB},
        // Read into 32 bits, this one would wrap to 1.
        {"4294967297", false, kMaxSaveTmpRegisterSizeMB},
        {"99999999999999999999999999", false, kMaxSaveTmpRegisterSizeMB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Run(c.text, c.compress), kSaveDialogOk);
        EXPECT_EQ(SaveTmpRegisterMaxSizeMB, c.size);
        EXPECT_EQ(SaveTmpRegisterCompress, c.compress);
    }
    // A size above the maximum is cut to it without a message.
    EXPECT_TRUE(m_prompt.Boxes().empty());
}

TEST_F(SaveRegisterDialogTest, ABadSizeKeepsTheEarlierResults)
{
    // 64 and true differ from both the reset values and the new dialog's unticked box, so any
    // store by a refused OK would show.
    ASSERT_EQ(Run("64", true), kSaveDialogOk);
    // The last text must be refused as negative, neither wrapped to a positive number nor cut to
    // the maximum.
    for (const char* text : {"", "0", "-5", "abc", "-99999999999999999999"}) {
        SCOPED_TRACE(text);
        ScriptedPrompt prompt;
        SaveTempRegisterDialog dialog;
        Field(&dialog)->setText(text);
        Click(&dialog, 1);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(prompt.Boxes().size(), 1u);
        EXPECT_EQ(prompt.Boxes()[0].text, "Invalid value");
        EXPECT_EQ(prompt.Boxes()[0].caption, "Information");
        // The refused text stays in the field for the user to correct.
        EXPECT_EQ(Field(&dialog)->text(), text);
        EXPECT_EQ(SaveTmpRegisterMaxSizeMB, 64);
        EXPECT_TRUE(SaveTmpRegisterCompress);
    }
}

TEST_F(SaveRegisterDialogTest, CancelKeepsTheEarlierResults)
{
    // Both values differ from those typed before Cancel, so a leak of either is caught.
    ASSERT_EQ(Run("48", false), kSaveDialogOk);
    EXPECT_EQ(Run("100", true, false), kSaveDialogCancel);
    EXPECT_EQ(SaveTmpRegisterMaxSizeMB, 48);
    EXPECT_FALSE(SaveTmpRegisterCompress);
}

TEST_F(SaveRegisterDialogTest, TextsFollowTheLanguage)
{
    struct Case {
        int32_t language;
        const char* caption;
        const char* label;
        const char* box;
        const char* cancel;
        const char* invalid;
    };
    // Texts are compared exactly, spelling and trailing spaces included. Language 7 gets English
    // texts.
    const Case cases[] = {
        {0, "Zapis rejestru tymczasowego do pliku", "Maksymalny rozmiar pliku:", "Kompresja danych", "&Anuluj",
            "Niepoprawna wartość"},
        {2, "Запис тимчасового реєстру у файл", "Макс.розмір файлу:", "Стиснення даних                     ",
            "Скасувати", "Недійсне значення"},
        {7, "Save temporary register data to disk", "Excpected max.file size:", "Compress data", "&Cancel",
            "Invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the dialog is built, since its texts are checked straight after construction.
        LanguageId = c.language;
        ScriptedPrompt prompt;
        SaveTempRegisterDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.findChild<QLabel*>(ControlName(1711))->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(dialog.findChild<QLabel*>(ControlName(1710))->text(), "MB");
        EXPECT_EQ(Box(&dialog)->text(), QString::fromUtf8(c.box));
        EXPECT_EQ(dialog.findChild<QAbstractButton*>(ControlName(1))->text(), "&OK");
        EXPECT_EQ(dialog.findChild<QAbstractButton*>(ControlName(2))->text(), QString::fromUtf8(c.cancel));
        // "x" holds no number, so OK brings up the message in the row's language.
        Field(&dialog)->setText("x");
        Click(&dialog, 1);
        ASSERT_EQ(prompt.Boxes().size(), 1u);
        EXPECT_EQ(prompt.Boxes()[0].text, c.invalid);
    }
}

}  // namespace
