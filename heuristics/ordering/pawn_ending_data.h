#pragma once
// The no-move pawn-ending data of the final ordering pass: how long the pawn ending lasts that
// would be left after a White king or pawn move if the white rook and the black pawns were taken
// off. The values come from one custom precalculated file, loaded at most once for the program;
// while it is absent every lookup answers 0.
//
// The program-wide register pointer and its load-failed flag are read without a lock (acquire)
// and written only under the load mutex (release), the pointer after the register is loaded.

#include <cstdint>
#include <memory>

#include "board/chessboard.h"

class TGlobalRegister;

// Builds and loads the no-move register for a material key; null when the data are absent or
// unusable. It may throw: the lookup turns that into a failed load.
using NoMoveRegisterLoader = std::unique_ptr<TGlobalRegister> (*)(uint64_t key);

// Black to move on `node` (reached by the White move rated): lifts the white rook and every
// black pawn, plays Black's replies and answers the largest stored mate length over them, at
// least 1 (also when Black has no reply), or 0 when some reply gives no usable value. The node is
// restored from a copy on every path.
uint16_t GetNoMovePrecalcMateLength(TChessboard& node);

// The loader of the data file under CustomPrecalc/ in the current directory.
std::unique_ptr<TGlobalRegister> LoadNoMoveRegisterFile(uint64_t key);

// For tests, with no search running: the loader (null: the file's), and a fresh start that
// forgets the register and the failed load.
void SetNoMoveRegisterLoader(NoMoveRegisterLoader loader);
void ResetNoMoveRegister();
bool HasNoMoveRegisterLoadFailed();
