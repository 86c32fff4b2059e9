/*
 * Runs saving, opening, appending, removing and tag import against real files in a scratch folder,
 * with dialogs and questions answered from scripts. A test writes a generated problem file, starts
 * the program on it, edits or replaces something, calls the operation and then compares three
 * things: the boxes shown, the file on disk and the open collection with its current problem.
 * Answers and chosen paths must be set up before the call that asks for them. Most failure cases
 * check that a refused operation leaves the file or the collection as it was.
 */
#include "gui/collection_files.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gui/file_dialogs.h"
#include "gui/navigation.h"
#include "gui/status_line.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "platform/thread.h"
#include "problems/problem_file.h"
#include "program_fixture.h"
#include "scripted_chooser.h"

namespace {

// The FEN of a position with the white king on a1 and the black king on square `i` of ranks 3 to 8.
std::string KingsFen(int i)
{
    // For i = 10 the file is 2 and the rank 4, so that row is "2k5" and the result is
    // 8/8/8/8/2k5/8/8/K7. A zero count is left out, since FEN has no digit 0: file 0 gives "k7"
    // and file 7 gives "7k". Usable values are 0 to 47; from 48 on the rank passes 8 and the black
    // king would be missing.
    const int file = i % 8;
    const int rank = 3 + i / 8;  // 3..8
    std::string fen;
    for (int r = 8; r >= 1; --r) {
        std::string row;
        if (r == rank) {
            row = (file > 0 ? std::to_string(file) : "") + "k" + (file < 7 ? std::to_string(7 - file) : "");
        } else if (r == 1) {
            row = "K7";
        } else {
            row = "8";
        }
        fen += row + (r > 1 ? "/" : "");
    }
    return fen;
}

struct TEntry {
    uint32_t number;
    int fenIndex;
    int moves;
};
std::string FileText(const std::vector<TEntry>& entries)
{
    std::string text = "UTF-8\n";
    for (const TEntry& e : entries) {
        text += std::to_string(e.number) + " #" + std::to_string(e.moves) + "\n{\n\tDescription: problem " +
            std::to_string(e.number) + "\n\tFEN: " + KingsFen(e.fenIndex) + "\n}\n";
    }
    return text;
}
// Numbers run from 1 and positions from firstFen + 1, each a #2. Distinct(3) uses positions 1 to 3
// and Distinct(2, 30) uses 31 and 32, so the two files share numbers but no position.
std::vector<TEntry> Distinct(uint32_t count, int firstFen = 0)
{
    std::vector<TEntry> entries;
    for (uint32_t n = 1; n <= count; ++n)
        entries.push_back({n, firstFen + static_cast<int>(n), 2});
    return entries;
}

class CollectionFilesTest : public ProgramFixture {
protected:
    // Starts on `entries` and shows problem `current`.
    void StartOn(const std::vector<TEntry>& entries, uint32_t current)
    {
        // The order matters: the file must exist before the program starts on it, and the board
        // shown is that of the problem made current just before. `current` has to be a number in
        // `entries`, or find() gives end() and there is no board to show.
        file = scratch->Write("open.cp", FileText(entries));
        Start(file);
        SetCurrentProblem(OpenCollection().m_mapProblems.find(current));
        ShowBoardNode(CurrentProblemPtr()->m_pStartBoard, false);
        ResetProblemView(false);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : prompt->Boxes())
            texts.push_back(box.text);
        return texts;
    }
    std::string file;
};

}  // namespace

// The label is in capitals while the pattern keeps the case it was given, as tmpReg shows.
TEST(FileDialogFilter, TakesTheExtensionWithOrWithoutItsDot)
{
    EXPECT_EQ(FileDialogFilter("cp"), "CP Files (*.cp)");
    EXPECT_EQ(FileDialogFilter(".cp"), "CP Files (*.cp)");
    EXPECT_EQ(FileDialogFilter("tmpReg"), "TMPREG Files (*.tmpReg)");
}

