// The Advanced, Position, Priority and Help commands of the window: the temporary-register
// files, the position's identifier, the longest-mate and doubt tools, the transforms of the
// start position, the processor affinity, the tray menu and the programs started from the window.

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board/chessboard_id.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "gui/commands.h"
#include "gui/dialog_fields.h"
#include "gui/menus.h"
#include "gui/outside_programs.h"
#include "gui/save_register_dialog.h"
#include "gui/tray_menu.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "menu_fixture.h"
#include "modal_dialog.h"
#include "platform/processor_affinity.h"
#include "registers/aggregated_temporary_register.h"
#include "registers/register_test_support.h"
#include "registers/saved_register_files.h"
#include "shell/running_problems.h"
#include "shell/tmp_register_commands.h"
#include "shell/tools_commands.h"
#include "support/fake_processors.h"
#include "support/notation.h"
#include "support/refused_writes.h"
#include "url_recorder.h"

namespace {

using platform::PromptAnswer;

// Base of the command tests: it runs commands by number on a started problem and reads the
// resulting boxes, files and window state. A test calls `Begin` first, because the helpers use the
// current problem and the displayed board.
class AdvancedCommandsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        LanguageId = 1;
        SaveTmpRegisterMaxSizeMB = 0;
        SaveTmpRegisterCompress = false;
    }
    void TearDown() override
    {
        // The save dialog's settings are program-wide, so they are put back after every test and a
        // size or packing choice does not reach the next one.
        MenuFixture::TearDown();
        SaveTmpRegisterMaxSizeMB = 0;
        SaveTmpRegisterCompress = false;
    }

    // Runs a save command through its size dialog.
    static void RunSave(uint16_t id, const char* megabytes, bool compress)
    {
        // The command blocks inside its modal dialog, so the second function fills the dialog in
        // while the first is still running. Control 1700 takes the megabytes, 1715 the compression
        // choice, and button 1 confirms.
        DriveModal([id] { ExecuteCommand(id); },
            [&](QWidget* dialog) {
                dialog->findChild<QLineEdit*>(ControlName(1700))->setText(megabytes);
                dialog->findChild<QCheckBox*>(ControlName(1715))->setChecked(compress);
                dialog->findChild<QAbstractButton*>(ControlName(1))->click();
            });
    }
    std::vector<ScriptedPrompt::Box> Boxes() const { return prompt->Boxes(); }
    std::optional<ScriptedPrompt::Box> LastBox() const
    {
        // A copy is taken once, so the emptiness check and the last element refer to the same
        // list.
        const std::vector<ScriptedPrompt::Box> boxes = prompt->Boxes();
        if (boxes.empty())
            return std::nullopt;
        return boxes.back();
    }
    // Plays `text` on the shown board and shows the new node.
    static void Play(const char* text)
    {
        // The move is made on the node that follows the displayed one, so the displayed board
        // itself stays as the parent. Calling this repeatedly builds a line.
        TChessboard& child = NextNodeSlot(*DisplayedBoard);
        TMove move = MoveFromText(text);
        // A failed `ASSERT` leaves only this helper, not the test that called it, so the board
        // shown would then stay unchanged.
        ASSERT_EQ(MakeWhiteMoveNoKnightsCut(child, move), kMoveMade) << text;
        ShowBoardNode(&child, false);
    }
    static std::string DefaultPath()
    {
        const std::string path = DefaultTmpRegisterPath(*CurrentProblemPtr());
        // Creates the folder but not the file, so a test can place an old file there or rely on
        // its absence.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return path;
    }
    // Own-table items at half-move level `level`, numbered from `first`; with `unknownPiece` each
    // holds a black man of no known kind.
    static void FillRegister(uint32_t first, uint32_t count, uint16_t level, bool unknownPiece = false)
    {
        TAggregatedTemporaryChessboardRegister& reg = CurrentProblemPtr()->m_regTemporary;
        reg.SetHashTableSize(65536, true);
        // Well above the 90,000 items that the largest test inserts, so the register itself never
        // limits what a save can write.
        reg.SetCapacity(200000);
        // The number determines the position, so two calls with ranges that do not overlap add
        // different positions, as the packed save test needs.
        for (uint32_t n = first; n < first + count; ++n) {
            TSquares squares = NumberedPosition(n);
            if (unknownPiece)
                squares[20] = COLOUR_BLACK | 3;
            reg.InsertLoaded(level, squares.data(), true);
        }
    }
    // The next boxes are answered by `answers`, then as the scripted prompt answers.
    void Script(std::deque<PromptAnswer> answers = {})
    {
        // The old prompt is destroyed before the new one is built, so two never exist at once. The
        // boxes it recorded go with it, and counts start again from zero.
        prompt.reset();
        prompt = std::make_unique<ScriptedPrompt>(std::move(answers));
    }
    // Starts on `count` back-rank mates, in English.
    void Begin(int count)
    {
        StartWith(count);
        // Set after the start, so the language is English whatever starting a problem leaves in
        // `LanguageId`.
        LanguageId = 1;
    }
};

