#pragma once
// Attack and line tests: the elementary geometric questions about one board.
//
// Squares are given as a (file, rank) pair or as an index, as each routine states. Pawns and
// knights are recognised by their exact codes, line pieces by the colour masks, so a queen
// passes both the diagonal and the orthogonal test. Nothing here allocates; the forms ending
// in Ignoring empty one square for the length of the call and write it back.

#include <array>
#include <cstdint>

#include "board/chessboard.h"

// Knight jumps per square, in ascending offset order; entries past `count` repeat the last jump,
// so a test may read all eight without changing its answer.
struct TKnightJumps {
    uint8_t count;
    uint8_t squares[8];
};

constexpr std::array<TKnightJumps, 64> BuildKnightJumpTable()
{
    // (file, rank) offsets in ascending index-offset order: -17, -15, -10, -6, +6, +10, +15, +17.
    constexpr int df[8] = {-1, +1, -2, +2, -2, +2, -1, +1};
    constexpr int dr[8] = {-2, -2, -1, -1, +1, +1, +2, +2};
    std::array<TKnightJumps, 64> table{};
    for (int s = 0; s < 64; ++s) {
        TKnightJumps& j = table[s];
        for (int i = 0; i < 8; ++i) {
            const int f = (s & 7) + df[i], r = (s >> 3) + dr[i];
            if (f >= 0 && f < 8 && r >= 0 && r < 8)
                j.squares[j.count++] = static_cast<uint8_t>(r * 8 + f);
        }
        for (int i = j.count; i < 8; ++i)
            j.squares[i] = j.squares[j.count - 1];
    }
    return table;
}
inline constexpr std::array<TKnightJumps, 64> KnightJumpTable = BuildKnightJumpTable();

// Empties one square for the length of a scope and writes its old content back on every path.
class ScopedEmptySquare {
public:
    ScopedEmptySquare(TChessboard& board, Square square)
        : m_rBoard(board), m_ucSquare(square), m_ucSaved(board.squares[square])
    {
        board.squares[square] = 0;
    }
    ~ScopedEmptySquare() { m_rBoard.squares[m_ucSquare] = m_ucSaved; }
    ScopedEmptySquare(const ScopedEmptySquare&) = delete;
    ScopedEmptySquare& operator=(const ScopedEmptySquare&) = delete;

private:
    TChessboard& m_rBoard;
    Square m_ucSquare;
    PieceCode m_ucSaved;
};

bool IsSquareAttackedByWhite(const TChessboard& board, int file, int rank);
// The same answer, always by scanning the rays (never through the kept officer squares).
bool IsSquareAttackedByWhiteScan(const TChessboard& board, int file, int rank);
bool IsSquareAttackedByBlack(const TChessboard& board, int file, int rank);
// The same by square.
inline bool IsSquareAttackedByWhite(const TChessboard& board, Square s)
{
    return IsSquareAttackedByWhite(board, FileOf(s), RankOf(s));
}
inline bool IsSquareAttackedByBlack(const TChessboard& board, Square s)
{
    return IsSquareAttackedByBlack(board, FileOf(s), RankOf(s));
}
// (file, rank) is attacked by the side that is not `white`'s.
inline bool IsSquareAttackedByEnemyOf(const TChessboard& board, bool white, int file, int rank)
{
    return white ? IsSquareAttackedByBlack(board, file, rank) : IsSquareAttackedByWhite(board, file, rank);
}
bool IsSquareAttackedByBlackExceptKing(const TChessboard& board, int file, int rank);
bool IsSquareAttackedByBlackIgnoring(TChessboard& board, int file, int rank, Square ignored);
bool IsSquareAttackedByBlackExceptKingIgnoring(TChessboard& board, int file, int rank, Square ignored);

// The piece on `pieceSquare` attacks `target`; pins are ignored.
bool DoesPieceAttackSquare(const TChessboard& board, Square target, Square pieceSquare);
bool DoesPieceAttackSquareIgnoring(TChessboard& board, Square target, Square pieceSquare, Square ignored);

// The first piece met stepping from (file, rank) by (fileStep, rankStep) has the mask's bits.
bool RayHitsWhiteRookOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep);
bool RayHitsBlackRookOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep);
bool RayHitsWhiteBishopOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep);
bool RayHitsBlackBishopOrQueen(const TChessboard& board, int file, int rank, int fileStep, int rankStep);

// The square lies on an open line to the black king with a white line piece of that line's kind
// directly behind it. The square must be on a rank, file or diagonal of the king.
bool IsLineOpenToBlackKing(const TChessboard& board, int file, int rank);
// The mirror: towards the white king with a black line piece behind.
bool IsLineOpenToWhiteKing(const TChessboard& board, int file, int rank);
// As IsLineOpenToBlackKing, but checks the alignment itself and has no piece-count guards.
bool IsOnOpenLineToBlackKing(const TChessboard& board, Square square);

// The pin rule: a move of a piece other than the king from `from` to `to` that leaves the line
// through its own king while that line is open to an enemy line piece behind it.
bool IsWhiteMovePinned(const TChessboard& board, Square from, Square to);
bool IsBlackMovePinned(const TChessboard& board, Square from, Square to);

// A white pawn diagonally below the square may step onto it without exposing its king.
bool CanWhitePawnCaptureOn(const TChessboard& board, int file, int rank);
// `square` lies strictly between the two end squares on a common rank, file or diagonal.
bool IsSquareBetween(Square square, Square end1, Square end2);
// Every square strictly between two aligned, distinct squares is empty.
bool IsPathBetweenEmpty(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
// The same by square; the squares between two aligned squares are the same both ways.
inline bool IsPathBetweenEmpty(const TChessboard& board, Square from, Square to)
{
    return IsPathBetweenEmpty(board, FileOf(from), RankOf(from), FileOf(to), RankOf(to));
}
// With `code` placed on `square`, every square strictly between (from) and (to) is empty.
// The square is emptied afterwards. The end squares must be aligned and distinct.
bool IsPathClearWithPieceOn(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, PieceCode code,
    Square square);
