/*
 * Answers whether a piece can move at all by looking at neighbouring squares and knight jumps
 * instead of generating move lists. BlackPieceMoves switches on the code found on the square and
 * hands over to the test for that kind. The room tests go one step deeper: OpenBlackStep finds a
 * first step, then SecondSquare looks for another destination. No move is played here, so the pin
 * tests are always asked about the square where the piece really stands.
 */
#include "board/mobility.h"

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/line_helpers.h"

namespace {

enum class Slider { Rook, Bishop, Queen };

constexpr bool Moves(Slider kind, int i, int j)
{
    if (i == 0 && j == 0)
        return false;
    const bool diagonal = i != 0 && j != 0;
    // For a rook the bracket is false, so it must match a false `diagonal`: (1, 0) passes and (1,
    // 1) does not. For a bishop it is the other way round.
    return kind == Slider::Queen || (kind == Slider::Bishop) == diagonal;
}

// A black piece on `from` may step onto (f, r): on the board, no black piece, pin allows.
bool OpenBlackStep(const TChessboard& b, Square from, int f, int r)
{
    return IsOnBoard(f, r) && !IsBlackPiece(b.squares[MakeSquare(f, r)]) &&
        !IsBlackMovePinned(b, from, MakeSquare(f, r));
}

bool SecondSquare(const TChessboard& b, Slider kind, int of, int orank, int sf, int sr)
{
    const Square from = MakeSquare(of, orank);
    // The offset of the step already taken. The first search skips it, and the second skips its
    // reverse, which would lead back to the start. For a rook on a1 stepping to a2 the offset is
    // (0, 1): b1 is tried as another first step, then a3 and b2 as continuations.
    const int df = sf - of, dr = sr - orank;
    // Directions with the file offset outer and the rank offset inner.
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (Moves(kind, i, j) && !(i == df && j == dr) && OpenBlackStep(b, from, of + i, orank + j))
                return true;
    // The pin test still gets the original square, because the piece has not been moved on the
    // board.
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (Moves(kind, i, j) && !(i == -df && j == -dr) && OpenBlackStep(b, from, sf + i, sr + j))
                return true;
    return false;
}

// Tries the first steps in turn until one has a second square. Two open first steps are enough by
// themselves, since SecondSquare accepts the other one at once.
template <size_t N>
bool RoomAlongFirstSteps(const TChessboard& b, Slider kind, int file, int rank, const int (&steps)[N][2])
{
    const Square from = MakeSquare(file, rank);
    for (const auto& s : steps)
        if (OpenBlackStep(b, from, file + s[0], rank + s[1]) &&
            SecondSquare(b, kind, file, rank, file + s[0], rank + s[1]))
            return true;
    return false;
}

// One body serves both colours. The jump table lists the targets for each square, so there is no
// edge test here; a target is rejected if it holds a man of the knight's own colour or if the pin
// forbids it.
template <bool White>
bool KnightMoves(const TChessboard& b, int file, int rank)
{
    const Square from = MakeSquare(file, rank);
    const TKnightJumps& jumps = KnightJumpTable[from];
    for (int i = 0; i < jumps.count; ++i) {
        const PieceCode c = b.squares[jumps.squares[i]];
        if (White ? IsWhitePiece(c) : IsBlackPiece(c))
            continue;
        if (!(White ? IsWhiteMovePinned(b, from, jumps.squares[i]) : IsBlackMovePinned(b, from, jumps.squares[i])))
            return true;
    }
    return false;
}

// `Room` changes the answer for rook, bishop and queen only. An empty square or a white piece
// falls through to false.
template <bool Room>
bool BlackPieceMoves(TChessboard& b, int file, int rank)
{
    switch (b.squares[MakeSquare(file, rank)]) {
    case BLACK_KING: return BlackKingHasFlight(b, file, rank);
    case BLACK_PAWN: return CanBlackPawnMove(b, MakeSquare(file, rank));
    case BLACK_KNIGHT: return CanBlackKnightMove(b, file, rank);
    case BLACK_ROOK:
        return Room ? HasBlackRookRoomToMove(b, file, rank) : CanBlackSliderMoveOrthogonally(b, file, rank);
    case BLACK_BISHOP:
        return Room ? HasBlackBishopRoomToMove(b, file, rank) : CanBlackSliderMoveDiagonally(b, file, rank);
    case BLACK_QUEEN:
        return Room ? HasBlackQueenRoomToMove(b, file, rank)
                    : CanBlackSliderMoveOrthogonally(b, file, rank) || CanBlackSliderMoveDiagonally(b, file, rank);
    default: return false;
    }
}

}  // namespace