TEST_F(CollectionFilesTest, RepeatedPositionAsksAndNoCountsAsSaved)
{
    std::vector<TEntry> entries = Distinct(18);
    // Index 17 is problem 18, because numbers start at 1.
    entries[17].fenIndex = entries[16].fenIndex;  // problem 18 has problem 17's position
    StartOn(entries, 18);
    const std::string before = ScratchDir::Read(file);
    CurrentProblemPtr()->m_wsDescription = "edited";
    // Assigning directly would build the new prompt while the old one still exists; the reset
    // keeps them from overlapping. The new prompt also starts without boxes, so Texts() counts
    // from here. The first answer agrees to save, the second declines the repeated position.
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(
        std::deque<platform::PromptAnswer>{platform::PromptAnswer::Yes, platform::PromptAnswer::No});
    // Declining the second question lets the caller go on as after a save, although nothing is
    // written.
    EXPECT_EQ(AskToSaveChanges(), kSaveGoOn);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "There are changes in the current problem.\nDo you want to save them?");
    EXPECT_EQ(texts[1],
        "The same position already exists in this file as the following problem:\n" + ProblemListEntryText(18) +
            "\n\nDo you want to save changes anyway?");
    // The argument is one higher than the number in the text: 18 gives the entry of problem 17.
    EXPECT_EQ(ProblemListEntryText(18).rfind("17.", 0), 0u);
    EXPECT_EQ(ScratchDir::Read(file), before);
}

TEST_F(CollectionFilesTest, SaveWritesTheFileAndTakesANewSnapshot)
{
    StartOn(Distinct(3), 2);
    CurrentProblemPtr()->m_wsDescription = "edited";
    // The edit went straight into the field with no call to announce it, so the change has to be
    // found by looking at the problem itself. After the save the same text must count as
    // unmodified.
    ASSERT_TRUE(IsProblemModified());
    EXPECT_TRUE(SaveProblemFile());
    EXPECT_FALSE(IsProblemModified());
    TProblemMap reread;
    ReadProblemFile(file, reread, false);
    EXPECT_EQ(reread.at(2)->m_wsDescription, "edited");
}

TEST_F(CollectionFilesTest, FailedSaveShowsAnErrorAndKeepsTheFile)
{
    const std::filesystem::path folder = std::filesystem::path(scratch->Path()) / "locked";
    std::filesystem::create_directory(folder);
    file = (folder / "open.cp").string();
    {
        // The temporary stream is destroyed at the semicolon, which flushes and closes the file
        // before the program reads it.
        std::ofstream(file) << FileText(Distinct(2));
    }
    Start(file);
    const std::string before = ScratchDir::Read(file);
    CurrentProblemPtr()->m_wsDescription = "edited";
    chmod(folder.c_str(), 0555);
    if (access(folder.c_str(), W_OK) == 0) {
        // The folder stays writable (run as root): the write fails for a path that cannot exist.
        chmod(folder.c_str(), 0755);
        // "plain" is a regular file, so a path that goes on below it cannot be opened, whatever
        // the user's rights.
        OpenCollection().SetFileName(scratch->Write("plain", "") + "/open.cp");
    }
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::Yes});
    EXPECT_EQ(AskToSaveChanges(), kSaveStop);
    // Write permission comes back because files in a folder cannot be deleted without it.
    chmod(folder.c_str(), 0755);
    // The box gives the writer's reason, which names the file.
    const std::string target = OpenCollection().m_wsPath;
    // The path comes from the collection and not from `file`, since the two differ when the
    // fallback above was taken. One question is followed by two notices, the writer's reason and
    // then the general failure.
    EXPECT_EQ(Texts(),
        (std::vector<std::string>{"There are changes in the current problem.\nDo you want to save them?",
            "Error writing to file\n\nError opening file: " + target, "Error saving to file"}));
    EXPECT_EQ(ScratchDir::Read(file), before);
    EXPECT_TRUE(IsProblemModified());
}

