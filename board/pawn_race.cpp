/*
 * Judges single pawns by static tests instead of a search: whether a white pawn can promote in the
 * half-moves left, whether a black pawn or knight can get to its goal, what a white pawn step
 * costs in exchanges, and which pawn captures remove a checker. The tests read the board's kept
 * counts and king squares next to its square array, so the two must agree when a test is called.
 * The knight chase, the exchange test and the checker captures empty a square for a moment and
 * fill it again before they return.
 */
#include "board/pawn_race.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/blocked_figure_list.h"
#include "board/promotion_tests.h"
#include "board/reach.h"

namespace {

// The seventh-rank pawn steps or captures onto a square of the eighth rank Black does not guard.
bool CanPromoteOnto(const TChessboard& board, int file, bool byCapture)
{
    // The capture tests pass f - 1 and f + 1 unchecked, so a pawn on the a- or h-file arrives here
    // with file -1 or 8.
    if (file < 0 || file > 7)
        return false;
    const PieceCode code = board.squares[MakeSquare(file, 7)];
    if (byCapture ? !IsBlackPiece(code) : code != 0)
        return false;
    return !IsSquareAttackedByBlack(board, file, 7);
}

}  // namespace

// Tries immediate promotion, then the race, then the case of bare black material. A test that
// fails falls through to the next, and MaxFreeOfficers affects the race alone.
template <int MaxFreeOfficers>
bool PromotesInTime(const TChessboard& board, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    // Rounds up, as if White moves first: 5 half-moves left give 3 white moves, 4 give 2.
    const int whiteMoves = (board.halfMovesLeft + 1) / 2;
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    const bool kingAhead = kr > r && std::abs(kf - f) <= 1;

    // Direct promotion from the seventh rank.
    if (r == 6 &&
        (CanPromoteOnto(board, f, false) || CanPromoteOnto(board, f - 1, true) || CanPromoteOnto(board, f + 1, true)))
        return true;

    // A race against the bare king.
    const int freeOfficers = board.blackQueenCount - CountBlockedBlackQueens(board) + board.blackRookCount -
        CountBlockedBlackRooks(board) + board.blackBishopCount - CountBlockedBlackBishops(board) +
        board.blackKnightCount - CountBlockedBlackKnights(board);
    // Blocked officers are taken off the count, so black pieces that are shut in do not rule out
    // the race.
    if (freeOfficers <= MaxFreeOfficers && !IsWhitePawnObstructed(board, f, r)) {
        // A king on a lower rank than the pawn is taken as too late, so just the move count
        // matters: from r = 4 three moves are needed, which takes at least 5 half-moves.
        if (kr < r) {
            if (7 - r <= whiteMoves)
                return true;
        } else if (WhiteOfficers(board) >= 1 &&
            KingDistance(board.whiteKingFile, board.whiteKingRank, f, r) < ((board.halfMovesLeft + 1) & ~1) / 3) {
            // A king in front halves the moves allowed: with 11 half-moves left the pawn gets 3
            // instead of 6, so it must already stand on r = 4 or higher.
            const int moves = kingAhead ? (board.halfMovesLeft + 1) / 4 : whiteMoves;
            if (7 - r <= moves)
                return true;
        }
    }

    // Bare black material: no queen, rook or bishop and at most one knight.
    if (board.blackQueenCount + board.blackRookCount + board.blackBishopCount == 0 && board.blackKnightCount <= 1) {
        // The lowest rank from which the pawn is taken to get through. It drops by one for every
        // two white moves, so 11 half-moves give 6 moves and t = 4; a king in front raises the
        // limit to 5.
        const int t = std::max(0, 7 - std::min(whiteMoves, 127) / 2);
        if (r < (kingAhead ? t + 1 : t))
            return false;
        if (!IsWhitePawnObstructed(board, f, r))
            return true;
        // An obstructed pawn needs a second white officer, no black knight and two ranks more than
        // the limit: with t = 4 it must stand on r = 6.
        if (WhiteOfficers(board) <= 1 || board.blackKnightCount > 0 || r < t + 2)
            return false;
        if (f >= 2 && f <= 5 && CountBlackPawnsAhead(board, f, r) <= 1)
            return true;
        // White has at least two officers here. A count of 0 therefore leaves bishops only and
        // answers no, while a count of 1 means the other officer is a bishop, so the first bishop
        // square read below is filled.
        const int heavy = board.whiteQueenCount + board.whiteRookCount + board.whiteKnightCount;
        if (heavy != 1)
            return heavy >= 2;
        // One heavy piece and a bishop: a black pawn on the bishop's other colour holds.
        const int bishopColour = (FileOf(board.whiteBishopSquares[0]) + RankOf(board.whiteBishopSquares[0])) & 1;
        for (int pf = std::max(0, f - 1); pf <= std::min(7, f + 1); ++pf)
            for (int pr = r; pr < 8; ++pr)
                if ((board.squares[MakeSquare(pf, pr)] & 0xDF) == BLACK_PAWN && ((pf + pr) & 1) != bishopColour)
                    return false;
        return true;
    }
    return false;
}

