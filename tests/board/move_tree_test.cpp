/*
 * Builds small move trees by hand and compares the log text they append, then checks that a root
 * can be emptied and filled again. Each level below the first adds one tab, and a register marker
 * is written under its move, ahead of the replies.
 */
#include "board/move_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path TempFile(const char* name)
{
    auto p = std::filesystem::temp_directory_path() / name;
    // Writing appends, so a file left by an earlier run would spoil the exact comparison.
    std::filesystem::remove(p);
    return p;
}

}  // namespace

TEST(TMoveTreeNode, EmptyTreeDoesNotCreateTheFile)
{
    const auto path = TempFile("brennack_tree_empty.log");
    TMoveTreeNode root;
    root.AppendToFile(path.string());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TMoveTreeNode, WritesIndentedMovesAndRegisterMarkers)
{
    const auto path = TempFile("brennack_tree.log");
    TMoveTreeNode root;
    TMoveTreeNode* key = root.AddChild(MakeMove(12, 28));
    key->AddRegisterMarker();
    TMoveTreeNode* reply = key->AddChild(MakeMove(52, 44));
    // The promotion kind set here does not show in the log, which has plain "d1-d8".
    reply->AddChild(MakeMove(3, 59, KIND_QUEEN));
    root.AppendToFile(path.string());
    EXPECT_EQ(ReadAll(path), std::string(58, '-') + "\ne2-e4\n\tFrom temporary register\n\te7-e6\n\t\td1-d8\n");

    root.AppendToFile(path.string());
    // One block is 58 dashes and a newline (59), then lines of 6, 25, 7 and 8 characters with
    // their tabs and newlines; the second call doubles it.
    EXPECT_EQ(ReadAll(path).size(), 2 * (59u + 6 + 25 + 7 + 8));
    std::filesystem::remove(path);
}

TEST(TMoveTreeNode, DeleteChildrenLeavesARootToReuse)
{
    TMoveTreeNode root;
    root.AddChild(MakeMove(1, 2))->AddChild(MakeMove(3, 4));
    root.DeleteChildren();
    EXPECT_TRUE(root.children.empty());
    root.DeleteChildren();
    root.AddChild(MakeMove(5, 6));
    EXPECT_EQ(root.children.size(), 1u);
}
