/*
 * Answers yes-or-no questions, and one distance, about white pawns close to promotion. Several
 * tests walk squares 48 to 55 and, for each white pawn there, combine king distance with attack
 * and pin tests, lifting the pawn or a king for as long as a scoped guard lives. The forcing test
 * instead plays a capture and the replies to it on child slots, taking its moves from the capture
 * collector at the end, which serves both colours through one template.
 */
#include "heuristics/position/white_promotion_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/king_lines.h"
#include "board/make_move.h"
#include "board/setup.h"
#include "board/side.h"
#include "heuristics/ordering/sea_snake_moves.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/square_safety_tests.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr Square kFirstSeventhRankSquare = 48;
constexpr Square kLastSeventhRankSquare = 55;

// The bounds test comes first, so callers may pass the file beside an edge pawn, -1 or 8, without
// reading outside the board.
bool IsFreeBlackPawnOn(const TChessboard& node, int file, int rank)
{
    return IsOnBoard(file, rank) && node.squares[MakeSquare(file, rank)] == BLACK_PAWN;
}

// The black line piece on `from` takes the pawn on `pawn` along one of its lines.
bool CanLinePieceTake(const TChessboard& node, Square from, Square pawn, bool diagonal, bool straight)
{
    // A bishop on c4 against a pawn on f7 gives 3 and 3, a diagonal. The pin test gets the target
    // square as well, because a pinned line piece may still take along the line of its pin.
    const int df = std::abs(FileOf(pawn) - FileOf(from)), dr = std::abs(RankOf(pawn) - RankOf(from));
    const bool onLine = (diagonal && df == dr) || (straight && (df == 0 || dr == 0));
    return onLine && IsPathBetweenEmpty(node, from, pawn) && !IsBlackMovePinned(node, from, pawn);
}

bool HasWhitePawnOnSeventh(const TChessboard& node)
{
    for (Square s = kFirstSeventhRankSquare; s <= kLastSeventhRankSquare; ++s)
        if (node.squares[s] == WHITE_PAWN)
            return true;
    return false;
}

// The walk of HasPassedPawnNearFile from the square above `pawn` past the eighth rank.
bool IsPawnPathClear(const TChessboard& node, Square pawn)
{
    const int f = FileOf(pawn);
    // For a pawn on e5 the walk visits e6, e7 and e8. A black pawn on d6 is ignored at the first
    // step, since it guards only e5 and c5; one on d7 fails the second step, since it guards e6.
    for (int r = RankOf(pawn) + 1; r <= 7; ++r) {
        const PieceCode code = node.squares[MakeSquare(f, r)];
        if (code != 0 && code != WHITE_KING)
            return false;
        // A black pawn beside a square guards the square below it: from the second square on,
        // a square of the path.
        if (r > RankOf(pawn) + 1 && (IsFreeBlackPawnOn(node, f - 1, r) || IsFreeBlackPawnOn(node, f + 1, r)))
            return false;
    }
    return true;
}

}  // namespace

// Expects a pawn on the seventh rank: the square ahead is passed to the attack test without a
// bounds check. The king condition is lopsided by rank: against a pawn on e7, a king on g6 (rank
// 5) refuses, while one on g5 (rank 4) does not, though both are two steps away. Without officers
// nothing else can guard, as black pawns attack downward and cannot reach these two ranks.
bool IsWhitePawnOnSeventhUnstoppable(const TChessboard& node, Square pawn)
{
    const int pf = FileOf(pawn), pr = RankOf(pawn);
    // The black king near enough to catch it.
    if (KingDistance(pf, pr, node.blackKingFile, node.blackKingRank) <= 2 && node.blackKingRank > pr - 2)
        return false;
    // Only pawns besides the king.
    if (BlackOfficers(node) == 0)
        return true;
    // A black figure guarding the pawn or its promotion square. Black's nearest knight could be
    // looked up here as well, but the answer would not depend on it, so it is left out.
    return !IsSquareAttackedByBlackExceptKing(node, pf, pr + 1) && !IsSquareAttackedByBlackExceptKing(node, pf, pr);
}

