#pragma once
// A planted fault: the sign helper of board/types.h defined again.

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace
