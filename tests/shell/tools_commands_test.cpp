// The Advanced menu's position tools without a window: they take the hovered progress line and
// reach the clipboard and the boxes through the shell view.

#include "shell/tools_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "board/chessboard_id.h"
#include "board/types.h"
#include "problems/program_options.h"
#include "shell/program_globals.h"
#include "shell/shell_view.h"
#include "support/recording_prompt.h"

namespace {

// A view with a hovered progress line (or none), a clipboard and a box prompt.
class ToolsView final : public THeadlessShellView {
public:
    // InstallShellView hands back the view it replaces. The destructor installs that one again, so
    // the shell does not keep a pointer to a destroyed test object. Copying is deleted because a
    // second object would put the previous view back a second time.
    ToolsView() : m_previous(InstallShellView(this)) {}
    ~ToolsView() override { InstallShellView(m_previous); }
    ToolsView(const ToolsView&) = delete;
    ToolsView& operator=(const ToolsView&) = delete;

    bool HoveredLineSquares(std::array<uint8_t, 64>& squares) override
    {
        if (!hovered)
            return false;
        squares = hoveredSquares;
        return true;
    }
    void CopyTextToClipboard(const std::string& text) override { clipboard = text; }
    platform::IPrompt* WindowPrompt() override { return &prompt; }

    bool hovered = false;
    std::array<uint8_t, 64> hoveredSquares{};
    std::string clipboard;
    RecordingPrompt prompt;

private:
    IShellView* m_previous;
};

class ToolsCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_nLanguage = LanguageId;
        // The boxes take their texts from the language setting, and the captions and messages
        // expected below are the English ones of language 1. The setting is global, so TearDown
        // puts the old value back for later tests.
        LanguageId = 1;
    }
    void TearDown() override { LanguageId = m_nLanguage; }

    ToolsView view;

private:
    int32_t m_nLanguage = 0;
};

TEST_F(ToolsCommandsTest, PositionIdOfTheHoveredLineGoesToTheClipboardAndABox)
{
    // With no board displayed, the hovered line is what the id has to come from.
    ASSERT_EQ(DisplayedBoard, nullptr);
    view.hovered = true;
    view.hoveredSquares[4] = WHITE_KING;
    view.hoveredSquares[60] = BLACK_KING;
    TChessboardId id;
    // The expected text is built from the same 64 squares with the same encoder. The test
    // therefore fixes the layout of the text and the places it reaches, not the encoding itself.
    id.Encode(view.hoveredSquares.data());
    const std::string name = ToAlphanum6(id);
    const std::string expected =
        " Id: " + name + "\n Id (as a unique file name): " + name + "." + LetterCaseToAlphanum5(name);

    EXPECT_EQ(ShowPositionId(), expected);
    EXPECT_EQ(view.clipboard, expected);
    ASSERT_EQ(view.prompt.shown.size(), 1u);
    EXPECT_EQ(view.prompt.shown[0], "Information|" + expected);
}

TEST_F(ToolsCommandsTest, NothingShownNothingHoveredGivesNoId)
{
    EXPECT_EQ(ShowPositionId(), "");
    EXPECT_EQ(view.clipboard, "");
    EXPECT_TRUE(view.prompt.shown.empty());
}

TEST_F(ToolsCommandsTest, LongestMatesNeedAProblemAtItsStart)
{
    // Nothing here sets up a problem, so the command must stop at its check and answer with one
    // box.
    FindLongestMateOfType(false);
    ASSERT_EQ(view.prompt.shown.size(), 1u);
    EXPECT_EQ(view.prompt.shown[0],
        "Information|This functionality is available only at the starting position of a problem.");
}

}  // namespace
