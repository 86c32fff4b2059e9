#pragma once
// The White-to-move node for a position analysed afresh: the steps of AnalyzeWhiteToMove without
// the register look-ups on entry and without the colour-bound bishop test. It still stores its
// verdicts, and on a mate it leaves the mating move in the thread's m_RecordedMove (also at one
// half-move left, through IsMateInOneRecordingMove).

#include <cstdint>

#include "board/chessboard.h"

// The answers of AnalyzeWhiteToMove. `useRegister` goes to the workers of a multithreading level
// only; the node itself looks nothing up.
int8_t ThreadLevelWhiteAnalysis(TChessboard& node, bool useRegister);
// The same on the defence analysis's terms: Black's replies by BlackReplyLoopLevel2, no scheduler
// level, and the proof-size counter, stamps and cost records of AnalyzeWhiteToMoveLevel2.
int8_t ThreadLevelWhiteAnalysisLevel2(TChessboard& node, bool useRegister);