// The template body lives in this source file, so each value used by the header's inline wrappers
// must be instantiated here; a new value without its own line would fail to link.
template bool PromotesInTime<0>(const TChessboard&, Square);
template bool PromotesInTime<1>(const TChessboard&, Square);

// Every recursive call starts one rank lower, and a start at or below the target rank ends the
// walk, so the recursion cannot loop.
bool CanBlackPawnReach(const TChessboard& board, int targetFile, int targetRank, Square start)
{
    const int f = FileOf(start), g = RankOf(start);
    if (f == targetFile && g == targetRank)
        return true;
    if (g <= targetRank)
        return false;
    if (g == targetRank + 1 && std::abs(targetFile - f) == 1)
        return true;
    const PieceCode below = board.squares[MakeSquare(f, g - 1)];
    if ((below == 0 || below == BLACK_PAWN) && CanBlackPawnReach(board, targetFile, targetRank, MakeSquare(f, g - 1)))
        return true;
    if (f > 0 && IsWhitePiece(board.squares[MakeSquare(f - 1, g - 1)]) &&
        CanBlackPawnReach(board, targetFile, targetRank, MakeSquare(f - 1, g - 1)))
        return true;
    // On the h-file, f + 1 would wrap round to the a-file of the next rank in the square number.
    if (f == 7)
        return false;
    if (IsWhitePiece(board.squares[MakeSquare(f + 1, g - 1)]))
        return CanBlackPawnReach(board, targetFile, targetRank, MakeSquare(f + 1, g - 1));
    return false;
}

// Depth-first chase: each recursion moves the knight to a jump square and the pawn up one rank, in
// the arguments alone. It stops at pawn rank 7, so a pawn on rank 4 allows at most four jumps.
bool CanBlackKnightCatchPawn(TChessboard& board, Square knight, int pawnFile, int pawnRank, Square previous)
{
    const int kf = FileOf(knight), kr = RankOf(knight);
    const int knightDistance = KingDistance(kf, kr, pawnFile, pawnRank);
    const TKnightJumps& jumps = KnightJumpTable[knight];
    for (int i = 0; i < jumps.count; ++i) {
        const Square j = jumps.squares[i];
        const int jf = FileOf(j), jr = RankOf(j);
        if (IsBlackPiece(board.squares[j]) || j == previous)
            continue;
        if (KingDistance(jf, jr, pawnFile, pawnRank) > knightDistance)
            continue;
        if (IsSquareAttackedByWhite(board, jf, jr)) {
            // The knight attacks its own jump square from where it stands. Without lifting it, it
            // would count as its own defender and hide line pieces behind it.
            const ScopedEmptySquare lifted(board, knight);
            if (!IsSquareAttackedByBlack(board, jf, jr))
                continue;
        }
        // Catch test by the file distance w and the rank a of the jump square.
        const int w = std::abs(pawnFile - jf), a = jr;
        // Many of the accepted squares let the knight hit the pawn's next square. Against a pawn
        // on rank 6, w = 1 with a = 5 and w = 2 with a = 6 are both one jump from the promotion
        // square.
        bool caught = false;
        if (w == 0) {
            caught = a >= pawnRank;
        } else if (w == 1) {
            switch (pawnRank) {
            case 4: caught = a == 3 || a == 4 || a == 7; break;
            case 5: caught = a == 4 || a == 5; break;
            case 6: caught = a == 5; break;
            default: caught = a >= pawnRank - 1 && a != pawnRank + 1; break;
            }
        } else if (w == 2) {
            caught = pawnRank == 6 ? a == 6 : a >= pawnRank;
        }
        if (caught)
            return true;
        if (pawnRank != 7 && CanBlackKnightCatchPawn(board, j, pawnFile, pawnRank + 1, knight))
            return true;
    }
    return false;
}

