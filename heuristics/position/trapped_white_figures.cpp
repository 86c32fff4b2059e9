#include "heuristics/position/trapped_white_figures.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/capture_line_tests.h"
#include "board/king_flights.h"
#include "board/pin_lines.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "heuristics/position/candidate_position_tests.h"
#include "heuristics/setup/safe_white_moves.h"

namespace {

// The walk past closed empty squares from (file, rank) by (df, dr): the first square that is not
// closed frees the piece when it is empty, black, or white and able to get free.
bool IsWayOutPastClosedSquares(TChessboard& node, int file, int rank, int df, int dr)
{
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = CodeAt(node, f, r);
        if (IsSquareClosedForWhitePiece(node, f, r)) {
            if (c != 0)
                return false;
            continue;
        }
        return c == 0 || IsBlackPiece(c) || CanWhitePieceGetFree(node, f, r);
    }
    return false;
}

// One queen direction (rule of the eight neighbours): true when it gives a way out.
bool IsQueenWayOut(TChessboard& node, int qf, int qr, int df, int dr)
{
    const int nf = qf + df, nr = qr + dr;
    if (!IsOnBoard(nf, nr))
        return false;
    if (!IsSquareClosedForWhitePiece(node, nf, nr)) {
        const bool fileEdge = IsEdgeLine(nf), rankEdge = IsEdgeLine(nr);
        if (fileEdge && rankEdge)
            return false;  // a corner leads nowhere
        if (!fileEdge && !rankEdge)
            return true;
        // Off the edge the step turns back along the edge's axis and goes on along the other.
        const int tf = nf + (fileEdge ? -df : df), tr = nr + (rankEdge ? -dr : dr);
        return !IsSquareClosedForWhitePiece(node, tf, tr);
    }
    if (CodeAt(node, nf, nr) != 0)
        return false;
    return IsWayOutPastClosedSquares(node, nf, nr, df, dr);
}

// Black can take back on the square of a black pawn the rook would take.
bool CanBlackRetakeOn(const TChessboard& node, int file, int rank)
{
    uint8_t piece = 0;
    if (KingDistance(file, rank, node.blackKingFile, node.blackKingRank) == 1 &&
        !IsSquareAttackedByWhite(node, file, rank))
        return true;
    return FindBlackPieceReaching(node, file, rank, &piece);
}

// The black pawns guarding (file, rank) hold: two of them, or one White cannot challenge.
bool IsPawnGuardSolid(const TChessboard& node, int file, int rank)
{
    const bool left = file > 0 && IsBlackPawnCode(CodeAt(node, file - 1, rank + 1));
    const bool right = file < 7 && IsBlackPawnCode(CodeAt(node, file + 1, rank + 1));
    if (left && right)
        return true;
    if (left && IsSquareAttackedByBlackPawnUncovered(node, file - 1, rank + 1))
        return true;
    return right && IsSquareAttackedByBlackPawnUncovered(node, file + 1, rank + 1);
}

// The white king on the first rank under a defended black pawn that no white piece can take
// shuts the rook's way; any other square at the end of the walk frees it.
bool IsRookWalkEndFree(const TChessboard& node, int file, int rank)
{
    if (CodeAt(node, file, rank) != WHITE_KING || rank != 0 || !IsBlackPawnCode(CodeAt(node, file, rank + 1)))
        return true;
    uint8_t piece = 0;
    return !IsSquareAttackedByBlack(node, file, rank + 1) || FindWhitePieceReaching(node, file, rank + 1, &piece);
}

