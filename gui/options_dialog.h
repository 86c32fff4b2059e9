#pragma once
// The options dialog (command 170): the settings that steer solving, memory use, logging and the
// window, shown in the language of LanguageId with a tooltip on every input and a live display
// of the memory each ratio stands for. OK stores them into the running program, Save settings
// also writes options.ini, Cancel changes nothing; nothing is stored unless every field is
// accepted. Controls are named "c" followed by their id (shell/options_apply.h). GUI thread only.

#include <QDialog>

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    // Built and filled from the current settings.
    explicit OptionsDialog(QWidget* parent = nullptr);

private:
    void Fill();
    // A memory-ratio field changed: its display follows when the field reads as a number.
    void OnRatioEdited(int id);
    void OnOk();
    void OnSaveSettings();
};

// Runs the options dialog modally over the main window and returns when it closes.
void ShowOptionsDialog();

// Reads the fields of the options dialog `dialog`, then checks and stores them (see
// ApplyOptionsFields); messages are boxes owned by the dialog.
bool ApplyOptionsDialog(QWidget* dialog, bool& threadSettingsChanged);