TEST_F(CollectionFilesTest, UnnamedCollectionAsksForANameAndCancelStopsThePrompt)
{
    StartOn(Distinct(2), 1);
    OpenCollection().SetFileName(std::string());
    CurrentProblemPtr()->m_wsDescription = "edited";
    // A chooser without paths plays the user who cancels. It has to exist before the call, because
    // the unnamed collection makes the save ask for a file.
    ScriptedChooser chooser({});
    EXPECT_EQ(AskToSaveChanges(), kSaveStop);
    EXPECT_EQ(chooser.filters, std::vector<QString>{"CP Files (*.cp)"});
    EXPECT_EQ(chooser.suffixes, std::vector<QString>{"cp"});
    EXPECT_EQ(Texts().back(), "Error saving to file");
}

TEST_F(CollectionFilesTest, SaveAsNamesTheFileAndTheTitle)
{
    StartOn(Distinct(2), 1);
    const std::string target = scratch->File("other.cp");
    ScriptedChooser chooser({target});
    EXPECT_TRUE(SaveProblemFileAs());
    EXPECT_EQ(OpenCollection().m_wsPath, target);
    EXPECT_EQ(ProgramMainWindow()->windowTitle().toStdString(), "Brennack - " + target);
    TProblemMap reread;
    ReadProblemFile(target, reread, false);
    EXPECT_EQ(reread.size(), 2u);
}

TEST_F(CollectionFilesTest, FailedSaveAsKeepsTheFileAndTheTitle)
{
    StartOn(Distinct(2), 1);
    const std::string before = ScratchDir::Read(file);
    const std::string title = ProgramMainWindow()->windowTitle().toStdString();
    // The folder in this path is never created, so the writer cannot open the file.
    const std::string unreachable = scratch->File("no folder") + "/mine.cp";
    ScriptedChooser chooser({unreachable});
    CurrentProblemPtr()->m_wsDescription = "edited";
    EXPECT_FALSE(SaveProblemFileAs());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error writing to file\n\nError opening file: " + unreachable});
    EXPECT_EQ(OpenCollection().m_wsPath, file);
    EXPECT_EQ(ProgramMainWindow()->windowTitle().toStdString(), title);
    EXPECT_EQ(ScratchDir::Read(file), before);
    // The next save writes where the title says.
    EXPECT_TRUE(SaveProblemFile());
    TProblemMap reread;
    ReadProblemFile(file, reread, false);
    EXPECT_EQ(reread.at(1)->m_wsDescription, "edited");
    EXPECT_FALSE(std::filesystem::exists(unreachable));
}

TEST_F(CollectionFilesTest, RefusedSaveNamesTheProblemAndTheCause)
{
    StartOn(Distinct(3), 1);
    const std::string before = ScratchDir::Read(file);
    // The faulty problem is not the current one. The save is refused as a whole: the valid edit of
    // problem 1 stays out of the file too and still counts as modified.
    OpenCollection().m_mapProblems.at(3)->m_wsDescription = "two\nlines";
    CurrentProblemPtr()->m_wsDescription = "edited";
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::Yes});
    EXPECT_EQ(AskToSaveChanges(), kSaveStop);
    EXPECT_EQ(Texts(),
        (std::vector<std::string>{"There are changes in the current problem.\nDo you want to save them?",
            "Error writing to file\n\nProblem 3 cannot be written: the description holds a line break",
            "Error saving to file"}));
    EXPECT_EQ(ScratchDir::Read(file), before);
    EXPECT_TRUE(IsProblemModified());
}

TEST_F(CollectionFilesTest, AppendListsProblemsThatDifferOnlyByStipulation)
{
    std::vector<TEntry> open = Distinct(13);
    open[11].moves = 3;  // problem 12: #3
    StartOn(open, 1);
    std::vector<TEntry> other = Distinct(6, 30);
    // Of the six problems in the other file, five have new positions and are appended. The fifth
    // repeats position 12 with a different length, so it is listed as #3 against #4 instead of
    // being added.
    other[4].fenIndex = open[11].fenIndex;  // problem 5 has problem 12's position, as #4
    other[4].moves = 4;
    const std::string otherFile = scratch->Write("other.cp", FileText(other));
    ScriptedChooser chooser({otherFile});
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::No});
    AppendProblemsFromFile();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0],
        "Appended problems: 5\nMoreover some problems differ only by stipulation (#n): \n12 #3 vs. #4"
        "\n\nDo you want to save changes? (select 'No' to reject them)");
    // No: the appended problems go again.
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 13u);
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 1u);
}

