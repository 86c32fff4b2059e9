/*
 * Grows a tree of tried moves and prints it as indented text. A parent owns its children: deleting
 * a child runs its destructor, which deletes the next level, so a pointer from AddChild dies with
 * its parent or on DeleteChildren.
 */
#include "board/move_tree.h"

namespace {

constexpr uint8_t kRegisterMarkerSquare = 9;

// A move that stays on square 0 marks the root, which is what a default-constructed node holds.
bool IsRoot(const TMove& m) { return m.from == 0 && m.to == 0; }
bool IsRegisterMarker(const TMove& m) { return m.from == kRegisterMarkerSquare && m.to == kRegisterMarkerSquare; }

}  // namespace

void TMoveTreeNode::AddRegisterMarker() { AddChild(MakeMove(kRegisterMarkerSquare, kRegisterMarkerSquare)); }

TMoveTreeNode* TMoveTreeNode::AddChild(const TMove& m)
{
    children.push_back(new TMoveTreeNode(m));
    return children.back();
}

void TMoveTreeNode::DeleteChildren()
{
    for (TMoveTreeNode* child : children)
        delete child;
    children.clear();
}

void TMoveTreeNode::AppendToFile(const std::string& fileName) const
{
    if (children.empty())
        return;
    std::FILE* file = std::fopen(fileName.c_str(), "a");
    if (!file)
        return;
    std::fputs("----------------------------------------------------------\n", file);
    Write(file, 0);
    std::fclose(file);
}

void TMoveTreeNode::Write(std::FILE* file, uint16_t depth) const
{
    // The root prints no line and passes its depth on unchanged, so first moves get no tab and
    // their replies get one.
    if (IsRoot(move)) {
        for (const TMoveTreeNode* child : children)
            if (child)
                child->Write(file, depth);
        return;
    }
    for (uint16_t i = 0; i < depth; ++i)
        std::fputc('\t', file);
    if (IsRegisterMarker(move)) {
        std::fputs("From temporary register\n", file);
        return;
    }
    std::fprintf(file, "%c%d-%c%d\n", 'a' + FileOf(move.from), RankOf(move.from) + 1, 'a' + FileOf(move.to),
        RankOf(move.to) + 1);
    for (const TMoveTreeNode* child : children)
        if (child)
            child->Write(file, static_cast<uint16_t>(depth + 1));
}