TEST_F(AdvancedCommandsTest, TmpRegisterPathNamesTheStartPosition)
{
    Begin(1);
    TChessboardId id;
    // The name is computed from the start position's squares, not from the board on view, so moves
    // made on the board do not change the path.
    id.Encode(CurrentProblemPtr()->m_pStartBoard->squares);
    EXPECT_EQ(DefaultTmpRegisterPath(*CurrentProblemPtr()),
        (std::filesystem::current_path() / "SavedTmpRegisterData" / (id.FileStem() + ".tmpReg")).string());
}

TEST_F(AdvancedCommandsTest, SavingOverAFileAsksAndCancelKeepsIt)
{
    Begin(1);
    const std::string path = DefaultPath();
    // The scratch folder writes by relative path, so the absolute default path is converted first.
    scratch->Write(std::filesystem::relative(path, scratch->Path()).string(), "old");
    FillRegister(1, 10, 3);

    // The only scripted answer goes to the overwrite question, since the size dialog is driven by
    // RunSave and is no prompt box.
    Script({PromptAnswer::Cancel});
    RunSave(178, "32", false);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, "The file already exists. Do you want to overwrite it?");
    EXPECT_EQ(Boxes().back().caption, "Question");
    // The old content is compared as well as the box, because a save that opened the file before
    // asking would already have emptied it.
    EXPECT_EQ(ScratchDir::Read(path), "old");

    Script();
    RunSave(178, "32", false);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text, "File created: " + path);
    // Levels 3 and 1, each with its section header.
    EXPECT_EQ(ScratchDir::Read(path).size(), 2 * kTmpRegHeaderBytes + 10 * kTmpRegItemBytes);
}

TEST_F(AdvancedCommandsTest, SavingToAChosenFileOffersTheDefaultOne)
{
    Begin(1);
    const std::string path = DefaultPath();
    FillRegister(1, 10, 3);
    // The file dialog follows the size dialog that RunSave answers.
    std::string offered;
    // The file dialog runs its own event loop inside `ExecuteCommand`, so the test can reach it
    // only from a timer that fires in that loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The cast gives null while the size dialog is the active one, so the timer leaves that
        // dialog to RunSave.
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // The selection has to be read before the dialog is rejected and goes away.
            offered = files->selectedFiles().value(0).toStdString();
            files->reject();
        }
    });
    poll.start(10);
    RunSave(193, "32", false);
    poll.stop();
    EXPECT_EQ(offered, path);
    // Cancelled: nothing is written and nothing is said.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(AdvancedCommandsTest, AFailedSaveKeepsTheOldFileWhole)
{
    Begin(1);
    const std::string path = DefaultPath();
    scratch->Write(std::filesystem::relative(path, scratch->Path()).string(), "old file");
    FillRegister(1, 10, 3);
    {
        // Makes the final step of the write fail for as long as it lives; the braces end that
        // before the files are inspected.
        const FailingCommits failing;
        RunSave(178, "32", false);
    }
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text, "Error writing to file " + path);
    EXPECT_EQ(ScratchDir::Read(path), "old file");
    // No temporary file is left beside it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
        std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        ++files;
    // The one file is the old one. A leftover from the failed write would make it two.
    EXPECT_EQ(files, 1u);
}

