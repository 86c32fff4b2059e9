/*
 * Answers how tightly the black king is held, apart from one plain coordinate test. The static
 * patterns read squares around the king's file and rank as the node stores them, counted from 0.
 * The mobility questions generate legal moves man by man through one shared helper. The threat
 * probe plays each quiet white move into the next node slot, tests for a mate after a pass, and
 * then plays Black's replies one slot deeper, so those slots are overwritten.
 */
#include "heuristics/position/king_side_patterns.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"

namespace {

// The board test comes first because the array read needs a square on the board. A white man
// closes its square only when another white man covers it; an uncovered one could be taken.
bool IsClosedForBlackKing(const TChessboard& node, int file, int rank)
{
    return !IsOnBoard(file, rank) || IsBlackPiece(node.squares[MakeSquare(file, rank)]) ||
        IsSquareAttackedByWhite(node, file, rank);
}

// The legal moves of the man on `square`, written to `out`; answers their number.
uint8_t LegalMovesOf(TChessboard& node, Square square, TMove (&out)[kMaxMoves])
{
    const PieceCode code = node.squares[square];
    const uint8_t count =
        IsWhitePiece(code) ? GenerateWhitePieceMoves(node, square, out) : GenerateBlackPieceMoves(node, square, out);
    return IsWhitePiece(code) ? FilterLegalWhiteMoves(node, out, count) : FilterLegalBlackMoves(node, out, count);
}

// After the white move on `child` (Black to move) every legal black reply leaves the king shut in.
bool EveryReplyKeepsKingShut(TChessboard& child)
{
    TMove moves[kMaxMoves];
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(child.squares[s]))
            continue;
        const uint8_t count = LegalMovesOf(child, static_cast<Square>(s), moves);
        for (uint8_t i = 0; i < count; ++i) {
            TChessboard& reply = NextNodeSlot(child);
            if (MakeBlackMove(reply, moves[i]) == kMoveRefused)
                continue;
            // The king's square is read from the reply, not from the child, so a king move is
            // judged by the flights from its new square.
            if (BlackKingHasFlight(reply, reply.blackKingFile, reply.blackKingRank))
                return false;
        }
    }
    // With no legal reply there is nothing to refute the claim, and the answer is true.
    return true;
}

}  // namespace

bool IsSquareStrictlyWithinBox(int x, int y, int x1, int y1, int x2, int y2)
{
    return x > std::min(x1, x2) && x < std::max(x1, x2) && y > std::min(y1, y2) && y < std::max(y1, y2);
}

bool IsBlackKingEnclosedOnOneSide(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    if ((kf == 3 || kf == 4) && (kr == 3 || kr == 4))
        return false;
    int closed = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            closed += (df != 0 || dr != 0) && IsClosedForBlackKing(node, kf + df, kr + dr);
    // Neighbours off the board count as closed: a king in the corner has five and passes here at
    // once, while a king on e1 starts with three and needs two more.
    if (closed <= 4)
        return false;
    // The four sides: the file to the left and right, the rank below and above.
    for (int side = 0; side < 4; ++side) {
        bool whole = true;
        for (int k = -1; k <= 1 && whole; ++k) {
            const int f = side < 2 ? kf + (side == 0 ? -1 : 1) : kf + k;
            const int r = side < 2 ? kr + k : kr + (side == 2 ? -1 : 1);
            whole = IsClosedForBlackKing(node, f, r);
        }
        if (whole)
            return true;
    }
    return false;
}

uint8_t MatchWhitePawnWedge(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // For a king on e5 this means a white pawn on e4, a white pawn or king on d3 or f3, and a
    // black pawn on d5 or f5. The lower bound keeps kr - 2 on the board.
    if (kr < 2 || kr > 5 || CodeAt(node, kf, kr - 1) != WHITE_PAWN)
        return 0;
    bool backed = false;
    for (int df : {-1, 1}) {
        const PieceCode behind = CodeAt(node, kf + df, kr - 2);
        backed = backed || behind == WHITE_PAWN || behind == WHITE_KING;
    }
    const bool beside = CodeAt(node, kf - 1, kr) == BLACK_PAWN || CodeAt(node, kf + 1, kr) == BLACK_PAWN;
    return backed && beside ? 1 : 0;
}

bool HasProtectedWhitePawnNextToBlackKing(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || r < 2 || CodeAt(node, f, r) != WHITE_PAWN)
                continue;
            if (CodeAt(node, f - 1, r - 1) == WHITE_PAWN || CodeAt(node, f + 1, r - 1) == WHITE_PAWN)
                return true;
        }
    return false;
}

bool IsSoleBlackHeavyPieceWithKingStuck(TChessboard& node)
{
    if (BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
        return false;
    TMove moves[kMaxMoves];
    int movable = 0;
    bool heavy = false;
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = node.squares[s];
        if (!IsBlackPiece(code) || code == BLACK_KING || LegalMovesOf(node, static_cast<Square>(s), moves) == 0)
            continue;
        if (++movable > 1)
            return false;
        // Overwriting is enough: a second movable man has already ended the search, so the flag
        // describes the only one.
        heavy = code == BLACK_ROOK || code == BLACK_QUEEN;
    }
    return movable == 1 && heavy;
}

bool ProbeWhiteThreatMoves(TChessboard& node)
{
    // The three half-moves are the threat, Black's reply and the mate.
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 3 || IsCheckCode(node.whiteKingCheck))
        return false;
    TMove moves[kMaxMoves];
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        const uint8_t count = LegalMovesOf(node, static_cast<Square>(s), moves);
        for (uint8_t i = 0; i < count; ++i) {
            if (node.squares[moves[i].to] != 0)
                continue;
            TChessboard& child = NextNodeSlot(node);
            // Checks are skipped because the threat is tested after a black pass, and Black cannot
            // pass while in check.
            if (MakeWhiteMove(child, moves[i]) == kMoveRefused || IsCheckCode(child.blackKingCheck))
                continue;
            if (IsMateInOne(MakePassChild(child)) && EveryReplyKeepsKingShut(child))
                return true;
        }
    }
    return false;
}
