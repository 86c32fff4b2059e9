#include "heuristics/ordering/sweeping_rook.h"

#include <cassert>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "board/setup.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/ordering/black_pawn_tests.h"
#include "heuristics/position/reply_mate_tests.h"
#include "heuristics/replies/black_reply_lists.h"
#include "heuristics/setup/key_white_figure.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/threat_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// The square of the first white rook: the kept square when valid, else the first from a1.
Square FirstWhiteRook(const TChessboard& node)
{
    if (node.whiteRookCount == 0)
        return kNoSquare;
    if (node.officerSquaresKept)
        return node.whiteRookSquares[0];
    return FirstSquareOf(node, WHITE_ROOK);
}

// The first black pawn from `start` upward other than `other`; 255 when none.
Square NextBlackPawn(const TChessboard& node, int start, Square other)
{
    for (int s = start; s < 64; ++s)
        if (s != other && IsBlackPawnCode(node.squares[s]))
            return static_cast<Square>(s);
    return kNoSquare;
}

// The squares strictly between a and b on their common rank or file are empty.
bool IsStraightPathEmpty(const TChessboard& node, Square a, Square b)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    if (a == b || (df != 0 && dr != 0))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; MakeSquare(f, r) != b; f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// Taking the pawn lets another black pawn through: one already on the lower two ranks, or one on
// the third rank beside the pawn's file, unblocked, that Black defends or that a pawn low enough
// backs up.
bool IsPromotionRisk(const TChessboard& node, Square pawn)
{
    const Square first = NextBlackPawn(node, 0, pawn);
    if (first != kNoSquare && first < 16)
        return true;
    const int f = FileOf(pawn);
    for (const int g : {f - 1, f + 1}) {
        if (g < 0 || g > 7 || !IsBlackPawnCode(node.squares[MakeSquare(g, 2)]) ||
            IsWhitePiece(node.squares[MakeSquare(g, 1)]))
            continue;
        if (IsSquareAttackedByBlack(node, g, 2))
            return true;
        // The pawn after the first one, the pawn itself included.
        const Square next = first == kNoSquare ? kNoSquare : NextBlackPawn(node, first + 1, kNoSquare);
        if (next != kNoSquare && next < 24)
            return true;
    }
    return false;
}

// The pawn's rank toward the black king's file is open, or holds one undefended black piece, or
// no black piece stands ready on the first rank: the capture needs no proof.
bool DoesRankPathPass(const TChessboard& node, Square pawn)
{
    const int f = FileOf(pawn), r = RankOf(pawn), step = node.blackKingFile > f ? 1 : -1;
    int pieces = 0;
    Square met = kNoSquare;
    for (int file = f + step; file != node.blackKingFile && f != node.blackKingFile; file += step)
        if (node.squares[MakeSquare(file, r)] != 0) {
            ++pieces;
            met = MakeSquare(file, r);
        }
    if (pieces == 0)
        return true;
    if (pieces == 1 && IsBlackPiece(node.squares[met]) && !IsSquareAttackedByBlack(node, FileOf(met), RankOf(met)))
        return true;
    return !HasBlackPieceOnFirstRankBesidePawns(node, f);
}

