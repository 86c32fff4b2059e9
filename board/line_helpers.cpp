/*
 * Answers small questions about one piece or one line: whether a black slider can step, how a
 * pawn's promotion square connects to another square, how heavily the pieces between two squares
 * weigh, whether a piece can leave a line, and how a white capture on a square stands. Two local
 * helpers carry the step and promotion functions; the others query attacks, pins and capturers
 * directly.
 */
#include "board/line_helpers.h"

#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/directions.h"
#include "board/mobility.h"
#include "board/side.h"

namespace {

template <size_t N>
bool AnyBlackStep(const TChessboard& b, int file, int rank, const int (&steps)[N][2])
{
    // One neighbour per direction is enough: a slider blocked on the first square cannot reach the
    // ones behind it.
    for (const auto& s : steps) {
        const int f = file + s[0], r = rank + s[1];
        if (IsOnBoard(f, r) && !IsBlackPiece(b.squares[MakeSquare(f, r)]) &&
            !IsBlackMovePinned(b, MakeSquare(file, rank), MakeSquare(f, r)))
            return true;
    }
    return false;
}

constexpr int kOrthogonalSteps[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};
constexpr int kDiagonalSteps[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};

enum class PathKind { None, KnightJump, Orthogonal, Diagonal };

// How (to) is reached from (from) by a promoted piece, the vacated square counting as empty.
PathKind OpenPath(const TChessboard& b, Square vacated, int ff, int fr, int tf, int tr)
{
    const int df = tf - ff, dr = tr - fr;
    // Only the offsets (1, 2) and (2, 1), with any signs, multiply to 2, so this picks out knight
    // jumps, which need no path check.
    if (std::abs(df * dr) == 2)
        return PathKind::KnightJump;
    const bool orthogonal = df == 0 || dr == 0;
    if (!orthogonal && std::abs(df) != std::abs(dr))
        return PathKind::None;
    // The target is not examined, so a piece on it does not close the path. For a pawn on (4, 6)
    // promoting on (4, 7), the way down to (4, 0) crosses the pawn's old square, which counts as
    // empty.
    for (int f = ff + Sign(df), r = fr + Sign(dr); !(f == tf && r == tr); f += Sign(df), r += Sign(dr)) {
        const Square s = MakeSquare(f, r);
        if (s != vacated && b.squares[s])
            return PathKind::None;
    }
    return orthogonal ? PathKind::Orthogonal : PathKind::Diagonal;
}

}  // namespace

bool CanBlackSliderMoveOrthogonally(const TChessboard& board, int file, int rank)
{
    return AnyBlackStep(board, file, rank, kOrthogonalSteps);
}

bool CanBlackSliderMoveDiagonally(const TChessboard& board, int file, int rank)
{
    return AnyBlackStep(board, file, rank, kDiagonalSteps);
}

bool IsPathOpenWithSquareVacated(const TChessboard& board, int vacatedFile, int vacatedRank, int fromFile, int fromRank,
    int toFile, int toRank)
{
    return OpenPath(board, MakeSquare(vacatedFile, vacatedRank), fromFile, fromRank, toFile, toRank) != PathKind::None;
}

uint8_t PathMoveWithSquareVacated(const TChessboard& board, int vacatedFile, int vacatedRank, int fromFile,
    int fromRank, int toFile, int toRank, TMove* out)
{
    const Square pawn = MakeSquare(vacatedFile, vacatedRank), promotion = MakeSquare(fromFile, fromRank);
    switch (OpenPath(board, pawn, fromFile, fromRank, toFile, toRank)) {
    case PathKind::KnightJump: return EmitMove(out, 0, pawn, promotion, KIND_KNIGHT);
    case PathKind::Orthogonal:
        // The inner call stores the queen and returns the new count, at which the outer call
        // stores the second piece, so out needs room for two moves.
        return EmitMove(out, EmitMove(out, 0, pawn, promotion, KIND_QUEEN), pawn, promotion, KIND_ROOK);
    case PathKind::Diagonal:
        return EmitMove(out, EmitMove(out, 0, pawn, promotion, KIND_QUEEN), pawn, promotion, KIND_BISHOP);
    default: return 0;
    }
}

uint8_t CountLineObstructionCost(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    const int df = (toFile > fromFile) - (toFile < fromFile), dr = (toRank > fromRank) - (toRank < fromRank);
    auto blackOn = [&](int f, int r) { return IsOnBoard(f, r) && IsBlackPiece(board.squares[MakeSquare(f, r)]); };
    int count = 0;
    // The target itself is not counted, and equal squares end the loop at once with cost 0. The
    // board test stops a walk that misses the target.
    for (int f = fromFile + df, r = fromRank + dr; IsOnBoard(f, r) && (f != toFile || r != toRank); f += df, r += dr) {
        const PieceCode code = board.squares[MakeSquare(f, r)];
        if (code == 0)
            continue;
        const bool defended = IsBlackPiece(code) && IsSquareAttackedByBlack(board, f, r);
        // A white pawn is stuck when a black piece stands right ahead and there is none to capture
        // on either side. Such a pawn and an undefended black piece on the line give 8 + 1 = 9.
        const bool stuckPawn =
            code == WHITE_PAWN && blackOn(f, r + 1) && !blackOn(f - 1, r + 1) && !blackOn(f + 1, r + 1);
        count += defended || stuckPawn ? 8 : 1;
    }
    return static_cast<uint8_t>(count);
}

