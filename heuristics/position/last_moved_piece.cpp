#include "heuristics/position/last_moved_piece.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/setup/square_safety.h"

namespace {

// The piece the parent held on the last move's target; 0 for a quiet move or a root.
PieceCode CapturedPiece(const TChessboard& node) { return node.parent ? node.parent->squares[node.lastMove.to] : 0; }

// Entries without the pinned and behind-another marks.
int CountActive(const uint8_t* entries, int count, uint8_t* firstActive)
{
    int active = 0;
    for (int i = 0; i < count; ++i) {
        if (entries[i] >= 64)
            continue;
        if (active++ == 0 && firstActive)
            *firstActive = entries[i];
    }
    return active;
}

bool CanWhiteTakeMovedBlackPiece(TChessboard& node, Square t)
{
    const int f = FileOf(t), r = RankOf(t);
    // Double check: only the king can take, and only next to it.
    if (node.whiteKingCheck == kDoubleCheck)
        return KingDistance(t, node.WhiteKingSquare()) == 1 && !IsSquareAttackedByBlack(node, f, r);
    uint8_t entries[kMaxReachEntries + 1];
    uint8_t found = 0;
    // A discovered check: the checker is the piece to win.
    if (IsCheckCode(node.whiteKingCheck) && node.whiteKingCheck != t) {
        const int cf = FileOf(node.whiteKingCheck), cr = RankOf(node.whiteKingCheck);
        const uint8_t w = CollectWhitePiecesReaching(node, cf, cr, entries);
        if (w == 0)
            return false;
        if (w == 1)
            return !FindBlackPieceOrKingReaching(node, cf, cr, &found);
        return !FindBlackPieceReaching(node, cf, cr, &found);
    }
    // The moved piece itself.
    uint8_t attacker = 0;
    const int a = CountActive(entries, CollectWhitePiecesAndKingReachingWithXRay(node, f, r, entries), &attacker);
    if (a == 0)
        return false;
    if (a == 1 && attacker == node.WhiteKingSquare())
        return !FindBlackPieceOrKingReachingMarkPinned(node, f, r, &found);
    uint8_t defender = 0;
    const int d = CountActive(entries, CollectBlackPiecesAndKingReachingMarkPinned(node, f, r, entries), &defender);
    if (d == 0)
        return true;
    return d == 1 && defender == node.BlackKingSquare();
}

// The piece the side `MoverWhite` just moved can be taken with gain: by a cheaper capturer, or
// where no piece of its own side but the king defends it (against a lone capturer next to the
// mover's king never). A king move, and a capture worth the piece already (for White: worth
// more), never lose it.
template <bool MoverWhite>
bool CanMovedPieceBeTaken(TChessboard& node)
{
    const Square t = node.lastMove.to;
    const int f = FileOf(t), r = RankOf(t);
    const PieceCode moved = node.squares[t];
    if (moved == (MoverWhite ? WHITE_KING : BLACK_KING))
        return false;
    const uint8_t value = PieceValue(moved);
    const PieceCode captured = CapturedPiece(node);
    if (captured != 0 && (MoverWhite ? PieceValue(captured) > value : PieceValue(captured) >= value))
        return false;
    // The other side's capturers, its king first when next to the square.
    uint8_t attackers[kMaxReachEntries + 1];
    const uint8_t count = MoverWhite ? CollectBlackPiecesAndKingReaching(node, f, r, attackers)
                                     : CollectWhitePiecesAndKingReaching(node, f, r, attackers);
    if (count == 0)
        return false;
    for (int i = 0; i < count; ++i)
        if (PieceValue(node.squares[attackers[i] & ReachSquareMask]) < value)
            return true;
    // An even trade at best: the piece is lost only when undefended.
    uint8_t found = 0;
    if (count == 1) {
        if (KingDistance(t, MoverWhite ? node.WhiteKingSquare() : node.BlackKingSquare()) == 1)
            return false;
        // Against the king a pinned defender still counts.
        if ((attackers[0] & ReachSquareMask) == (MoverWhite ? node.BlackKingSquare() : node.WhiteKingSquare()))
            return MoverWhite ? !FindWhitePieceReachingMarkPinned(node, f, r, &found)
                              : !FindBlackPieceReachingMarkPinned(node, f, r, &found);
    }
    return MoverWhite ? !FindWhitePieceReaching(node, f, r, &found) : !FindBlackPieceReaching(node, f, r, &found);
}

// The active entry (below 64) of lowest piece value, the first of equals; false when none is active.
bool CheapestActive(const TChessboard& node, const uint8_t* entries, int count, uint8_t* square)
{
    uint8_t best = 255;
    for (int i = 0; i < count; ++i)
        if (entries[i] < 64 && PieceValue(node.squares[entries[i]]) < best) {
            best = PieceValue(node.squares[entries[i]]);
            *square = entries[i];
        }
    return best != 255;
}

}  // namespace

