/*
 * Judges whether a white pawn can promote and whether Black can stop it, from plain scans along a
 * file to short trials with moves made. Ranks run from 0 to 7, so rank 6 is the seventh rank and
 * rank 7 the promotion rank. The race tests compare the pawn's remaining moves with the black
 * king's distance and then check the path. The safe-promotion test plays Black's replies when
 * Black is to move, then tries the seventh-rank pawns and after them the sixth-rank ones. Trial
 * moves go to the next node slot and overwrite what it held.
 */
#include "heuristics/ordering/white_pawn_tests.h"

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
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/board_test_helpers.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/square_move_lists.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/position/trapped_white_figures.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/ordering_predicates.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

using ordering_tests::GenerateAllBlackMoves;
using ordering_tests::InCheck;
using ordering_tests::IsLineBetweenEmpty;

namespace {

// Black pieces and white pawns ahead block the file, while other white pieces do not. Black pawns
// on the neighbouring files count from the next rank up: against a pawn on e5 a black pawn on d6
// matters because it can take it, but one on d5 no longer does.
bool IsFileAheadClear(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 7; ++r) {
        const PieceCode on = node.squares[MakeSquare(file, r)];
        if (IsBlackPiece(on) || on == WHITE_PAWN)
            return false;
        for (int f : {file - 1, file + 1})
            if (f >= 0 && f <= 7 && IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                return false;
    }
    return true;
}

}  // namespace

bool IsPawnPathAttackedByBlack(const TChessboard& node, int file, int rank)
{
    // Covers the squares ahead up to the seventh rank and leaves out the promotion square. A pawn
    // already on the seventh rank has no such square and gets false.
    for (int r = 6; r > rank; --r)
        if (IsSquareAttackedByBlack(node, file, r))
            return true;
    return false;
}

bool HasWhitePawnBelow(const TChessboard& node, int file, int rank)
{
    for (int r = 0; r < rank; ++r)
        if (node.squares[MakeSquare(file, r)] == WHITE_PAWN)
            return true;
    return false;
}

uint8_t HasBlackPawnAbove(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 6; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]))
            return 1;
    return 0;
}

// Scans the file and its two neighbours below the given rank. A white king or pawn found there
// answers false at once, and an officer does so only when it bears on the file and is trapped. On
// the first rank nothing lies below, so only the white king's distance from the square decides.
bool AreWhitePiecesBelowMobile(TChessboard& node, int file, int rank)
{
    if (rank == 0)
        return KingDistance(node.whiteKingFile, node.whiteKingRank, file, 0) > 1;
    for (int r = rank - 1; r >= 0; --r)
        for (int f = file - 1; f <= file + 1; ++f) {
            if (f < 0 || f > 7)
                continue;
            const Square s = MakeSquare(f, r);
            const PieceCode on = node.squares[s];
            if (on == WHITE_KING || on == WHITE_PAWN)
                return false;
            if (!IsWhiteOfficer(on))
                continue;
            // An officer on the file itself bears on it without a further test. One on a
            // neighbouring file must attack some square of the file below the rank, otherwise its
            // being trapped does not matter.
            bool bearsOnFile = f == file;
            for (int below = 0; below < rank && !bearsOnFile; ++below)
                bearsOnFile = DoesPieceAttackSquare(node, MakeSquare(file, below), s);
            if (bearsOnFile && IsWhiteFigureTrapped(node, s))
                return false;
        }
    return true;
}