namespace {

// The step (df, dr) runs along the line of (stepFile, stepRank), either way.
bool AlongLine(int df, int dr, int stepFile, int stepRank)
{
    return (df == stepFile && dr == stepRank) || (df == -stepFile && dr == -stepRank);
}

}  // namespace

template <bool White>
bool CanPieceMoveOffLine(TChessboard& board, int file, int rank, int stepFile, int stepRank)
{
    using S = SideTraits<White>;
    const Square from = MakeSquare(file, rank);
    const PieceCode code = board.squares[from];
    if ((code & S::kOwn) == 0)
        return false;
    auto ownOn = [&](int f, int r) { return (board.squares[MakeSquare(f, r)] & S::kOwn) != 0; };
    const uint8_t kind = code & KIND_MASK;
    switch (kind) {
    case KIND_KING: {
        // With the king lifted, squares behind it on an attacking line count as attacked too.
        ScopedEmptySquare lifted(board, from);
        for (const auto& s : kKingSteps) {
            const int f = file + s[0], r = rank + s[1];
            if (!AlongLine(s[0], s[1], stepFile, stepRank) && IsOnBoard(f, r) && !ownOn(f, r) &&
                !S::EnemyAttacks(board, f, r))
                return true;
        }
        return false;
    }
    case KIND_PAWN: {
        const int r = rank + S::kForward;
        if (r < 0 || r > 7)
            return false;
        // A push stays on a line that runs along the file, so it counts only when stepFile is not
        // 0. A double push needs the same empty square first and adds nothing.
        if (stepFile != 0 && board.squares[MakeSquare(file, r)] == 0 &&
            !S::MovePinned(board, from, MakeSquare(file, r)))
            return true;
        for (int df : {-1, +1}) {
            const int f = file + df;
            if (f < 0 || f > 7 || AlongLine(df, S::kForward, stepFile, stepRank))
                continue;
            const PieceCode target = board.squares[MakeSquare(f, r)];
            if ((target & S::kEnemy) && !S::MovePinned(board, from, MakeSquare(f, r)))
                return true;
        }
        return false;
    }
    // A knight jump leaves every straight line, so plain mobility answers the question.
    case KIND_KNIGHT: return White ? CanWhiteKnightMove(board, file, rank) : CanBlackKnightMove(board, file, rank);
    case KIND_BISHOP:
    case KIND_ROOK:
    case KIND_QUEEN:
        for (const auto& s : kKingSteps) {
            const bool diagonal = s[0] != 0 && s[1] != 0;
            // The bit test lets a queen pass for both kinds of step, a bishop only for diagonal
            // and a rook only for straight ones.
            if (!(kind & (diagonal ? KIND_BISHOP : KIND_ROOK)) || AlongLine(s[0], s[1], stepFile, stepRank))
                continue;
            const int f = file + s[0], r = rank + s[1];
            if (IsOnBoard(f, r) && !ownOn(f, r) && !S::MovePinned(board, from, MakeSquare(f, r)))
                return true;
        }
        return false;
    default: return false;
    }
}

template bool CanPieceMoveOffLine<false>(TChessboard&, int, int, int, int);
template bool CanPieceMoveOffLine<true>(TChessboard&, int, int, int, int);

bool IsLineSquareUnsafeForWhiteCapture(const TChessboard& board, int file, int rank, int secondFile, int secondRank,
    uint8_t& singleCapturer, TSquareList& list)
{
    uint8_t capturers[64];
    const uint8_t count = CollectWhiteCapturers(board, file, rank, capturers);
    // This exit and the next leave singleCapturer and list untouched, so a caller that reads
    // singleCapturer after true must have set it beforehand.
    if (count == 0)
        return true;
    const Square second = MakeSquare(secondFile, secondRank);
    const uint8_t cheapest = FindCheapestCapturer(board, count, capturers, second);
    if (cheapest == 255)
        return true;
    const Square from = cheapest & ReachSquareMask;
    // A pawn capturer settles the answer before black defenders are looked at, and singleCapturer
    // becomes 0 even when the pawn is the only capturer.
    if (board.squares[from] == WHITE_PAWN) {
        list.Add(from);
        singleCapturer = 0;
        return false;
    }
    uint8_t black[kMaxReachEntries + 1];
    const uint8_t defenders = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(board, file, rank, black);
    singleCapturer = count == 1 ? 1 : 0;
    if (defenders == 0) {
        list.Add(from);
        return false;
    }
    // A sole defender standing on the second square does not make the capture unsafe. The list
    // gets no entry on this path, even when the result is false.
    return defenders != 1 || black[0] != second;
}
