/*
 * Judges captures from the standing position, without playing them out. One test walks the white
 * queen's open directions until it finds a square she can use; the other scans the board for black
 * officers that White can take and marks the captures that win material. Both rest on the board's
 * reach and attack lists, whose entries may carry marks besides the square.
 */
#include "heuristics/replies/reply_material_tests.h"

#include <algorithm>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/reach.h"

bool HasWhiteQueenSafeSquare(TChessboard& node, Square queen)
{
    const int qf = FileOf(queen), qr = RankOf(queen);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            // Directions on the board that the pin rule leaves open.
            if ((df == 0 && dr == 0) || !IsOnBoard(qf + df, qr + dr))
                continue;
            // The neighbouring square stands for the whole direction, since a pinned queen may
            // still move along the pin line.
            if (IsWhiteMovePinned(node, queen, MakeSquare(qf + df, qr + dr)))
                continue;
            // Walk the direction.
            for (int f = qf + df, r = qr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const PieceCode code = node.squares[MakeSquare(f, r)];
                // Counts at once, even when the black queen is guarded.
                if (code == BLACK_QUEEN)
                    return true;
                if (IsWhitePiece(code))
                    break;
                bool taken;
                {
                    // The queen leaves her old square, so line pieces behind it now reach through:
                    // with a black rook on d8 and the queen going from d4 to d2, the rook is seen
                    // only when d4 is empty.
                    const ScopedEmptySquare lifted(node, queen);
                    uint8_t taker = 0;
                    taken = FindBlackPieceReaching(node, f, r, &taker);
                }
                if (!taken) {
                    uint8_t attackers[kMaxReachEntries];
                    // The queen is back on her square here and is one of the attackers herself, so
                    // more than 1 means a second white guard that keeps the king from taking.
                    if (KingDistance(f, r, node.blackKingFile, node.blackKingRank) > 1 ||
                        ListWhiteAttackers(node, f, r, attackers) > 1)
                        return true;
                }
                if (IsBlackPiece(code))
                    break;
            }
        }
    return false;
}

uint8_t ListThreatenedBlackOfficers(const TChessboard& node, uint8_t (&squares)[kMaxThreatenedOfficers],
    uint8_t (&flags)[kMaxThreatenedOfficers])
{
    uint8_t count = 0;
    // No bound is tested: a square is listed at most once, and the lists have room for 64.
    auto list = [&](Square s, uint8_t flag) {
        squares[count] = s;
        flags[count] = flag;
        ++count;
    };
    for (Square s = 0; s < 64; ++s) {
        const PieceCode piece = node.squares[s];
        if (piece != BLACK_BISHOP && piece != BLACK_ROOK && piece != BLACK_QUEEN && piece != BLACK_KNIGHT)
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        uint8_t entries[kMaxReachEntries];
        if (IsSquareAttackedByBlack(node, file, rank)) {
            // Guarded: a white pawn takes it, or, the queen, a free cheaper white piece.
            if (CanWhitePawnCaptureOn(node, file, rank)) {
                list(s, 1);
            } else if (piece == BLACK_QUEEN) {
                const uint8_t n = ListWhiteAttackers(node, file, rank, entries);
                // The marks are tested first, because only an entry without them can be used as an
                // index into the squares.
                const bool cheaper = std::any_of(entries, entries + n, [&](uint8_t e) {
                    return (e & (ReachMarkPinned | ReachMarkXRay)) == 0 && PieceValue(node.squares[e]) < 6;
                });
                if (cheaper)
                    list(s, 1);
            }
            continue;
        }
        // Unguarded: any capturer; the capture wins when the cheapest is worth less.
        const uint8_t k = CollectWhitePiecesAndKingReaching(node, file, rank, entries);
        if (k == 0)
            continue;
        uint8_t cheapest = PieceValue(node.squares[entries[0]]);
        for (uint8_t i = 1; i < k; ++i)
            cheapest = std::min(cheapest, PieceValue(node.squares[entries[i]]));
        // Equal values give 0, as when a rook is the only piece attacking a rook.
        list(s, cheapest < PieceValue(piece) ? 1 : 0);
    }
    return count;
}
