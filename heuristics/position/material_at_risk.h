#pragma once
// White material at risk after a White move: how much Black wins at once, on the scale of the
// piece values (9 queen, 5 rook, 4 a defended queen a rook attacks, 3 minor piece, 2 a rook
// against a minor piece, 1 pawn, 0 nothing). Exchanges are settled by a static count over two
// attacker lists. Every test leaves the node as it found it.

#include <cstdint>

#include "board/chessboard.h"

// On a node after a White move. With `evenExchange` an even exchange of the moved piece counts
// as a loss of its value less one. Where the fallback (FindEnPriseLoneWhiteHeavyPiece) gives the
// answer, the thread's en-prise square names the piece; otherwise it is 255.
uint8_t GetWhiteMaterialAtRisk(TChessboard& node, uint8_t evenExchange);
// White's only queen (9), else with no queen White's only rook (5), when Black wins it at once and
// it has not just moved; the thread's en-prise square is set to it. 0 otherwise.
uint8_t FindEnPriseLoneWhiteHeavyPiece(TChessboard& node);
// The white piece on the edge square `square`, next to the black king and attacked by no other
// black piece: after the black king takes it, the most valuable black figure left hanging beside
// the king's old square (MaxHangingFigureNearKingOrigin). 0 otherwise.
uint8_t HangingValueAfterBlackKingStep(TChessboard& node, Square square);
// After a black king move from an inner square to the edge: the most valuable black figure
// (not a pawn) beside the old square, out of the king's reach now, that White attacks and no
// other black piece defends; 0 when none.
uint8_t MaxHangingFigureNearKingOrigin(const TChessboard& node);

// A black pawn diagonally above `square` (below the seventh rank) takes on it without leaving a pin.
bool CanBlackPawnTakeOn(const TChessboard& node, Square square);
// A black piece of the kind takes on (file, rank) along its lines without leaving a pin.
enum class BlackLineKind : uint8_t { Queen, Bishop, Rook };
template <BlackLineKind Kind>
bool CanBlackLinePieceTakeOn(const TChessboard& node, int file, int rank);
inline bool CanBlackQueenTakeOn(const TChessboard& node, int file, int rank)
{
    return CanBlackLinePieceTakeOn<BlackLineKind::Queen>(node, file, rank);
}
inline bool CanBlackBishopTakeOn(const TChessboard& node, int file, int rank)
{
    return CanBlackLinePieceTakeOn<BlackLineKind::Bishop>(node, file, rank);
}
inline bool CanBlackRookTakeOn(const TChessboard& node, int file, int rank)
{
    return CanBlackLinePieceTakeOn<BlackLineKind::Rook>(node, file, rank);
}

// The two attacker lists of an exchange on one square, as the reach lists write them (+64 a
// pinned piece, +128 a line piece behind another attacker; neither is active).
struct ExchangeAttackers {
    const TChessboard* board = nullptr;
    uint8_t white[16] = {};
    uint8_t whiteCount = 0;
    uint8_t black[16] = {};
    uint8_t blackCount = 0;
};
// Takes Black's cheapest active attacker off the list and answers its value; 0 when none, or
// when it is the king and White still has an attacker.
uint8_t TakeCheapestBlackAttacker(ExchangeAttackers& ex);
// White's gain from recapturing the black piece of value `value` now on the square, the
// exchange played on with the cheapest attackers; every call removes entries.
uint8_t WhiteRecaptureGain(ExchangeAttackers& ex, uint8_t value);