TEST_F(AdvancedCommandsTest, APackedSaveOfARegisterBeyondItsBufferNamesTheRangeSaved)
{
    // A mate in five: the save starts from level 9. Both levels do not fit in 5 MiB.
    Start(scratch->Write("problems.cp", "UTF-8\n1 #5\n{\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n"));
    LanguageId = 1;
    const std::string path = DefaultPath();
    // Level 9 is a mate in (9 + 1) / 2 = 5 and level 7 a mate in 4, which gives the range from #5
    // to #4 in the message. The second call starts at 100000 to avoid repeating positions.
    FillRegister(1, 45000, 9);
    FillRegister(100000, 45000, 7);
    RunSave(178, "1", true);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text,
        "File created: " + path + "\n\nPositions that fitted in the required size start from #5 to #4.");
    EXPECT_EQ(LastBox()->icon, platform::PromptIcon::Information);
    // The packed image holds the level that fitted and what fitted of the next one.
    CurrentProblemPtr()->m_regTemporary.Clear(0);
    Script();
    ExecuteCommand(179);
    // More than 45,000 means that part of level 7 was saved behind the whole of level 9. The upper
    // bound is the number of items that 5 * 2^20 = 5,242,880 bytes can hold.
    EXPECT_GT(CurrentProblemPtr()->m_regTemporary.GetElementsIn(), 45000);
    EXPECT_LE(CurrentProblemPtr()->m_regTemporary.GetElementsIn(), (5 << 20) / kTmpRegItemBytes);
}

TEST_F(AdvancedCommandsTest, ALimitOf2048MegabytesSavesEverything)
{
    Begin(1);
    const std::string path = DefaultPath();
    FillRegister(1, 100, 3);
    // 2048 megabytes are 2^31 bytes, one more than a signed 32-bit number holds. A limit computed
    // in that type would turn negative and save nothing.
    RunSave(178, "2048", false);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text, "File created: " + path);
    EXPECT_EQ(ScratchDir::Read(path).size(), 2 * kTmpRegHeaderBytes + 100 * kTmpRegItemBytes);
}

TEST_F(AdvancedCommandsTest, ReadingInvalidRecordsWarns)
{
    Begin(1);
    const std::string path = DefaultPath();
    FillRegister(1, 5, 3, true);
    RunSave(178, "32", false);
    // Command 177 empties the register, so the five items found later can only come from the file.
    ExecuteCommand(177);
    EXPECT_EQ(CurrentProblemPtr()->m_regTemporary.GetElementsIn(), 0);

    ClearRegisterOnStartSolving = 0;
    ExecuteCommand(179);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text,
        "File has been read with errors: " + path + "\n\nNOTE: invalid positions were detected - invalid data?");
    EXPECT_EQ(LastBox()->icon, platform::PromptIcon::Warning);
    // Invalid positions cause a warning, not a refusal: all five records are in the register after
    // the read.
    EXPECT_EQ(CurrentProblemPtr()->m_regTemporary.GetElementsIn(), 5);
    // Put back by hand, as the fixture does not restore this setting.
    ClearRegisterOnStartSolving = 1;
}

TEST_F(AdvancedCommandsTest, ReadingAMissingFileTellsSo)
{
    Begin(1);
    // Called for its side effect too: with the folder present, the missing file is the only reason
    // for the read to fail.
    const std::string path = DefaultPath();
    ExecuteCommand(179);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text, "Error reading file " + path);
}

