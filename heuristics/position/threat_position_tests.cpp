/*
 * Answers questions about one node without searching: who can reach a square, whether one white
 * piece holds back a black promotion, how many moves Black has and whether a piece is shut in. The
 * promotion test works in layers: it lists a pawn's promotion squares, finds one that the given
 * piece alone guards, then checks the rest. Pieces lifted for a question go back when their scope
 * ends, so early returns need no clean-up. HasSingleBlackLegalMove also overwrites the next node
 * slot.
 */
#include "heuristics/position/threat_position_tests.h"

#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "board/reach.h"

bool CanBlackTakeOnSquare(const TChessboard& node, Square square)
{
    const int file = FileOf(square), rank = RankOf(square);
    uint8_t found = 0;
    if (FindBlackPieceReaching(node, file, rank, &found))
        return true;
    return std::abs(file - node.blackKingFile) <= 1 && std::abs(rank - node.blackKingRank) <= 1 &&
        !IsSquareAttackedByWhite(node, file, rank);
}

bool CanWhiteReachSquare(TChessboard& node, int file, int rank)
{
    if (KingDistance(file, rank, node.whiteKingFile, node.whiteKingRank) <= 1) {
        // Left in place, the king would shield the squares behind it. With a black rook on a1 and
        // the king on e1, f1 looks unattacked until e1 is emptied. The lift ends with this block,
        // before the other pieces are tried.
        ScopedEmptySquare lifted(node, node.WhiteKingSquare());
        if (!IsSquareAttackedByBlack(node, file, rank))
            return true;
    }
    uint8_t found = 0;
    return FindWhitePieceReaching(node, file, rank, &found);
}

namespace {

// The squares a black second-rank pawn promotes on: ahead when empty, then the captures of white
// pieces towards the a-file and the h-file.
uint8_t BlackPromotionTargets(const TChessboard& node, Square pawn, Square* targets)
{
    uint8_t count = 0;
    if (node.squares[pawn - 8] == 0)
        targets[count++] = static_cast<Square>(pawn - 8);
    // A pawn on e2 (12) aims at e1 (4), d1 (3) and f1 (5). The file tests prevent a wrap round the
    // edge: from h2 (15), minus 7 would give 8, which is a2.
    if (FileOf(pawn) > 0 && IsWhitePiece(node.squares[pawn - 9]))
        targets[count++] = static_cast<Square>(pawn - 9);
    if (FileOf(pawn) < 7 && IsWhitePiece(node.squares[pawn - 7]))
        targets[count++] = static_cast<Square>(pawn - 7);
    return count;
}

// With the pawn lifted: the piece on `guard` attacks the target, no black piece or king could
// take there without it, and no other white piece or the king reaches the target.
bool IsTargetSoleGuarded(TChessboard& node, Square target, Square guard)
{
    if (!DoesPieceAttackSquare(node, target, guard))
        return false;
    uint8_t found = 0;
    {
        // Emptying the guard's square opens the lines through it, so a black rook lined up behind
        // the guard counts as able to take on the target.
        ScopedEmptySquare lifted(node, guard);
        if (FindBlackPieceOrKingReaching(node, FileOf(target), RankOf(target), &found))
            return false;
    }
    TNodeRestore restore(node);
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, node, guard);
    return !FindWhitePieceOrKingReaching(node, FileOf(target), RankOf(target), &found);
}

}  // namespace

bool IsSoleGuardAgainstBlackPromotion(TChessboard& node, Square square)
{
    for (Square pawn = 8; pawn < 16; ++pawn) {
        if (node.squares[pawn] != BLACK_PAWN)
            continue;
        Square targets[3];
        const uint8_t count = BlackPromotionTargets(node, pawn, targets);
        TNodeRestore restore(node);
        TLiftedPiece lifted;
        LiftPieceScoped(lifted, node, pawn);
        // The value `count` means none found, which also passes over a pawn with no promotion
        // square.
        uint8_t sole = count;
        for (uint8_t i = 0; i < count && sole == count; ++i)
            if (IsTargetSoleGuarded(node, targets[i], square))
                sole = i;
        if (sole == count)
            continue;
        // The other targets must be covered by White and out of reach of Black's pieces.
        bool others = true;
        for (uint8_t i = 0; i < count && others; ++i) {
            uint8_t found = 0;
            const int f = FileOf(targets[i]), r = RankOf(targets[i]);
            // The guard is back on the board here, so it may itself be the white cover of another
            // target. The black king is not asked about, unlike in IsTargetSoleGuarded.
            others = i == sole || (IsSquareAttackedByWhite(node, f, r) && !FindBlackPieceReaching(node, f, r, &found));
        }
        if (others)
            return true;
    }
    return false;
}

