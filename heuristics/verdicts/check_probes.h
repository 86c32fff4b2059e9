#pragma once
// Check probes that answer through the temporary register.

#include "board/chessboard.h"

// White to move: some white check is met by a mate in one after every legal black reply (or
// mates at once). The node is unchanged; children use the thread's node slots.
bool ProbeTemporaryRegisterAndStore(TChessboard& node);
