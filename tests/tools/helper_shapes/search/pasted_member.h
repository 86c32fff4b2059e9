#pragma once
// A planted fault: the edge test of board/types.h written again as a member.

struct TLineProbe {
    bool IsBorder(int line) const { return line == 0 || line == 7; }
};
