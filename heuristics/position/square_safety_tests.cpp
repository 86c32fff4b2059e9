/*
 * Judges whether pieces and squares can be held, taken or retaken, using reach and attack queries
 * on the node. Where a move has to be judged, it is made in the next node slot and the child is
 * examined, each try reusing that slot. Retaking by Black is split in two: the king may take only
 * on a neighbouring square that White does not cover, and the other pieces are looked up by reach.
 * Pieces lifted for a question are put back before the function returns.
 */
#include "heuristics/position/square_safety_tests.h"

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/node_restore.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/position/white_pawn_step_tests.h"
#include "heuristics/setup/square_safety.h"
#include "search/probes/threat_moves.h"

namespace {

// The black king can take on the square: it stands next to it and White does not cover it.
bool CanBlackKingTakeOn(const TChessboard& node, int file, int rank)
{
    return IsNextTo(file, rank, node.blackKingFile, node.blackKingRank) && !IsSquareAttackedByWhite(node, file, rank);
}

bool IsFigureEnPrise(TChessboard& node, Square s, bool counted)
{
    const int f = FileOf(s), r = RankOf(s);
    uint8_t entries[kMaxReachEntries];
    if (counted) {
        const uint8_t defenders = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, entries);
        // Two defenders always hold the piece. A single one holds it only if it is neither pinned
        // nor the king; otherwise the attackers below must outnumber it, so two are needed.
        if (defenders >= 2)
            return false;
        // The entry has to be read before ListWhiteAttackers overwrites the same array.
        if (defenders == 1 && entries[0] < ReachMarkPinned && entries[0] != node.BlackKingSquare())
            return false;
        const uint8_t attackers = ListWhiteAttackers(node, f, r, entries);
        return attackers >= 1 && attackers > defenders;
    }
    // Beside the white king there are two ways to take: the king itself if Black does not cover
    // the square, or else another white piece that reaches it.
    if (IsNextTo(f, r, node.whiteKingFile, node.whiteKingRank))
        return !IsSquareAttackedByBlack(node, f, r) || FindWhitePieceReachingMarkPinned(node, f, r, entries);
    return IsSquareAttackedByWhite(node, f, r);
}

// CanBlackSecurePiece's test of one generated reply.
bool DoesReplySecurePiece(TChessboard& node, TMove move, Square threatened)
{
    // A reply that refutes at once secures everything.
    TChessboard& child = NextNodeSlot(node);
    const uint8_t made = MakeBlackMove(child, move);
    if (made == kMoveRefuted)
        return true;
    // A refused move is no reply at all, so it secures nothing.
    if (made == kMoveRefused)
        return false;
    // The piece itself moves: a white officer taken pays; else its new square is watched.
    Square watched = threatened;
    if (move.from == threatened) {
        // The node still shows the position before the reply, so the captured piece can be read
        // from it; in the child the mover already stands there.
        if (IsWhiteOfficer(node.squares[move.to]))
            return true;
        watched = move.to;
    }
    // White can neither take there with a pawn nor occupy the square safely.
    const int wf = FileOf(watched), wr = RankOf(watched);
    return !CanWhitePawnCaptureOn(child, wf, wr) && !CanWhiteOccupySquareSafely(child, wf, wr);
}

}  // namespace

bool CanBlackSecurePiece(TChessboard& node, int file, int rank)
{
    const Square threatened = MakeSquare(file, rank);
    // One buffer serves every piece, because its replies are all tried before the next piece is
    // generated.
    TMove moves[kMaxMoves];
    // The check evasions, or Black's moves piece by piece.
    if (IsCheckCode(node.blackKingCheck)) {
        const uint8_t count = GenerateBlackCheckEvasions(node, moves);
        for (uint8_t i = 0; i < count; ++i)
            if (DoesReplySecurePiece(node, moves[i], threatened))
                return true;
        return false;
    }
    for (Square s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        const uint8_t count = GenerateBlackPieceMoves(node, s, moves);
        for (uint8_t i = 0; i < count; ++i)
            if (DoesReplySecurePiece(node, moves[i], threatened))
                return true;
    }
    return false;
}

bool IsSquareAttackedByWhiteIgnoring(TChessboard& node, int file, int rank, Square ignored)
{
    // Emptying the square opens the lines behind it and also removes any attack by the piece that
    // stood there.
    const ScopedEmptySquare empty(node, ignored);
    return IsSquareAttackedByWhiteScan(node, file, rank);
}

