/*
 * Answers separate questions about attacks and pins on a given board: what a piece attacks under
 * the pin rule, whether one white move attacks a square, which black piece a white line piece
 * holds against its king, and whether the black officers are shut in. The functions share small
 * helpers that turn two aligned squares into a unit step and walk it. Alignment has to be
 * established before such a walk, because the step is taken from the signs of the differences. The
 * board is altered only while a single white move is tested, when the mover's old square is
 * emptied for that scope.
 */
#include "board/attack_sets.h"

#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/blocked_black_officers.h"
#include "board/king_lines.h"
#include "board/line_helpers.h"

namespace {

// Equal squares are refused because they would give the step (0, 0), with which a walk makes no
// progress.
bool Aligned(int df, int dr) { return (df != 0 || dr != 0) && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)); }

struct TDirection {
    int df;
    int dr;
};

// The direction from the piece's king to the piece when the piece is pinned along it, else (0, 0).
TDirection PinDirection(const TChessboard& board, Square square)
{
    // The square must hold a piece, since whatever is not white is measured against the black
    // king.
    const bool white = IsWhitePiece(board.squares[square]);
    const int kf = white ? board.whiteKingFile : board.blackKingFile;
    const int kr = white ? board.whiteKingRank : board.blackKingRank;
    const int df = FileOf(square) - kf, dr = RankOf(square) - kr;
    if (!Aligned(df, dr))
        return {0, 0};
    const bool pinned = white ? IsLineOpenToWhiteKing(board, FileOf(square), RankOf(square))
                              : IsLineOpenToBlackKing(board, FileOf(square), RankOf(square));
    return pinned ? TDirection{Sign(df), Sign(dr)} : TDirection{0, 0};
}

// A step along (df, dr) keeps the piece on its pin line, or the piece is not pinned.
bool AllowedByPin(TDirection pin, int df, int dr) { return (pin.df == 0 && pin.dr == 0) || pin.df * dr == pin.dr * df; }

void AddRay(const TChessboard& board, Square square, int df, int dr, TSquareList& list)
{
    for (int f = FileOf(square) + df, r = RankOf(square) + dr; IsOnBoard(f, r); f += df, r += dr) {
        // The first occupied square is added before the ray ends, whatever its colour, so own
        // pieces count as covered.
        list.Add(MakeSquare(f, r));
        if (board.squares[MakeSquare(f, r)] != 0)
            break;
    }
}

void AddIfOnBoard(int f, int r, TSquareList& list)
{
    if (IsOnBoard(f, r))
        list.Add(MakeSquare(f, r));
}

// Every square strictly between the two aligned squares is empty.
bool IsBetweenEmpty(const uint8_t* squares, Square a, Square b)
{
    // Only the squares between are read, so both end squares may be occupied. Squares that are not
    // aligned would send the walk off the board.
    const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
    for (int f = FileOf(a) + df, r = RankOf(a) + dr; f != FileOf(b) || r != RankOf(b); f += df, r += dr)
        if (squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

}  // namespace

// Appends to `list` without clearing it. The king's neighbours go in without asking whether the
// enemy guards them.
void CollectSquaresAttackedByPiece(const TChessboard& board, Square square, TSquareList& list)
{
    const PieceCode code = board.squares[square];
    const int f = FileOf(square), r = RankOf(square);
    const bool white = IsWhitePiece(code);
    const uint8_t kind = code & KIND_MASK;
    if (kind == KIND_KING) {
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr)
                if (df != 0 || dr != 0)
                    AddIfOnBoard(f + df, r + dr, list);
        return;
    }
    if (kind == KIND_KNIGHT) {
        // No knight jump stays on a pin line, so a pinned knight contributes nothing; the other
        // pieces are filtered by direction.
        if (white ? IsWhitePiecePinned(board, f, r) : IsBlackPiecePinned(board, f, r))
            return;
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count; ++i)
            list.Add(jumps.squares[i]);
        return;
    }
    const TDirection pin = PinDirection(board, square);
    if ((code & KIND_PAWN) != 0) {
        const int dr = white ? 1 : -1;
        // A pawn pinned along its file has the pin (0, 1) or (0, -1), which is parallel to neither
        // capture, so it attacks nothing. Pinned on a diagonal, it keeps the capture along that
        // diagonal.
        for (const int df : {-1, 1})
            if (AllowedByPin(pin, df, dr))
                AddIfOnBoard(f + df, r + dr, list);
        return;
    }
    // A queen carries both bits and passes through both blocks. One pin test per rank or file
    // covers its two senses, because a pin allows a direction and its reverse alike.
    if ((code & KIND_ROOK) != 0)
        for (const TDirection line : {TDirection{-1, 0}, TDirection{0, 1}})
            if (AllowedByPin(pin, line.df, line.dr)) {
                AddRay(board, square, line.df, line.dr, list);
                AddRay(board, square, -line.df, -line.dr, list);
            }
    if ((code & KIND_BISHOP) != 0)
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1})
                if (AllowedByPin(pin, df, dr))
                    AddRay(board, square, df, dr, list);
}

