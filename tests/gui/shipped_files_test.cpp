// The files the menus open ship inside the program: the sample compositions, each a sound mate
// whose key the engine finds, the readme and the quick-start picture, all put into the working
// folder when they are missing there.

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/collection_files.h"
#include "gui/commands.h"
#include "gui/outside_programs.h"
#include "gui/window_state.h"
#include "problems/problem_file.h"
#include "program_fixture.h"
#include "solve/key_search.h"

namespace {

class ShippedFilesTest : public ProgramFixture {};

std::string ResourceText(const char* name)
{
    QFile file(QString(":/shipped/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

std::vector<std::string> SortedTexts(const std::vector<TMove>& moves)
{
    std::vector<std::string> texts;
    for (const TMove& move : moves)
        texts.push_back(LongAlgebraicText(move));
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace

TEST_F(ShippedFilesTest, SampleCompositionsOpenInAFolderWithoutThem)
{
    Start();
    const std::string path = scratch->File("sample_problems.cp");
    ASSERT_FALSE(std::filesystem::exists(path));
    ExecuteCommand(121);
    for (const ScriptedPrompt::Box& box : prompt->Boxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_EQ(OpenCollection().m_wsPath, path);
    EXPECT_GE(OpenCollection().m_mapProblems.size(), 8u);
    EXPECT_EQ(ScratchDir::Read(path), ResourceText("sample_problems.cp"));
    // The copy is the user's own: saving into it works.
    EXPECT_TRUE(SaveProblemFile());
    EXPECT_TRUE(prompt->Boxes().empty());
}

// Every sample is a sound direct mate in n: its answer is its one key, found by the window's solve
// and by the exact search, which misses no first move that mates within n, and no first move
// mates in n - 1.
TEST_F(ShippedFilesTest, EverySampleIsSoundWithTheAnswerAsItsOneKey)
{
    const std::string path = scratch->Write("samples.cp", ResourceText("sample_problems.cp"));
    TProblemMap problems;
    ReadProblemFile(path, problems, false);
    ASSERT_GE(problems.size(), 8u);
    TKeySearchLimits exact;
    exact.exact = true;
    for (const auto& [number, problem] : problems) {
        SCOPED_TRACE(number);
        ASSERT_EQ(problem->m_byType, PT_DIRECTMATE);
        ASSERT_NE(problem->m_wFlags & PF_ANSWERGIVEN, 0);
        const std::vector<std::string> answer = SortedTexts(problem->m_vecAnswer.moves);
        EXPECT_EQ(answer.size(), 1u);
        const int moves = (problem->m_shPlies + 1) / 2;
        auto keys = [&](int mateMoves, const TKeySearchLimits& limits) {
            return SortedTexts(
                FindKeys(KeySearchPositionFromSquares(problem->m_pStartBoard->squares, mateMoves), limits).keys);
        };
        EXPECT_EQ(keys(moves, TKeySearchLimits{}), answer);
        EXPECT_EQ(keys(moves, exact), answer);
        // A mate in one has no shorter mate to rule out.
        if (moves > 1) {
            EXPECT_EQ(keys(moves - 1, exact), std::vector<std::string>{}) << "mates in " << moves - 1;
        }
    }
}

TEST_F(ShippedFilesTest, ReadmeAndQuickStartAreCopiedOnlyWhenMissing)
{
    const std::string readme = ShippedFilePath("readme.txt");
    EXPECT_EQ(readme, scratch->File("readme.txt"));
    EXPECT_EQ(ScratchDir::Read(readme), ResourceText("readme.txt"));
    EXPECT_NE(ScratchDir::Read(readme).find("Shift+F5"), std::string::npos);
    // Selfmates are kept but not solved.
    EXPECT_NE(ScratchDir::Read(readme).find(
                  "selfmates (s#n):\nthey are read, shown, edited and saved, but not solved."),
        std::string::npos);

    const std::string help = ShippedFilePath("help.png");
    EXPECT_FALSE(QImage(QString::fromStdString(help)).isNull());

    // A file of the user's own stays as it is.
    const std::string own = scratch->Write("sample_problems.cp", "UTF-8\n1 #1\n{\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n");
    EXPECT_EQ(SampleProblemFilePath(), own);
    EXPECT_EQ(ScratchDir::Read(own), "UTF-8\n1 #1\n{\n\tFEN: 6k1/5ppp/8/8/8/8/8/R5K1\n}\n");
}
