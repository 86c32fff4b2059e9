#include "heuristics/position/mating_net_guards.h"

#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_lines.h"
#include "board/make_move.h"
#include "board/reach.h"

namespace {

// A black pawn whose move may keep to a line through its king: on the king's file with the
// square below empty, or diagonally below the king beside a line a white piece continues (or
// with the king one file from the edge).
bool MayPawnKeepToKingLine(const TChessboard& node, int file, int rank)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    if (file == kf)
        return rank > 0 && node.squares[MakeSquare(file, rank - 1)] == 0;
    if (rank != kr - 1)
        return false;
    for (int side : {-1, +1}) {
        if (file != kf + side)
            continue;
        const int edgeNear = side < 0 ? 1 : 6;  // the b-file on the left, the g-file on the right
        if (kf == edgeNear)
            return true;
        const int bf = file + side, br = rank - 1;
        return IsOnBoard(bf, br) && IsWhitePiece(node.squares[MakeSquare(bf, br)]);
    }
    return false;
}

}  // namespace

uint8_t CollectBlackMovesNewlyAttackingSquare(TChessboard& node, int file, int rank, TMove* out)
{
    const Square target = MakeSquare(file, rank);
    uint8_t n = 0;
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        const PieceCode c = node.squares[s];
        if (!IsBlackPiece(c) || square == target)
            continue;
        const int f = FileOf(square), r = RankOf(square);
        const bool unchecked = c == BLACK_KING || (IsBlackPawnCode(c) && MayPawnKeepToKingLine(node, f, r));
        if (!unchecked && IsBlackPiecePinned(node, f, r))
            continue;
        if (DoesPieceAttackSquare(node, target, square))
            continue;
        TMove moves[kMaxMoves];
        const uint8_t found = CollectBlackMovesAttackingSquareFrom(node, square, target, moves);
        for (uint8_t i = 0; i < found && n < kMaxMoves; ++i)
            out[n++] = moves[i];
    }
    return n;
}

bool CollectMatingNetGuards(TChessboard& node, TSquareList& guards, TMove mate)
{
    // Make the mate.
    TChessboard& child = NextNodeSlot(node);
    MakeWhiteMove(child, mate);
    // A square round the king that one white piece covers binds that piece.
    bool held = true;
    for (int pass = 0; pass < 2; ++pass)
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
                if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(node.squares[MakeSquare(f, r)]))
                    continue;
                uint8_t entries[kMaxReachEntries];
                const uint8_t attackers = ListWhiteAttackers(node, f, r, entries);
                if (attackers == 1) {
                    guards.Add(entries[0] & ReachSquareMask);
                    continue;
                }
                TSquareList unlisted;
                for (uint8_t i = 0; i < attackers; ++i)
                    if (!guards.Contains(entries[i] & ReachSquareMask))
                        unlisted.Add(entries[i] & ReachSquareMask);
                if (attackers != 0 && unlisted.count == 1)
                    guards.Add(unlisted.squares[0]);
                else if (pass == 1 && (attackers == 0 || unlisted.count > 1))
                    held = false;
            }
    // White's check is a single one (after White's move only Black can be in check): the
    // pieces behind the black men the mate pins join the net.
    if (child.blackKingCheck != kDoubleCheck) {
        uint8_t entries[kMaxReachEntries];
        const uint8_t n =
            CollectBlackPiecesAndKingReachingWithXRayMarkPinned(child, FileOf(mate.to), RankOf(mate.to), entries);
        for (uint8_t i = 0; i < n; ++i) {
            if ((entries[i] & ReachMarkPinned) == 0)
                continue;
            const Square pinned = entries[i] & ReachSquareMask;
            const int sf = Sign(FileOf(pinned) - child.blackKingFile), sr = Sign(RankOf(pinned) - child.blackKingRank);
            for (int f = FileOf(pinned) + sf, r = RankOf(pinned) + sr; IsOnBoard(f, r); f += sf, r += sr)
                if (child.squares[MakeSquare(f, r)] != 0) {
                    guards.Add(MakeSquare(f, r));
                    break;
                }
        }
    }
    return held;
}
