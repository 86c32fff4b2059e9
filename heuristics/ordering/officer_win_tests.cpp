/*
 * Tells the white move ordering when Black's officers can be won and when a capturing check holds
 * its ground. CanWhiteWinBlackOfficer judges from attack lists alone, HasSafeCapturingCheck
 * filters generated checks by who could take back, and CanWhiteWinLoneOfficerFirst plays each
 * capture on the next node slot and judges the position it gives. Reach lists may hold marked
 * entries beside plain squares, so an entry is compared with a limit before it indexes the board.
 */
#include "heuristics/ordering/officer_win_tests.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/checks.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "heuristics/ordering/pawn_race_tests.h"
#include "search/probes/ordering_predicates.h"

bool CanWhiteWinBlackOfficer(const TChessboard& node)
{
    uint8_t entries[kMaxReachEntries];
    for (Square q = 0; q < 64; ++q) {
        const PieceCode c = node.squares[q];
        if (!IsBlackOfficer(c))
            continue;
        const int f = FileOf(q), r = RankOf(q);
        if (IsSquareAttackedByBlack(node, f, r)) {
            if (CanWhitePawnCaptureOn(node, f, r))
                return true;
            // A queen that Black guards is still won by a cheap attacker, one with a value below
            // 6. Entries of 64 or more are skipped because they are not squares.
            if (c == BLACK_QUEEN) {
                const uint8_t n = ListWhiteAttackers(node, f, r, entries);
                for (int i = 0; i < n; ++i)
                    if (entries[i] < 64 && PieceValue(node.squares[entries[i]]) < 6)
                        return true;
            }
        } else if (FindWhitePieceOrKingReaching(node, f, r, entries)) {
            return true;
        }
    }
    return false;
}

bool HasSafeCapturingCheck(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t count = FilterLegalWhiteMoves(node, moves, GenerateWhiteCheckingMoves(node, moves));
    for (uint8_t i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        if (!IsBlackPiece(node.squares[m.to]))
            continue;
        const int tf = FileOf(m.to), tr = RankOf(m.to);
        if (node.squares[m.from] == WHITE_KING) {
            // The from-square is ignored because the king leaves it: a black line piece behind the
            // king guards the target through the vacated square.
            if (IsSquareAttackedByBlackIgnoring(node, tf, tr, m.from))
                continue;
        } else {
            if (IsWhiteMovePinned(node, m.from, m.to) ||
                IsSquareAttackedByBlackExceptKingIgnoring(node, tf, tr, m.from))
                continue;
            if (std::abs(tf - node.blackKingFile) <= 1 && std::abs(tr - node.blackKingRank) <= 1) {
                uint8_t entries[kMaxReachEntries];
                // One of the listed attackers is the capturing piece itself, so only a second one
                // stops the black king from taking back.
                if (ListWhiteAttackers(node, tf, tr, entries) < 2)
                    continue;
            }
        }
        if (square == kNoSquare || m.to == square || DoesWhiteMoveCoverSquareSafely(node, square, m))
            return true;
    }
    return false;
}

uint8_t CanWhiteWinLoneOfficerFirst(TChessboard& node, const TMove& move)
{
    const Square a = move.to;
    const int f = FileOf(a), r = RankOf(a);
    // A lone black officer away from its king.
    if (KingDistance(node.BlackKingSquare(), a) <= 2 ||
        node.blackBishopCount + node.blackRookCount + node.blackQueenCount + node.blackKnightCount != 1)
        return 0;
    // A white piece below the target on a diagonal stays where it is only when it is the mover.
    if (r > 0)
        for (int df = -1; df <= 1; df += 2) {
            // With the target on d5 the squares looked at are c4 and e4; a white piece there ends
            // the test unless it makes the move itself.
            const int bf = f + df;
            if (bf >= 0 && bf <= 7 && IsWhitePiece(node.squares[MakeSquare(bf, r - 1)]) &&
                move.from != MakeSquare(bf, r - 1))
                return 0;
        }
    // The officer.
    Square o = kNoSquare;
    for (Square s = 0; s < 64 && o == kNoSquare; ++s)
        if (IsBlackOfficer(node.squares[s]))
            o = s;
    if (o == kNoSquare || CanBlackPawnTake(node, o))
        return 0;
    // Its white attackers.
    uint8_t attackers[kMaxReachEntries];
    const uint8_t n = ListWhiteAttackers(node, FileOf(o), RankOf(o), attackers);
    // The captures are tried on the next node slot: a half-move must be left for them.
    if (n == 0 || node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize || !node.analysisData)
        return 0;
    const bool kingNear = KingDistance(node.BlackKingSquare(), o) <= 1;
    // Try each capture.
    for (uint8_t i = 0; i < n; ++i) {
        if (attackers[i] >= ReachMarkPinned)
            continue;
        const Square c = attackers[i];
        if (kingNear && (c == node.WhiteKingSquare() || n == 1))
            continue;
        TMove capture{c, o, 0, 0};
        // A pawn that captures on the last rank must promote, so the move is built as a queen
        // promotion.
        if (node.squares[c] == WHITE_PAWN && RankOf(o) == 7)
            capture.flags = KIND_QUEEN;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, capture) != kMoveMade)
            continue;
        uint8_t found[1];
        // Both conditions are asked on the child, after the capture: lines opened by the vanished
        // officer and the moved attacker count.
        if ((KingDistance(child.BlackKingSquare(), a) > 3 || FindWhitePieceOrKingReaching(child, f, r, found)) &&
            !HasBlackPieceSafeMove(child, a, false))
            return 1;
    }
    return 0;
}
