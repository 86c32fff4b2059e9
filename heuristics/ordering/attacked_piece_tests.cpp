/*
 * Answers questions about white pieces under black pressure: whether the queen is lost, a bishop
 * shut in, a piece winnable within some half-moves, or a square open to a black attack. The static
 * tests work from the pieces that reach a square, and where a piece has to be lifted or shifted
 * they change the node itself under a TNodeRestore. The others play moves into slots taken from
 * NextNodeSlot and judge the resulting positions. Nodes are therefore passed non-const, although
 * the caller wants only an answer.
 */
#include "heuristics/ordering/attacked_piece_tests.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/node_restore.h"
#include "board/pawn_race.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/board_test_helpers.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/square_move_lists.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/ordering_predicates.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

using ordering_tests::GenerateAllBlackMoves;
using ordering_tests::InCheck;
using ordering_tests::IsLineBetweenEmpty;

namespace {

bool IsInnerSquare(int file, int rank) { return file >= 1 && file <= 6 && rank >= 1 && rank <= 6; }

uint8_t GenerateAllWhiteMoves(TChessboard& node, TMove* out)
{
    if (InCheck(node.whiteKingCheck))
        return GenerateWhiteCheckEvasions(node, out);
    uint8_t n = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(node.squares[s]))
            n = static_cast<uint8_t>(n + GenerateWhitePieceMoves(node, static_cast<Square>(s), out + n));
    return n;
}

constexpr int kMaxWinDepth = 15;  // half-moves CanBlackWinPieceWithin is ever asked for

// Searches Black's moves and White's replies in turn. Black needs one move after which every
// accepted reply still leaves the piece winnable in n - 2 half-moves, so 5 goes to 3 and then to
// 1, where only a capture on the spot counts.
bool CanBlackWinPieceWithinAt(TChessboard& node, Square s, int n)
{
    // An odd n ends exactly on 1 with Black to move; an even one would step past that case.
    assert(n >= 1 && n <= kMaxWinDepth && (n & 1) == 1);
    const int file = FileOf(s), rank = RankOf(s);
    // Without two half-moves left no move pair can be played: only the immediate capture counts.
    if (n == 1 || node.halfMovesLeft < 2) {
        uint8_t found[1];
        // The king may capture only on a square White does not guard. His capture is considered
        // even when Black is in check, whereas the other pieces are asked only when he is not.
        if (BlackKingDistance(node, file, rank) == 1 && !IsSquareAttackedByWhite(node, file, rank))
            return true;
        return !InCheck(node.blackKingCheck) && FindBlackPieceReaching(node, file, rank, found);
    }
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateAllBlackMoves(node, moves);
    if (count == 0)
        return false;
    TMove legal[kMaxMoves];
    std::copy(moves, moves + count, legal);
    const uint8_t legalCount = FilterLegalBlackMoves(node, legal, count);
    if (std::any_of(legal, legal + legalCount, [&](const TMove& m) { return m.to == s; }))
        return true;
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return true;
        TMove replies[kMaxMoves];
        const uint8_t replyCount = GenerateAllWhiteMoves(child, replies);
        // Stays true if White has no accepted reply at all.
        bool wins = true;
        for (uint8_t j = 0; j < replyCount && wins; ++j) {
            TChessboard& grandChild = NextNodeSlot(child);
            if (MakeWhiteMove(grandChild, replies[j]) == kMoveRefused)
                continue;
            // The hunted piece is followed when the reply moves it: for s on d4 and the reply
            // d4-d8, the next level asks about d8.
            const Square target = replies[j].from == s ? replies[j].to : s;
            wins = CanBlackWinPieceWithinAt(grandChild, target, n - 2);
        }
        if (wins)
            return true;
    }
    return false;
}

