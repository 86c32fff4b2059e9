/*
 * Looks for a white move that mates at once or forces a mate in one after every black reply. The
 * first two entry points hand the whole question to ScanMateCandidates. The capture variant
 * splits: a white king in check goes through the evasions, otherwise the scan runs first and a
 * list of all captures follows if it ended without a result. Captures must first pass a cheap
 * geometric test, an open line to the black king or a pin, before the replies are searched.
 */
#include "search/probes/forced_mate_in_one.h"

#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/side_moves.h"
#include "heuristics/position/reply_mate_tests.h"
#include "search/probes/mate_scan.h"

namespace {

bool IsLinePiece(PieceCode c)
{
    const uint8_t kind = c & KIND_MASK;
    return kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN;
}

bool EvasionMatesOrForces(TChessboard& board)
{
    // Evasions are tried in generator order and the first that succeeds ends the loop; no move is
    // recorded.
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckEvasions(board, moves);
    for (int i = 0; i < count; ++i) {
        const Square to = moves[i].to;
        // Read from the parent node, where the target still holds the captured man. An en-passant
        // capture lands on an empty square and so does not count here.
        const bool capture = board.squares[to] != 0;
        TChessboard& child = NextNodeSlot(board);
        TMove move = moves[i];
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        // A check that does not mate is not pursued.
        if (IsCheckCode(child.blackKingCheck)) {
            if (!BlackHasLegalMove(child))
                return true;
            continue;
        }
        // Beyond this point a quiet evasion is dropped, and with 1 half-move left there is no room
        // for a reply and a mate.
        if (!capture || board.halfMovesLeft <= 1)
            continue;
        const bool nextToKing =
            std::abs(FileOf(to) - child.blackKingFile) <= 1 && std::abs(RankOf(to) - child.blackKingRank) <= 1;
        if ((nextToKing || IsCaptureOnLineOrPinning(child, board.squares[moves[i].from], to)) &&
            EveryBlackReplyAllowsMateInOne(child))
            return true;
    }
    return false;
}

}  // namespace

bool IsMateInOneOrForcedByCheck(TChessboard& board)
{
    return ScanMateCandidates<MateScanTest::Decisive, false>(board) == MateScanResult::Found;
}

bool IsMateInOneOrForcedByCheckRecordingMove(TChessboard& board)
{
    return ScanMateCandidates<MateScanTest::Decisive, true>(board) == MateScanResult::Found;
}

bool IsMateInOneOrForcedByCapture(TChessboard& board)
{
    assert(board.IsWhiteToMove() && board.halfMovesLeft >= 1);
    if (IsCheckCode(board.whiteKingCheck))
        return EvasionMatesOrForces(board);
    const MateScanResult scan = ScanMateCandidates<MateScanTest::Capture, false>(board);
    // Three outcomes matter: Found gives true, NotFound goes on to the captures, and anything else
    // means a quick exit ended the scan, which gives false without trying them.
    if (scan != MateScanResult::NotFound)
        return scan == MateScanResult::Found;
    if (board.halfMovesLeft <= 1)
        return false;
    // The capture stage: every white capture, a1 to h8, in one list.
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteCaptures(board, moves);
    for (int i = 0; i < count; ++i) {
        // The piece as it stood before the move, so a pawn that captures and promotes is still
        // judged as a pawn.
        const PieceCode moved = board.squares[moves[i].from];
        TChessboard& child = NextNodeSlot(board);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        // The geometric test comes first because the reply test has to try a mate search behind
        // each black move.
        if (IsCaptureOnLineOrPinning(child, moved, moves[i].to) && EveryBlackReplyAllowsMateInOne(child))
            return true;
    }
    return false;
}

bool IsCaptureOnLineOrPinning(const TChessboard& child, PieceCode moved, Square to)
{
    return IsOnOpenLineToBlackKing(child, to) || (IsLinePiece(moved) && PinsBlackPiece(child, to));
}

bool PinsBlackPiece(const TChessboard& board, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    const int bf = board.blackKingFile, br = board.blackKingRank;
    const int df = bf - f, dr = br - r;
    if (df == 0 && dr == 0)
        return false;
    const bool straight = df == 0 || dr == 0;
    // Off a common line the walk below would miss the king and run over the edge of the board.
    if (!straight && std::abs(df) != std::abs(dr))
        return false;
    const PieceCode code = board.squares[square];
    // The piece must be able to move along this line: a rook diagonal to the king pins nothing.
    if (!(straight ? IsWhiteOrthogonalPiece(code) : IsWhiteDiagonalPiece(code)))
        return false;
    const int fs = Sign(df), rs = Sign(dr);
    int x = f + fs, y = r + rs;
    // Walks to the first man or the king. With a bishop on c3 and the king on g7, df and dr are 4,
    // the steps are 1 and 1, d4 and e5 are empty, and a knight on f6 stops the walk.
    while ((x != bf || y != br) && board.squares[MakeSquare(x, y)] == 0) {
        x += fs;
        y += rs;
    }
    if (x == bf && y == br)
        return false;  // nothing between: the piece gives check
    const PieceCode first = board.squares[MakeSquare(x, y)];
    if (IsBlackPiece(first) && (straight ? IsBlackOrthogonalPiece(first) : IsBlackDiagonalPiece(first)))
        return false;  // a black line piece may move along the line
    // Starts one square beyond the first man; a second man before the king breaks the pin. In the
    // c3 to g7 example the next square is already the king's, so the result is true.
    for (x += fs, y += rs; x != bf || y != br; x += fs, y += rs)
        if (board.squares[MakeSquare(x, y)] != 0)
            return false;
    return true;
}