TEST_F(AdvancedCommandsTest, PositionIdGoesToTheClipboardWithoutFenForAHoveredLine)
{
    Begin(1);
    TChessboardId id;
    id.Encode(DisplayedBoard->squares);
    const std::string name = ToAlphanum6(id);
    // The file-name form repeats the identifier and adds a second part computed from it after a
    // dot. The clipboard and the box receive the same text.
    const std::string expected = " Id: " + name + "\n Id (as a unique file name): " + name + "." +
        LetterCaseToAlphanum5(name) + "\n FEN code: " + ToFENString(*DisplayedBoard, true);
    ExecuteCommand(183);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text, expected);

    // A hovered progress line gives its own position, without a FEN line.
    TBoardSquares hovered{};
    // Squares count from a1 = 0 along the ranks, so 4 is e1 and 60 is e8.
    hovered[4] = WHITE_KING;
    hovered[60] = BLACK_KING;
    WindowState().panel.hoverSquares = hovered;
    // An index of 0 or more marks a line as hovered and -1 means none. The panel state is shared
    // by the window, so it is set back right after the call.
    WindowState().panel.hoverIndex = 0;
    TChessboardId hoveredId;
    hoveredId.Encode(hovered.data());
    const std::string text = ShowPositionId();
    WindowState().panel.hoverIndex = -1;
    const std::string hoveredName = ToAlphanum6(hoveredId);
    EXPECT_EQ(text,
        " Id: " + hoveredName + "\n Id (as a unique file name): " + hoveredName + "." +
            LetterCaseToAlphanum5(hoveredName));
}

TEST_F(AdvancedCommandsTest, LongestMateIsOnlyForTheStartPosition)
{
    Begin(1);
    Play("a1a7");
    const TChessboard* shown = DisplayedBoard;
    ExecuteCommand(173);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text, "This functionality is available only at the starting position of a problem.");
    // A refusal must not move the view, so the pointer to the displayed node is compared, not just
    // its squares.
    EXPECT_EQ(DisplayedBoard, shown);
}

TEST_F(AdvancedCommandsTest, DoubtTestShowsTheHeuristicsAndTheVerdict)
{
    Begin(1);
    // At the start the board has no parent: the verdict's sections that read one pass.
    ExecuteCommand(695);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->caption, "IsMateDoubtful");
    const std::string text = LastBox()->text;
    // Both verdicts are accepted here: the test is about the sections being built without a parent
    // node, not about the result.
    EXPECT_TRUE(text.ends_with(" No") || text.ends_with(" Doubtful")) << text;

    // Black to move: the doubt test of the node above; a line without heuristics prunes nothing.
    Play("a1a7");
    ExecuteCommand(695);
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->caption, "IsMateDoubtful");
    // Here the verdict is fixed, unlike at the start position, because with no heuristics on the
    // line nothing can be called doubtful.
    EXPECT_TRUE(LastBox()->text.ends_with(" No")) << LastBox()->text;
}

struct TransformCase {
    const char* name;
    uint16_t id;
    // The expected questions are Polish although `Begin` selects English: these commands show the
    // same text in every language.
    const char* question;
    // The start square of the white rook (a1) goes to.
    uint8_t rookSquare;
};

// A square is file + 8 * rank. The shift takes a1 to b1 = 1, while rotation and colour swap take
// it to a8 = 0 + 8 * 7 = 56.
const TransformCase kTransformCases[] = {
    {"ShiftRight", 296, "Operacja będzie wykonana na pozycji startowej problemu. Czy chcesz kontynuować?", 1},
    {"Rotate", 139, "Obrót będzie wykonany na pozycji startowej problemu. Czy chcesz kontynuować?", 56},
    {"SwapColours", 138, "Zmiana będzie wykonana na pozycji startowej problemu. Czy chcesz kontynuować?", 56},
};