// Looks along the four diagonals and returns false at the first way out. A neighbouring square
// closed to the bishop may still be slid over; an open one frees it at once when it lies inside
// the edge ring, while an open edge square counts only if the bishop can get on from there.
bool IsWhiteBishopTrappedAt(TChessboard& node, Square s, int depth)
{
    // The bishop moves along the edge at most twice before an inner square decides.
    assert(depth <= 4);
    const int x = FileOf(s), y = RankOf(s);
    for (int df : {-1, 1})
        for (int dr : {-1, 1}) {
            const int nf = x + df, nr = y + dr;
            if (!IsOnBoard(nf, nr))
                continue;
            if (IsSquareClosedForWhitePiece(node, nf, nr)) {
                int cf = nf, cr = nr;
                // While the squares are empty the bishop can pass over them, so the next one is
                // tested too. A closed first square with a piece on it ends the direction without
                // a step.
                while (node.squares[MakeSquare(cf, cr)] == 0) {
                    const int tf = cf + df, tr = cr + dr;
                    if (!IsOnBoard(tf, tr))
                        break;
                    const PieceCode next = node.squares[MakeSquare(tf, tr)];
                    const bool blocked = IsSquareClosedForWhitePiece(node, tf, tr) ||
                        (IsWhitePiece(next) && !CanWhitePieceGetFree(node, tf, tr));
                    if (!blocked)
                        return false;
                    cf = tf;
                    cr = tr;
                }
                continue;
            }
            if (IsInnerSquare(nf, nr))
                return false;
            const bool corner = (nf == 0 || nf == 7) && (nr == 0 || nr == 7);
            if (corner)
                continue;
            // The other diagonal through an edge square leaves the board on one side.
            int ef = nf + df, er = nr - dr;
            // From a7 over b8 the way on is c7: 1 + 1 = 2 and 7 - 1 = 6. From g6 over h7 the first
            // try has file 8, so the second gives g8.
            if (!IsOnBoard(ef, er)) {
                ef = nf - df;
                er = nr + dr;
            }
            if (!IsOnBoard(ef, er) || IsSquareClosedForWhitePiece(node, ef, er))
                continue;
            if (IsInnerSquare(ef, er))
                return false;
            bool freeThere;
            {
                // The onward square is itself on the edge, so the question is asked again with the
                // bishop standing on the first edge square. freeThere is declared outside the
                // block to outlive the restore object.
                TNodeRestore restore(node);
                TLiftedPiece bishop{}, taken{};
                const Square n = MakeSquare(nf, nr);
                LiftPieceScoped(taken, node, n);
                LiftPieceScoped(bishop, node, s);
                PutPiece(node, n, WHITE_BISHOP);
                freeThere = !IsWhiteBishopTrappedAt(node, n, depth + 1);
            }
            if (freeThere)
                return false;
        }
    return true;
}

}  // namespace

bool IsWhiteQueenLost(TChessboard& node, uint8_t& mustTakeChecker)
{
    mustTakeChecker = 0;
    if (node.whiteQueenCount == 0)
        return false;
    Square q = kNoSquare;
    if (node.officerSquaresKept && node.whiteQueenSquare < 64 && node.squares[node.whiteQueenSquare] == WHITE_QUEEN)
        q = node.whiteQueenSquare;
    else if (node.whiteQueenCount > 1)
        return false;
    else
        for (int s = 0; s < 64 && q == kNoSquare; ++s)
            if (node.squares[s] == WHITE_QUEEN)
                q = static_cast<Square>(s);
    if (q == kNoSquare)
        return false;
    uint8_t attackers[kMaxReachEntries];
    const uint8_t a = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(q), RankOf(q), attackers);
    if (a == 0)
        return false;
    if (node.whiteKingCheck == kDoubleCheck)
        return true;
    if (!InCheck(node.whiteKingCheck)) {
        TMove moves[kMaxMoves];
        uint8_t n = GenerateWhitePieceMoves(node, q, moves);
        n = FilterWhiteMovesByPin(node, moves, n);
        TNodeRestore restore(node);
        TLiftedPiece queen{};
        // With the queen lifted, lines through her old square are open and she does not count as a
        // guard of the square she moves to.
        LiftPieceScoped(queen, node, q);
        for (uint8_t i = 0; i < n; ++i) {
            const int f = FileOf(moves[i].to), r = RankOf(moves[i].to);
            uint8_t found[1];
            if (!FindBlackPieceReaching(node, f, r, found) &&
                (BlackKingDistance(node, f, r) > 1 || IsSquareAttackedByWhite(node, f, r)))
                return false;
        }
        return true;
    }
    const Square c = node.whiteKingCheck;
    const bool k = std::any_of(attackers, attackers + a, [&](uint8_t e) { return (e & ReachSquareMask) == c; });
    // From here on the queen's rescue rests on taking the checker, and without a clear line to it
    // she is given up.
    if (!IsLineBetweenEmpty(node, q, c))
        return true;
    uint8_t defenders[kMaxReachEntries], whites[kMaxReachEntries];
    const uint8_t d = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(c), RankOf(c), defenders);
    const uint8_t w = ListWhiteAttackers(node, FileOf(c), RankOf(c), whites);
    if (d == 0)
        return false;
    // The checker is the queen's only attacker here, and it is defended. Two white pieces bearing
    // on it count as enough to save her; with fewer she is lost and mustTakeChecker is set, the
    // one path that sets it.
    if (a == 1 && k) {
        if (w > 1)
            return false;
        mustTakeChecker = 1;
        return true;
    }
    if (w <= d)
        return true;
    // White outnumbers the defenders here, say 2 to 1. A single attacker, which is then not the
    // checker, is tolerated; two or more lose her.
    return a != 1;
}

uint8_t FindAttackedWhiteQueenOrRook(TChessboard& node)
{
    const bool minors = node.whiteBishopCount != 0 || node.whiteKnightCount != 0;
    // The order is the priority: an attacked queen is returned before any rook, and minor pieces
    // come last. Within a kind the lowest square wins.
    for (const PieceCode wanted : {WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT}) {
        if (!minors && (wanted == WHITE_BISHOP || wanted == WHITE_KNIGHT))
            break;
        for (int s = 0; s < 64; ++s) {
            uint8_t entries[kMaxReachEntries];
            if (node.squares[s] == wanted &&
                CollectBlackPiecesAndKingReaching(node, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s)),
                    entries) != 0)
                return static_cast<uint8_t>(s);
        }
    }
    return kNoSquare;
}