// The rook on `rook`, set on `pawn` with the pawn taken, gives check that leaves Black no move, or
// makes a mating threat Black cannot parry. The node is changed for the test and put back.
bool ProveRookCaptureByForce(TChessboard& node, Square rook, Square pawn)
{
    // White in check cannot spend a move on the pawn.
    if (IsCheckCode(node.whiteKingCheck) || rook == kNoSquare)
        return false;
    TNodeRestore restore(node);
    // The rook on the pawn's square, its own square empty, the pawn's square its first square.
    TLiftedPiece taken{}, lifted{};
    LiftPieceScoped(taken, node, pawn);
    LiftPieceScoped(lifted, node, rook);
    const uint8_t other = node.whiteRookCount == 1 ? node.whiteRookSquares[0] : kNoSquare;
    PutPiece(node, pawn, WHITE_ROOK);
    node.whiteRookSquares[0] = pawn;
    node.whiteRookSquares[1] = other;
    const Square king = node.BlackKingSquare();
    // The rook checks: Black must have no move.
    if ((FileOf(pawn) == FileOf(king) || RankOf(pawn) == RankOf(king)) && IsStraightPathEmpty(node, pawn, king)) {
        TChessboard* board = &node;
        if (node.IsWhiteToMove()) {
            board = &NextNodeSlot(node);
            MakeWhiteNullMove(*board);
        }
        board->blackKingCheck = pawn;
        return !BlackHasLegalMove(*board);
    }
    // A mating threat. Black to move passes first (not out of check: then no proof).
    TChessboard* board = &node;
    if (!node.IsWhiteToMove()) {
        if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 4)
            return false;
        board = &NextNodeSlot(node);
        MakeBlackNullMove(*board);
    }
    // The threat, a reply and the mate need three half-moves.
    if (board->halfMovesLeft < 3)
        return false;
    TMove threats[kMaxMoves];
    const uint8_t count = CollectWhiteThreatMoves(*board, threats);
    for (uint8_t i = 0; i < count; ++i) {
        const Square target = threats[i].to;
        if (CanBlackSafelyReachSquare(*board, FileOf(target), RankOf(target)))
            continue;
        TChessboard& child = NextNodeSlot(*board);
        if (MakeWhiteMove(child, threats[i]) == kMoveRefused || !EveryBlackReplyAllowsMateInOne(child) ||
            CanBlackAttackSquareWithoutMateInOne(child, target))
            continue;
        const bool mates = IsCheckCode(child.blackKingCheck) ? EveryBlackReplyAllowsMateInOne(child)
                                                             : PassAndTestMateInOneRecordingMove(child);
        if (mates && !CanBlackReplyCoverSquare(child, child.analysisData->m_RecordedMove.to, target))
            return true;
    }
    return false;
    // The restore puts back the pawn, the rook and the first rook square.
}

// The rook on `rook` takes the pawn on its file: a legal move, and with SH_DONTLETFIGUREUNBLOCK
// the reply lists do not refute it.
bool IsRookCaptureAccepted(TChessboard& node, Square rook, Square pawn)
{
    if (!IsStraightPathEmpty(node, rook, pawn))
        return false;
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0)
        return true;
    TChessboard& child = NextNodeSlot(node);
    TMove capture = MakeMove(rook, pawn);
    if (MakeWhiteMove(child, capture) == kMoveRefused)
        return false;
    TMove replies[kMaxMoves];
    uint8_t count = 0;
    if (IsCheckCode(child.blackKingCheck))
        count = GenerateBlackCheckEvasions(child, replies);
    else
        for (Square s = 0; s < 64; ++s)
            if (IsBlackPiece(child.squares[s]))
                count = static_cast<uint8_t>(count + GenerateBlackPieceMoves(child, s, replies + count));
    return BuildBlackReplyListVerified(child, count, replies) >= 0;
}

// The pawn is safe to take: no promotion risk and an open rank path, or a proof by force.
bool IsCaptureSafe(TChessboard& node, Square rook, Square pawn)
{
    if (!IsPromotionRisk(node, pawn) && DoesRankPathPass(node, pawn))
        return true;
    return ProveRookCaptureByForce(node, rook, pawn);
}

}  // namespace

uint8_t FindRookTargetBlackPawn(TChessboard& node, Square square)
{
    // The first occupied square above.
    const int x = FileOf(square);
    Square target = kNoSquare;
    for (int r = RankOf(square) + 1; r <= 6 && target == kNoSquare; ++r)
        if (node.squares[MakeSquare(x, r)] != 0)
            target = MakeSquare(x, r);
    // An undefended black pawn, and a white rook to take it.
    if (target == kNoSquare || !IsBlackPawnCode(node.squares[target]) || node.whiteRookCount == 0 ||
        IsSquareAttackedByBlack(node, x, RankOf(target)))
        return 0;
    // No pawn gets through and nothing exploits the rook's absence; else the proof.
    return IsCaptureSafe(node, FirstWhiteRook(node), target) ? target : 0;
}

