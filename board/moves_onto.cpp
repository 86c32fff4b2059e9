/*
 * Finds white moves by looking backward from the target square: which white men could arrive
 * there. Two families share the ray and sliding helpers. CapturesOn lists pseudo-legal captures
 * and is compiled once for the kept officer squares and once for a board scan. WhiteMovesOnto also
 * handles empty targets, applies the check rule before anything else, and is compiled with or
 * without the pin and king-safety tests. Both pass a running count through their steps, so the
 * order of the steps is the order of the moves in the list.
 */
#include "board/moves_onto.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/directions.h"
#include "board/movegen.h"
#include "board/position_tests.h"

namespace {

// Captures onto the last rank list the promotions in this order.
constexpr uint8_t kCapturePromotionOrder[4] = {KIND_QUEEN, KIND_KNIGHT, KIND_ROOK, KIND_BISHOP};

// Every square strictly between two distinct aligned squares is empty.
bool ClearBetween(const TChessboard& b, Square from, Square to)
{
    // The squares must be distinct and aligned, otherwise the walk would never meet `to` and would
    // leave the board. SlidesOnto establishes both before it calls.
    const int sf = Sign(FileOf(to) - FileOf(from)), sr = Sign(RankOf(to) - RankOf(from));
    for (int f = FileOf(from) + sf, r = RankOf(from) + sr; MakeSquare(f, r) != to; f += sf, r += sr)
        if (b.squares[MakeSquare(f, r)])
            return false;
    return true;
}

// The piece on `from` moves along a rank or file (lines) or a diagonal onto `to` with nothing
// in between.
bool SlidesOnto(const TChessboard& b, Square from, Square to, bool lines, bool diagonals)
{
    // The first test also rejects kNoSquare (255), so an unset kept square yields no move.
    if (from >= 64 || from == to)
        return false;
    const int df = FileOf(to) - FileOf(from), dr = RankOf(to) - RankOf(from);
    const bool orthogonal = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    return ((lines && orthogonal) || (diagonals && diagonal)) && ClearBetween(b, from, to);
}

// The first piece met from t along (df, dr) carries the mask; that piece's square, or 255.
Square FirstOnRay(const TChessboard& b, Square t, int df, int dr, uint8_t mask)
{
    // The nearest piece ends the search whether it matches or not, since nothing behind it can
    // reach t. All bits of the mask must be present in its code.
    for (int f = FileOf(t) + df, r = RankOf(t) + dr; IsOnBoard(f, r); f += df, r += dr)
        if (const PieceCode c = b.squares[MakeSquare(f, r)])
            return (c & mask) == mask ? MakeSquare(f, r) : kNoSquare;
    return kNoSquare;
}

// The capture lists' pawn captures and en passant.
uint8_t PawnCaptures(const TChessboard& b, TMove* moves, Square t, uint8_t n)
{
    const int f = FileOf(t), r = RankOf(t);
    // White pawns start on rank index 1 and only move up, so none can capture onto index 0 or 1.
    if (r < 2 || b.whitePawnCount == 0)
        return n;
    for (int pf : {f - 1, f + 1}) {
        const Square pawn = MakeSquare(pf, r - 1);
        // The file test comes first: for a target on the a- or h-file, one computed `pawn` is not
        // a real neighbour and must not be used to read the board.
        if (pf < 0 || pf > 7 || b.squares[pawn] != WHITE_PAWN)
            continue;
        if (r == 7) {
            for (uint8_t kind : kCapturePromotionOrder)
                n = EmitMove(moves, n, pawn, t, kind);
        } else {
            n = EmitMove(moves, n, pawn, t);
        }
    }
    // These moves remove the pawn on t but end behind it. With t = e5 (36), ordinary captures come
    // from d4 (27) and f4 (29), en passant from d5 (35) and f5 (37) onto e6 (44).
    if (r == 4 && b.squares[t] == BLACK_PAWN && WasDoubleStepOnto(b, t, false)) {
        for (int pf : {f - 1, f + 1})
            if (pf >= 0 && pf < 8 && b.squares[MakeSquare(pf, r)] == WHITE_PAWN)
                n = EmitMove(moves, n, MakeSquare(pf, r), static_cast<Square>(t + 8));
    }
    return n;
}

uint8_t KingCapture(const TChessboard& b, TMove* moves, Square t, uint8_t n)
{
    if (IsNextTo(b.whiteKingFile, b.whiteKingRank, FileOf(t), RankOf(t)))
        n = EmitMove(moves, n, b.WhiteKingSquare(), t);
    return n;
}

template <bool OfficerList>
uint8_t CapturesOn(const TChessboard& b, TMove* moves, Square t)
{
    uint8_t n = PawnCaptures(b, moves, t, 0);
    const int tf = FileOf(t), tr = RankOf(t);
    if constexpr (OfficerList) {
        // At most two kept squares are read for knights, rooks and bishops, and one for the queen,
        // even if a count is higher.
        for (int i = 0; i < std::min<int>(b.whiteKnightCount, 2); ++i) {
            const Square k = b.whiteKnightSquares[i];
            // A product of 2 is possible only for offsets of 1 and 2, which is exactly a knight's
            // jump.
            if (std::abs((FileOf(k) - tf) * (RankOf(k) - tr)) == 2)
                n = EmitMove(moves, n, k, t);
        }
        if (b.whiteQueenCount > 0 && SlidesOnto(b, b.whiteQueenSquare, t, true, true))
            n = EmitMove(moves, n, b.whiteQueenSquare, t);
        for (int i = 0; i < std::min<int>(b.whiteRookCount, 2); ++i)
            if (SlidesOnto(b, b.whiteRookSquares[i], t, true, false))
                n = EmitMove(moves, n, b.whiteRookSquares[i], t);
        for (int i = 0; i < std::min<int>(b.whiteBishopCount, 2); ++i)
            if (SlidesOnto(b, b.whiteBishopSquares[i], t, false, true))
                n = EmitMove(moves, n, b.whiteBishopSquares[i], t);
    } else {
        if (b.whiteKnightCount > 0) {
            const TKnightJumps& jumps = KnightJumpTable[t];
            for (int i = 0; i < jumps.count; ++i)
                if (b.squares[jumps.squares[i]] == WHITE_KNIGHT)
                    n = EmitMove(moves, n, jumps.squares[i], t);
        }
        // Up-right, down-right, down-left, up-left; then right, left, up, down.
        constexpr int diagonals[4][2] = {{+1, +1}, {+1, -1}, {-1, -1}, {-1, +1}};
        constexpr int lines[4][2] = {{+1, 0}, {-1, 0}, {0, +1}, {0, -1}};
        // The queen count takes part in both conditions because a queen can arrive either way. She
        // stands on just one ray from t, so she is not listed twice.
        if (b.whiteBishopCount + b.whiteQueenCount > 0)
            for (const auto& d : diagonals)
                if (const Square s = FirstOnRay(b, t, d[0], d[1], WHITE_DIAGONAL_MASK); s != kNoSquare)
                    n = EmitMove(moves, n, s, t);
        if (b.whiteRookCount + b.whiteQueenCount > 0)
            for (const auto& d : lines)
                if (const Square s = FirstOnRay(b, t, d[0], d[1], WHITE_ORTHOGONAL_MASK); s != kNoSquare)
                    n = EmitMove(moves, n, s, t);
    }
    return KingCapture(b, moves, t, n);
}

}  // namespace

