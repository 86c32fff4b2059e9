/*
 * Asks the user for a file name, through either an installed chooser or a Qt file dialog, and
 * imports the tags of a chosen file. Both asking functions build the name filter first, then hand
 * the question to g_chooser when one is set and to RunDialog otherwise. An empty path means
 * cancelled all the way up, so a caller must test for it before using the name.
 */
#include "gui/file_dialogs.h"

#include <QFileDialog>

#include <exception>

#include "gui/main_window.h"
#include "gui/prompt.h"
#include "gui/startup.h"
#include "problems/problem_file.h"
#include "problems/tag_import.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so an installed chooser must outlive its use.
IFileChooser* g_chooser = nullptr;

// Takes off one leading dot: ".cp" and "cp" both give "cp", and an empty extension stays empty.
std::string BareExtension(const std::string& extension)
{
    return !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
}

std::string RunDialog(QFileDialog::AcceptMode mode, const QString& filter, const QString& defaultSuffix,
    const std::string& suggestedPath)
{
    QFileDialog dialog(ProgramMainWindow());
    dialog.setObjectName(mode == QFileDialog::AcceptOpen ? "openFileDialog" : "saveFileDialog");
    dialog.setAcceptMode(mode);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (mode == QFileDialog::AcceptOpen) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        // Suppresses Qt's own question; a caller that wants one before a file is replaced has to
        // ask it itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    if (!suggestedPath.empty())
        dialog.selectFile(QString::fromStdString(suggestedPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

IFileChooser* InstallFileChooser(IFileChooser* chooser)
{
    IFileChooser* previous = g_chooser;
    g_chooser = chooser;
    return previous;
}

QString FileDialogFilter(const std::string& extension)
{
    const QString e = QString::fromStdString(BareExtension(extension));
    return QString("%1 Files (*.%2)").arg(e.toUpper(), e);
}

std::string AskOpenFileName(const std::string& extension, const std::string& suggestedPath)
{
    const QString filter = FileDialogFilter(extension);
    // The chooser is not given suggestedPath; the Qt dialog offers it.
    if (g_chooser)
        return g_chooser->OpenFileName(filter);
    return RunDialog(QFileDialog::AcceptOpen, filter, QString(), suggestedPath);
}

std::string AskSaveFileName(const std::string& extension, const std::string& suggestedPath)
{
    const QString filter = FileDialogFilter(extension);
    const QString suffix = QString::fromStdString(BareExtension(extension));
    if (g_chooser)
        return g_chooser->SaveFileName(filter, suffix);
    return RunDialog(QFileDialog::AcceptSave, filter, suffix, suggestedPath);
}

void ImportTagsFromFile()
{
    // Choose the file.
    const std::string path = AskOpenFileName("cp");
    if (path.empty())
        return;
    platform::IPrompt* prompt = WindowPrompt();
    // Import its tags.
    try {
        // True ends the command without a message; false and an exception both reach the message
        // below.
        if (ImportTagsFromFile(path, AllTagsSet))
            return;
    } catch (const std::exception&) {
        // An unknown legacy code page reads as a file that cannot be read.
    }
    if (prompt)
        prompt->Ask("Information", "Error reading file.", platform::PromptIcon::Information,
            platform::PromptButtons::Ok);
}