bool CanBlackPieceMove(TChessboard& board, int file, int rank) { return BlackPieceMoves<false>(board, file, rank); }
bool HasBlackPieceRoomToMove(TChessboard& board, int file, int rank)
{
    return BlackPieceMoves<true>(board, file, rank);
}
bool CanBlackKnightMove(const TChessboard& board, int file, int rank) { return KnightMoves<false>(board, file, rank); }
bool CanWhiteKnightMove(const TChessboard& board, int file, int rank) { return KnightMoves<true>(board, file, rank); }

bool CanBlackKnightReach(const TChessboard& b, int file, int rank)
{
    if (b.blackKnightCount == 0)
        return false;
    const Square target = MakeSquare(file, rank);
    // A knight's jump works both ways, so the jumps from the target are also the squares a knight
    // could come from. What stands on the target itself is not looked at.
    const TKnightJumps& jumps = KnightJumpTable[target];
    for (int i = 0; i < jumps.count; ++i)
        if (b.squares[jumps.squares[i]] == BLACK_KNIGHT && !IsBlackMovePinned(b, jumps.squares[i], target))
            return true;
    return false;
}

bool CanBlackQueenStepQuick(const TChessboard& b, int file, int rank)
{
    constexpr int kSteps[8][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}, {-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
    for (const auto& s : kSteps)
        if (IsOnBoard(file + s[0], rank + s[1]) && !IsBlackPiece(b.squares[MakeSquare(file + s[0], rank + s[1])]))
            return true;
    return false;
}

bool HasBlackRookRoomToMove(const TChessboard& b, int file, int rank)
{
    constexpr int kSteps[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};
    return RoomAlongFirstSteps(b, Slider::Rook, file, rank, kSteps);
}

bool HasBlackBishopRoomToMove(const TChessboard& b, int file, int rank)
{
    constexpr int kSteps[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
    return RoomAlongFirstSteps(b, Slider::Bishop, file, rank, kSteps);
}

bool HasBlackQueenRoomToMove(const TChessboard& b, int file, int rank)
{
    // The first neighbour that is a first step decides alone.
    const Square from = MakeSquare(file, rank);
    // Stopping at the first open step loses nothing: if SecondSquare fails for it, no other first
    // step is open either, because that search would have accepted it.
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if ((i || j) && OpenBlackStep(b, from, file + i, rank + j))
                return SecondSquare(b, Slider::Queen, file, rank, file + i, rank + j);
    return false;
}

bool HasBlackRookSecondSquare(const TChessboard& b, int file, int rank, int stepFile, int stepRank)
{
    return SecondSquare(b, Slider::Rook, file, rank, stepFile, stepRank);
}

bool HasBlackBishopSecondSquare(const TChessboard& b, int file, int rank, int stepFile, int stepRank)
{
    return SecondSquare(b, Slider::Bishop, file, rank, stepFile, stepRank);
}

bool HasBlackQueenSecondSquare(const TChessboard& b, int file, int rank, int stepFile, int stepRank)
{
    return SecondSquare(b, Slider::Queen, file, rank, stepFile, stepRank);
}

bool CanBlackPawnMove(const TChessboard& b, Square from)
{
    const int file = FileOf(from), rank = RankOf(from);
    // The rank test comes first so that a pawn on the lowest rank never indexes below the board.
    if (rank > 0 && b.squares[MakeSquare(file, rank - 1)] == 0 &&
        !IsBlackMovePinned(b, from, MakeSquare(file, rank - 1)))
        return true;
    for (int f : {file - 1, file + 1})
        if (f >= 0 && f <= 7 && rank > 0 && IsWhitePiece(b.squares[MakeSquare(f, rank - 1)]) &&
            !IsBlackMovePinned(b, from, MakeSquare(f, rank - 1)))
            return true;
    // A black pawn can take en passant only from the fourth rank, index 3, beside a white pawn
    // that has just made its double step.
    if (rank != 3)
        return false;
    // The last move must be that very double step. With a black pawn on d4 and White's e2-e4 just
    // played, f is 4, the last move runs from (4, 1) to (4, 3), and the capture would land on e3,
    // (4, 2).
    auto enPassant = [&](int f) {
        return b.squares[MakeSquare(f, 3)] == WHITE_PAWN && b.lastMove.from == MakeSquare(f, 1) &&
            b.lastMove.to == MakeSquare(f, 3);
    };
    // En passant takes two pawns off the same rank at once, which can open a line the ordinary pin
    // test does not see; hence the second test.
    if (file > 0 && enPassant(file - 1) && !IsBlackMovePinned(b, from, MakeSquare(file - 1, 2)) &&
        !DoesBlackEnPassantExposeKing(b, from, MakeSquare(file - 1, 2)))
        return true;
    // The result can be returned directly, as this is the last possibility left.
    if (file < 7 && enPassant(file + 1))
        return !IsBlackMovePinned(b, from, MakeSquare(file + 1, 2)) &&
            !DoesBlackEnPassantExposeKing(b, from, MakeSquare(file + 1, 2));
    return false;
}