bool HasUnstoppableWhitePawnOnSeventh(TChessboard& node)
{
    for (Square s = kFirstSeventhRankSquare; s <= kLastSeventhRankSquare; ++s)
        if (node.squares[s] == WHITE_PAWN && IsWhitePawnOnSeventhUnstoppable(node, s))
            return true;
    return false;
}

bool CanWhitePawnPromoteOnUnguardedSquare(TChessboard& node)
{
    for (Square s = kFirstSeventhRankSquare; s <= kLastSeventhRankSquare; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(s);
        // The pawn stays lifted for all three targets, so a black line piece that looked through
        // its square now counts as a guard of the promotion square.
        const ScopedEmptySquare lifted(node, s);
        auto unguarded = [&](int tf) {
            return KingDistance(tf, 7, node.blackKingFile, node.blackKingRank) > 1 &&
                !IsSquareAttackedByBlackExceptKing(node, tf, 7);
        };
        if (node.squares[MakeSquare(f, 7)] == 0 && unguarded(f))
            return true;
        // A capture needs a black man on the target. Should that be the black king, its distance
        // of 0 fails the test in the lambda.
        if (f > 0 && IsBlackPiece(node.squares[MakeSquare(f - 1, 7)]) && unguarded(f - 1))
            return true;
        if (f < 7 && IsBlackPiece(node.squares[MakeSquare(f + 1, 7)]) && unguarded(f + 1))
            return true;
    }
    return false;
}

bool HasPassedPawnNearFile(const TChessboard& node, uint8_t file)
{
    if (!node.analysisData)
        return false;
    const TSquareList& watched = node.analysisData->m_aSeaSnakeLists[kSnakeWatchedPawns];
    for (int i = 0; i < watched.count; ++i) {
        const Square pawn = TraceSquareFromRoot(node, watched.squares[i]);
        // A traced value of 64 or more is no board square, so it is dropped before anything uses
        // it as an index.
        if (pawn >= 64 || std::abs(FileOf(pawn) - file) > 1)
            continue;
        if (IsPawnPathClear(node, pawn))
            return true;
    }
    return false;
}

// An empty or white square falls to the default case and answers false, as does a black pawn,
// which cannot capture upward.
bool CanBlackPieceStopWhitePawnOnSeventh(TChessboard& node, Square square)
{
    const PieceCode code = node.squares[square];
    if (IsBlackPawnCode(code))
        return false;
    for (Square s = kFirstSeventhRankSquare; s <= kLastSeventhRankSquare; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        const int df = std::abs(FileOf(s) - FileOf(square)), dr = std::abs(RankOf(s) - RankOf(square));
        switch (code) {
        case BLACK_KING: {
            if (KingDistance(s, square) != 1)
                break;
            // The king is lifted so that it does not shield the pawn from a white line piece: with
            // a rook on a7, king on d7 and pawn on e7, the rook guards e7 once d7 is empty, and
            // the king may not take.
            const ScopedEmptySquare lifted(node, square);
            if (!IsSquareAttackedByWhiteScan(node, FileOf(s), RankOf(s)))
                return true;
            break;
        }
        case BLACK_BISHOP:
            if (CanLinePieceTake(node, square, s, true, false))
                return true;
            break;
        case BLACK_ROOK:
            if (CanLinePieceTake(node, square, s, false, true))
                return true;
            break;
        case BLACK_QUEEN:
            if (CanLinePieceTake(node, square, s, true, true))
                return true;
            break;
        case BLACK_KNIGHT:
            // A knight jump makes the product 1 * 2. No target is needed in the pin test, because
            // a pinned knight can never stay on its line.
            if (df * dr == 2 && !IsBlackPiecePinned(node, FileOf(square), RankOf(square)))
                return true;
            break;
        default: return false;
        }
    }
    return false;
}