TEST_F(CollectionFilesTest, AppendAndSaveWritesTheNewProblems)
{
    StartOn(Distinct(3), 2);
    // The other file also numbers its problems 1 and 2. A total of 3 + 2 = 5 shows that the
    // appended ones get free numbers and do not replace those already there.
    const std::string otherFile = scratch->Write("other.cp", FileText(Distinct(2, 30)));
    ScriptedChooser chooser({otherFile});
    AppendProblemsFromFile();
    TProblemMap reread;
    ReadProblemFile(file, reread, false);
    EXPECT_EQ(reread.size(), 5u);
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 2u);
}

TEST_F(CollectionFilesTest, RemoveKeepsTheCurrentProblemAndWarns)
{
    // Removal goes by position, not by number: the other file's problems 1 and 2 hold positions 2
    // and 3. Problem 2 matches but is current and stays, so the count of removed problems is 1.
    StartOn(Distinct(4), 2);
    // The other file holds problem 2's and problem 3's positions.
    const std::string otherFile = scratch->Write("other.cp", FileText({{1, 2, 2}, {2, 3, 2}}));
    ScriptedChooser chooser({otherFile});
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::No});
    RemoveProblemsFoundInFile();
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0],
        "Removed problems: 1\nWarning: the current problem cannot be removed."
        "\n\nDo you want to save changes? (select 'No' to reject them)");
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 4u);  // No puts problem 3 back
    EXPECT_EQ(CurrentProblemPtr()->m_nNumber, 2u);

    // The first chooser was given one path for one call, so the second run gets its own. This time
    // the answer is Yes, and the removal must reach the disk.
    ScriptedChooser again({otherFile});
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::Yes});
    RemoveProblemsFoundInFile();
    EXPECT_FALSE(OpenCollection().m_mapProblems.contains(3));
    TProblemMap reread;
    ReadProblemFile(file, reread, false);
    EXPECT_EQ(reread.size(), 3u);
}

// The remembered problem is shown again at the end, through its board: a problem shown while the
// question was open gives its data back.
TEST_F(CollectionFilesTest, RemoveShowsTheRememberedProblemAgain)
{
    StartOn(Distinct(4), 2);
    const std::string otherFile = scratch->Write("other.cp", FileText({{1, 3, 2}}));
    ScriptedChooser chooser({otherFile});
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::No});
    // The hook runs while the question is open and moves to problem 4, so the current problem
    // changes in the middle of the removal. The caption test keeps it from acting on other boxes.
    prompt->OnAsk([](const ScriptedPrompt::Box& box) {
        if (box.caption == "Question")
            GoToProblem(4, true, true, 1);
    });
    RemoveProblemsFoundInFile();
    ASSERT_EQ(Texts().size(), 1u);
    TChessProblem& remembered = *OpenCollection().m_mapProblems.at(2);
    EXPECT_EQ(CurrentProblemPtr(), &remembered);
    // The current problem and the displayed board are separate globals, so returning to problem 2
    // has to set both.
    EXPECT_EQ(DisplayedBoard, remembered.m_pStartBoard);
    EXPECT_EQ(OpenCollection().m_mapProblems.at(4)->m_pStartBoard->analysisData, nullptr);
}