// Decides by the pawn's rank. A capture that leaves the file onto an unguarded square beats the
// bishop at any rank, and without one a pawn below the sixth rank is taken as stopped.
bool CanBlackBishopStopPawn(TChessboard& node, Square bishop, int file, int rank)
{
    const Square pawn = MakeSquare(file, rank);
    // The pawn may take its way out onto a square Black does not hold.
    for (int f : {file - 1, file + 1}) {
        if (f < 0 || f > 7 || rank >= 7)
            continue;
        const Square ahead = MakeSquare(f, rank + 1);
        if (IsBlackPiece(node.squares[ahead]) && !IsWhiteMovePinned(node, pawn, ahead) &&
            !IsSquareAttackedByBlack(node, f, rank + 1))
            return false;
    }
    // Far from promotion, or held up on its file.
    if (rank < 5)
        return true;
    if (rank == 5) {
        if (node.squares[MakeSquare(file, 6)] != 0 || node.squares[MakeSquare(file, 7)] != 0)
            return true;
        // Two free squares ahead.
        if (node.BlackKingSquare() == MakeSquare(file, 7) || IsSquareAttackedByBlackExceptKing(node, file, 7))
            return true;
        // The promotion square is free and no black piece but the king attacks it here. If the
        // king is not next to it, or White covers it, the answer rests on whether Black can attack
        // it next move. A king beside an uncovered square stops the pawn.
        if (BlackKingDistance(node, file, 7) > 1 || IsSquareAttackedByWhite(node, file, 7))
            return CanBlackAttackSquareNextMove(node, file, 7);
        return true;
    }
    // On the seventh rank.
    const Square promotion = MakeSquare(file, 7);
    if (node.squares[promotion] != 0 || IsSquareAttackedByBlack(node, file, 7))
        return true;
    // From the pawn's file or the eighth rank the bishop shares a straight line, not a diagonal,
    // with the promotion square, so it cannot go there even when the line is empty.
    if (!IsLineBetweenEmpty(node, bishop, promotion) || FileOf(bishop) == file || RankOf(bishop) == 7)
        return false;
    return !IsBlackMovePinned(node, bishop, promotion);
}

// Holds only when Black has no queen, rook or knight and at most one bishop, which must be unable
// to stop the pawn. The king race and the file scan follow.
bool IsPassedWhitePawnOutOfReach(TChessboard& node, int file, int rank)
{
    if (node.blackQueenCount != 0 || node.blackRookCount != 0 || node.blackKnightCount != 0 ||
        node.blackBishopCount > 1)
        return false;
    if (node.blackBishopCount == 1) {
        int b = 0;
        while (b < 64 && node.squares[b] != BLACK_BISHOP)
            ++b;
        if (b < 64 && CanBlackBishopStopPawn(node, static_cast<Square>(b), file, rank))
            return false;
    }
    // The king must be strictly further away than the pawn's remaining steps. A pawn on the fifth
    // rank needs 3, so a king at distance 3 is in time and one at distance 4 is not. A double step
    // from the second rank is not credited here.
    if (7 - rank >= BlackKingDistance(node, file, 7))
        return false;
    return IsFileAheadClear(node, file, rank);
}

bool HasUnstoppablePassedWhitePawn(TChessboard& node)
{
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        const int rank = RankOf(static_cast<Square>(s));
        // White's moves left must also suffice for the pawn's single steps: 4 or 5 half-moves give
        // 3 moves, enough from the fifth rank but not from the fourth.
        if (IsPassedWhitePawnOutOfReach(node, FileOf(static_cast<Square>(s)), rank) &&
            node.halfMovesLeft / 2 + 1 >= 7 - rank)
            return true;
    }
    return false;
}

bool CanWhitePawnPromoteUnchallenged(TChessboard& node)
{
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        // The pawn itself must be unattacked, and the promotion square empty and out of Black's
        // reach both now and after one black move.
        if (!IsSquareAttackedByBlack(node, f, 6) && node.squares[MakeSquare(f, 7)] == 0 &&
            !IsSquareAttackedByBlack(node, f, 7) && !CanBlackAttackSquareNextMove(node, f, 7))
            return true;
    }
    return false;
}

