#include "gui/outside_programs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <filesystem>
#include <mutex>

#include "gui/clipboard.h"
#include "gui/prompt.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/chess_problem.h"
#include "problems/problem_file_writer.h"
#include "problems/program_options.h"
#include "shell/language_texts.h"

namespace {

TProcessStarter g_starter = nullptr;

QString WorkingFolder() { return QString::fromStdString(std::filesystem::current_path().string()); }

// Opens `url` in the desktop's default application; when nothing opens it, a box tells `text`
// and names what was to be opened (`shown`), so that the user can open it himself.
bool OpenOrTell(const QUrl& url, const TLanguageText& text, const std::string& shown)
{
    if (url.isValid() && QDesktopServices::openUrl(url))
        return true;
    if (platform::IPrompt* prompt = WindowPrompt())
        prompt->Ask(WarningCaption(), std::string(TextForLanguage(text)) + "\n" + shown, platform::PromptIcon::Warning,
            platform::PromptButtons::Ok);
    return false;
}

// No file opener on the desktop and no file are told alike.
bool OpenWorkingFolderFile(const char* name)
{
    const std::string path = ShippedFilePath(name);
    const QString file = QString::fromStdString(path);
    return OpenOrTell(QFileInfo::exists(file) ? QUrl::fromLocalFile(file) : QUrl(), kFileNotShownText, path);
}

}  // namespace

std::string ShippedFilePath(const char* name)
{
    const QString path = QDir(WorkingFolder()).filePath(QString::fromUtf8(name));
    if (!QFileInfo::exists(path)) {
        // The copies live in the gui library's resources.
        Q_INIT_RESOURCE(artwork);
        if (QFile::copy(":/shipped/" + QString::fromUtf8(name), path))
            QFile::setPermissions(path,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return path.toStdString();
}

bool OpenQuickStartImage() { return OpenWorkingFolderFile("help.png"); }

bool OpenReadme() { return OpenWorkingFolderFile("readme.txt"); }

bool OpenWebPage(const QUrl& url) { return OpenOrTell(url, kPageNotShownText, url.toString().toStdString()); }

bool StartNewInstance(const std::string& path)
{
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments{QString::fromStdString(path)};
    if (g_starter)
        return g_starter(program, arguments, WorkingFolder());
    return QProcess::startDetached(program, arguments, WorkingFolder());
}

void ShowPositionInNewInstance()
{
    std::string text;
    std::string stem;
    {
        std::lock_guard guard(DisplayLock);
        const TChessProblem* problem = CurrentProblemPtr();
        if (!problem)
            return;
        // The hovered position's text.
        text = HoveredPositionText(*problem);
        // The file's stem.
        stem = std::to_string(problem->m_nNumber) + "_";
    }
    if (text.empty())
        return;
    // Start the new instance.
    if (AppendProblemToTmpFile(stem, "1 " + text, CommentCompatibilityMode != 0))
        StartNewInstance(stem);
}

TProcessStarter InstallProcessStarter(TProcessStarter starter)
{
    const TProcessStarter previous = g_starter;
    g_starter = starter;
    return previous;
}