TEST_F(CollectionFilesTest, OpenWaitsForTheThreadsThatStillUseProblems)
{
    StartOn(Distinct(2), 1);
    const std::string next = scratch->Write("next.cp", FileText(Distinct(5, 20)));
    // A thread that still runs: the file is read only after it has ended.
    RegressionThreadAlive = true;
    std::atomic<bool> ended{false};
    auto worker = platform::StartOwnThread([&ended] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set before the alive flag is cleared. The other way round, the open could finish between
        // the two steps and the test would find `ended` still false.
        ended = true;
        RegressionThreadAlive = false;
    });
    const TChessProblem* old = CurrentProblemPtr();
    bool endedWhenRead = false;
    // The question comes first; the check runs in the wait's event loop once the file is read.
    OpenProblemFile(next, false);
    // Read before Join, which would make it true in any case and prove nothing about the wait.
    endedWhenRead = ended.load();
    worker->Join();
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts()[0], "All pending threads of mate search will be stopped.\nDo you want to continue?");
    EXPECT_TRUE(endedWhenRead);
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 5u);
    EXPECT_NE(CurrentProblemPtr(), old);
    EXPECT_EQ(ProgramMainWindow()->windowTitle().toStdString(), "Brennack - " + next);
}

TEST_F(CollectionFilesTest, NoToTheStopQuestionKeepsEverything)
{
    StartOn(Distinct(2), 1);
    const std::string next = scratch->Write("next.cp", FileText(Distinct(5, 20)));
    // A listed number is enough to make the open ask about stopping searches; no search runs here.
    RunningProblems.numbers.insert(1);
    prompt.reset();
    prompt = std::make_unique<ScriptedPrompt>(std::deque<platform::PromptAnswer>{platform::PromptAnswer::No});
    OpenProblemFile(next, false);
    RunningProblems.numbers.clear();
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 2u);
    EXPECT_EQ(OpenCollection().m_wsPath, file);
}

namespace {

struct FailedOpenCase {
    const char* name;
    const char* file;   // null: a file that does not exist
    const char* error;  // how the box's text begins
};

const FailedOpenCase kFailedOpenCases[] = {
    {"MissingFile", nullptr, "Error opening file: "},
    {"FileWithoutProblems", "UTF-8\n", "Unexpected end of file."},
    {"DamagedEntry", "UTF-8\n1 #2\n{\n\tFEN: 8/8/8\n", ""},
};

// The fixture already brings in testing::Test, so only the parameter interface is added to let
// TEST_P read the case.
class FailedOpenTest : public CollectionFilesTest, public testing::WithParamInterface<FailedOpenCase> {};

}  // namespace

// A file that cannot be read leaves the collection that was open as it was: its problems, the
// shown problem, its file and the title.
TEST_P(FailedOpenTest, KeepsTheOpenCollection)
{
    StartOn(Distinct(3), 2);
    // Sets the title explicitly, so that the comparison at the end has a known starting point.
    SetWindowTitleForFile(file);
    const TChessProblem* shown = CurrentProblemPtr();
    const std::string path =
        GetParam().file ? scratch->Write("other.cp", GetParam().file) : scratch->File("missing.cp");
    OpenProblemFile(path, false);
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].caption, "An error occurred");
    EXPECT_EQ(prompt->Boxes()[0].text.rfind(GetParam().error, 0), 0u) << prompt->Boxes()[0].text;
    EXPECT_EQ(StatusText(), "Error opening file");
    EXPECT_EQ(OpenCollection().m_mapProblems.size(), 3u);
    // Comparing addresses is stricter than comparing contents: the collection must not have been
    // replaced by an equal copy.
    EXPECT_EQ(CurrentProblemPtr(), shown);
    EXPECT_EQ(OpenCollection().m_wsPath, file);
    EXPECT_EQ(ProgramMainWindow()->windowTitle().toStdString(), "Brennack - " + file);
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FailedOpenTest, testing::ValuesIn(kFailedOpenCases),
    [](const testing::TestParamInfo<FailedOpenCase>& row) { return std::string(row.param.name); });

// Records the paint events of a widget with the number of boxes shown before each.
class PaintRecorder : public QObject {
public:
    // Only a reference to the prompt is kept, so that prompt must not be replaced while the
    // recorder watches the widget.
    PaintRecorder(QWidget* widget, const ScriptedPrompt& prompt) : m_prompt(prompt)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            boxesAtPaint.push_back(m_prompt.Boxes().size());
        // False passes the event on; true would swallow it and the widget would not paint.
        return false;
    }
    std::vector<size_t> boxesAtPaint;

