#pragma once
// The single-thread analysis of White's first moves.

#include <cstdint>

struct TChessboard;
struct TMoveVector;

// Whether White to move in `node` mates within `plies` half-moves; the first moves that do go
// to `solutions`. 1 mate, 0 none, -1 after the pre-analysis only, -n a request for n threads.
int8_t AnalyseWhiteMoves(TChessboard& node, uint16_t plies, TMoveVector* solutions, bool noUnheuristicPassWithoutBand,
    bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly, bool reportEnd);
// The same with the moves log of the thread.
int8_t AnalyseWhiteMovesLogged(TChessboard& node, uint16_t plies, TMoveVector* solutions,
    bool noUnheuristicPassWithoutBand, bool allowEarlyVerdicts, bool clearRegister, bool preAnalysisOnly,
    bool reportEnd);
