#include "ffm/ffm_forcing_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/make_move.h"

namespace {

constexpr uint8_t kQueenPromotion = 12;
constexpr Square kFirstScanned = 40;  // a6
constexpr Square kLastScanned = 55;   // h7

// Two moves are the same candidate when squares and the low five flag bits agree.
bool SameCandidate(const TMove& a, const TMove& b)
{
    return a.from == b.from && a.to == b.to && ((a.flags ^ b.flags) & 0x1F) == 0;
}

// The pawn on `from` is pinned to the white king along a line that the move to `to` leaves.
bool LeavesPinLine(const TChessboard& node, Square from, Square to)
{
    const int f = FileOf(from), r = RankOf(from);
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const int df = f - kf, dr = r - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    // A line through the king along a rank or diagonal ends at a pawn on an edge file.
    if ((f == 0 || f == 7) && kf != f)
        return false;
    const int step = FileOf(to) - f;
    const bool leaves = step == 0 ? df != 0 : step < 0 ? dr != -df : dr != df;
    return leaves && IsLineOpenToWhiteKing(node, f, r);
}

// A sixth-rank move to `to` prepares a promotion on the square in front, which must be empty
// and, with the pawn lifted, not attacked by Black.
bool PromotionSquareSafe(TChessboard& node, Square from, Square to)
{
    const Square front = static_cast<Square>(to + 8);
    if (node.squares[front] != 0)
        return false;
    const PieceCode pawn = node.squares[from];
    node.squares[from] = 0;
    const bool attacked = IsSquareAttackedByBlack(node, FileOf(front), RankOf(front));
    node.squares[from] = pawn;
    return !attacked;
}

}  // namespace

template <bool (*ReplyTest)(TChessboard&)>
uint8_t GenerateFfmForcingMoves(TChessboard& node, uint8_t count, TMove* list)
{
    // The move, a reply, White's answer and the threat need four half-moves.
    if (node.halfMovesLeft <= 3)
        return count;
    // The candidate scan, at most three moves per pawn.
    TMove candidates[3 * 16];
    int found = 0;
    for (Square s = kFirstScanned; s <= kLastScanned; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(s);
        const Square targets[3] = {static_cast<Square>(s + 8), static_cast<Square>(s + 7), static_cast<Square>(s + 9)};
        for (int k = 0; k < 3; ++k) {
            const Square t = targets[k];
            const bool possible = k == 0 ? node.squares[t] == 0
                : k == 1                 ? f > 0 && IsBlackPiece(node.squares[t])
                                         : f < 7 && IsBlackPiece(node.squares[t]);
            if (!possible || LeavesPinLine(node, s, t))
                continue;
            // From the seventh rank it promotes; from the sixth the way must be safe.
            const bool seventh = RankOf(s) == 6;
            if (!seventh && !PromotionSquareSafe(node, s, t))
                continue;
            candidates[found++] = TMove{s, t, seventh ? kQueenPromotion : uint8_t{0}, 0};
        }
    }
    // The filter: new to the entries present on entry, legal, and passing the reply test.
    const uint8_t present = count;
    for (int i = 0; i < found; ++i) {
        TMove move = candidates[i];
        bool duplicate = false;
        for (uint8_t j = 0; j < present && !duplicate; ++j)
            duplicate = SameCandidate(list[j], move);
        if (duplicate)
            continue;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused || !ReplyTest(child))
            continue;
        list[count++] = TMove{move.from, move.to, move.flags, 0};
    }
    return count;
}

template uint8_t GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInOne>(TChessboard&, uint8_t, TMove*);
template uint8_t GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInOnePlus>(TChessboard&, uint8_t, TMove*);
template uint8_t GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInTwo>(TChessboard&, uint8_t, TMove*);
template uint8_t GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInThreeProbed>(TChessboard&, uint8_t, TMove*);
template uint8_t GenerateFfmForcingMoves<EveryBlackMoveMetByWhiteMateThreatInTwo>(TChessboard&, uint8_t, TMove*);
template uint8_t GenerateFfmForcingMoves<EveryBlackMoveMetByThreatInThree>(TChessboard&, uint8_t, TMove*);
template uint8_t GenerateFfmForcingMoves<EveryBlackMoveMetByDeepeningThreat>(TChessboard&, uint8_t, TMove*);
