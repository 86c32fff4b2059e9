#pragma once
// The heuristic set-up of positions with little material. With `finalMode` 1 it is the whole
// set-up of a root with at most seven men and its word is the set-up word; with 0 it runs first
// for a larger root with little material on one side, and the main set-up goes on after it.
// Either way it ends by applying the problem's heuristic settings.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/setup/heuristic_trials.h"

// The counts the set-up's steps share, taken once from the root. When the white queen is judged
// lost, White's queens, heavy pieces and officers count one lower.
struct TSetupCounts {
    int whiteQueens, whiteRooks, whiteBishops, whiteKnights, whitePawns;
    int blackQueens, blackRooks, blackBishops, blackKnights, blackPawns;
    int whiteOfficers, whiteHeavy, blackOfficers;
    int whiteMaterial, blackMaterial;                  // 9 per queen, 5 per rook, 3 per minor piece, 1 per pawn
    uint8_t pieces, pawns, whitePieces, whitePawnMen;  // pieces with the kings, as counted
    int men;
    int flights;    // of the black king lifted off its square
    int edgeClass;  // of the black king, 0 on the edge
    int kingDistance;
    bool queenLost;
    uint8_t queenLostOut;  // the lost-queen test's second answer
};
TSetupCounts CountSetupMaterial(TChessboard& node);

// Decides the heuristics of a position with little material; answers its word (SF_ bits of the
// low half, 0x800 when `entryGlobalRegister` is set). Throws what ApplyHeuristicSettings throws,
// with the bits set so far left in the node.
uint16_t PrepareHeuristicsReduced(TChessboard& node, uint8_t finalMode, uint8_t entryGlobalRegister,
    HeuristicTrialCache* cache);
