#pragma once
// Probes that the bounded mate probes share: the king-route test that screens a checking Black
// pawn, the escape tests after a White move, and the compact forcing-mate search.

#include <cstdint>

#include "board/chessboard.h"
#include "board/moves.h"
#include "search/probes/sea_snake.h"

// The king-route tests, one body with the rung of the king-placement probe it ends with
// (search/probes/white_king_probes.h):
//   rung 0  the region evaluation (EvaluateRegionSquare)  ProbeWithWhiteKingOnRung0
//   rung 1  ProbeWhiteKingRoute                             ProbeWithWhiteKingOnRung1
//   rung 2  ProbeWhiteKingRouteRung2                        ProbeWithWhiteKingOn
//   rung 3  ProbeWhiteKingRouteRung3                        ProbeWithWhiteKingOnLevel1
//   rung 4  ProbeWhiteKingRouteRung4                        ProbeWithWhiteKingOnLevel0
// True when the White king can be put on (file, rank) and White then forces mate. With White to
// move the test answers for the position after a White pass. A square guarded by Black answers
// false; with `reached` given and only free, undefended Black pawns guarding it, `reached` gets
// the answer for the square once the king has taken those pawns (the result stays false).
// `reached` is cleared first. The node is the same afterwards; the node slots below it are used.
template <int Rung>
bool ProbeWhiteKingRouteAs(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t* reached);

inline bool ProbeWhiteKingRoute(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t* reached)
{
    return ProbeWhiteKingRouteAs<1>(node, file, rank, record, kingSquares, reached);
}
inline bool ProbeWhiteKingRouteRung2(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t* reached)
{
    return ProbeWhiteKingRouteAs<2>(node, file, rank, record, kingSquares, reached);
}
inline bool ProbeWhiteKingRouteRung3(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t* reached)
{
    return ProbeWhiteKingRouteAs<3>(node, file, rank, record, kingSquares, reached);
}
inline bool ProbeWhiteKingRouteRung4(TChessboard& node, int file, int rank, const TSeaSnakeRecord& record,
    TSquareList* kingSquares, uint8_t* reached)
{
    return ProbeWhiteKingRouteAs<4>(node, file, rank, record, kingSquares, reached);
}

// Black to move after a White move; `blackMove` is the Black move before that White move. True
// when some Black reply other than the one that takes `blackMove` back refutes at once, or is
// mated neither in one nor by ProbeTemporaryRegisterDeep on the reply cut to 5 half-moves. The
// Short form probes with ProbeTemporaryRegister cut to 3 half-moves. A node with fewer than two
// half-moves left cannot be answered and counts as an escape. The node is unchanged.
bool CanBlackEscapeExceptTakingBack(TChessboard& node, const TMove& blackMove);
bool CanBlackEscapeExceptTakingBackShort(TChessboard& node, const TMove& blackMove);

// White to move: FindMateInTwoNoLookup (the callers cut the node to 7 half-moves) with the own
// table asked first: a stored mate within 7 half-moves answers true, a stored "no mate" of 7 or
// more false. Stores its answer as that search does; records no move.
bool FindShortForcingMate(TChessboard& node);