bool CanBlackCaptureOnSquareWithoutPiece(TChessboard& node, int file, int rank, Square lifted)
{
    // The whole node comes back, kept officer squares in their order included.
    const TNodeRestore restore(node);
    TLiftedPiece record;
    LiftPieceScoped(record, node, lifted);
    if (CanBlackKingTakeOn(node, file, rank))
        return true;
    uint8_t found = 0;
    return FindBlackPieceReaching(node, file, rank, &found);
}

bool IsLastCaptureSafeNearBlackKing(TChessboard& node, uint8_t)
{
    // The parent's contents show whether the move captured: the target must have been occupied
    // before it. En passant lands on an empty square and does not count.
    const Square to = node.lastMove.to;
    if (!node.parent || to >= 64 || node.parent->squares[to] == 0)
        return false;
    const int f = FileOf(to), r = RankOf(to);
    if (KingDistance(f, r, node.blackKingFile, node.blackKingRank) > 3)
        return false;
    if (CanBlackKingTakeOn(node, f, r))
        return false;
    uint8_t found = 0;
    return !FindBlackPieceReaching(node, f, r, &found);
}

int8_t IsBlackFigureEnPrise(TChessboard& node, uint8_t flag)
{
    for (Square s = 0; s < 64; ++s)
        if (IsBlackOfficer(node.squares[s]) && IsFigureEnPrise(node, s, flag != 0))
            return 1;
    return 0;
}

bool HasUncapturableWhiteThreat(TChessboard& node)
{
    TMove moves[kMaxMoves];
    const uint8_t count = CollectWhiteThreatMoves(node, moves);
    uint8_t found = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        // A refused move leaves no position worth judging.
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        const int df = FileOf(move.to), dr = RankOf(move.to);
        const uint8_t check = child.blackKingCheck;
        // In double check only the king can answer, so other black pieces that reach the square
        // are irrelevant.
        if (check == kDoubleCheck) {
            if (!IsNextTo(df, dr, child.blackKingFile, child.blackKingRank))
                return true;
            // The king is lifted so that it does not block a white line running through its square
            // to the checking piece.
            const ScopedEmptySquare lifted(child, child.BlackKingSquare());
            if (IsSquareAttackedByWhiteScan(child, df, dr))
                return true;
            continue;
        }
        // Without check the moved piece's square, in single check the checker's.
        const Square watched = IsCheckCode(check) ? check : move.to;
        // In a discovered check the checker is not the piece that moved, and capturing it is what
        // answers the check.
        const int wf = FileOf(watched), wr = RankOf(watched);
        if (!CanBlackKingTakeOn(child, wf, wr) && !FindBlackPieceReaching(child, wf, wr, &found))
            return true;
    }
    return false;
}

bool CanWhitePawnPromoteSafely(TChessboard& node)
{
    // Only pawns on rank index 6 are one step from promotion; each is tried with the push and both
    // captures, and the file limits keep the capture squares on the board.
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        if (node.squares[MakeSquare(f, 7)] == 0 && CheckWhitePawnStepSafe(node, f, 6, f, 7))
            return true;
        if (f > 0 && IsBlackPiece(node.squares[MakeSquare(f - 1, 7)]) && CheckWhitePawnStepSafe(node, f, 6, f - 1, 7))
            return true;
        if (f < 7 && IsBlackPiece(node.squares[MakeSquare(f + 1, 7)]) && CheckWhitePawnStepSafe(node, f, 6, f + 1, 7))
            return true;
    }
    return false;
}

uint8_t FindWhitePawnCapturingOn(const TChessboard& node, int file, int rank)
{
    // A capturing pawn comes from the rank below, and white pawns never stand on the first rank,
    // so ranks 0 and 1 have none.
    if (rank <= 1 || node.whitePawnCount == 0)
        return kNoSquare;
    const Square target = MakeSquare(file, rank);
    uint8_t found = kNoSquare;
    for (const int pf : {file - 1, file + 1}) {
        if (pf < 0 || pf > 7)
            continue;
        const Square pawn = MakeSquare(pf, rank - 1);
        if (node.squares[pawn] != WHITE_PAWN || IsWhiteMovePinned(node, pawn, target))
            continue;
        // Pinned pawns were dropped before this, so one free and one pinned pawn give the free
        // one's square. Two free pawns give a code instead of a square, which callers must tell
        // apart before indexing the board.
        found = found == kNoSquare ? pawn : kTwoCapturingPawns;
    }
    return found;
}