// Without outOfReach the first pawn that promotes in time settles the answer. With it, the flag
// starts at 1 and drops to 0 at the first such pawn that is clear of the black king, which also
// ends the scan. It can stay 1 although no pawn was found, and it is left unwritten when White has
// no pawns, so the return value must be read first.
bool HasPromotingWhitePawn(TChessboard& node, uint8_t* outOfReach)
{
    if (node.whitePawnCount == 0)
        return false;
    if (outOfReach)
        *outOfReach = 1;
    bool found = false;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN || !CanWhitePawnPromoteInTime(node, static_cast<Square>(s)))
            continue;
        if (!outOfReach)
            return true;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        const int e = std::abs(f - node.blackKingFile);
        // Clear of the king means more than two files away or on a higher rank. On the same rank
        // two files apart it takes a seventh-rank pawn or two white attackers on the square
        // between them one rank up: for a pawn on d6 and a king on f6 that is e7.
        bool away = e > 2 || r > node.blackKingRank;
        if (!away && r == node.blackKingRank && e == 2) {
            uint8_t entries[kMaxReachEntries];
            const int mid = (f + node.blackKingFile) / 2;
            away = r == 6 || (r < 7 && ListWhiteAttackers(node, mid, r + 1, entries) >= 2);
        }
        if (away) {
            *outOfReach = 0;
            return true;
        }
        found = true;
    }
    return found;
}

bool HasWhitePawnPromotingInTime(TChessboard& node, TChessboard& record)
{
    // The promotion test gets a writable node, so the whole node is saved in the caller's record
    // and copied back on both outcomes. The record keeps the position as it was on entry.
    record = node;
    bool found = false;
    for (int s = 0; s < 64 && !found; ++s)
        found = node.squares[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(node, static_cast<Square>(s));
    node = record;
    return found;
}

namespace {

// The white man arriving on the square keeps it: no black piece but the king takes there, and
// the king is not next to it or White covers it.
bool IsSafeForWhiteArrival(const TChessboard& node, int file, int rank)
{
    uint8_t found[1];
    return (BlackKingDistance(node, file, rank) > 1 || IsSquareAttackedByWhite(node, file, rank)) &&
        !FindBlackPieceReaching(node, file, rank, found);
}

// The seventh-rank pawn on `file` pushes or takes onto the eighth rank safely, White not in
// check. Safety is judged with the pawn lifted.
bool CanSeventhRankPawnPromote(TChessboard& node, int file)
{
    const Square pawn = MakeSquare(file, 6);
    // The pawn is lifted so that lines through its square count: a white rook behind it on the
    // file then covers the promotion square. The restore object is declared first and so outlives
    // the lift.
    TNodeRestore restore(node);
    TLiftedPiece lifted{};
    LiftPieceScoped(lifted, node, pawn);
    // The pin screen lets a pawn push along a file it shares with its king.
    const Square ahead = MakeSquare(file, 7);
    if (node.squares[ahead] == 0 && IsSafeForWhiteArrival(node, file, 7) && !IsWhiteMovePinned(node, pawn, ahead))
        return true;
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7)
            continue;
        const Square target = MakeSquare(side, 7);
        if (!IsBlackPiece(node.squares[target]))
            continue;
        if (IsSafeForWhiteArrival(node, side, 7)) {
            if (!IsWhiteMovePinned(node, pawn, target))
                return true;
            continue;
        }
        // A second pawn that can take there as well: fewer than two black defenders lose the square.
        const int other = 2 * side - file;
        // The other pawn stands on the far side of the capture square: for a pawn on e7 taking on
        // f8, 2 * 5 - 4 gives file 6, so it must be on g7.
        if (other < 0 || other > 7 || node.squares[MakeSquare(other, 6)] != WHITE_PAWN ||
            !CanWhitePawnCaptureOn(node, side, 7))
            continue;
        // The second pawn is lifted as well, so the defenders are counted with both pawns off
        // their squares. A lone defender can retake once and then loses the square to the second
        // pawn.
        TNodeRestore keepSecond(node);
        TLiftedPiece second{};
        LiftPieceScoped(second, node, MakeSquare(other, 6));
        uint8_t reaching[kMaxReachEntries];
        if (CollectBlackPiecesAndKingReachingWithXRay(node, side, 7, reaching) < 2)
            return true;
    }
    return false;
}

