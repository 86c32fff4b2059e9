#include "solve/white_move_analysis.h"

#include "board/chessboard.h"
#include "problems/move_vector.h"

int8_t AnalyseWhiteMoves(TChessboard& node, uint16_t plies, TMoveVector* solutions, bool noUnheuristicPassWithoutBand,
    bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly, bool reportEnd)
{
    // stand-in: no search yet, so no mate is found.
    (void)node, (void)plies, (void)solutions, (void)noUnheuristicPassWithoutBand, (void)allowEarlyVerdicts;
    (void)clearRegister, (void)preAnalysisOnly, (void)reportEnd;
    return 0;
}

int8_t AnalyseWhiteMovesLogged(TChessboard& node, uint16_t plies, TMoveVector* solutions,
    bool noUnheuristicPassWithoutBand, bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly,
    bool reportEnd)
{
    // stand-in: no search yet, so no mate is found.
    return AnalyseWhiteMoves(
        node, plies, solutions, noUnheuristicPassWithoutBand, allowEarlyVerdicts, clearRegister, preAnalysisOnly, reportEnd);
}
