/*
 * Measures what Black threatens around the white king and against White's pieces, mostly by
 * walking the square array of a node. The approach test picks a rule by piece code, and the rook
 * and bishop walks behind it are both tried for a queen. The two attack tests run one shared
 * square walker and differ only in the predicate handed to it. The pin and opened-line tests start
 * from the node's last move, so that move must already stand on the board. The check test instead
 * makes black moves in child nodes, after a white pass when White is to move.
 */
#include "heuristics/position/counter_attack_tests.h"

#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "heuristics/position/line_walks.h"
#include "heuristics/position/square_move_lists.h"
#include "search/probes/safe_checks.h"

namespace {

// The rook part of DoesBlackPieceApproachWhiteKing: walks along the file (or rank) towards the
// king; true at the first square within one step of the king's rank (file), false at an
// occupied square before it.
bool RookApproaches(const TChessboard& node, int file, int rank)
{
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    const int df = std::abs(file - kf), dr = std::abs(rank - kr);
    if (df <= 1) {
        if (dr <= 1)
            return true;
        // The goal test comes before the occupancy test, so a piece on the goal square itself does
        // not block. With the king on g1 and a rook on f8, the squares f7 down to f3 must be
        // empty, while f2 answers true whatever stands there.
        for (int r = rank + Sign(kr - rank); r >= 0 && r < 8; r += Sign(kr - rank)) {
            if (std::abs(r - kr) <= 1)
                return true;
            if (node.squares[MakeSquare(file, r)] != 0)
                return false;
        }
        return false;
    }
    // Here the king is at least two files away, so the step along the rank is never zero. A rook
    // two or more away on both coordinates gets false, since neither of its lines touches a square
    // next to the king.
    if (dr <= 1) {
        for (int f = file + Sign(kf - file); f >= 0 && f < 8; f += Sign(kf - file)) {
            if (std::abs(f - kf) <= 1)
                return true;
            if (node.squares[MakeSquare(f, rank)] != 0)
                return false;
        }
    }
    return false;
}

// The bishop part: on the king's file or rank within two squares; otherwise a walk that steps
// towards the king on both coordinates until a square next to the king or an occupied square.
bool BishopApproaches(const TChessboard& node, int file, int rank)
{
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    if (file == kf || rank == kr)
        return KingDistance(file, rank, kf, kr) <= 2;
    int f = file, r = rank;
    while (true) {
        // Each step brings the walk one king step nearer, so the loop ends beside the king at the
        // latest.
        f += Sign(kf - f);
        r += Sign(kr - r);
        if (!IsOnBoard(f, r))
            return false;
        if (KingDistance(f, r, kf, kr) <= 1)
            return true;
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    }
}

// The squares the black piece on `square` attacks, handed to `target` until it answers true.
// Lines stop at the first black piece only.
template <typename Target>
bool DoesBlackPieceAttack(const TChessboard& node, Square square, Target target)
{
    const PieceCode code = node.squares[square];
    const int file = FileOf(square), rank = RankOf(square);
    if (!IsBlackPiece(code))
        return false;
    const uint8_t kind = code & KIND_MASK;
    if (kind == KIND_PAWN) {
        // Black pawns capture towards lower ranks. Both squares are handed over whatever stands on
        // them; the predicates themselves ask for a white piece.
        for (const int df : {-1, +1})
            if (IsOnBoard(file + df, rank - 1) && target(node, MakeSquare(file + df, rank - 1)))
                return true;
        return false;
    }
    if (kind == KIND_KNIGHT) {
        static constexpr int kSteps[8][2] = {{-2, -1}, {-2, +1}, {-1, -2}, {-1, +2}, {+1, -2}, {+1, +2}, {+2, -1},
            {+2, +1}};
        for (const auto& step : kSteps)
            if (IsOnBoard(file + step[0], rank + step[1]) && target(node, MakeSquare(file + step[0], rank + step[1])))
                return true;
        return false;
    }
    const auto walk = [&](int fs, int rs) {
        for (int f = file + fs, r = rank + rs; IsOnBoard(f, r); f += fs, r += rs) {
            const Square s = MakeSquare(f, r);
            // Tested before the target, so a square held by Black is never offered on a line. A
            // white piece that fails the target lets the walk go on to the pieces behind it.
            if (IsBlackPiece(node.squares[s]))
                return false;
            if (target(node, s))
                return true;
        }
        return false;
    };
    // A king is kept out of both line walks, so a black king attacks nothing here. A code that
    // satisfies both masks is walked along ranks and files first, then along diagonals.
    if ((code & BLACK_ORTHOGONAL_MASK) == BLACK_ORTHOGONAL_MASK && kind != KIND_KING)
        if (walk(-1, 0) || walk(+1, 0) || walk(0, -1) || walk(0, +1))
            return true;
    if ((code & BLACK_DIAGONAL_MASK) == BLACK_DIAGONAL_MASK && kind != KIND_KING)
        if (walk(-1, -1) || walk(-1, +1) || walk(+1, -1) || walk(+1, +1))
            return true;
    return false;
}

struct WhitePieceNearBlackKing {
    bool operator()(const TChessboard& node, Square s) const
    {
        return IsWhitePiece(node.squares[s]) && KingDistance(s, node.BlackKingSquare()) <= 2;
    }
};

struct WhiteFigure {
    bool operator()(const TChessboard& node, Square s) const { return IsWhiteOfficer(node.squares[s]); }
};

// Black, to move, gives a check that White cannot answer by taking the checker.
bool HasBlackUncapturableCheck(TChessboard& node)
{
    assert(!node.IsWhiteToMove() && node.halfMovesLeft < kNodeStackSize);
    if (node.halfMovesLeft == 0)
        return false;
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackCheckingMoves(node, moves);
    for (uint8_t i = 0; i < count; ++i) {
        // The child is only read within its own iteration; the verdict must be reached before the
        // next move is made.
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        // The double check has to be sorted out before the check code is read as a square below.
        // It counts at once, even if the king could take one of the two checkers.
        if (made == kMoveRefuted || child.whiteKingCheck == kDoubleCheck)
            return true;
        const uint8_t checker = child.whiteKingCheck;
        if (!IsCheckCode(checker))
            continue;
        uint8_t found = 0;
        // Only the answer matters; the entry written to found is not used.
        if (FindWhitePieceReaching(child, FileOf(checker), RankOf(checker), &found))
            continue;
        // The king can take only a checker next to it, and not one that another black piece
        // covers. With the king on g1, a queen checking from h2 counts if a bishop on d6 guards
        // her, but not if she stands there alone.
        if (KingDistance(checker, child.WhiteKingSquare()) > 1 ||
            FindBlackPieceOrKingReachingMarkPinned(child, FileOf(checker), RankOf(checker), &found))
            return true;
    }
    return false;
}

}  // namespace