// One rook direction: true when it gives a way out. With `OwnPawnsOnly` a stuck white pawn ends
// the direction and the closed-square test is left out.
template <bool OwnPawnsOnly>
bool IsRookWayOut(TChessboard& node, int rf, int rr, int df, int dr)
{
    for (int f = rf + df, r = rr + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = CodeAt(node, f, r);
        if constexpr (OwnPawnsOnly) {
            if (IsStuckWhitePawn(node, f, r))
                return false;
        } else if (IsSquareClosedForWhitePiece(node, f, r)) {
            return c == 0 && IsWayOutPastClosedSquares(node, f, r, df, dr);
        }
        if (IsBlackPawnCode(c)) {
            uint8_t white[kMaxReachEntries];
            if (CanBlackRetakeOn(node, f, r) && CollectWhitePiecesReaching(node, f, r, white) < 2)
                return false;
        } else if ((c == BLACK_BISHOP || c == BLACK_KNIGHT) && IsSquareGuardedByBlackPawn(node, f, r)) {
            return false;
        }
        if (!IsSquareGuardedByBlackPawn(node, f, r) || !IsPawnGuardSolid(node, f, r))
            return IsRookWalkEndFree(node, f, r);
        // A solidly guarded square is passed, whatever stands on it.
    }
    return false;
}

// The black piece on (file, rank) stands on a line of its king, off the king's file, pinned.
bool IsBlackPiecePinnedOffKingFile(const TChessboard& node, int file, int rank)
{
    const int df = file - node.blackKingFile, dr = rank - node.blackKingRank;
    if (df == 0 || !(dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    // A step along the file leaves every line of the king but its file.
    const int toRank = rank > 0 ? rank - 1 : rank + 1;
    return IsBlackMovePinned(node, MakeSquare(file, rank), MakeSquare(file, toRank));
}

}  // namespace

bool IsWhiteFigureTrapped(TChessboard& node, Square square)
{
    switch (node.squares[square]) {
    case WHITE_BISHOP: return IsWhiteBishopTrapped(node, square);
    case WHITE_ROOK: return IsWhiteRookTrapped(node, square);
    case WHITE_QUEEN: return IsWhiteQueenTrapped(node, square);
    case WHITE_KNIGHT: return IsWhiteKnightTrapped(node, square);
    default: return false;
    }
}

bool DoesBlackPawnGuardSquare(const TChessboard& node, int pawnFile, int pawnRank, int file, int rank)
{
    if (!IsOnBoard(pawnFile, pawnRank) || !IsBlackPawnCode(CodeAt(node, pawnFile, pawnRank)))
        return false;
    return !IsBlackMovePinned(node, MakeSquare(pawnFile, pawnRank), MakeSquare(file, rank));
}

bool IsSquareGuardedByBlackPawn(const TChessboard& node, int file, int rank)
{
    if (rank >= 6 || node.blackPawnCount == 0)
        return false;
    return DoesBlackPawnGuardSquare(node, file - 1, rank + 1, file, rank) ||
        DoesBlackPawnGuardSquare(node, file + 1, rank + 1, file, rank);
}

bool IsStuckWhitePawn(const TChessboard& node, int file, int rank)
{
    if (CodeAt(node, file, rank) != WHITE_PAWN || rank == 7 || !IsBlackPiece(CodeAt(node, file, rank + 1)))
        return false;
    return !(file > 0 && IsBlackPiece(CodeAt(node, file - 1, rank + 1))) &&
        !(file < 7 && IsBlackPiece(CodeAt(node, file + 1, rank + 1)));
}

bool IsSquareClosedForWhitePiece(const TChessboard& node, int file, int rank)
{
    if (IsStuckWhitePawn(node, file, rank))
        return true;
    if (IsBlackOfficer(CodeAt(node, file, rank)))
        return false;
    return IsSquareGuardedByBlackPawn(node, file, rank);
}

bool IsWhiteKnightTrapped(const TChessboard& node, Square square)
{
    // The table lists the jumps in the order tried: (-1,-2), (+1,-2), (-2,-1), (+2,-1), ...
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.count; ++i) {
        const Square to = jumps.squares[i];
        if (!IsSquareClosedForWhitePiece(node, FileOf(to), RankOf(to)))
            return false;
    }
    return true;
}

bool IsWhiteQueenTrapped(TChessboard& node, Square square)
{
    const int qf = FileOf(square), qr = RankOf(square);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && IsQueenWayOut(node, qf, qr, df, dr))
                return false;
    return true;
}