bool IsEdgeSquareHitOnlyByKnight(TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    if (IsInnerSquare(f, r))
        return false;
    uint8_t entries[kMaxReachEntries];
    const uint8_t n = CollectBlackPiecesAndKingReaching(node, f, r, entries);
    bool knight = false;
    for (uint8_t i = 0; i < n; ++i) {
        const PieceCode on = node.squares[entries[i] & ReachSquareMask];
        // The king is let through because he is judged at the end, where he spoils the result only
        // if adjacent to an unguarded square.
        if (on != BLACK_KNIGHT && on != BLACK_KING)
            return false;
        knight = knight || on == BLACK_KNIGHT;
    }
    if (!knight)
        return false;
    return BlackKingDistance(node, f, r) > 1 || IsSquareAttackedByWhite(node, f, r);
}

namespace {

// The black piece of `code` standing on `at` bears on `target` along its lines, the squares
// between empty but for `vacated`.
bool DoesLinePieceBearOn(const TChessboard& node, PieceCode code, Square at, Square target, Square vacated)
{
    const int df = FileOf(target) - FileOf(at), dr = RankOf(target) - RankOf(at);
    if (at == target)
        return false;
    const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
    if (!((straight && IsBlackOrthogonalPiece(code)) || (diagonal && IsBlackDiagonalPiece(code))))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    // The board is still the one before the move, so the mover's old square looks occupied. For a
    // rook going e5-e8 against e1 it lies on the path and must be ignored.
    for (int f = FileOf(at) + sf, r = RankOf(at) + sr; MakeSquare(f, r) != target; f += sf, r += sr)
        if (MakeSquare(f, r) != vacated && node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// Moving the piece off `from` uncovers a black line piece of the line's kind behind it toward
// `target`.
bool DoesMoveUncoverLineOn(const TChessboard& node, Square from, Square target)
{
    const int df = FileOf(from) - FileOf(target), dr = RankOf(from) - RankOf(target);
    const bool straight = df == 0 || dr == 0;
    if (from == target || (!straight && std::abs(df) != std::abs(dr)))
        return false;
    if (!IsLineBetweenEmpty(node, target, from))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    // For target e1 and a mover on e4 the scan goes on from e5 upwards, and the first piece met
    // decides: a black rook on e8 counts if e5 to e7 are empty.
    for (int f = FileOf(from) + sf, r = RankOf(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const PieceCode code = node.squares[MakeSquare(f, r)];
        if (code == 0)
            continue;
        return straight ? IsBlackOrthogonalPiece(code) : IsBlackDiagonalPiece(code);
    }
    return false;
}

// The black move attacks `target` afterwards, by the moved piece or by a line it opens.
bool IsAttackingCandidate(const TChessboard& node, const TMove& move, Square target)
{
    const PieceCode code = node.squares[move.from];
    const Square to = move.to;
    bool direct;
    switch (code & KIND_MASK) {
    case KIND_KING: direct = KingDistance(to, target) == 1; break;
    // Black pawns hit one rank lower: landing on e5, rank index 4, they attack d4 and f4, index 3.
    case KIND_PAWN: direct = RankOf(to) == RankOf(target) + 1 && std::abs(FileOf(to) - FileOf(target)) == 1; break;
    case KIND_KNIGHT: direct = IsKnightJump(to, target); break;
    default: direct = DoesLinePieceBearOn(node, code, to, target, move.from); break;
    }
    // A queen on a clear line to the target already hits it, so a line opened behind her adds
    // nothing new.
    return direct || ((code & KIND_MASK) != KIND_QUEEN && DoesMoveUncoverLineOn(node, move.from, target));
}

}  // namespace

bool CanBlackAttackSquareSafely(TChessboard& node, Square square)
{
    if (node.halfMovesLeft == 0)
        return false;
    for (Square c = 0; c < 64; ++c) {
        if (c == square || !IsBlackPiece(node.squares[c]))
            continue;
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateBlackPieceMoves(node, c, moves);
        for (uint8_t i = 0; i < count; ++i) {
            // A geometric test on the old board picks the moves worth playing. It does not notice,
            // for instance, a mover that stays on the line it should open, so the attack is tested
            // again on the child.
            if (!IsAttackingCandidate(node, moves[i], square))
                continue;
            TChessboard& child = NextNodeSlot(node);
            const uint8_t made = MakeBlackMove(child, moves[i]);
            if (made == kMoveRefuted)
                return true;
            if (made == kMoveRefused)
                continue;
            if (IsSquareAttackedByBlack(child, FileOf(square), RankOf(square)) && !CanLastMovedPieceBeWon(child) &&
                !IsMateInOneOrForcedByCheck(child))
                return true;
        }
    }
    return false;
}

bool CanBlackWinPieceWithin(TChessboard& node, Square square, int halfMoves)
{
    return CanBlackWinPieceWithinAt(node, square, halfMoves);
}

bool IsWhiteBishopTrapped(TChessboard& node, Square square) { return IsWhiteBishopTrappedAt(node, square, 0); }