class TransformTest : public AdvancedCommandsTest, public testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTest, WithMovesOnTheBoardAsksAndWorksOnTheStartPosition)
{
    const TransformCase& c = GetParam();
    Begin(1);
    TChessProblem* problem = CurrentProblemPtr();
    Play("a1a7");
    ExecuteCommand(c.id);
    ASSERT_FALSE(Boxes().empty());
    // The first box is checked, since the question has to come before anything else the command
    // may show.
    EXPECT_EQ(Boxes().front().text, c.question);
    EXPECT_EQ(DisplayedBoard, problem->m_pStartBoard);
    // The played move belonged to the old position, so it must not remain available for redo after
    // the transform.
    EXPECT_EQ(ViewState().redoList[problem->m_nNumber].size(), 0u);
    EXPECT_EQ(problem->m_pStartBoard->squares[0], 0);
    // Compared with empty rather than with a white rook, because swapping colours leaves a black
    // one there.
    EXPECT_NE(problem->m_pStartBoard->squares[c.rookSquare], 0);
}

TEST_P(TransformTest, CancelChangesNothing)
{
    Begin(1);
    Play("a1a7");
    const TChessboard* shown = DisplayedBoard;
    Script({PromptAnswer::Cancel});
    ExecuteCommand(GetParam().id);
    // After a cancel the played move must still be on view, unlike after a transform, which
    // returns to the start position.
    EXPECT_EQ(DisplayedBoard, shown);
    EXPECT_EQ(CurrentProblemPtr()->m_pStartBoard->squares[0], WHITE_ROOK);
}

TEST_P(TransformTest, RefusedInPolishDuringASolveOrAPresentation)
{
    Begin(1);
    // Six rounds: two reasons to refuse, each in three languages. A fresh prompt in every round
    // makes the count of one box exact.
    for (const bool solving : {true, false})
        for (int32_t language : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(solving) + " " + std::to_string(language));
            LanguageId = language;
            Script();
            if (solving)
                SetCurrentProblemRunning(true);
            else
                MainVariantShowState = 1;
            ExecuteCommand(GetParam().id);
            // Both states are cleared before the checks, since a failing `ASSERT` leaves the test
            // at once and would carry them into later ones.
            SetCurrentProblemRunning(false);
            MainVariantShowState = 0;
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].caption, "Informacja");
            EXPECT_EQ(Boxes()[0].text, "Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.");
            EXPECT_EQ(CurrentProblemPtr()->m_pStartBoard->squares[0], WHITE_ROOK);
        }
}

INSTANTIATE_TEST_SUITE_P(Window, TransformTest, testing::ValuesIn(kTransformCases),
    [](const auto& param) { return std::string(param.param.name); });

// A machine of four processors; the masks the tests set.
platform::AffinityMasks g_masks{0b0011, 0b1111};
// The hooks are lambdas without captures, so they reach the masks and this record through globals,
// which SetUp resets for each test.
std::vector<uint64_t> g_applied;

class AffinityTest : public AdvancedCommandsTest {
protected:
    void SetUp() override
    {
        AdvancedCommandsTest::SetUp();
        g_masks = {0b0011, 0b1111};
        g_applied.clear();
        m_previousSource = platform::InstallAffinitySource([] { return std::optional(g_masks); });
        // Stores the new mask as the process mask too, so the next command reads back what was
        // applied, as it would from the system.
        m_previousSink = platform::InstallAffinitySink([](uint64_t mask) {
            g_applied.push_back(mask);
            g_masks.process = mask;
            return true;
        });
    }
    void TearDown() override
    {
        AdvancedCommandsTest::TearDown();
        platform::InstallAffinitySource(m_previousSource);
        platform::InstallAffinitySink(m_previousSink);
    }

    platform::AffinitySource m_previousSource = nullptr;
    platform::AffinitySink m_previousSink = nullptr;
    // The menu lists as many processors as the machine counts: four, whatever runs the test.
    FakeProcessors m_processors{{4, 4}};
};

