#pragma once
// The short-mate probes of the kept replies, run by the verified reply-list builders after the
// cut-off: each kept reply is made on the node's child slot again and a short iterative mate
// search asks whether White mates after it. The node (Black to move) is left as found; the
// child slot and the slots below it are overwritten.

#include <cstdint>

#include "board/chessboard.h"

struct TKeptReplyProbe {
    uint8_t code = 0;  // 0: no probe decided anything
    int index = -1;    // the list index of the reply the code belongs to
};

// Both stages over list[0..count-1], the kept replies in their sorted order. `reduced` and the
// officer counts are the builder call's. A decision leaves the deciding reply's child in the
// child slot.
TKeptReplyProbe ProbeKeptReplies(TChessboard& node, const TMove* list, int count, bool reduced, int whiteOfficers,
    int blackOfficers);

// The guard of both stages.
bool PassesKeptReplyProbeGuard(const TChessboard& node, bool reduced, int whiteOfficers, int blackOfficers);
// The guard of the deeper stage: enough half-moves, no limited analysis, no heuristic that the
// deeper probe would misjudge.
bool PassesDeepProbeGuard(const TChessboard& node);
// The material trigger of the deeper stage: a recent capture, promotion or advanced black pawn
// makes every kept reply worth a probe. Missing ancestors count as no change.
bool HasRecentMaterialTrigger(TChessboard& node);
// The deeper stage's last depth: 8, or 6 near the end of the line or under SH_FINDFORCEDMATE.
int DeepProbeMaxDepth(const TChessboard& node);
// Without the trigger, the kept reply (made on `child`) is probed only when it changes material
// or structure.
bool IsReplyWorthDeepProbe(TChessboard& node, TChessboard& child, const TMove& reply);
