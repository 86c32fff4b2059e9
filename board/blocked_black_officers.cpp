#include "board/blocked_black_officers.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/reach.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kDiagonalSteps[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
constexpr int kStraightSteps[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};

// Calls `visit(df, dr)` for each line direction of the black bishop, rook or queen `code` until it
// answers true; the answer is whether one did.
template <typename Visit>
bool AnyLineDirection(PieceCode code, Visit visit)
{
    const bool diagonal = code == BLACK_BISHOP || code == BLACK_QUEEN;
    const bool straight = code == BLACK_ROOK || code == BLACK_QUEEN;
    for (int i = 0; i < 4; ++i) {
        if (diagonal && visit(kDiagonalSteps[i][0], kDiagonalSteps[i][1]))
            return true;
        if (straight && visit(kStraightSteps[i][0], kStraightSteps[i][1]))
            return true;
    }
    return false;
}

}  // namespace

bool IsBlackQueenBlocked(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList&,
    bool kingCounts, bool)
{
    visited.Add(MakeSquare(file, rank));
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || !IsOnBoard(file + df, rank + dr))
                continue;
            const PieceCode code = board.squares[MakeSquare(file + df, rank + dr)];
            if (!IsBlackPiece(code) || (code == BLACK_KING && !kingCounts))
                return false;
        }
    return true;
}

bool HasBlackPieceFreeStep(TChessboard& board, Square square)
{
    const PieceCode code = board.squares[square];
    const int file = FileOf(square), rank = RankOf(square);
    if (code == BLACK_KING)
        return BlackKingHasFlight(board, file, rank);
    if (IsBlackPawnCode(code)) {
        if (rank == 0)
            return false;
        if (board.squares[MakeSquare(file, rank - 1)] == 0 && !IsBlackMovePinned(board, square, MakeSquare(file, rank - 1)))
            return true;
        for (int tf : {file - 1, file + 1}) {
            if (tf < 0 || tf > 7)
                continue;
            const Square to = MakeSquare(tf, rank - 1);
            if (IsWhitePiece(board.squares[to]) && !IsBlackMovePinned(board, square, to))
                return true;
        }
        return false;
    }
    if (code == BLACK_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count; ++i)
            if (!IsBlackPiece(board.squares[jumps.squares[i]]) && !IsBlackMovePinned(board, square, jumps.squares[i]))
                return true;
        return false;
    }
    return AnyLineDirection(code, [&](int df, int dr) {
        if (!IsOnBoard(file + df, rank + dr))
            return false;
        const Square to = MakeSquare(file + df, rank + dr);
        return !IsBlackPiece(board.squares[to]) && !IsBlackMovePinned(board, square, to);
    });
}

bool CanNeighbourUnblockBlackFigure(TChessboard& board, Square square)
{
    const PieceCode code = board.squares[square];
    const int file = FileOf(square), rank = RankOf(square);
    if (code == BLACK_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count; ++i)
            if (IsBlackPiece(board.squares[jumps.squares[i]]) && HasBlackPieceFreeStep(board, jumps.squares[i]))
                return true;
        return false;
    }
    return AnyLineDirection(code, [&](int df, int dr) {
        if (!IsOnBoard(file + 2 * df, rank + 2 * dr))
            return false;
        const Square next = MakeSquare(file + df, rank + dr);
        return IsBlackPiece(board.squares[next]) && HasBlackPieceFreeStep(board, next);
    });
}

bool CanBoxedBlackPieceBeFreed(const TChessboard& board, Square square)
{
    TChessboard scratch = board;  // the king's flight test lifts the king for a moment
    return CanNeighbourUnblockBlackFigure(scratch, square);
}

// stand-in: #75 answers "not hemmed in" until the deep tests exist.
bool IsBlackQueenHemmedIn(const TChessboard&, int, int, TSquareList&, TSquareList&) { return false; }
bool IsBlackRookHemmedIn(const TChessboard&, int, int, uint8_t& counter, TSquareList&)
{
    counter = 1;
    return false;
}
bool IsBlackBishopHemmedIn(const TChessboard&, int, int, uint8_t& counter, TSquareList&, bool)
{
    counter = 1;
    return false;
}

