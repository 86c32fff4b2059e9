#pragma once
// The dialog that asks, before the temporary register of the current problem is written to a
// file, for the largest size of the file and whether it is packed. It only leaves the two answers
// in SaveTmpRegisterMaxSizeMB and SaveTmpRegisterCompress; the command that opened it writes
// the file. Every opening starts from 32 MB, unpacked. GUI thread only.

#include <QDialog>

#include <cstdint>
#include <string>

#include "shell/tmp_register_commands.h"

// The answers are SaveTmpRegisterMaxSizeMB and SaveTmpRegisterCompress (shell/tmp_register_commands.h).

// The largest size the dialog takes; a larger number is cut to it. The writer computes the
// bytes in 64 bits.
constexpr int32_t kMaxSaveTmpRegisterSizeMB = 1048576;

// The dialog's results, as the commands that open it test them.
constexpr int kSaveDialogOk = 1;
constexpr int kSaveDialogCancel = 2;

class SaveTempRegisterDialog : public QDialog {
    Q_OBJECT

public:
    explicit SaveTempRegisterDialog(QWidget* parent = nullptr);

private:
    void OnOk();
};

// Runs the dialog modally over the main window; kSaveDialogOk after a successful OK (the answers
// are then stored), kSaveDialogCancel after Cancel, Escape or the close box.
int ShowSaveTempRegisterDialog();

// The size rule: the leading whole number of `text` (trimmed), taken when above 0 and cut to
// kMaxSaveTmpRegisterSizeMB. False for an empty text, 0, a negative number or no leading digits.
bool ReadSaveSizeField(const std::string& text, int32_t& megabytes);