bool DoesWhiteMoveAttackSquare(TChessboard& board, const TMove& move, Square target)
{
    const Square from = move.from, to = move.to;
    PieceCode mover = board.squares[from];
    // A piece that leaves the target can generally go back the way it came, so it attacks the
    // square behind it. A pawn cannot, but one that promotes may, as a queen on e8 attacks e7, so
    // it goes on to the tests below.
    if (from == target && mover != WHITE_PAWN)
        return true;

    // A line piece uncovered behind the mover.
    const int sf = FileOf(target), sr = RankOf(target);
    const int df = FileOf(from) - sf, dr = RankOf(from) - sr;
    // The last condition asks whether the mover leaves the line. With target e8 and the mover on
    // e4, df is 0 and dr is -4: a knight going to f6 gives -4 against 0 and opens the file, while
    // a pawn going to e5 gives 0 against 0 and keeps it closed.
    if (mover != WHITE_QUEEN && from != target && Aligned(df, dr) && IsBetweenEmpty(board.squares, from, target) &&
        (FileOf(to) - sf) * dr != (RankOf(to) - sr) * df) {
        const int stepF = Sign(df), stepR = Sign(dr);
        const bool diagonal = stepF != 0 && stepR != 0;
        for (int f = FileOf(from) + stepF, r = RankOf(from) + stepR; IsOnBoard(f, r); f += stepF, r += stepR) {
            const PieceCode code = board.squares[MakeSquare(f, r)];
            if (code == 0)
                continue;
            if (diagonal ? IsWhiteDiagonalPiece(code) : IsWhiteOrthogonalPiece(code))
                return true;
            break;
        }
    }

    // The mover from its new square, with its old square emptied for the length of the test.
    const ScopedEmptySquare lifted(board, from);
    const int tf = FileOf(to), tr = RankOf(to);
    // The king counts only if Black does not attack the target. The test runs with the king off
    // its old square, so it shields nothing there.
    if (mover == WHITE_KING)
        return KingDistance(tf, tr, sf, sr) <= 1 && !IsSquareAttackedByBlack(board, sf, sr);
    if (mover == WHITE_PAWN) {
        if (tr != 7)
            return (tf > 0 && target == to + 7) || (tf < 7 && target == to + 9);
        // From here on the pawn is judged as the piece it becomes.
        mover = static_cast<PieceCode>(COLOUR_WHITE | move.Promotion());
    }
    const int adf = std::abs(tf - sf), adr = std::abs(tr - sr);
    // Answered before the test for landing on the target, so a knight that arrives there does not
    // count as attacking it, while a line piece does.
    if (mover == WHITE_KNIGHT)
        return adf * adr == 2;
    if (to == target)
        return true;
    const bool straight = adf == 0 || adr == 0;
    const bool diagonal = adf == adr;
    if ((straight && IsWhiteOrthogonalPiece(mover)) || (diagonal && IsWhiteDiagonalPiece(mover)))
        return IsBetweenEmpty(board.squares, to, target);
    return false;
}

// Only a rook counts; a queen on the line ends the walk like any other piece. The occupant of
// `square` is not read.
bool IsSquareSeenByWhiteRook(const uint8_t* squares, Square square)
{
    constexpr TDirection kDirections[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const TDirection d : kDirections)
        for (int f = FileOf(square) + d.df, r = RankOf(square) + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
            const PieceCode code = squares[MakeSquare(f, r)];
            if (code == 0)
                continue;
            if (code == WHITE_ROOK)
                return true;
            break;
        }
    return false;
}