int8_t FindPawnWinForSweepingRook(TChessboard& node)
{
    // The first white rook; its square is written down when the officer squares are not kept.
    if (node.whiteRookCount == 0)
        return 0;
    if (!node.officerSquaresKept)
        node.whiteRookSquares[0] = FirstWhiteRook(node);
    const Square rook = node.whiteRookSquares[0];
    // The lowest black pawn of each file, in square order.
    Square pawns[8];
    int k = 0;
    bool seen[8] = {};
    for (Square s = 8; s < 56; ++s)
        if (IsBlackPawnCode(node.squares[s]) && !seen[FileOf(s)]) {
            seen[FileOf(s)] = true;
            pawns[k++] = s;
        }
    if (k == 0 || (k >= 2 && pawns[1] <= 15))
        return 0;
    // Phase A: a higher pawn on the rook's own file.
    for (int i = 1; i < k; ++i) {
        const Square p = pawns[i];
        if (FileOf(p) != FileOf(rook))
            continue;
        if (pawns[0] > 15 && !IsSquareAttackedByBlack(node, FileOf(p), RankOf(p)) && IsCaptureSafe(node, rook, p) &&
            IsRookCaptureAccepted(node, rook, p))
            return static_cast<int8_t>(-p);
        break;
    }
    // Phase B: every pawn, taken where it stands or after a move along the rook's rank.
    for (int i = 0; i < k; ++i) {
        if (i > 0 && pawns[0] <= 15)
            return 0;
        const Square q = pawns[i];
        if (node.whiteRookCount == 0 || IsSquareAttackedByBlack(node, FileOf(q), RankOf(q)) ||
            !IsCaptureSafe(node, rook, q))
            continue;
        if (FileOf(rook) == FileOf(q) || RankOf(rook) == RankOf(q)) {
            const uint8_t v = FindRookTargetBlackPawn(node, rook);
            if (v != 0)
                return static_cast<int8_t>(-v);
            continue;
        }
        // The route over t' on the rook's rank and up the pawn's file.
        const Square corner = MakeSquare(FileOf(q), RankOf(rook));
        if (!IsStraightPathEmpty(node, corner, q) || !IsStraightPathEmpty(node, rook, corner) ||
            IsSquareAttackedByBlack(node, FileOf(corner), RankOf(corner)) || IsWhitePiece(node.squares[corner]))
            continue;
        const uint8_t v = FindRookTargetBlackPawn(node, corner);
        if (v == 0)
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove move = MakeMove(rook, corner);
        if (MakeWhiteMove(child, move) != kMoveRefused && !CanBlackAttackSquareSafely(child, q))
            return static_cast<int8_t>(v);
    }
    return 0;
}

bool CanBlackAttackSquareWithoutMateInOne(TChessboard& node, Square square)
{
    TChessboard* board = &node;
    // White to move passes first on the child slot (not out of check).
    if (node.IsWhiteToMove()) {
        if (node.halfMovesLeft < 3)
            return false;
        board = &NextNodeSlot(node);
        if (!IsCheckCode(node.whiteKingCheck))
            MakeWhiteNullMove(*board);
        else
            return false;
    }
    // Black's moves that attack the square: one that refutes, or after which White cannot mate at once.
    if (board->halfMovesLeft == 0)
        return false;
    TMove moves[kMaxMoves];
    const uint8_t count = CollectBlackMovesAttackingSquare(*board, FileOf(square), RankOf(square), moves, kNoSquare);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(*board);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefuted)
            return true;
        if (made == kMoveMade && !IsMateInOne(child))
            return true;
    }
    return false;
}
