/*
 * Checks how a ProblemCollection ties its problems to a watched file: splitting the path, opening
 * a folder watch, handing everything over on a move, and naming another problem with the same
 * position. FakeFolderWatches takes the place of real watches and counts the open ones, so the
 * tests notice a watch that is closed too late or too early. It has to exist before SetFileName is
 * called, or no watch is opened.
 */
#include "problems/problem_collection.h"

#include <gtest/gtest.h>

#include <memory>

#include "fake_folder_watch.h"
#include "support/scratch_dir.h"
#include "support/test_position.h"

namespace {

std::unique_ptr<TChessProblem> ProblemWith(std::initializer_list<std::string_view> pieces, int moves,
    const char* description)
{
    auto problem = std::make_unique<TChessProblem>();
    PlacePieces(*problem->m_pStartBoard, pieces);
    // A mate in n takes n white moves and n - 1 black ones: 2 moves give 3 half-moves, 4 give 7.
    problem->m_shPlies = static_cast<uint16_t>(2 * moves - 1);
    problem->m_wsDescription = description;
    return problem;
}

}  // namespace

TEST(ProblemCollection, WatchFileSplitsThePathAndWatchesTheFolder)
{
    FakeFolderWatches watches;
    ScratchDir dir;
    const std::string file = dir.Write("a.cp", "1 #2 {}");
    struct Case {
        std::string path;
        std::string folder;
        std::string name;
        bool timed;
    };
    // The last separator of either kind splits the path, so some\dir/x\y.cp gives the folder
    // some\dir/x, and a path without one gets the folder ".". Only the file that was really
    // written has a write time; for a missing file and for a directory it stays 0.
    const Case cases[] = {
        {file, dir.Path(), "a.cp", true},
        {"plain.cp", ".", "plain.cp", false},
        {"some\\dir/x\\y.cp", "some\\dir/x", "y.cp", false},
        {dir.Path(), dir.Path().substr(0, dir.Path().rfind('/')), dir.Path().substr(dir.Path().rfind('/') + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ProblemCollection collection;
        collection.SetFileName(c.path);
        EXPECT_EQ(collection.m_wsFolder, c.folder);
        EXPECT_EQ(collection.m_wsFileName, c.name);
        EXPECT_EQ(collection.m_ftLastWrite != 0, c.timed);
        ASSERT_FALSE(FakeFolderWatches::Folders().empty());
        EXPECT_EQ(FakeFolderWatches::Folders().back(), c.folder);
        EXPECT_EQ(FakeFolderWatches::Open(), 1);
    }
    // Each collection closed its watch when it went out of scope at the end of its turn.
    EXPECT_EQ(FakeFolderWatches::Open(), 0);
}

TEST(ProblemCollection, WithoutAFactoryNothingIsWatched)
{
    ProblemCollection collection;
    collection.SetFileName("x.cp");
    EXPECT_EQ(collection.m_hChange, nullptr);
    EXPECT_EQ(collection.m_wsFolder, ".");
}

TEST(ProblemCollection, MovesTakeEverythingOver)
{
    FakeFolderWatches watches;
    ProblemCollection source;
    source.m_mapProblems[3] = ProblemWith({"Ke1", "ke8"}, 2, "three");
    source.SetFileName("dir/file.cp");

    ProblemCollection moved(std::move(source));
    EXPECT_EQ(moved.m_mapProblems.size(), 1u);
    EXPECT_EQ(moved.m_wsPath, "dir/file.cp");
    EXPECT_EQ(moved.m_wsFileName, "file.cp");
    EXPECT_NE(moved.m_hChange, nullptr);
    // The source must give up its handle as well as its problems; otherwise two collections would
    // close the same watch.
    EXPECT_TRUE(source.m_mapProblems.empty());
    EXPECT_TRUE(source.m_wsPath.empty());
    EXPECT_EQ(source.m_hChange, nullptr);

    ProblemCollection& open = OpenCollection();
    open.m_mapProblems[9] = ProblemWith({"Ke1", "ke8"}, 2, "old");
    open.SetFileName("old.cp");
    EXPECT_EQ(FakeFolderWatches::Open(), 2);
    EXPECT_EQ(&ProblemCollection::MoveToGlobal(moved), &open);
    EXPECT_EQ(open.m_mapProblems.size(), 1u);
    EXPECT_EQ(open.m_mapProblems.count(3), 1u);
    EXPECT_EQ(open.m_wsPath, "dir/file.cp");
    EXPECT_NE(open.m_hChange, nullptr);
    EXPECT_EQ(moved.m_hChange, nullptr);
    // Two watches were open before the move. The one for old.cp is closed and the one for
    // dir/file.cp changes hands, so one is left.
    EXPECT_EQ(FakeFolderWatches::Open(), 1);

    // Into itself: the problems stay, the watch is closed and forgotten.
    ProblemCollection::MoveToGlobal(open);
    EXPECT_EQ(open.m_mapProblems.size(), 1u);
    EXPECT_EQ(open.m_wsPath, "dir/file.cp");
    EXPECT_EQ(open.m_hChange, nullptr);
    EXPECT_EQ(FakeFolderWatches::Open(), 0);
    // The collection outlives this test, so its problem is dropped here and later tests find it
    // empty.
    open.Clear();
}

TEST(ProblemListEntryText, NamesTheFirstOtherProblemWithThePosition)
{
    ProblemCollection collection;
    collection.m_mapProblems[5] = ProblemWith({"Ke1", "ke8", "Qd1"}, 2, "Five");
    collection.m_mapProblems[2] = ProblemWith({"Ke1", "ke8", "Qd1"}, 3, "Two");
    collection.m_mapProblems[7] = ProblemWith({"Ke1", "ke8", "Qd1"}, 4, "Seven");
    collection.m_mapProblems[1] = ProblemWith({"Ke1", "ke8"}, 2, "One");
    // A number may map to a null problem, which the search has to step over. It goes in number
    // order: problem 7 finds 2 although 5 was added first, and problem 2 passes the null 4 and
    // finds 5.
    collection.m_mapProblems[4] = nullptr;
    EXPECT_EQ(ProblemListEntryText(collection, 7), "2. #3 Two");
    EXPECT_EQ(ProblemListEntryText(collection, 2), "5. #2 Five");
    EXPECT_EQ(ProblemListEntryText(collection, 1), "");
    EXPECT_EQ(ProblemListEntryText(collection, 99), "");
}
