#pragma once
// A planted fault: the edge test of board/types.h written again under another name.

namespace {

bool IsOnEdge(int v) { return v == 0 || v == 7; }

}  // namespace
