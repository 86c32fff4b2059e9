#pragma once
// TMoveTreeNode: the tree of moves a mate probe tried, written to a problem's log as its proof.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/types.h"

class TMoveTreeNode {
public:
    TMoveTreeNode() = default;
    explicit TMoveTreeNode(const TMove& m) : move(m) {}
    ~TMoveTreeNode() { DeleteChildren(); }
    TMoveTreeNode(const TMoveTreeNode&) = delete;
    TMoveTreeNode& operator=(const TMoveTreeNode&) = delete;

    // A child whose move is from 9 to 9: the register answered this position.
    void AddRegisterMarker();
    TMoveTreeNode* AddChild(const TMove& m);
    void DeleteChildren();
    // Appends the tree after a separator line; a root without children writes nothing.
    void AppendToFile(const std::string& fileName) const;
    void Write(std::FILE* file, uint16_t depth) const;

    TMove move{};
    std::vector<TMoveTreeNode*> children;
};
