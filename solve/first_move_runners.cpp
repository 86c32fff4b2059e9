#include "solve/first_move_runners.h"

#include "solve/white_move_analysis.h"

std::atomic<uint32_t> g_nConsoleProblemNumber{0};
std::atomic<uint32_t> g_nConsoleSeconds{0};

namespace {

// stand-in: #30 no root worker is started yet; the first moves are analysed in this thread.
template <bool Logged>
int8_t AnalyseInThisThread(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    if constexpr (Logged)
        return AnalyseWhiteMovesLogged(root, plies, solutions, false, allowRenegotiation, true, false, true);
    else
        return AnalyseWhiteMoves(root, plies, solutions, false, allowRenegotiation, true, false, true);
}

}  // namespace

int8_t RunFirstMoveThreads(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    return AnalyseInThisThread<false>(root, plies, solutions, allowRenegotiation);
}

int8_t RunFirstMoveThreadsLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    return AnalyseInThisThread<true>(root, plies, solutions, allowRenegotiation);
}

int8_t RunFirstMoveThreadsNoWindow(TChessboard& root, uint16_t plies, TSolveResult* solutions, bool allowRenegotiation)
{
    return AnalyseInThisThread<false>(root, plies, solutions, allowRenegotiation);
}

int8_t RunFirstMoveThreadsNoWindowLogged(TChessboard& root, uint16_t plies, TSolveResult* solutions,
    bool allowRenegotiation)
{
    return AnalyseInThisThread<true>(root, plies, solutions, allowRenegotiation);
}
