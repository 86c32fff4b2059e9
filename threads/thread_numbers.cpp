#include "threads/thread_numbers.h"

#include <algorithm>
#include <cstdint>

#include "problems/chess_problem.h"
#include "threads/root_chessboard.h"
#include "threads/thread_analysis_data.h"

namespace {

// The root board's earlier thread count, when a run forced the thread count (the problem's
// threads above 1) and the problem has a root board; 0 otherwise. The solve driver changes both
// only between runs, so they are read without a lock.
uint32_t ForcedEarlierThreadCount(const TChessboard& node)
{
    if (!node.problem || node.problem->m_byBoardThreads <= 1)
        return 0;
    const TRootChessboard* root = node.problem->GetRootBoard();
    return root ? root->m_uiPreviousThreadCount : 0;
}

int ThreadsPerLevel(const TChessboard& node) { return std::max<int>(1, node.analysisData->m_ucThreadsPerLevel); }

int NodeLevel(const TChessboard& node) { return (static_cast<int>(node.taskHalfMoves) - node.halfMovesLeft) / 2; }

}  // namespace

int ChildThreadBlockSize(const TChessboard& node)
{
    const int t = ThreadsPerLevel(node);
    const uint32_t earlier = ForcedEarlierThreadCount(node);
    return earlier > 1 && earlier < static_cast<uint32_t>(t) ? static_cast<int>(earlier) : t;
}

namespace {

constexpr int64_t kNumberCap = INT32_MAX;

// The start of the children's level and of the node's own level (0 at levels 0 and 1).
struct TLevelStarts {
    int64_t children;
    int64_t own;
};

TLevelStarts LevelStarts(const TChessboard& node)
{
    const int64_t b = ChildThreadBlockSize(node);
    TLevelStarts starts{ThreadsPerLevel(node), 0};
    for (int i = 1; i < NodeLevel(node) && starts.children <= kNumberCap; ++i) {
        starts.own = starts.children;
        starts.children *= b + 1;
    }
    return starts;
}

}  // namespace

int32_t ChildLevelStart(const TChessboard& node)
{
    return static_cast<int32_t>(std::min(LevelStarts(node).children, kNumberCap));
}

int32_t FirstChildThreadNumber(const TChessboard& node)
{
    const TLevelStarts starts = LevelStarts(node);
    if (starts.children > kNumberCap)
        return INT32_MAX;
    const int64_t first = starts.children +
        (static_cast<int64_t>(node.analysisData->m_shThreadNumber) - starts.own) * ChildThreadBlockSize(node);
    return static_cast<int32_t>(std::clamp<int64_t>(first, INT32_MIN, kNumberCap));
}

bool IsThreadInLevelSubtree(const TChessboard& node, int16_t thread)
{
    if (!node.problem || NodeLevel(node) >= static_cast<int>(node.problem->m_byLevels))
        return false;
    // 64 bits: First + H may pass 16 bits with many threads on several levels.
    const int64_t first = FirstChildThreadNumber(node);
    const int64_t last = first + ForcedEarlierThreadCount(node);
    return first <= thread && thread <= last;
}