bool CanLastMovedPieceBeWon(TChessboard& node)
{
    const Square t = node.lastMove.to;
    if (t >= 64 || CapturedPiece(node) != 0)
        return false;
    const PieceCode moved = node.squares[t];
    if (!node.IsWhiteToMove()) {
        if (moved == WHITE_KING || IsSquareAttackedByWhite(node, FileOf(t), RankOf(t)))
            return false;
        return IsSquareAttackedByBlack(node, FileOf(t), RankOf(t));
    }
    if (moved == BLACK_KING)
        return false;
    return CanWhiteTakeMovedBlackPiece(node, t);
}

bool IsLastMovedPieceEnPrise(TChessboard& node) { return CanMovedPieceBeTaken<false>(node); }

bool IsBlackQueenAttackedOnLastMoveDiagonal(TChessboard& node)
{
    if (node.blackQueenCount != 1)
        return false;
    int q = 0;
    while (q < 64 && node.squares[q] != BLACK_QUEEN)
        ++q;
    if (q == 64)
        return false;
    const Square from = node.lastMove.from;
    if (std::abs(FileOf(q) - FileOf(from)) != std::abs(RankOf(q) - RankOf(from)))
        return false;
    return CanWhiteOccupySquareSafely(node, FileOf(q), RankOf(q));
}

bool DoesLastMoveLoseMaterial(TChessboard& node) { return CanMovedPieceBeTaken<true>(node); }

bool IsLastMovedWhitePieceEnPrise(TChessboard& node)
{
    const Square t = node.lastMove.to;
    if (t >= 64 || CapturedPiece(node) != 0)
        return false;
    const int f = FileOf(t), r = RankOf(t);
    // A double step past a black pawn that may take en passant.
    if (node.squares[t] == WHITE_PAWN && r == 3 && t - node.lastMove.from == 16 && node.blackPawnCount > 0) {
        const Square passed = static_cast<Square>(t - 8);
        const bool left = f > 0 && node.squares[t - 1] == BLACK_PAWN;
        const bool right = f < 7 && node.squares[t + 1] == BLACK_PAWN;
        const bool free = (left && !IsBlackMovePinned(node, static_cast<Square>(t - 1), passed)) ||
            (right && !IsBlackMovePinned(node, static_cast<Square>(t + 1), passed));
        if (free && !CanWhitePawnCaptureOn(node, f, r - 1) &&
            (!IsSquareAttackedByWhite(node, f, r - 1) || (left && right)))
            return true;
    }
    // Out of the black king's reach and attacked by no other black piece.
    if (KingDistance(t, node.BlackKingSquare()) > 1 && !IsSquareAttackedByBlackExceptKing(node, f, r))
        return false;
    // Defenders against attackers.
    uint8_t defender = 0;
    const bool defended = FindWhitePieceReaching(node, f, r, &defender);
    const int kingSteps = KingDistance(t, node.WhiteKingSquare());
    uint8_t attackers[kMaxReachEntries + 1];
    if (defended) {
        if (kingSteps == 1)
            return false;
        const uint8_t n = CollectBlackPiecesAndKingReachingWithXRay(node, f, r, attackers);
        if (n <= 1)
            return false;
        uint8_t cheapest = 255;
        for (int i = 0; i < n; ++i)
            if (attackers[i] < 64 && PieceValue(node.squares[attackers[i]]) < cheapest)
                cheapest = PieceValue(node.squares[attackers[i]]);
        return PieceValue(node.squares[defender & ReachSquareMask]) >= cheapest;
    }
    if (kingSteps <= 1)
        return CollectBlackPiecesAndKingReachingWithXRay(node, f, r, attackers) >= 2;
    return true;
}

bool CanWhiteCaptureLastMovedPiece(TChessboard& node)
{
    const Square t = node.lastMove.to;
    if (t >= 64)
        return false;
    const int f = FileOf(t), r = RankOf(t);
    // A pawn capture always gains.
    if (CanWhitePawnCaptureOn(node, f, r))
        return true;
    // A cheaper capturer than the queen gains whatever defends.
    uint8_t attackers[kMaxReachEntries + 1];
    const uint8_t attackerCount = ListWhiteAttackers(node, f, r, attackers);
    uint8_t attacker = 0;
    if (attackerCount == 0 || !CheapestActive(node, attackers, attackerCount, &attacker))
        return false;
    const uint8_t attackerValue = PieceValue(node.squares[attacker]);
    if (attackerValue < PieceValue(WHITE_QUEEN))
        return true;
    // The queen or the king takes: only against no defender, or the black king alone behind fewer.
    uint8_t defenders[kMaxReachEntries + 1];
    const uint8_t defenderCount = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, defenders);
    if (defenderCount == 0)
        return true;
    uint8_t defender = 0;
    if (CheapestActive(node, defenders, defenderCount, &defender))
        return defender == node.BlackKingSquare() && defenderCount < attackerCount;
    return attackerValue == PieceValue(WHITE_QUEEN);
}
