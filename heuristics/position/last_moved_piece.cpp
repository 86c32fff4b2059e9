#include "heuristics/position/last_moved_piece.h"

#include <cstdlib>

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
    // 1. Double check: only the king can take, and only next to it.
    if (node.whiteKingCheck == kDoubleCheck)
        return KingDistance(t, node.WhiteKingSquare()) == 1 && !IsSquareAttackedByBlack(node, f, r);
    uint8_t entries[kMaxReachEntries + 1];
    uint8_t found = 0;
    // 2. A discovered check: the checker is the piece to win.
    if (IsCheckCode(node.whiteKingCheck) && node.whiteKingCheck != t) {
        const int cf = FileOf(node.whiteKingCheck), cr = RankOf(node.whiteKingCheck);
        const uint8_t w = CollectWhitePiecesReaching(node, cf, cr, entries);
        if (w == 0)
            return false;
        if (w == 1)
            return !FindBlackPieceOrKingReaching(node, cf, cr, &found);
        return !FindBlackPieceReaching(node, cf, cr, &found);
    }
    // 3. The moved piece itself.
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

// stand-in: #67 see the header.
bool CanWhiteCaptureLastMovedPiece(TChessboard& /*node*/) { return false; }
