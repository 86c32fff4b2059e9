#pragma once
// The file choosers of the file commands and the tag import: the system's open and save dialogs
// filtered by one extension. The dialogs sit behind a small chooser interface, which tests
// replace with scripted answers. GUI thread only.

#include <QString>

#include <string>

// Asks for a file; an empty path when the user cancels.
class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // `filter` is the dialog's one filter ("CP Files (*.cp)").
    virtual std::string OpenFileName(const QString& filter) = 0;
    // `defaultSuffix` is appended to a name typed without one.
    virtual std::string SaveFileName(const QString& filter, const QString& defaultSuffix) = 0;
};
// Installs `chooser` (null: the system's dialogs) and returns the previous one.
IFileChooser* InstallFileChooser(IFileChooser* chooser);

// The filter of `extension`, given with or without its leading ".": "CP Files (*.cp)" for cp.
QString FileDialogFilter(const std::string& extension);
// The open dialog (the file must exist), offering `suggestedPath` when given; empty on cancel.
std::string AskOpenFileName(const std::string& extension, const std::string& suggestedPath = std::string());
// The save dialog, with the extension as default suffix and no question before overwriting,
// offering `suggestedPath` when given; empty on cancel.
std::string AskSaveFileName(const std::string& extension, const std::string& suggestedPath = std::string());

// Command 163: the tags of another .cp file join AllTagsSet.
void ImportTagsFromFile();