uint8_t CollectWhiteCapturesOn(const TChessboard& board, TMove* moves, Square t)
{
    return CapturesOn<false>(board, moves, t);
}

uint8_t CollectWhiteCapturesOnFromOfficerList(const TChessboard& board, TMove* moves, Square t)
{
    return CapturesOn<true>(board, moves, t);
}

namespace {

// The white moves onto `square`; with `Legal` the pin rule and the safety of the king's target
// square are tested, without it the list is pseudo-legal apart from the check rule.
template <bool Legal>
uint8_t WhiteMovesOnto(TChessboard& board, Square square, TMove* out)
{
    const PieceCode content = board.squares[square];
    if (IsWhitePiece(content))
        return 0;
    const int sf = FileOf(square), sr = RankOf(square);
    const Square king = board.WhiteKingSquare();
    auto kingMayStep = [&]() {
        // The king is ignored as a blocker because he leaves his square: with the king on e2 and a
        // black rook on e8, e1 is still attacked along the file.
        return IsNextTo(board.whiteKingFile, board.whiteKingRank, sf, sr) &&
            (!Legal || !IsSquareAttackedByBlackIgnoring(board, sf, sr, king));
    };
    auto pinned = [&](Square from) { return Legal && IsWhiteMovePinned(board, from, square); };

    // Check: only the king, unless the move takes the single checker or blocks its line.
    const uint8_t checker = board.whiteKingCheck;
    // With the king on e1 and a single checker on e8, targets e8 and e4 pass on to the full list,
    // while d4 leaves only a king step. A double check cannot be met by one capture or block, so
    // it always ends here.
    if (IsCheckCode(checker) && checker != square &&
        (checker == kDoubleCheck || !IsSquareBetween(square, king, static_cast<Square>(checker)))) {
        return kingMayStep() ? EmitMove(out, 0, king, square) : 0;
    }

    uint8_t n = 0;
    // Knights.
    if (board.whiteKnightCount > 0) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count; ++i) {
            const Square s = jumps.squares[i];
            // A pinned knight can never stay on the pin line, so the test needs no target square.
            // Line pieces and pawns may move along their pin and are therefore tested with from
            // and target together.
            if (board.squares[s] == WHITE_KNIGHT && !(Legal && IsWhitePiecePinned(board, FileOf(s), RankOf(s))))
                n = EmitMove(out, n, s, square);
        }
    }

    // Bishops, rooks and queens.
    if (board.officerSquaresKept) {
        // Kept squares need a test of the whole path to the target, whereas the scan below has
        // already found the path clear when it meets a piece.
        auto slide = [&](Square from, bool lines, bool diagonals) {
            if (SlidesOnto(board, from, square, lines, diagonals) && !pinned(from))
                n = EmitMove(out, n, from, square);
        };
        if (board.whiteQueenCount > 0)
            slide(board.whiteQueenSquare, true, true);
        for (int i = 0; i < std::min<int>(board.whiteBishopCount, 2); ++i)
            slide(board.whiteBishopSquares[i], false, true);
        for (int i = 0; i < std::min<int>(board.whiteRookCount, 2); ++i)
            slide(board.whiteRookSquares[i], true, false);
    } else {
        constexpr int diagonals[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
        constexpr int lines[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};
        auto scan = [&](const int(&dirs)[4][2], uint8_t mask) {
            for (const auto& d : dirs)
                if (const Square s = FirstOnRay(board, square, d[0], d[1], mask); s != kNoSquare && !pinned(s))
                    n = EmitMove(out, n, s, square);
        };
        if (board.whiteBishopCount + board.whiteQueenCount > 0)
            scan(diagonals, WHITE_DIAGONAL_MASK);
        if (board.whiteRookCount + board.whiteQueenCount > 0)
            scan(lines, WHITE_ORTHOGONAL_MASK);
    }

    // Pawns.
    if (sr >= 2 && board.whitePawnCount > 0) {
        auto emit = [&](Square from) {
            n = sr == 7 ? EmitPromotions(out, n, from, square) : EmitMove(out, n, from, square);
        };
        if (content == 0) {
            const Square below = static_cast<Square>(square - 8);
            if (board.squares[below] == WHITE_PAWN) {
                // A pawn directly below settles the case even if it is pinned: it blocks a double
                // push, and en passant needs a black pawn there.
                if (!pinned(below))
                    emit(below);
            } else if (sr == 3 && board.squares[below] == 0 && board.squares[square - 16] == WHITE_PAWN) {
                if (!pinned(static_cast<Square>(square - 16)))
                    n = EmitMove(out, n, static_cast<Square>(square - 16), square);
            } else if (sr == 5 && board.lastMove.from == square + 8 && board.lastMove.to == below &&
                board.squares[below] == BLACK_PAWN) {
                // The pin is judged with the captured pawn lifted: both pawns may leave one line.
                for (int pf : {sf - 1, sf + 1}) {
                    if (pf < 0 || pf > 7 || board.squares[MakeSquare(pf, 4)] != WHITE_PAWN)
                        continue;
                    if (!Legal || !IsWhitePinnedWithSquareVacated(board, pf, 4, sf, sr, below))
                        n = EmitMove(out, n, MakeSquare(pf, 4), square);
                }
            }
        } else {
            // White content was rejected at the start, so an occupied square here holds a black
            // piece and pawns can only arrive diagonally.
            for (int pf : {sf - 1, sf + 1}) {
                const Square from = MakeSquare(pf, sr - 1);
                if (pf >= 0 && pf < 8 && board.squares[from] == WHITE_PAWN && !pinned(from))
                    emit(from);
            }
        }
    }

    // The king, last.
    if (kingMayStep())
        n = EmitMove(out, n, king, square);
    return n;
}

}  // namespace

uint8_t CollectWhiteMovesOnto(TChessboard& board, Square square, TMove* out)
{
    return WhiteMovesOnto<true>(board, square, out);
}

uint8_t ListWhiteMovesOnto(TChessboard& board, Square square, TMove* out)
{
    return WhiteMovesOnto<false>(board, square, out);
}
