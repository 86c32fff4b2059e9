#include "board/king_lines.h"

#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/directions.h"

namespace {

constexpr int Sign(int v) { return (v > 0) - (v < 0); }

bool BlocksXray(PieceCode c) { return IsBlackPiece(c) || c == WHITE_PAWN; }

// A kept officer on `piece` sees the square along its lines through at most one white piece.
bool KeptOfficerSees(const TChessboard& b, int file, int rank, Square piece, bool lines, bool diagonals)
{
    if (piece >= 64 || piece == MakeSquare(file, rank))
        return false;
    const int df = FileOf(piece) - file, dr = RankOf(piece) - rank;
    const bool orthogonal = df == 0 || dr == 0;
    if (!((lines && orthogonal) || (diagonals && std::abs(df) == std::abs(dr))))
        return false;
    int passed = 0;
    for (int f = file + Sign(df), r = rank + Sign(dr); MakeSquare(f, r) != piece; f += Sign(df), r += Sign(dr)) {
        const PieceCode c = b.squares[MakeSquare(f, r)];
        if (!c)
            continue;
        if (BlocksXray(c) || ++passed > 1)
            return false;
    }
    return true;
}

bool RaySees(const TChessboard& b, int file, int rank, const int (&dirs)[4][2], uint8_t mask)
{
    for (const auto& d : dirs) {
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const PieceCode c = b.squares[MakeSquare(f, r)];
            if (!c)
                continue;
            if ((c & mask) == mask)
                return true;
            if (BlocksXray(c))
                break;
        }
    }
    return false;
}

}  // namespace

bool IsSquareAttackedByWhiteXray(const TChessboard& b, int file, int rank)
{
    if (std::abs(b.whiteKingFile - file) <= 1 && std::abs(b.whiteKingRank - rank) <= 1)
        return true;
    if (rank >= 2) {
        if (file > 0 && b.squares[MakeSquare(file - 1, rank - 1)] == WHITE_PAWN)
            return true;
        if (file < 7 && b.squares[MakeSquare(file + 1, rank - 1)] == WHITE_PAWN)
            return true;
    }
    if (b.whiteKnightCount) {
        const TKnightJumps& jumps = KnightJumpTable[MakeSquare(file, rank)];
        for (int i = 0; i < jumps.count; ++i)
            if (b.squares[jumps.squares[i]] == WHITE_KNIGHT)
                return true;
    }
    if (b.officerSquaresKept) {
        if (b.whiteQueenCount && KeptOfficerSees(b, file, rank, b.whiteQueenSquare, true, true))
            return true;
        for (int i = 0; i < b.whiteRookCount && i < 2; ++i)
            if (KeptOfficerSees(b, file, rank, b.whiteRookSquares[i], true, false))
                return true;
        for (int i = 0; i < b.whiteBishopCount && i < 2; ++i)
            if (KeptOfficerSees(b, file, rank, b.whiteBishopSquares[i], false, true))
                return true;
        return false;
    }
    if (b.whiteQueenCount + b.whiteBishopCount && RaySees(b, file, rank, kBishopDirections, WHITE_DIAGONAL_MASK))
        return true;
    return b.whiteQueenCount + b.whiteRookCount && RaySees(b, file, rank, kRookDirections, WHITE_ORTHOGONAL_MASK);
}

bool IsBlackPiecePinned(const TChessboard& board, int file, int rank)
{
    if (board.squares[MakeSquare(file, rank)] == BLACK_PAWN && file == board.blackKingFile && rank > 0 &&
        board.squares[MakeSquare(file, rank - 1)] == 0)
        return false;
    return IsPieceOnPinLine<false>(board, file, rank);
}