// White in single check from the eighth rank: the seventh-rank pawn on `file` takes the checker.
bool CanSeventhRankPawnTakeChecker(TChessboard& node, int file, Square checker)
{
    // A seventh-rank pawn can take only on the eighth rank one file to its side, so another
    // checker leaves it no answer to the check.
    if (RankOf(checker) != 7 || std::abs(FileOf(checker) - file) != 1)
        return false;
    const Square pawn = MakeSquare(file, 6);
    TNodeRestore restore(node);
    TLiftedPiece lifted{};
    LiftPieceScoped(lifted, node, pawn);
    return IsSafeForWhiteArrival(node, FileOf(checker), 7) && !IsWhiteMovePinned(node, pawn, checker);
}

// The sixth-rank pawn on `file` reaches the seventh rank and then promotes: next to the black king
// on the eighth rank with both squares ahead held by White, or by a step Black cannot answer.
template <bool BlackFrozen>
bool CanSixthRankPawnPromote(TChessboard& node, int file)
{
    const Square pawn = MakeSquare(file, 5);
    // The black king beside the promotion square, both squares ahead covered and unreachable.
    if (node.blackKingRank == 7 && std::abs(node.blackKingFile - file) == 1) {
        TNodeRestore restore(node);
        TLiftedPiece lifted{};
        LiftPieceScoped(lifted, node, pawn);
        uint8_t found[1];
        if (IsSquareAttackedByWhite(node, file, 6) && IsSquareAttackedByWhite(node, file, 7) &&
            !IsWhiteMovePinned(node, pawn, MakeSquare(file, 6)) &&
            !FindBlackPieceReachingMarkPinned(node, file, 6, found) &&
            !FindBlackPieceReachingMarkPinned(node, file, 7, found))
            return true;
    }
    // The advances: captures to the left and right under an empty eighth-rank square, then the push.
    Square targets[3];
    // At most three advances are possible, two captures and one push. Each needs an empty
    // eighth-rank square on its new file, because the pawn still has to push there afterwards.
    int count = 0;
    for (const int side : {file - 1, file + 1})
        if (side >= 0 && side <= 7 && IsBlackPiece(node.squares[MakeSquare(side, 6)]) &&
            node.squares[MakeSquare(side, 7)] == 0)
            targets[count++] = MakeSquare(side, 6);
    if (node.squares[MakeSquare(file, 6)] == 0 && node.squares[MakeSquare(file, 7)] == 0)
        targets[count++] = MakeSquare(file, 6);
    // Each advance onto a square Black does not hold, played on the child slot.
    for (int i = 0; i < count; ++i) {
        const Square target = targets[i];
        const int pf = FileOf(target);
        if (IsSquareAttackedByBlack(node, pf, 6))
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove move = MakeMove(pawn, target);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        // After the step Black has one reply, so the promotion square must be unattacked now and
        // also after one black move. With BlackFrozen a checking reply spoils the step too, since
        // White would have to answer the check.
        if (!IsSquareAttackedByBlack(child, pf, 7) && !CanBlackAttackSquareNextMove(child, pf, 7) &&
            !(BlackFrozen && BlackHasCheckingMoveFast(child)))
            return true;
    }
    return false;
}

}  // namespace

// Out of check a pawn may push or take. In single check the check value is the checker's square,
// and only taking that piece counts. In double check a pawn capture cannot help, so the answer is
// false.
bool HasSafeSeventhRankPromotion(TChessboard& node)
{
    const uint8_t check = node.whiteKingCheck;
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        if (!InCheck(check) ? CanSeventhRankPawnPromote(node, f)
                            : check != kDoubleCheck && CanSeventhRankPawnTakeChecker(node, f, check))
            return true;
    }
    return false;
}