uint8_t CountBlackLegalMoves(TChessboard& node, uint8_t limit)
{
    TMove moves[kMaxMoves];
    if (IsCheckCode(node.blackKingCheck)) {
        const uint8_t count = GenerateBlackCheckEvasions(node, moves);
        const uint8_t legal = FilterLegalBlackMoves(node, moves, count);
        return legal < limit ? legal : limit;
    }
    uint8_t total = 0;
    for (int s = 0; s < 64 && total < limit; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        const uint8_t count = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
        // The sum is an int, cut to the limit before it is stored in a byte. With limit 3, two
        // moves so far and five from this piece give 7, stored as 3, which ends the loop.
        const int sum = total + FilterLegalBlackMoves(node, moves, count);
        total = static_cast<uint8_t>(sum < limit ? sum : limit);
    }
    return total;
}

bool HasSingleBlackLegalMove(TChessboard& node)
{
    int legal = 0;
    TMove moves[kMaxMoves];
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        const uint8_t count = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
        for (uint8_t i = 0; i < count; ++i) {
            const TMove& move = moves[i];
            const PieceCode piece = node.squares[move.from];
            const int distance = KingDistance(move.from, move.to);
            bool ok = false;
            if (piece == BLACK_KING && distance == 1) {
                ok = !IsSquareAttackedByWhite(node, FileOf(move.to), RankOf(move.to));
            } else if (piece == BLACK_KING ||
                (IsBlackPawnCode(piece) && FileOf(move.from) != FileOf(move.to) && node.squares[move.to] == 0)) {
                // Castling and en passant: made on the scratch node.
                TChessboard& child = NextNodeSlot(node);
                // A pin test on the moving pawn alone would miss a line opened by the pawn taken
                // en passant, which does not stand on the target square. A copy is played, leaving
                // the list entry as generated, and any result other than refused counts as legal.
                TMove made = move;
                ok = MakeBlackMove(child, made) != kMoveRefused;
            } else {
                ok = !IsBlackMovePinned(node, move.from, move.to);
            }
            if (ok && ++legal == 2)
                return false;
        }
    }
    // Having no legal move gives false, just as having two does.
    return legal == 1;
}

bool IsBlackPieceBoxedIn(const TChessboard& node, int file, int rank)
{
    const PieceCode piece = node.squares[MakeSquare(file, rank)];
    if (piece == BLACK_KNIGHT) {
        for (const Square to : KnightJumpTable[MakeSquare(file, rank)].squares)
            if (!IsBlackPiece(node.squares[to]))
                return false;
        return true;
    }
    if (piece == BLACK_PAWN) {
        // One return serves two cases: a pawn on the last rank is boxed in, and one with an empty
        // square below it is not.
        if (rank == 0 || node.squares[MakeSquare(file, rank - 1)] == 0)
            return rank == 0;
        for (const int side : {-1, +1})
            if (IsOnBoard(file + side, rank - 1) && IsWhitePiece(node.squares[MakeSquare(file + side, rank - 1)]))
                return false;
        return true;
    }
    // A queen has both the rook and the bishop bit, so it is boxed in only if neither block finds
    // a way out.
    if (piece & KIND_ROOK)
        if (CanBlackEnter(node, file - 1, rank) || CanBlackEnter(node, file + 1, rank) ||
            CanBlackEnter(node, file, rank - 1) || CanBlackEnter(node, file, rank + 1))
            return false;
    if (piece & KIND_BISHOP)
        if (CanBlackEnter(node, file - 1, rank - 1) || CanBlackEnter(node, file - 1, rank + 1) ||
            CanBlackEnter(node, file + 1, rank - 1) || CanBlackEnter(node, file + 1, rank + 1))
            return false;
    return true;
}