bool IsBlackKnightBlocked(const TChessboard& board, int file, int rank, bool kingCounts)
{
    const TKnightJumps& jumps = KnightJumpTable[MakeSquare(file, rank)];
    for (int i = 0; i < jumps.count; ++i) {
        const PieceCode c = board.squares[jumps.squares[i]];
        if (!IsBlackPiece(c) || (c == BLACK_KING && !kingCounts))
            return false;
    }
    return true;
}

bool HasAdjacentEqualOrStrongerGuard(const TChessboard& board, Square square, const uint8_t* marked)
{
    const uint8_t value = PieceValue(board.squares[square]);
    for (int i = 0; i < 64; ++i) {
        const PieceCode c = board.squares[i];
        if (i == square || !marked[i] || c == 0 || (c & KIND_MASK) == KIND_PAWN || PieceValue(c) < value)
            continue;
        const int df = std::abs(FileOf(static_cast<Square>(i)) - FileOf(square));
        const int dr = std::abs(RankOf(static_cast<Square>(i)) - RankOf(square));
        bool close = false;
        switch (c & KIND_MASK) {
        case KIND_KING:
        case KIND_QUEEN: close = df <= 1 && dr <= 1; break;
        case KIND_BISHOP: close = df == 1 && dr == 1; break;
        case KIND_ROOK: close = df + dr == 1; break;
        case KIND_KNIGHT: close = df * dr == 2; break;
        default: break;
        }
        if (close)
            return true;
    }
    return false;
}

bool CanPieceStepSafely(const TChessboard& board, Square from, Square to)
{
    const bool white = IsWhitePiece(board.squares[from]);
    if (white ? IsWhiteMovePinned(board, from, to) : IsBlackMovePinned(board, from, to))
        return false;
    const int tf = FileOf(to), tr = RankOf(to);
    uint8_t entries[kMaxReachEntries];
    // The white king counts as an attacker of every square but its own.
    const bool whiteKingOn = board.whiteKingFile == tf && board.whiteKingRank == tr;
    const int attackers = CollectWhitePiecesReaching(board, tf, tr, entries) + (whiteKingOn ? 0 : 1);
    if (attackers == 0)
        return true;
    const uint8_t n = CollectBlackPiecesReaching(board, tf, tr, entries);
    for (uint8_t i = 0; i < n; ++i)
        if ((entries[i] & ReachSquareMask) != from)
            return true;
    const bool blackKingOn = board.blackKingFile == tf && board.blackKingRank == tr;
    return attackers == 1 && !blackKingOn;
}

bool IsBlackKnightStuck(TChessboard& board, int file, int rank, uint8_t kingCounts)
{
    const Square from = MakeSquare(file, rank);
    const TKnightJumps& jumps = KnightJumpTable[from];
    for (int i = 0; i < jumps.count; ++i) {
        const PieceCode c = board.squares[jumps.squares[i]];
        if (c == BLACK_KING) {
            if (kingCounts != 1)
                return false;
            continue;
        }
        if (!IsBlackPiece(c) && CanPieceStepSafely(board, from, jumps.squares[i]))
            return false;
    }
    return true;
}

uint8_t RemoveFarthestBlackKnight(TChessboard& board, uint8_t* squares, uint8_t count)
{
    int farthest = -1, distance = -1;
    for (int i = 0; i < count; ++i) {
        if (squares[i] >= 64 || board.squares[squares[i]] != BLACK_KNIGHT)
            continue;
        const int d = KingDistance(FileOf(squares[i]), RankOf(squares[i]), board.blackKingFile, board.blackKingRank);
        if (d > distance) {
            distance = d;
            farthest = i;
        }
    }
    if (farthest < 0)
        return count;
    auto removeAt = [&](uint8_t* list, int size) {
        for (int i = farthest; i + 1 < size; ++i)
            list[i] = list[i + 1];
    };
    TThreadAnalysisData* data = board.analysisData;
    if (data != nullptr && squares == data->m_aucTrackedFigureSquares) {
        // The thread's list: its starting squares and the node's copy move down with it.
        removeAt(data->m_aucTrackedFigureInfo, count);
        removeAt(board.blockedFigures, count);
        data->m_aucTrackedFigureInfo[count - 1] = kNoSquare;
        board.blockedFigures[count - 1] = kNoSquare;
    }
    removeAt(squares, count);
    return static_cast<uint8_t>(count - 1);
}