// With Black to move the question is passed to the child after each legal reply, where White is to
// move, so the recursion goes one level deep. Refused moves are skipped, while a refuted move or
// one reply that spoils the promotion answers false.
template <bool BlackFrozen>
bool CanWhitePromoteSafelyAs(TChessboard& node)
{
    if (!node.IsWhiteToMove()) {
        // Every legal Black move must leave the promotion; none at all is no answer.
        if (node.whitePawnCount == 0 || node.halfMovesLeft == 0)
            return false;
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateAllBlackMoves(node, moves);
        bool tried = false;
        for (uint8_t i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            const uint8_t made = MakeBlackMove(child, moves[i]);
            if (made == kMoveRefused)
                continue;
            if (made == kMoveRefuted || !CanWhitePromoteSafelyAs<BlackFrozen>(child))
                return false;
            tried = true;
        }
        return tried;
    }
    // Phase 1: the seventh-rank pawns, a7 to h7.
    if (HasSafeSeventhRankPromotion(node))
        return true;
    // A sixth-rank step would not deal with the check, so the second phase is left out and only
    // the test for an unstoppable seventh-rank pawn remains.
    if (InCheck(node.whiteKingCheck))
        return HasUnstoppableWhitePawnOnSeventh(node);
    // Phase 2: the sixth-rank pawns, a6 to h6; a step needs a half-move beyond White's own.
    if (node.halfMovesLeft <= 1)
        return false;
    for (int f = 0; f < 8; ++f)
        if (node.squares[MakeSquare(f, 5)] == WHITE_PAWN && CanSixthRankPawnPromote<BlackFrozen>(node, f))
            return true;
    return false;
}

// The template body lives in this file, so both forms must be instantiated here for callers in
// other files to link.
template bool CanWhitePromoteSafelyAs<true>(TChessboard&);
template bool CanWhitePromoteSafelyAs<false>(TChessboard&);

// The pawn has just gone from rankBefore to rank on the file. Black's officers are judged first,
// then the race with the king, and last the path ahead.
bool IsAdvancedWhitePawnOutOfReach(TChessboard& node, uint8_t /*unread*/, int rankBefore, int file, int rank)
{
    // Black's officers: only knights may be about, and none of them may catch the pawn.
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount != 0) {
        if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount != 0)
            return false;
        // With knights on the board the next square must exist and be empty, because each knight
        // is tested against the pawn's arrival there.
        if (rank >= 7 || node.squares[MakeSquare(file, rank + 1)] != 0)
            return false;
        for (Square s = 0; s < 64; ++s)
            if (node.squares[s] == BLACK_KNIGHT && CanBlackKnightStopWhitePawn(node, s, file, rank + 1))
                return false;
    }
    // The pawn's moves counted from before its move against the black king's distance.
    const int moves = rank - rankBefore >= 2 ? 6 - rankBefore : 7 - rankBefore;
    // The move just made is included in the count, and a double step counts once: e2 to e4 gives 6
    // - 1 = 5 moves to e8, while e2 to e3 gives 7 - 1 = 6. A distance above this count skips the
    // king tests and leaves only the path.
    const int d = BlackKingDistance(node, file, 7);
    if (d <= moves) {
        const int kf = node.blackKingFile, kr = node.blackKingRank;
        // The king is on a diagonal to the promotion square when its file distance equals the
        // ranks left above it: from c5 to f8 both are 3. That diagonal is its only shortest way,
        // so men standing on it matter.
        if (d > 0 && std::abs(kf - file) == 7 - kr) {
            // The king's diagonal to the promotion square: black men on it slow the king down.
            const int sf = file > kf ? 1 : -1;
            int between = 0;
            for (int f = kf + sf, r = kr + 1; r < 7; f += sf, ++r)
                if (IsBlackPiece(node.squares[MakeSquare(f, r)]))
                    ++between;
            // Each black man on the way costs the king one more move. If the king still needs
            // fewer moves than the pawn, it arrives in time.
            if (d + between < moves)
                return false;
            // On an exact tie a single man makes the difference. When it is a pawn that can step
            // off the diagonal, the delay may vanish, so the win is kept only under the conditions
            // below.
            if (between == 1 && d + between == moves) {
                for (int f = kf + sf, r = kr + 1; r < 7; f += sf, ++r) {
                    if (!IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                        continue;
                    // The pawn in the king's way may step aside only when nothing stands below it.
                    if (!IsBlackPiece(node.squares[MakeSquare(f, r - 1)])) {
                        // The pawn's step is accepted only from the sixth rank to a fifth-rank
                        // square where a white pawn can take it. Unless another black pawn stands
                        // on the seventh rank of that file, White must attack the sixth-rank
                        // square as well.
                        if (r != 5 || !CanWhitePawnCaptureOn(node, f, 4))
                            return false;
                        if (!IsBlackPawnCode(node.squares[MakeSquare(f, 6)]) && !IsSquareAttackedByWhite(node, f, 5))
                            return false;
                    }
                    break;
                }
            }
        } else {
            // Off the diagonal a king within range is accepted only if White has a queen, or has a
            // rook while the king is at least three files away.
            const bool near = std::abs(kf - file) < 3;
            if (node.whiteQueenCount == 0 && (near || node.whiteRookCount == 0))
                return false;
        }
    }
    // The path to the promotion square.
    return IsFileAheadClear(node, file, rank);
}