private:
    const ScriptedPrompt& m_prompt;
};

// After Ctrl+O on a file that cannot be read, the window is painted again with the status
// "Error opening file" instead of the "Opening file..." shown while it was read.
TEST_F(CollectionFilesTest, FailedOpenPaintsTheErrorStatus)
{
    StartOn(Distinct(2), 1);
    QWidget* view = MainView.data();
    ASSERT_NE(view, nullptr);
    ScriptedChooser chooser({scratch->Write("damaged.cp", "UTF-8\n1 #2\n{\n\tFEN: 8/8/8\n")});
    // Lets paints left over from the start run off before the recorder is attached.
    RunEvents(50);
    PaintRecorder paints(view, *prompt);
    QTest::keyClick(ProgramMainWindow(), Qt::Key_O, Qt::ControlModifier);
    RunEvents(200);
    ASSERT_EQ(prompt->Boxes().size(), 1u);
    EXPECT_EQ(prompt->Boxes()[0].caption, "An error occurred");
    EXPECT_EQ(StatusText(), "Error opening file");
    ASSERT_FALSE(paints.boxesAtPaint.empty());
    // A paint made while the file was being read sees no box yet and records 0. A last entry of 1
    // therefore means that the window was painted again after the error box.
    EXPECT_EQ(paints.boxesAtPaint.back(), 1u);
    view->removeEventFilter(&paints);
}

// With no collection open, a file that cannot be read leaves one new problem and no file.
TEST_F(CollectionFilesTest, FailedOpenOfNoCollectionLeavesOneNewProblemWithoutPath)
{
    StartOn(Distinct(2), 1);
    {
        // The inner block ends both locks before OpenProblemFile is called, which would otherwise
        // run with them held.
        std::lock_guard collectionGuard(CollectionLock);
        std::lock_guard displayGuard(DisplayLock);
        // The pointer is cleared before the collection, so it does not outlast the problems.
        // CurrentProblem is set after Clear() for a similar reason: its old iterator is no longer
        // valid, while end() is.
        DisplayedBoard = nullptr;
        OpenCollection().Clear();
        CurrentProblem = OpenCollection().m_mapProblems.end();
    }
    OpenCollection().SetFileName(std::string());
    OpenProblemFile(scratch->File("missing.cp"), false);
    ASSERT_FALSE(prompt->Boxes().empty());
    EXPECT_EQ(prompt->Boxes().back().caption, "An error occurred");
    ASSERT_EQ(OpenCollection().m_mapProblems.size(), 1u);
    EXPECT_TRUE(OpenCollection().m_wsPath.empty());
    const TChessProblem* problem = CurrentProblemPtr();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->m_nNumber, 1u);
    // File 4 on ranks 0 and 7 is e1 and e8, so the new problem starts with both kings on their
    // home squares.
    EXPECT_EQ(problem->m_pStartBoard->squares[MakeSquare(4, 0)], WHITE_KING);
    EXPECT_EQ(problem->m_pStartBoard->squares[MakeSquare(4, 7)], BLACK_KING);
}

TEST_F(CollectionFilesTest, TagImportTellsAboutAFileThatCannotBeRead)
{
    StartOn(Distinct(1), 1);
    const std::string tags = scratch->Write("tags.cp", "UTF-8\n//#TAGS\n//#imported\n");
    // The two paths serve the two imports in turn. The good import shows no box, so the single
    // text at the end belongs to the missing file.
    ScriptedChooser chooser({tags, scratch->File("missing.cp")});
    ImportTagsFromFile();
    EXPECT_TRUE(AllTagsSet.contains("imported"));
    ImportTagsFromFile();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error reading file."});
    // The set of all tags is global, so the imported one is taken out again to keep it from later
    // tests.
    AllTagsSet.erase("imported");
}
