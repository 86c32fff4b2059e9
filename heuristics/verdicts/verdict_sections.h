#pragma once
// The sections of the move verdict, one function each, in the order the verdict runs them. A
// section answers kSectionPasses, kSectionAccepts or a verdict result that objects (1 or 2); it
// may raise the call's doubtful flag and mark the reply. The verdict tests each section's bit and
// gate before it calls the section.

#include <cstdint>

#include "heuristics/verdicts/verdict_frame.h"

// White in check with no escape: objects with 1. Runs whatever the heuristic set holds.
int8_t VerdictCheckTest(TVerdictCall& call);
// SH_3MOVESTOMATE: the mate distance of the line against the moves left.
int8_t VerdictThreeMovesToMate(TVerdictCall& call);
// SH_SAVEQUEEN/ROOK: Black taking White's queen or rook, and the deadline for a new queen after it.
int8_t VerdictSaveQueenRook(TVerdictCall& call);
// SH_DONTLETFIGUREUNBLOCK: blocked black figures that a reply sets free.
int8_t VerdictDontLetFigureUnblock(TVerdictCall& call);
// SH_DONTLETPROMOTEDQUEENMOVE: moves of a queen Black has promoted.
int8_t VerdictDontLetPromotedQueenMove(TVerdictCall& call);
// SH_DONTLETPROMOTEDFIGUREMOVE: moves of a figure Black has promoted.
int8_t VerdictDontLetPromotedFigureMove(TVerdictCall& call);
// SH_KEYLINE: a black rook or queen running along the key file.
int8_t VerdictKeyLine(TVerdictCall& call);
// SH_KEYDIAGONAL: a black bishop or queen running along the key diagonal.
int8_t VerdictKeyDiagonal(TVerdictCall& call);
// SH_DONTLETBLACKQUEENCHECKTWICE: a black queen checking again.
int8_t VerdictDontLetBlackQueenCheckTwice(TVerdictCall& call);
// SH_DONTLOSEANYFIGURES: white figures lost to the reply.
int8_t VerdictDontLoseAnyFigures(TVerdictCall& call);
// SH_AREKINGSNEAR: the kings moving apart.
int8_t VerdictAreKingsNear(TVerdictCall& call);
// SH_KEEPKINGNEARCORNER: the black king leaving its corner.
int8_t VerdictKeepKingNearCorner(TVerdictCall& call);
// SH_DONTLETKINGOUTOFBAND: the black king leaving its band.
int8_t VerdictDontLetKingOutOfBand(TVerdictCall& call);
// SH_DONTLETKINGOUTOFBAND_TWO: the black king leaving the second band; its gate comes with it.
int8_t VerdictDontLetKingOutOfBandTwo(TVerdictCall& call);
// SH_ASSERTBLACKKINGSURROUNDED: the black king breaking out of its surroundings; its gate comes with it.
int8_t VerdictAssertBlackKingSurrounded(TVerdictCall& call);
// SH_CAPTUREKNIGHT: a black knight White must take.
int8_t VerdictCaptureKnight(TVerdictCall& call);
// SH_KEYWHITEFIGURE: the key white figure.
int8_t VerdictKeyWhiteFigure(TVerdictCall& call);
// SH_REDUCTIONTOGLOBREGPOS and SH_ZUGZWANGTRIANGLES: the reduction to register positions and the zugzwang triangles.
int8_t VerdictRegisterReduction(TVerdictCall& call);
// SH_DONTLEAVEMAINDIAGONAL: a black piece leaving the main diagonal.
int8_t VerdictDontLeaveMainDiagonal(TVerdictCall& call);
// SH_SEASNAKE: the sea-snake manoeuvre.
int8_t VerdictSeaSnake(TVerdictCall& call);
// SH_SWEEPINGWHITEROOK: the sweeping white rook.
int8_t VerdictSweepingWhiteRook(TVerdictCall& call);

// The closing material tests, run when at least one half-move is left: object with 1 or 2 and
// write their reason code (-2 to -13) to `reason`, or pass.
int8_t VerdictClosingMaterialTests(TVerdictCall& call, int32_t& reason);