bool DoesBlackPieceApproachWhiteKing(const TChessboard& node, int file, int rank)
{
    const PieceCode code = node.squares[MakeSquare(file, rank)];
    const int kf = node.whiteKingFile, kr = node.whiteKingRank;
    // Comes before the range test below, so that a king is never judged by the pawn rule.
    if (code == BLACK_KING)
        return KingDistance(file, rank, kf, kr) == 2;
    // Every code up to the black pawn's, the empty square and the white pieces included.
    if (code <= BLACK_PAWN)
        return rank >= kr && rank <= kr + 2 && std::abs(file - kf) <= 2;
    if (code == BLACK_KNIGHT) {
        if (KingDistance(file, rank, kf, kr) >= 4)
            return false;
        // Within distance three this rejects only the offset of three files and three ranks. From
        // there a knight's jump ends at best one and two away, still not beside the king, whereas
        // from three and two it can land one and one away.
        return std::abs(file - kf) <= 2 || std::abs(rank - kr) <= 2;
    }
    if ((code == BLACK_ROOK || code == BLACK_QUEEN) && RookApproaches(node, file, rank))
        return true;
    if (code == BLACK_BISHOP || code == BLACK_QUEEN)
        return BishopApproaches(node, file, rank);
    return false;
}

bool DoesBlackPieceAttackWhitePieceNearBlackKing(const TChessboard& node, Square square)
{
    return DoesBlackPieceAttack(node, square, WhitePieceNearBlackKing{});
}