void EvaluatePawnAdvanceExchange(TChessboard& board, uint8_t out[2], int fromFile, int fromRank, int toFile, int toRank)
{
    out[0] = 0;
    out[1] = 0;
    const Square to = MakeSquare(toFile, toRank);
    // In check, only the capture of the checker can be played.
    if (board.whiteKingCheck != kNoCheck && board.whiteKingCheck != to)
        return;
    // A pawn pinned on a line the advance leaves.
    const int kdf = fromFile - board.whiteKingFile, kdr = fromRank - board.whiteKingRank;
    const bool aligned = (kdf == 0 || kdr == 0 || std::abs(kdf) == std::abs(kdr)) && (kdf != 0 || kdr != 0);
    // The products are equal when the step runs along the line through king and pawn. With the
    // king on e1 and the pawn on e4, e4-e5 gives 0 and 0 and stays; e4xd5 gives 3 and 0 and leaves
    // the file.
    if (aligned && (fromFile - toFile) * kdr != (fromRank - toRank) * kdf &&
        IsLineOpenToWhiteKing(board, fromFile, fromRank))
        return;

    // The capturers with the pawn lifted.
    const Square from = MakeSquare(fromFile, fromRank);
    // No path may return between here and the write-back, or the pawn would be missing from the
    // board.
    board.squares[from] = 0;
    uint8_t blackEntry = 0;
    const bool byPiece = FindBlackPieceReaching(board, toFile, toRank, &blackEntry);
    const bool byKing = KingDistance(board.blackKingFile, board.blackKingRank, toFile, toRank) == 1;
    // A king may not take on an attacked square. byKing stays set even then, and together with a
    // black piece it leads to the stricter branch below.
    const bool kingCanTake = byKing && !IsSquareAttackedByWhite(board, toFile, toRank);
    if (!byPiece && !kingCanTake) {
        // Nothing can take.
        out[0] = 1;
        out[1] = 8;
    } else {
        // Weigh the exchange.
        uint8_t guards[kMaxReachEntries];
        const uint8_t guardCount = CollectWhitePiecesReaching(board, toFile, toRank, guards);
        const int pieceValue = byPiece ? PieceValue(board.squares[blackEntry & ReachSquareMask]) : 0;
        if (byPiece + byKing == 1) {
            // With a single capturer one recapture settles it: the pawn goes for the piece, so a
            // piece valued 5 leaves a margin of 4.
            if (guardCount > 0 || KingDistance(board.whiteKingFile, board.whiteKingRank, toFile, toRank) == 1) {
                out[0] = 1;
                out[1] = static_cast<uint8_t>(byPiece ? pieceValue - 1 : 8);
            }
        } else if (guardCount > 0) {
            int cheapest = 255;
            for (int i = 0; i < guardCount; ++i)
                cheapest = std::min<int>(cheapest, PieceValue(board.squares[guards[i] & ReachSquareMask]));
            // Black's king can take back, so White also pays its cheapest guard: a piece valued 5
            // against a guard valued 3 leaves 5 - 3 - 1 = 1. An equal trade keeps both outputs at
            // 0.
            if (cheapest < pieceValue) {
                out[0] = 1;
                out[1] = static_cast<uint8_t>(pieceValue - cheapest - 1);
            }
        }
    }
    // The pawn goes back.
    board.squares[from] = WHITE_PAWN;
}

uint8_t AddWhitePawnCapturesOfChecker(TChessboard& board, int file, int rank, TMove* out)
{
    // The field holds either the checker's square or a special code. Double check is turned away
    // because capturing one checker leaves the other.
    const uint8_t checker = board.whiteKingCheck;
    if (!IsCheckCode(checker) || checker == kDoubleCheck)
        return 0;
    // The diagonal capture needs the checker one rank up and en passant needs it on the same rank,
    // so the result is 0, 1 or 4 and `out` needs room for four moves.
    uint8_t count = 0;
    const Square from = MakeSquare(file, rank);
    const int cf = FileOf(checker), cr = RankOf(checker);
    // A capture on the diagonal ahead.
    if (cr == rank + 1 && std::abs(cf - file) == 1 && !IsWhiteMovePinned(board, from, checker)) {
        if (cr == 7) {
            for (const uint8_t kind : {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT})
                out[count++] = TMove{from, checker, kind, 0};
        } else {
            out[count++] = TMove{from, checker, 0, 0};
        }
    }
    // En passant of a pawn that has just made its double step beside this one.
    if (rank == 4 && cr == 4 && std::abs(cf - file) == 1 && board.squares[checker] == BLACK_PAWN &&
        board.parent != nullptr && board.lastMove.to == checker && board.lastMove.from == checker + 16) {
        // Squares count eight to a rank, so a pawn now on d5 (35) made its double step from d7
        // (51). The capture lands on the square it skipped.
        const Square to = MakeSquare(cf, 5);
        bool pinned;
        {
            // En passant takes two pawns off the same rank. With the captured pawn still standing,
            // it could hide a rook or queen that attacks the king along that rank.
            const ScopedEmptySquare lifted(board, checker);
            pinned = IsWhiteMovePinned(board, from, to);
        }
        if (!pinned)
            out[count++] = TMove{from, to, 0, 0};
    }
    return count;
}
