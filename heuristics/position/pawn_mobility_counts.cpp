/*
 * Measures how much play Black's pawns have, whether a white pawn can still queen in time against
 * a lone king, and how heavily Black's pieces guard the squares round their king. The three counts
 * are independent and only read the node; they rely on its piece counters and king squares
 * matching the board.
 */
#include "heuristics/position/pawn_mobility_counts.h"

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

namespace {

// Left and right are seen from White's side: for a pawn on square s, CaptureLeft goes to s - 9 and
// CaptureRight to s - 7.
enum class PawnStep : uint8_t { Push, CaptureLeft, CaptureRight };

// The pin test of a black pawn's step, skipped where no pin can forbid it: off the king's lines,
// on an edge the king does not share, or moving along the pin line itself.
bool IsBlackPawnStepPinned(const TChessboard& node, int file, int rank, PawnStep step)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = file - kf, dr = rank - kr;
    // A piece that shares no file, rank or diagonal with its king cannot be pinned.
    if (!(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    // A pinning piece must stand beyond the pawn. On an edge the line from the king ends at the
    // pawn, unless king and pawn lie along the same edge: a pawn on a5 with the king on c5 has
    // nothing behind it.
    if (IsEdgeSquare(file, rank)) {
        if (!IsEdgeSquare(kf, kr))
            return false;
        const bool sharedFile = (file == 0 || file == 7) && kf == file;
        const bool sharedRank = (rank == 0 || rank == 7) && kr == rank;
        if (!sharedFile && !sharedRank)
            return false;
    }
    // A push stays on the king's file, and each capture runs along one of the two diagonals, so
    // the pawn still shields the king after it.
    if ((step == PawnStep::Push && df == 0) || (step == PawnStep::CaptureLeft && df == dr && df != 0) ||
        (step == PawnStep::CaptureRight && df == -dr && df != 0))
        return false;
    return IsLineOpenToBlackKing(node, file, rank);
}

}  // namespace

uint8_t CountMobileBlackPawns(const TChessboard& node, Square excluded)
{
    if (node.blackPawnCount == 0)
        return 0;
    // The two pendulum squares live in the analysis data, so without it the flag has no effect.
    const bool seaSnake = (node.heuristics & SH_SEASNAKE) && node.analysisData != nullptr;
    uint8_t count = 0;
    // Starting at 8 keeps the square below on the board.
    for (int s = 8; s < 64; ++s) {
        if (node.squares[s] != BLACK_PAWN || s == excluded)
            continue;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        const int below = s - 8;
        bool push = node.squares[below] == 0 && !IsBlackPawnStepPinned(node, f, r, PawnStep::Push);
        // Only the push is restricted; a capture still makes the pawn mobile.
        if (push && seaSnake)
            push = below != node.analysisData->m_aucSeaSnakeSquares[0] &&
                below != node.analysisData->m_aucSeaSnakeSquares[1];
        // The file tests stop a wrap round the board edge: from a3 (16), s - 9 would be h1 (7).
        const bool left =
            f > 0 && IsWhitePiece(node.squares[s - 9]) && !IsBlackPawnStepPinned(node, f, r, PawnStep::CaptureLeft);
        const bool right =
            f < 7 && IsWhitePiece(node.squares[s - 7]) && !IsBlackPawnStepPinned(node, f, r, PawnStep::CaptureRight);
        if (push || left || right)
            ++count;
    }
    return count;
}

bool CanPromoteAgainstBareKing(const TChessboard& node)
{
    const int officers = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    if (node.whitePawnCount == 0 || officers < 2)
        return false;
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount +
            node.blackPawnCount !=
        0)
        return false;
    // White moves first in the remaining half-moves, so an odd count rounds up: 5 half-moves give
    // 3 white moves, enough for a pawn on the fifth rank (7 - 4 = 3).
    const int movesLeft = (node.halfMovesLeft + 1) / 2;
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == WHITE_PAWN && 7 - RankOf(static_cast<Square>(s)) <= movesLeft)
            return true;
    return false;
}

uint8_t CountBlackOfficerGuardsAroundBlackKing(const TChessboard& node)
{
    uint8_t sum = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            uint8_t guards[kMaxReachEntries];
            const uint8_t n = CollectBlackPiecesReaching(node, f, r, guards);
            // A piece is counted once for each square it reaches, so one queen guarding three of
            // the squares adds 3.
            for (int i = 0; i < n; ++i)
                if (node.squares[guards[i] & ReachSquareMask] != BLACK_PAWN)
                    ++sum;
        }
    return sum;
}