bool HasOtherWhitePawnMove(const TChessboard& node, Square square)
{
    // Starts at the first file of the given pawn's rank, so pawns on lower ranks are not
    // considered, while others on the same rank are, on either side.
    for (Square s = MakeSquare(0, RankOf(square)); s < 64; ++s) {
        if (s == square || node.squares[s] != WHITE_PAWN || RankOf(s) == 7)
            continue;
        // Pushes are tried one square at a time and captures to both sides, each only onto a
        // square Black does not attack. Pins on the pawn are not tested.
        const int f = FileOf(s), r = RankOf(s) + 1;
        if (node.squares[MakeSquare(f, r)] == 0 && !IsSquareAttackedByBlack(node, f, r))
            return true;
        for (const int side : {f - 1, f + 1})
            if (IsBlackPiece(CodeAt(node, side, r)) && !IsSquareAttackedByBlack(node, side, r))
                return true;
    }
    return false;
}

// Weighs the seventh-rank pawn against the black king alone. The nearer the king is to the
// promotion square, the more support the pawn needs.
bool HasWinningWhitePawnOnSeventh(const TChessboard& node)
{
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN || node.squares[MakeSquare(f, 7)] != 0)
            continue;
        const int d = BlackKingDistance(node, f, 7);
        if (d > 2)
            return true;
        const bool pawnGuarded = IsSquareAttackedByWhite(node, f, 6);
        // At distance 2 the king cannot take on the promotion square at once, but from the sixth
        // rank it may stand next to the pawn, which then has to be guarded.
        if (d == 2 && (BlackKingDistance(node, f, 6) > 1 || pawnGuarded))
            return true;
        // Beside the promotion square the king could take the new piece, so the square needs two
        // white supporters, or one that is itself protected.
        if (d == 1 && pawnGuarded) {
            uint8_t reaching[kMaxReachEntries];
            const uint8_t n = CollectWhitePiecesAndKingReachingMarkPinned(node, f, 7, reaching);
            if (n >= 2)
                return true;
            if (n == 1) {
                // The low six bits of an entry are the supporter's square; the rest are marks that
                // must be cut off before it is used.
                const Square piece = reaching[0] & 0x3F;
                if (IsSquareAttackedByWhite(node, FileOf(piece), RankOf(piece)))
                    return true;
            }
        }
    }
    return false;
}

// Collects the white pawns that no other white pawn protects. The return value is the largest
// distance key from the white king, not a square, and kNoSquare when there is none. The list is
// added to without being cleared, so the caller must pass it in the state it wants extended.
uint8_t FindFarthestLooseWhitePawn(const TChessboard& node, TSquareList64& list)
{
    uint8_t farthest = kNoSquare;
    for (Square s = 8; s < 56; ++s) {
        if (node.squares[s] != WHITE_PAWN || CanWhitePawnCaptureOn(node, FileOf(s), RankOf(s)))
            continue;
        list.Add(s);
        const uint8_t key = KingDistanceKey(node.whiteKingFile, node.whiteKingRank, FileOf(s), RankOf(s));
        if (farthest == kNoSquare || key > farthest)
            farthest = key;
    }
    return farthest;
}
