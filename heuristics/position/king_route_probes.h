#pragma once
// Probes that the bounded mate probes share: the king-route test that screens a checking Black
// pawn, the escape tests after a White move, and the compact forcing-mate search.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "search/probes/sea_snake.h"

// True when the White king can be put on (file, rank) and White then forces mate; with
// `reached` given, the route through a square guarded only by Black pawns answers there and the
// result is false. The node is the same afterwards.
bool ProbeWhiteKingRoute(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record, TSquareList* kingSquares,
    uint8_t* reached);

// Black to move after a White move; `blackMove` is the Black move before that White move. True
// when some Black reply other than the one that takes `blackMove` back refutes at once, or is
// mated neither in one nor by ProbeTemporaryRegisterDeep on the reply cut to 5 half-moves. The
// Short form probes with ProbeTemporaryRegister cut to 3 half-moves. A node with fewer than two
// half-moves left cannot be answered and counts as an escape. The node is unchanged.
bool CanBlackEscapeExceptTakingBack(TChessboard& node, const TMove& blackMove);
bool CanBlackEscapeExceptTakingBackShort(TChessboard& node, const TMove& blackMove);

// White to move: White forces mate within the node's half-moves left (the callers cut it to 7)
// by a short forcing line, the temporary register consulted first.
bool FindShortForcingMate(TChessboard& node);
