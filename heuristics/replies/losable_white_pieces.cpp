#include "heuristics/replies/losable_white_pieces.h"

#include <algorithm>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/reach.h"
#include "search/probes/safe_checks.h"

namespace {

// A white pawn next to its king that stays out of play: in front of the king with the square
// ahead empty, or diagonally in front where it cannot take (board edge or a black piece there).
bool IsPawnOutOfPlay(const TChessboard& node, Square s, int df, int dr)
{
    const int kf = node.whiteKingFile;
    if (df == 0)
        return s + 8 < 64 && node.squares[s + 8] == 0;
    if (dr != 1)
        return false;
    if (df == -1)
        return kf == 1 || (s + 7 < 64 && IsBlackPiece(node.squares[s + 7]));
    return kf == 6 || (s + 9 < 64 && IsBlackPiece(node.squares[s + 9]));
}

// A direct attacker is a black line piece along the piece's line to the king.
bool HasLinePieceAttacker(const TChessboard& node, Square s, const uint8_t* entries, uint8_t count)
{
    const bool onKingFile = FileOf(s) == node.whiteKingFile;
    for (int i = 0; i < count; ++i) {
        if (entries[i] >= 64)
            continue;
        const PieceCode c = node.squares[entries[i]];
        if (c == BLACK_QUEEN || ((c & KIND_BISHOP) && !onKingFile) || ((c & KIND_ROOK) && onKingFile))
            return true;
    }
    return false;
}

template <bool ByLinePiece>
bool IsLosable(TChessboard& node, Square s, int df, int dr)
{
    const Square t = node.lastMove.to;
    const int sf = FileOf(s), sr = RankOf(s), tf = FileOf(t), tr = RankOf(t);
    uint8_t found = 0;
    // A pawn out of play, or an unpinned piece, is not losable.
    if (node.squares[s] == WHITE_PAWN && IsPawnOutOfPlay(node, s, df, dr))
        return false;
    if (!IsWhitePiecePinned(node, sf, sr) || !DoesPieceAttackSquare(node, t, s) ||
        FindWhitePieceReaching(node, sf, sr, &found))
        return false;
    // Two black attackers and no white defender.
    uint8_t attackers[kMaxReachEntries];
    const uint8_t n = CollectBlackPiecesAndKingReachingWithXRay(node, sf, sr, attackers);
    if (n < 2 || FindWhitePieceReaching(node, tf, tr, &found))
        return false;
    if (KingDistance(t, node.WhiteKingSquare()) <= 1 && !FindBlackPieceOrKingReachingMarkPinned(node, tf, tr, &found))
        return false;
    if constexpr (ByLinePiece)
        if (!HasLinePieceAttacker(node, s, attackers, n))
            return false;
    // The second attacker, when there are only two, must stand where White cannot take it.
    int a = n - 1;
    while (a >= 0 && (attackers[a] & ReachSquareMask) == t)
        --a;
    if (a < 0)
        return false;
    const Square second = attackers[a] & ReachSquareMask;
    if (n == 2 && IsSquareAttackedByWhite(node, FileOf(second), RankOf(second)))
        return false;
    // No white piece but the king comes to guard it, and White has no safe check.
    return !CanWhiteAttackSquareNextMoveWithoutKing(node, sf, sr) && !HasWhiteSafeCheck(node);
}

}  // namespace

template <bool ByLinePiece>
uint8_t GetLosableWhitePieceValueAs(TChessboard& node)
{
    uint8_t best = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.whiteKingFile + df, r = node.whiteKingRank + dr;
            if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7)
                continue;
            const Square s = MakeSquare(f, r);
            if (IsWhitePiece(node.squares[s]) && IsLosable<ByLinePiece>(node, s, df, dr))
                best = std::max(best, PieceValue(node.squares[s]));
        }
    return best;
}

template uint8_t GetLosableWhitePieceValueAs<false>(TChessboard&);
template uint8_t GetLosableWhitePieceValueAs<true>(TChessboard&);