TEST_F(AffinityTest, ATogglingAddsOrRemovesOneProcessor)
{
    Begin(1);
    // Takes the current mask into the menu. The commands compare against that state, so without
    // this step they would have nothing valid to compare with.
    RefreshMenuState();
    ExecuteCommand(2002);
    // Item 2000 + n stands for processor n, so 2002 adds bit 2: 0b0011 becomes 0b0111. The click
    // on 2000 below then removes bit 0 and leaves 0b0110.
    ASSERT_EQ(g_applied, (std::vector<uint64_t>{0b0111}));
    EXPECT_TRUE(Checked(2002));
    // Clicking an item toggles it as the command does, not twice.
    Item(2000)->trigger();
    // Two entries in all, so the click applied one mask. A second toggle would add a third entry
    // and bring the bit back.
    ASSERT_EQ(g_applied.size(), 2u);
    EXPECT_EQ(g_applied[1], 0b0110u);
    EXPECT_FALSE(Checked(2000));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(AffinityTest, AChangeFromOutsideIsToldAndOnlyRefreshesTheMenu)
{
    Begin(1);
    RefreshMenuState();
    // Changed after the refresh, so the menu still stands for 0b0011 while the system reports
    // 0b1000. That difference is what the command has to notice.
    g_masks.process = 0b1000;
    ExecuteCommand(2002);
    EXPECT_TRUE(g_applied.empty());
    ASSERT_TRUE(LastBox());
    EXPECT_EQ(LastBox()->text, "Settings were changed outside the program.\nRetry the attempt to change settings.");
    // The menu now shows the outside mask, processor 3 alone. The requested change to processor 2
    // is dropped, not merged in.
    EXPECT_TRUE(Checked(2003));
    EXPECT_FALSE(Checked(2000));
    EXPECT_FALSE(Checked(2002));
}

TEST_F(AdvancedCommandsTest, TrayMenuOpensForClicksAndTheContextKeyOnly)
{
    Begin(1);
    QMenu* menu = ProgramMenus().tray.data();
    ASSERT_NE(menu, nullptr);
    struct {
        QSystemTrayIcon::ActivationReason reason;
        bool opens;
    } const cases[] = {{QSystemTrayIcon::Trigger, true}, {QSystemTrayIcon::Context, true},
        {QSystemTrayIcon::DoubleClick, false}, {QSystemTrayIcon::MiddleClick, false},
        {QSystemTrayIcon::Unknown, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        EXPECT_EQ(ShowTrayMenu(c.reason), c.opens);
        EXPECT_EQ(menu->isVisible(), c.opens);
        // Hidden again after each case, or a menu left open by one reason would count as opened by
        // the next.
        menu->hide();
    }
}

// The started processes, as the starter hook sees them.
struct TStarted {
    QString program;
    QStringList arguments;
    QString folder;
};
std::vector<TStarted> g_started;

class OutsideProgramsTest : public AdvancedCommandsTest {
protected:
    void SetUp() override
    {
        AdvancedCommandsTest::SetUp();
        g_started.clear();
        // Records the request and reports success without starting anything, so the tests can
        // inspect the exact program, arguments and folder.
        m_previous =
            InstallProcessStarter([](const QString& program, const QStringList& arguments, const QString& folder) {
                g_started.push_back({program, arguments, folder});
                return true;
            });
    }
    void TearDown() override
    {
        InstallProcessStarter(m_previous);
        AdvancedCommandsTest::TearDown();
    }
    TProcessStarter m_previous = nullptr;
};

TEST_F(OutsideProgramsTest, ANewInstanceIsThisProgramWithThePathAsItsOnlyArgument)
{
    Begin(1);
    // The spaces and the semicolon have to arrive inside one argument. A command line built as a
    // single string would be split, or run as commands by a shell.
    EXPECT_TRUE(StartNewInstance("a b; rm -rf x.cp"));
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(g_started[0].arguments, QStringList{"a b; rm -rf x.cp"});
    EXPECT_EQ(g_started[0].folder.toStdString(), std::filesystem::current_path().string());
}

TEST_F(OutsideProgramsTest, AHoveredPositionOpensInANewInstance)
{
    Begin(1);
    ExecuteCommand(252);
    // Nothing is hovered: nothing starts.
    EXPECT_TRUE(g_started.empty());

    TBoardSquares hovered{};
    // Copies the 64 one-byte squares of the displayed board, so the hovered position is a legal
    // one to write to a problem file.
    std::memcpy(hovered.data(), DisplayedBoard->squares, 64);
    WindowState().panel.hoverSquares = hovered;
    WindowState().panel.hoverIndex = 0;
    WindowState().panel.hoverPly = 0;
    ExecuteCommand(252);
    WindowState().panel.hoverIndex = -1;
    WindowState().panel.hoverPly = -1;
    ASSERT_EQ(g_started.size(), 1u);
    ASSERT_EQ(g_started[0].arguments.size(), 1);
    const std::string path = g_started[0].arguments[0].toStdString();
    // The path is relative to the current folder, which is also the folder handed to the new
    // process, so both sides find the same file.
    EXPECT_EQ(path, "./tmp/1_1.cp");
    const std::string text = ScratchDir::Read(scratch->File("tmp/1_1.cp"));
    // Checks the problem's first line after a Windows line end, then the remark that tells which
    // moves led to the position.
    EXPECT_NE(text.find("\r\n1 "), std::string::npos) << text;
    EXPECT_NE(text.find("After "), std::string::npos) << text;
}

// Links open only as web pages.
TEST_F(OutsideProgramsTest, HelpAndReadmeOpenInTheDefaultApplications)
{
    Begin(1);
    UrlRecorder recorder;
    // Qt sends `file` addresses to this object's `Open` slot instead of to the desktop. The
    // handler is removed before the recorder leaves scope, so Qt does not keep a pointer to a
    // destroyed object.
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    ExecuteCommand(198);
    ExecuteCommand(187);
    QDesktopServices::unsetUrlHandler("file");
    const QString folder = QString::fromStdString(std::filesystem::current_path().string());
    ASSERT_EQ(recorder.opened.size(), 2u);
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(folder + "/help.png"));
    EXPECT_EQ(recorder.opened[1], QUrl::fromLocalFile(folder + "/readme.txt"));
    // Opening a document goes through the desktop service alone, so the process starter must stay
    // unused.
    EXPECT_TRUE(g_started.empty());
}

// Without a program that opens files (the offscreen desktop has none), Help > Open readme.txt and
// Help > Open manual say so, naming the file, in the user's language.
TEST_F(OutsideProgramsTest, HelpAndReadmeWithoutAFileOpenerSaySoWithThePath)
{
    Begin(1);
    const std::string folder = std::filesystem::current_path().string();
    const struct {
        int32_t language;
        uint16_t item;
        std::string text;
    } cases[] = {
        {1, 187, "The file could not be opened: no program to show it was found.\n" + folder + "/readme.txt"},
        {1, 198, "The file could not be opened: no program to show it was found.\n" + folder + "/help.png"},
        {0, 187, "Nie udało się otworzyć pliku: nie znaleziono programu, który go pokaże.\n" + folder + "/readme.txt"},
        {2, 198, "Не вдалося відкрити файл: не знайдено програми, яка його покаже.\n" + folder + "/help.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set just before the click, so the message has to be chosen when it is shown and not when
        // the menu was built.
        LanguageId = c.language;
        // Boxes pile up over the cases, so each round compares with the count taken just before
        // its click.
        const size_t boxes = Boxes().size();
        Item(c.item)->trigger();
        ASSERT_EQ(Boxes().size(), boxes + 1);
        EXPECT_EQ(Boxes().back().text, c.text);
        EXPECT_EQ(Boxes().back().icon, platform::PromptIcon::Warning);
    }
    EXPECT_TRUE(g_started.empty());
}

}  // namespace