bool CanBlackPieceCoverPromotionSquare(TChessboard& node, Square square)
{
    if (IsBlackPawnCode(node.squares[square]))
        return false;
    for (Square s = kFirstSeventhRankSquare; s <= kLastSeventhRankSquare; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        // An occupied promotion square is passed over.
        const Square q = static_cast<Square>(s + 8);
        const int qf = FileOf(q), qr = RankOf(q);
        if (node.squares[q] != 0)
            continue;
        // Lifted, the pawn no longer shields anything; a square Black guards already is passed over.
        const ScopedEmptySquare lifted(node, s);
        if (IsSquareAttackedByBlackExceptKing(node, qf, qr))
            continue;
        // Next to the black king the square counts only when White guards it.
        if (KingDistance(qf, qr, node.blackKingFile, node.blackKingRank) <= 1) {
            // Lifted so that a white line running through the king's square counts as a guard. The
            // king is back at the end of this block, before the piece's next move is examined,
            // while the pawn stays lifted.
            const ScopedEmptySquare king(node, node.BlackKingSquare());
            if (!IsSquareAttackedByWhiteScan(node, qf, qr))
                continue;
        }
        // A piece attacks the square next move.
        if (CanBlackPieceAttackSquareNextMove(node, square, q))
            return true;
    }
    return false;
}

uint16_t MinWhitePawnPromotionDistance(const TChessboard& node)
{
    uint16_t best = kNoWhitePawnDistance;
    for (Square s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(s), r = RankOf(s);
        // One move is counted per rank. A pawn on e5 starts at 3; a black pawn on e7 with none on
        // d6, d7, f6 or f7 makes it 5.
        int d = 7 - r;
        const int first = std::min(r + 1, 6);
        bool ahead = false, beside = false;
        for (int rank = first; rank <= 6; ++rank) {
            ahead = ahead || IsFreeBlackPawnOn(node, f, rank);
            beside = beside || IsFreeBlackPawnOn(node, f - 1, rank) || IsFreeBlackPawnOn(node, f + 1, rank);
        }
        // A pawn blocked on its file with nothing to take beside its path must go round.
        if (ahead && !beside)
            d += 2;
        best = std::min<uint16_t>(best, static_cast<uint16_t>(d));
    }
    return best;
}

bool HasBlackFigureBesidesNewPromotion(const TChessboard& node)
{
    const int figures = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    if (figures == 0)
        return false;
    // Of two figures the last move can have promoted only one, so the other settles the question
    // without looking at moves.
    if (figures >= 2 || node.halfMovesLeft == node.taskHalfMoves)
        return true;
    // Black's last move: the node's own with White to move, the parent's with Black to move.
    const TChessboard* mover = node.IsWhiteToMove() ? &node : node.parent;
    // Without a parent there is no move to blame, and the single figure counts.
    return !mover || mover->lastMove.Promotion() == 0;
}

template <bool AtLastMove>
bool HasPromotedQueenOrSafePromotionAs(TChessboard& node)
{
    // With no white queen on the board a recorded promotion counts for nothing. A queen that does
    // not qualify still leaves the safe promotion to be tried below.
    if (node.whiteQueenCount > 0) {
        if constexpr (AtLastMove) {
            if (node.parent && node.parent->lastMove.Promotion() == KIND_QUEEN)
                return true;
        } else if (node.stateFlags & SF_WHITEQUEENPROMOTED) {
            return true;
        }
    }
    return HasSafeSeventhRankPromotion(node);
}

// The header only declares the template, so its inline wrappers link against these two instances.
template bool HasPromotedQueenOrSafePromotionAs<false>(TChessboard&);
template bool HasPromotedQueenOrSafePromotionAs<true>(TChessboard&);

