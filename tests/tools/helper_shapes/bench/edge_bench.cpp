// A planted fault: a benchmark's own copy of the edge test of board/types.h.

namespace {

bool OnEdge(int file) { return file == 0 || file == 7; }

}  // namespace
