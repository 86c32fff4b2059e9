/*
 * Builds the small dialog that asks for a file size and a compress choice, checks the size and
 * stores both answers in program-wide variables. The widgets are not kept as members: the
 * constructor gives each an object name made from its control number, and OnOk finds the size
 * field and the box again through the same numbers. ReadSaveSizeField holds the size rule apart
 * from the window, so it can be used without one.
 */
#include "gui/save_register_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "gui/dialog_fields.h"
#include "gui/main_window.h"
#include "gui/startup.h"
#include "shell/language_texts.h"

namespace {

// Used both to name the widgets and to find them again, so a number changed in one place only
// would cut OnOk off from its input.
constexpr int kSizeField = 1700;
constexpr int kCompressBox = 1715;
constexpr int kFieldCap = 1022;

// Each text is given in Polish, English and Ukrainian, in that order.
const TLanguageText kCaption = {"Zapis rejestru tymczasowego do pliku", "Save temporary register data to disk",
    "Запис тимчасового реєстру у файл"};
const TLanguageText kSizeLabel = {"Maksymalny rozmiar pliku:", "Excpected max.file size:", "Макс.розмір файлу:"};
const TLanguageText kCompressText = {"Kompresja danych", "Compress data", "Стиснення даних                     "};
const TLanguageText kCancelText = {"&Anuluj", "&Cancel", "Скасувати"};
const TLanguageText kInvalidValueText = {"Niepoprawna wartość", "Invalid value", "Недійсне значення"};

}  // namespace

SaveTempRegisterDialog::SaveTempRegisterDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("saveTempRegisterDialog");
    // The title and the size field.
    setWindowTitle(QString::fromUtf8(TextForLanguage(kCaption)));
    auto* label = new QLabel(QString::fromUtf8(TextForLanguage(kSizeLabel)), this);
    label->setObjectName(ControlName(1711));
    auto* field = new QLineEdit(this);
    field->setObjectName(ControlName(kSizeField));
    auto* unit = new QLabel("MB", this);
    unit->setObjectName(ControlName(1710));
    auto* compress = new QCheckBox(QString::fromUtf8(TextForLanguage(kCompressText)), this);
    compress->setObjectName(ControlName(kCompressBox));
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName(ControlName(1));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8(TextForLanguage(kCancelText)), this);
    cancel->setObjectName(ControlName(2));
    // A push button in a dialog is auto-default unless told otherwise and would take Enter while
    // focused; switched off here, Enter stays with OK.
    cancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(field, 1, 0);
    layout->addWidget(unit, 1, 1);
    layout->addWidget(compress, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &SaveTempRegisterDialog::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Whatever an earlier opening took.
    field->setText("32");
    compress->setChecked(false);
    field->setFocus();
}

void SaveTempRegisterDialog::OnOk()
{
    // The compress box.
    const auto* box = findChild<const QCheckBox*>(ControlName(kCompressBox));
    // A box that is not found counts as unchecked.
    const bool compress = box && box->isChecked();
    // Read the size.
    std::string text;
    ReadFieldText(this, kSizeField, kFieldCap, text);
    int32_t megabytes = 0;
    if (ReadSaveSizeField(text, megabytes)) {
        // Keep the choices.
        SaveTmpRegisterMaxSizeMB = megabytes;
        SaveTmpRegisterCompress = compress;
        accept();
        return;
    }
    // An invalid value.
    DialogPrompt prompt(this);
    // The dialog stays open behind the message with the typed text kept, so the user can correct
    // it.
    prompt.Ask(InformationCaption(), TextForLanguage(kInvalidValueText), platform::PromptIcon::Information,
        platform::PromptButtons::Ok);
}

int ShowSaveTempRegisterDialog()
{
    // A new dialog for each call, destroyed on return; nothing typed earlier carries over.
    SaveTempRegisterDialog dialog(ProgramMainWindow());
    // Qt's own result for a rejected dialog is 0, so it is translated into the value the callers
    // test for.
    return dialog.exec() == QDialog::Accepted ? kSaveDialogOk : kSaveDialogCancel;
}

bool ReadSaveSizeField(const std::string& text, int32_t& megabytes)
{
    const int64_t number = LeadingInteger(text);
    if (number <= 0)
        return false;
    // Limited while still 64 bits wide, so the narrowing cannot overflow: 2000000 becomes 1048576
    // and 64 stays 64. On a refused number megabytes keeps its old value.
    megabytes = static_cast<int32_t>(std::min<int64_t>(number, kMaxSaveTmpRegisterSizeMB));
    return true;
}