template <bool OwnPawnsOnly>
bool IsWhiteRookShutIn(TChessboard& node, Square square)
{
    const int rf = FileOf(square), rr = RankOf(square);
    constexpr int kSteps[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};  // left, right, down, up
    for (const auto& step : kSteps)
        if (IsRookWayOut<OwnPawnsOnly>(node, rf, rr, step[0], step[1]))
            return false;
    return true;
}

template bool IsWhiteRookShutIn<false>(TChessboard&, Square);
template bool IsWhiteRookShutIn<true>(TChessboard&, Square);

bool CanWhitePieceGetFree(TChessboard& node, int file, int rank)
{
    // A black pawn in front stays only while the black figures that hold it cannot move.
    if (rank < 6 && IsBlackPawnCode(CodeAt(node, file, rank + 1))) {
        const Square pawn = MakeSquare(file, rank + 1);
        if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) != 0 && DoesBlockedFigureAttackSquare(node, pawn))
            return false;
        uint8_t holders[kMaxReachEntries];
        const uint8_t n = CollectBlackPiecesReaching(node, file, rank + 1, holders);
        for (uint8_t i = 0; i < n; ++i) {
            const Square holder = holders[i] & ReachSquareMask;
            if (IsBlackOfficer(node.squares[holder]) && IsBlackFigureBlocked(node, holder, 1, 1))
                return false;
        }
    }
    const Square square = MakeSquare(file, rank);
    if (node.squares[square] == WHITE_KING)
        return WhiteKingHasFlightExact(node);
    return HasSafeMoveForWhitePiece(node, square);
}

bool IsSquareAttackedByBlackPawnUncovered(const TChessboard& node, int file, int rank)
{
    bool guarded = IsSquareGuardedByBlackPawn(node, file, rank);
    for (int bf : {file - 1, file + 1})
        guarded = guarded || (IsOnBoard(bf, rank - 1) && CodeAt(node, bf, rank - 1) == BLACK_BISHOP);
    if (!guarded)
        return false;
    return !CanWhitePawnCaptureOn(node, file, rank) && !IsSquareCoveredByWhiteBishop(node, file, rank) &&
        !IsSquareCoveredByWhiteKnight(node, file, rank);
}

uint8_t ListFreeWhiteFiguresOfStrongestKind(TChessboard& node, TSquareList64& list)
{
    list.Clear();
    auto addFree = [&](PieceCode kind) {
        for (int s = 0; s < 64; ++s) {
            const Square square = static_cast<Square>(s);
            if (node.squares[s] == kind && !IsWhiteFigureTrapped(node, square))
                list.Add(square);
        }
    };
    addFree(WHITE_QUEEN);
    if (list.count != 0)
        return list.count;
    addFree(WHITE_ROOK);
    if (list.count != 0)
        return list.count;
    addFree(WHITE_BISHOP);
    addFree(WHITE_KNIGHT);
    return list.count;
}

bool IsFileBelowUnobstructed(TChessboard& node, int file, int rank)
{
    if (rank == 0)
        return KingDistance(file, rank, node.whiteKingFile, node.whiteKingRank) > 1;
    for (int r = rank - 1; r >= 0; --r) {
        for (int f = file - 1; f <= file + 1; ++f) {
            if (f < 0 || f > 7)
                continue;
            const Square square = MakeSquare(f, r);
            const PieceCode c = node.squares[square];
            if (f == file && IsBlackPiece(c) && c != BLACK_KING && IsBlackPiecePinnedOffKingFile(node, f, r))
                return false;
            if (c == WHITE_KING || c == WHITE_PAWN)
                return false;
            if (!IsWhiteOfficer(c))
                continue;
            bool bears = f == file;
            for (int below = 0; below < rank && !bears; ++below)
                bears = DoesPieceAttackSquare(node, MakeSquare(file, below), square);
            if (bears && IsWhiteFigureTrapped(node, square))
                return false;
        }
    }
    return true;
}
