#pragma once
// The forcing-move generators of the FindForcedMate types 3 to 9: White's pawn moves from the
// sixth and seventh ranks that promote or prepare a safe promotion, kept when every black reply
// can be met by a White move after which the type's threat test holds. One body; the members
// differ only in the reply test.

#include <cstdint>

#include "board/chessboard.h"
#include "search/probes/null_move_threats.h"

// Appends to `list` after its first `count` entries the forcing moves of the node (White to move)
// that pass `ReplyTest` and are not among those entries; answers the new count. Nothing with 3 or
// fewer half-moves left. The node is unchanged; its next-ply slots are overwritten.
template <bool (*ReplyTest)(TChessboard&)>
uint8_t GenerateFfmForcingMoves(TChessboard& node, uint8_t count, TMove* list);

inline uint8_t GenerateFfmForcingMoves3(TChessboard& node, uint8_t count, TMove* list)
{
    return GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInOne>(node, count, list);
}
inline uint8_t GenerateFfmForcingMoves4(TChessboard& node, uint8_t count, TMove* list)
{
    return GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInOnePlus>(node, count, list);
}
inline uint8_t GenerateFfmForcingMoves5(TChessboard& node, uint8_t count, TMove* list)
{
    return GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInTwo>(node, count, list);
}
inline uint8_t GenerateFfmForcingMoves6(TChessboard& node, uint8_t count, TMove* list)
{
    return GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInThreeProbed>(node, count, list);
}
inline uint8_t GenerateFfmForcingMoves7(TChessboard& node, uint8_t count, TMove* list)
{
    return GenerateFfmForcingMoves<EveryBlackMoveMetByWhiteMateThreatInTwo>(node, count, list);
}
inline uint8_t GenerateFfmForcingMoves8(TChessboard& node, uint8_t count, TMove* list)
{
    return GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInThree>(node, count, list);
}
inline uint8_t GenerateFfmForcingMoves9(TChessboard& node, uint8_t count, TMove* list)
{
    return GenerateFfmForcingMoves<EveryBlackMoveMetByDeepeningThreat>(node, count, list);
}