Square FindBlackPieceHeldByPin(const TChessboard& board, Square whitePiece)
{
    const PieceCode code = board.squares[whitePiece];
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    const int df = kf - FileOf(whitePiece), dr = kr - RankOf(whitePiece);
    if (!Aligned(df, dr))
        return kNoSquare;
    const bool straight = df == 0 || dr == 0;
    if (straight ? !IsWhiteOrthogonalPiece(code) : !IsWhiteDiagonalPiece(code))
        return kNoSquare;
    const int stepF = Sign(df), stepR = Sign(dr);
    // The first piece met decides the result. With a bishop on b5 and the king on e8, a knight on
    // c6 is returned if d7 is empty. If nothing stands between, the king is attacked directly and
    // kNoSquare results.
    for (int f = FileOf(whitePiece) + stepF, r = RankOf(whitePiece) + stepR; f != kf || r != kr;
         f += stepF, r += stepR) {
        const Square s = MakeSquare(f, r);
        const PieceCode piece = board.squares[s];
        if (piece == 0)
            continue;
        // A pawn or a piece that moves along the line is not held by the pin.
        if (!IsBlackPiece(piece) || piece == BLACK_PAWN ||
            (straight ? IsBlackOrthogonalPiece(piece) : IsBlackDiagonalPiece(piece)))
            return kNoSquare;
        return IsBetweenEmpty(board.squares, s, board.BlackKingSquare()) ? s : kNoSquare;
    }
    return kNoSquare;
}

Square FindBlackPiecePinnedBy(const TChessboard& board, Square whitePiece)
{
    const Square held = FindBlackPieceHeldByPin(board, whitePiece);
    // Here 0 means none. It is also the number of a1, but a corner never lies between two other
    // squares of a line, so no held piece can stand there.
    return held == kNoSquare ? 0 : held;
}

void CollectInnerSquaresOfPiece(const TChessboard& board, TSquareList64& list, PieceCode code)
{
    // The outer ranks and files are left out, so the search covers b2 to g7, rank by rank.
    for (int r = 1; r <= 6; ++r)
        for (int f = 1; f <= 6; ++f)
            if (board.squares[MakeSquare(f, r)] == code)
                list.Add(MakeSquare(f, r));
}

bool AreBlackOfficersBoxedIn(const TChessboard& board, TSquareList& visited)
{
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = board.squares[s];
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        bool lineOfficer = true;
        switch (code) {
        case BLACK_BISHOP:
            // The neighbour can lie off the board, as file -1 for a bishop on the a-file, and
            // IsShutForBlack is asked about it all the same.
            for (const int df : {-1, 1})
                for (const int dr : {-1, 1})
                    if (!IsShutForBlack(board, f + df, r + dr))
                        return false;
            break;
        case BLACK_ROOK:
            for (const TDirection d : {TDirection{0, -1}, TDirection{0, 1}, TDirection{-1, 0}, TDirection{1, 0}})
                if (!IsShutForBlack(board, f + d.df, r + d.dr))
                    return false;
            break;
        case BLACK_QUEEN: {
            // A fresh list for each queen, while `visited` is shared between them and with the
            // caller.
            TSquareList second;
            if (!IsBlackQueenBlocked(board, f, r, visited, second, false, false))
                return false;
            break;
        }
        case BLACK_KNIGHT: {
            const TKnightJumps& jumps = KnightJumpTable[s];
            for (int i = 0; i < jumps.count; ++i)
                if (!IsShutForBlack(board, FileOf(jumps.squares[i]), RankOf(jumps.squares[i])))
                    return false;
            lineOfficer = false;
            break;
        }
        default: lineOfficer = false; break;
        }
        // Bishops, rooks and queens must pass this second test although their neighbours are shut;
        // knights, pawns and the king skip it. With no black officers on the board the answer is
        // true.
        if (lineOfficer && CanBoxedBlackPieceBeFreed(board, static_cast<Square>(s)))
            return false;
    }
    return true;
}

uint8_t CountBlockersTowardBlackKingBox(const TChessboard& board, int file, int rank)
{
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    if (KingDistance(file, rank, kf, kr) <= 2)
        return 0;
    // Within one file of the king, the distance test above leaves at least three ranks between
    // them, so the sign is not zero. For a king on g8 and a piece on f3 the count starts at rank 7
    // - 2 = 5, that is f6, and runs to f3.
    if (std::abs(file - kf) <= 1)
        return CountWeightedBlockers(board, file, kr + 2 * Sign(rank - kr), file, rank);
    // The file difference is at least 2 here, so the start stays on the board, between king and
    // piece or on the piece's own file.
    return CountWeightedBlockers(board, kf + 2 * Sign(file - kf), rank, file, rank);
}
