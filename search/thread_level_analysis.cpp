#include "search/thread_level_analysis.h"

// stand-in: #84 see the header.
int8_t ThreadLevelWhiteAnalysis(TChessboard& /*node*/, bool /*useRegister*/) { return kNodeNoMate; }
// stand-in: #84 see the header.
int8_t ThreadLevelWhiteAnalysisLevel2(TChessboard& /*node*/, bool /*useRegister*/) { return kNodeNoMate; }