bool DoesBlackPieceAttackWhiteFigure(const TChessboard& node, Square square)
{
    return DoesBlackPieceAttack(node, square, WhiteFigure{});
}

bool RookLineHitsUndefendedWhiteMinor(const TChessboard& node, Square square)
{
    static constexpr int kWalks[4][2] = {{+1, 0}, {-1, 0}, {0, +1}, {0, -1}};
    if (node.whiteBishopCount + node.whiteKnightCount == 0)
        return false;
    for (const auto& walk : kWalks) {
        const Square first = FirstPieceFrom(node, square, walk[0], walk[1]);
        if (first == kNoSquare)
            continue;
        const PieceCode c = node.squares[first];
        if ((c == WHITE_BISHOP || c == WHITE_KNIGHT) && !IsSquareAttackedByWhite(node, FileOf(first), RankOf(first)))
            return true;
    }
    return false;
}

bool DoesLastMovePinWhitePiece(const TChessboard& node)
{
    const Square from = node.lastMove.to;
    const Square king = node.WhiteKingSquare();
    int fs = 0, rs = 0;
    // A black line piece moved onto a line to the king.
    if (!LineStepBetween(from, king, fs, rs) || !IsBlackLinePieceFor(node.squares[from], fs, rs))
        return false;
    // The first piece on the line.
    const Square first = FirstPieceFrom(node, from, fs, rs);
    if (first == kNoSquare || first == king)
        return false;
    // A line piece of the matching kind could still move along the line, so it does not count as
    // pinned. With a black bishop on b4 and the king on e1, a knight on c3 is pinned if d2 is
    // empty, but a white bishop on c3 is not.
    const PieceCode c = node.squares[first];
    if (!IsWhitePiece(c) || c == WHITE_PAWN || IsWhiteLinePieceFor(c, fs, rs))
        return false;
    // The line clear to the king.
    return IsLineClearBetween(node, first, king);
}

uint8_t ListWhiteSlidersOpenedByLastMove(TChessboard& node, uint8_t* targets, uint8_t* sliders)
{
    const TMove& last = node.lastMove;
    uint8_t n = CollectWhiteSliderGainsThroughSquare(node, last.from, targets, sliders);
    // A pawn that changed file onto a square empty in the parent has captured en passant. After d4
    // takes e3, the taken pawn stood on e4, one rank up, hence the 8. Without a parent this case
    // cannot be recognised and is left out. The new pairs go in behind the first n, which keeps
    // both lists in step; the caller must provide room for both batches.
    if (IsBlackPawnCode(node.squares[last.to]) && FileOf(last.from) != FileOf(last.to) && node.parent &&
        node.parent->squares[last.to] == 0 && RankOf(last.to) < 7)
        n = static_cast<uint8_t>(
            n + CollectWhiteSliderGainsThroughSquare(node, static_cast<Square>(last.to + 8), targets + n, sliders + n));
    return n;
}

bool HasBlackUnanswerableCheck(TChessboard& node)
{
    if (!node.IsWhiteToMove())
        return HasBlackUncapturableCheck(node);
    // White passes; the pass and the check need two half-moves.
    if (IsCheckCode(node.whiteKingCheck))
        return true;
    if (node.halfMovesLeft < 2)
        return false;
    return HasBlackUncapturableCheck(MakePassChild(node));
}
