#pragma once
// Material-gain searches: can White force a net material gain within a few half-moves,
// whatever Black replies?
//
// One exhaustive recursion over White's moves and Black's replies. H half-moves are searched
// (odd with White to move); the bound B is the net gain White must reach, the balance S the
// material won so far (0 at the top). A White move that brings S to B wins when Black's best
// immediate counter-gain (a capture or a promotion) still leaves B and the instance accepts the
// child; otherwise the search goes on below it. Piece values: pawn 1, knight and bishop 3,
// rook 5, queen 9. The instances differ in what a White promotion earns (value less a
// deduction), what a White pawn taken on its seventh rank costs, what a pawn taken en passant
// counts, and when a win is accepted. The plain instance is CanWhiteWinMaterial of
// search/probes/forcing_searches.h.
//
// A line that would need more half-moves than the node has left is not searched: false. The
// node is unchanged; the next-ply slots below it are overwritten.

#include <cstdint>

#include "board/chessboard.h"

enum class MaterialGainKind : uint8_t {
    Callback,  // deduction 2, seventh-rank pawn 2; accepted when the thread's callback agrees
    Strict,    // deduction 3, seventh-rank pawn 3; always accepted
    Collect,   // deduction 1, seventh-rank pawn 1; accepted without black officers or at 11
    Plain,     // deduction 1, seventh-rank pawn 1, en passant 0; accepted without black officers
};

// The one body. With `out` (Collect at the top only) every winning White move is written in
// move order and their number answered; otherwise 1 at the first winning move, else 0.
template <MaterialGainKind Kind>
int SearchMaterialGain(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance, TMove* out);

inline bool CanWhiteWinMaterialCopy(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance)
{
    return SearchMaterialGain<MaterialGainKind::Callback>(node, halfMoves, bound, balance, nullptr) != 0;
}
inline bool CanWhiteWinMaterialCopy2(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance)
{
    return SearchMaterialGain<MaterialGainKind::Strict>(node, halfMoves, bound, balance, nullptr) != 0;
}
// With `out` (room for kMaxMoves moves): the number of winning White moves, written in move
// order. Without: 1 at the first winning move, else 0.
inline uint8_t CollectWhiteMovesWinningMaterial(TChessboard& node, uint8_t halfMoves, int16_t bound, int16_t balance,
    TMove* out = nullptr)
{
    return static_cast<uint8_t>(SearchMaterialGain<MaterialGainKind::Collect>(node, halfMoves, bound, balance, out));
}

// Black to move: every legal Black reply lets White, within `halfMoves` more (odd), win back
// what the reply took plus 2 (a White pawn taken on its seventh rank counting 3). With no legal
// reply: true when Black is mated.
bool AreAllBlackRepliesLosing(TChessboard& node, uint8_t halfMoves);

// What Black's reply `move` on `node` costs White: the value of the White piece taken (a White
// pawn taken on a seventh-rank square counts `seventhRankPawn`) plus the promotion's value less 1.
int BlackReplyGain(const TChessboard& node, const TMove& move, int seventhRankPawn);
