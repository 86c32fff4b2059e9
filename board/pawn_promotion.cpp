#include "board/pawn_promotion.h"

#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/forcing_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"

namespace {

inline bool WhiteKingNextTo(const TChessboard& b, int f, int r)
{
    return IsNextTo(b.whiteKingFile, b.whiteKingRank, f, r);
}
inline bool BlackKingNextTo(const TChessboard& b, int f, int r)
{
    return IsNextTo(b.blackKingFile, b.blackKingRank, f, r);
}

// Lone-guard mode: White has a single officer, or two minor pieces and nothing heavier, or the
// band heuristic holds while Black keeps an officer and three pawns on its first three ranks.
bool IsLoneGuardMode(const TChessboard& b)
{
    if (WhiteOfficers(b) == 1)
        return true;
    if (b.whiteQueenCount == 0 && b.whiteRookCount == 0 && b.whiteKnightCount + b.whiteBishopCount == 2)
        return true;
    if (!(b.heuristics & SH_DONTLETKINGOUTOFBAND) ||
        b.blackKnightCount + b.blackBishopCount + b.blackRookCount + b.blackQueenCount == 0)
        return false;
    int pawns = 0;
    for (int s = 0; s < 24; ++s)
        pawns += b.squares[s] == BLACK_PAWN;
    return pawns >= 3;
}

// The pawn is not flagged, but would promote if the lone guard on or by (file, qRank) were dealt
// with: the out flag is set unless a king or pawn stands in the three files ahead of that square.
uint8_t MarkingExit(const TChessboard& b, int file, int qRank, uint8_t* out)
{
    if (!out)
        return kPawnNotFlagged;
    for (int f = file - 1; f <= file + 1; ++f) {
        if (f < 0 || f > 7)
            continue;
        for (int r = 0; r < qRank; ++r) {
            const PieceCode c = b.squares[MakeSquare(f, r)];
            if (c == WHITE_KING || c == WHITE_PAWN || c == BLACK_PAWN)
                return kPawnNotFlagged;
        }
    }
    *out = 1;
    return kPawnNotFlagged;
}

// Phase 1 with White to move: can White take the pawn, and at what cost.
uint8_t JudgeWhiteCapture(TChessboard& b, int file, int rank)
{
    const Square pawn = MakeSquare(file, rank);
    if (WhiteKingNextTo(b, file, rank) && !IsSquareAttackedByBlackIgnoring(b, file, rank, b.WhiteKingSquare()))
        return kPawnPromotesWhiteCanTake;
    if (CanWhitePawnCaptureOn(b, file, rank))
        return kPawnPromotesWhiteCanTake;
    uint8_t capturer;
    if (!FindWhitePieceReachingMarkPinned(b, file, rank, &capturer) || capturer >= ReachMarkPinned)
        return kPawnPromotes;
    if (b.squares[pawn] != BLACK_PAWN || WhiteOfficers(b) != 1)
        return kPawnPromotesWhiteCanTake;
    if (b.blackPawnCount > 0 && rank < 6) {
        for (int f : {file - 1, file + 1}) {
            const Square defender = MakeSquare(f, rank + 1);
            if (f >= 0 && f < 8 && b.squares[defender] == BLACK_PAWN && !IsBlackMovePinned(b, defender, pawn))
                return kPawnPromotesAgainstLoneGuard;
        }
    }
    if (BlackKingNextTo(b, file, rank))
        return kPawnPromotesAgainstLoneGuard;
    return DoesWhiteMoveKeepPromotionGuard(b, capturer, pawn) ? kPawnPromotesWhiteCanTake
                                                              : kPawnPromotesAgainstLoneGuard;
}

// A white piece on (file, qRank) blocks the path.
uint8_t JudgeBlockedPath(TChessboard& b, int file, int rank, int qRank, bool lone, uint8_t* out)
{
    const PieceCode blocker = b.squares[MakeSquare(file, qRank)];
    if (qRank == 0 && rank == 1 && lone) {
        // Black may win the blocker on the promotion square.
        const bool whiteDefends = IsSquareAttackedByWhite(b, file, 0);
        const bool blackWins =
            (BlackKingNextTo(b, file, 0) && !whiteDefends) || IsSquareAttackedByBlackExceptKing(b, file, 0);
        const bool pawnSafe = BlackKingNextTo(b, file, rank) || IsSquareAttackedByBlackExceptKing(b, file, rank) ||
            !IsSquareAttackedByWhite(b, file, rank);
        if (blackWins && pawnSafe && !whiteDefends) {
            TMove moves[kMaxMoves];
            const uint8_t n = CollectWhiteMovesAttackingSquare(b, file, 0, moves);
            bool onlyFromBlocker = true;
            for (int i = 0; i < n; ++i)
                onlyFromBlocker &= moves[i].from == MakeSquare(file, 0);
            if (onlyFromBlocker)
                return kPawnPromotesAgainstLoneGuard;
        }
    }
    if (!out || !lone || blocker == WHITE_KING || blocker == WHITE_PAWN)
        return kPawnNotFlagged;
    if (IsSquareAttackedByWhite(b, file, qRank))
        return kPawnNotFlagged;
    return MarkingExit(b, file, qRank, out);
}

}  // namespace

uint8_t CanBlackPawnPromote(TChessboard& board, int file, int rank, uint8_t* out)
{
    uint8_t result = kPawnPromotes;
    if (board.IsWhiteToMove()) {
        result = JudgeWhiteCapture(board, file, rank);
    } else if (rank > 0) {
        // A capture that promotes, or leads to a square from which the pawn runs on.
        const Square pawn = MakeSquare(file, rank);
        for (int f : {file - 1, file + 1}) {
            if (f < 0 || f > 7 || !IsWhitePiece(board.squares[MakeSquare(f, rank - 1)]))
                continue;
            if (rank != 1 && CanBlackPawnPromote(board, f, rank - 1, nullptr) == kPawnNotFlagged)
                continue;
            ScopedEmptySquare lifted(board, pawn);
            if (!IsSquareAttackedByWhiteScan(board, f, rank - 1))
                return kPawnPromotes;
        }
    }

    // Phase 2: the walk down the file.
    const bool lone = IsLoneGuardMode(board);
    for (int qRank = rank - 1; qRank >= 0; --qRank) {
        const PieceCode c = board.squares[MakeSquare(file, qRank)];
        if (IsWhitePiece(c))
            return JudgeBlockedPath(board, file, rank, qRank, lone, out);
        if (c == BLACK_PAWN)
            return kPawnNotFlagged;
        uint8_t guards[kMaxReachEntries];
        const int n = lone ? CollectWhitePiecesReaching(board, file, qRank, guards)
                           : FindWhitePieceReaching(board, file, qRank, guards);
        if (n > 0) {
            if (!lone)
                return kPawnNotFlagged;
            if (IsSquareAttackedByBlackExceptKing(board, file, qRank)) {
                result = kPawnPromotesAgainstLoneGuard;
            } else {
                if (n > 1)
                    return kPawnNotFlagged;
                if (!BlackKingNextTo(board, file, qRank) || WhiteKingNextTo(board, file, qRank))
                    return MarkingExit(board, file, qRank, out);
                result = kPawnPromotesAgainstLoneGuard;
            }
        }
        if (WhiteKingNextTo(board, file, qRank) && !IsSquareAttackedByBlack(board, file, qRank))
            return kPawnNotFlagged;
    }
    return result;
}