// The line examined is capture, recapture, promotion: three half-moves, hence the need for more
// than two.
bool CanWhiteForceSafePromotion(TChessboard& node, Square square)
{
    // Enough half-moves and a pawn on the seventh.
    if (node.halfMovesLeft <= 2 || !HasWhitePawnOnSeventh(node))
        return false;
    // Each capture on the square against every recapture there.
    TMove captures[kMaxCapturesOnSquare];
    const uint8_t count = CollectUnpinnedWhiteCapturesOn(node, square, captures);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, captures[i]) == kMoveRefused)
            continue;
        TMove recaptures[kMaxCapturesOnSquare];
        const uint8_t replies = CollectUnpinnedBlackCapturesOn(child, square, recaptures);
        // Stays true when Black has no recapture, or when each one is refused.
        bool held = true;
        for (uint8_t j = 0; j < replies && held; ++j) {
            TChessboard& reply = NextNodeSlot(child);
            const uint8_t made = MakeBlackMove(reply, recaptures[j]);
            if (made == kMoveRefused)
                continue;
            // A refuted recapture counts against White's capture, just like one that leaves no
            // safe promotion; the first such reply ends the loop.
            held = made != kMoveRefuted && CanWhitePawnPromoteSafely(reply);
        }
        if (held)
            return true;
    }
    return false;
}

template <bool White>
uint8_t CollectUnpinnedCapturesOn(const TChessboard& node, Square square, TMove* out)
{
    using S = SideTraits<White>;
    const PieceCode target = node.squares[square];
    if (target == 0 || (target & S::kEnemy) == 0 || (target & KIND_MASK) == KIND_KING)
        return 0;
    const uint8_t check = S::KingCheck(node);
    // In check, only taking the checking piece itself goes on.
    if (IsCheckCode(check) && check != square)
        return 0;
    const int tf = FileOf(square), tr = RankOf(square);
    uint8_t n = 0;
    // The pin is judged for this very move, so a man may still capture along the line that pins
    // it.
    auto add = [&](Square from, uint8_t flags) {
        if (!S::MovePinned(node, from, square))
            out[n++] = MakeMove(from, square, flags);
    };
    // Pawns, from the left and then the right.
    const int pr = tr - S::kForward;
    // One knight promotion stands for the pawn's capture, which keeps each pawn to a single entry
    // and the list within its 18 places.
    const uint8_t promotion = tr == S::kLastRank ? KIND_KNIGHT : 0;
    for (const int pf : {tf - 1, tf + 1})
        if (IsOnBoard(pf, pr) && node.squares[MakeSquare(pf, pr)] == S::kPawn)
            add(MakeSquare(pf, pr), promotion);
    // Knights.
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.count; ++i)
        if (node.squares[jumps.squares[i]] == S::kKnight)
            add(jumps.squares[i], 0);
    // Line pieces: the first man on each line, when it moves along such a line.
    constexpr int kSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    // The table order matters: the first four steps are ranks and files, the last four diagonals,
    // and d < 4 picks the mask accordingly.
    for (int d = 0; d < 8; ++d) {
        const uint8_t mask = d < 4 ? S::kOrthogonalMask : S::kDiagonalMask;
        int f = tf + kSteps[d][0], r = tr + kSteps[d][1];
        // The walk ends at the first man, so of two rooks doubled on e1 and e2 against e5 only the
        // one on e2 is listed.
        while (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == 0) {
            f += kSteps[d][0];
            r += kSteps[d][1];
        }
        // All bits of the mask must be present; a partial match is not enough.
        if (IsOnBoard(f, r) && (node.squares[MakeSquare(f, r)] & mask) == mask)
            add(MakeSquare(f, r), 0);
    }
    return n;
}

template uint8_t CollectUnpinnedCapturesOn<true>(const TChessboard&, Square, TMove*);
template uint8_t CollectUnpinnedCapturesOn<false>(const TChessboard&, Square, TMove*);
