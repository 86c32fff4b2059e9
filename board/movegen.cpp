/*
 * Lists the moves of one piece into the caller's buffer and returns how many were written. The
 * entry points that take a square switch on the piece code and call a generator for that piece;
 * templates on the colour let both sides share the line, step, king and pawn rules. The lists
 * follow piece movement and may leave the mover's king attacked: only castling and the white pawn
 * evasions look at attacks or pins. Castling and en passant also depend on lastMove and the parent
 * chain. No size is passed in, so the buffer must hold the longest list.
 */
#include "board/movegen.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/directions.h"
#include "threads/thread_analysis_data.h"

namespace {

// Mask for the opponent's colour bit; an empty square is 0 and so fails the test without a check
// of its own.
template <bool White>
constexpr uint8_t kEnemy = White ? COLOUR_BLACK : COLOUR_WHITE;

// Each ray runs until the board edge or a piece: empty squares become moves, an enemy piece
// becomes the last move, an own piece adds nothing. A rook on a1 with an own pawn on a3 and an
// enemy on c1 gets a2, b1 and c1.
template <bool White>
uint8_t LineMoves(const TChessboard& board, Square square, const int (&directions)[4][2], TMove* out)
{
    uint8_t n = 0;
    const int file = FileOf(square), rank = RankOf(square);
    for (const auto& d : directions) {
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const Square to = MakeSquare(f, r);
            const PieceCode c = board.squares[to];
            if (c == 0) {
                n = EmitMove(out, n, square, to);
                continue;
            }
            if (c & kEnemy<White>)
                n = EmitMove(out, n, square, to);
            break;
        }
    }
    return n;
}

// Steps onto open squares; with `capturesOnly` onto enemy pieces only.
template <bool White, bool CapturesOnly = false>
uint8_t StepMoves(const TChessboard& board, int file, int rank, const int (&steps)[8][2], TMove* out)
{
    uint8_t n = 0;
    const Square from = MakeSquare(file, rank);
    for (const auto& s : steps) {
        const int f = file + s[0], r = rank + s[1];
        if (!IsOnBoard(f, r))
            continue;
        const PieceCode c = board.squares[MakeSquare(f, r)];
        if (CapturesOnly ? (c & kEnemy<White>) != 0 : (c == 0 || (c & kEnemy<White>)))
            n = EmitMove(out, n, from, MakeSquare(f, r));
    }
    return n;
}

// Steps onto attacked squares are listed too; only the castling moves have been tested for
// attacks. Castling is stored as the king's two-file move, such as e1-g1, with no entry for the
// rook.
template <bool White>
uint8_t KingMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    uint8_t n = StepMoves<White>(board, file, rank, kKingSteps, out);
    const int home = White ? 0 : 7;
    // CanCastle judges the home squares and knows nothing of the king asked about, so a king
    // elsewhere must leave here.
    if (file != 4 || rank != home)
        return n;
    if (CanCastle(board, White, true))
        n = EmitMove(out, n, MakeSquare(4, home), MakeSquare(6, home));
    if (CanCastle(board, White, false))
        n = EmitMove(out, n, MakeSquare(4, home), MakeSquare(2, home));
    return n;
}

// The pawn must not stand on its last rank, because the square ahead is read without a board test.
// Ranks count from 0, so a white pawn promotes from rank 6 and a black one from rank 1.
template <bool White>
uint8_t PawnMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    constexpr int forward = White ? 1 : -1;
    constexpr int lastStepFrom = White ? 6 : 1;
    constexpr int doubleFrom = White ? 1 : 6;
    constexpr int enPassantRank = White ? 4 : 3;
    constexpr PieceCode enemyPawn = White ? BLACK_PAWN : WHITE_PAWN;
    uint8_t n = 0;
    const Square from = MakeSquare(file, rank);
    const Square ahead = MakeSquare(file, rank + forward);
    if (board.squares[ahead] == 0) {
        if (rank == lastStepFrom) {
            n = EmitPromotions(out, n, from, ahead);
        } else {
            n = EmitMove(out, n, from, ahead);
            // Reached only when the square ahead is empty, so a double step cannot jump over a
            // piece.
            const Square twoAhead = MakeSquare(file, rank + 2 * forward);
            if (rank == doubleFrom && board.squares[twoAhead] == 0)
                n = EmitMove(out, n, from, twoAhead);
        }
    }
    for (int f : {file - 1, file + 1}) {
        if (f < 0 || f > 7)
            continue;
        const Square to = MakeSquare(f, rank + forward);
        if (board.squares[to] & kEnemy<White>)
            n = rank == lastStepFrom ? EmitPromotions(out, n, from, to) : EmitMove(out, n, from, to);
        // En passant: with a white pawn on e5 and the last move d7-d5, the square beside is d5 and
        // the move goes to d6. That square is empty because the black pawn has just crossed it, so
        // the capture test above has not already listed the same move.
        const Square beside = MakeSquare(f, rank);
        if (rank == enPassantRank && board.squares[beside] == enemyPawn && WasDoubleStepOnto(board, beside, !White))
            n = EmitMove(out, n, from, to);
    }
    return n;
}

// Resolutions of a single check by one white pawn: capture of the checker, a blocking push
// (unless `CapturesOnly`), and en passant on a checking pawn.
template <bool CapturesOnly>
uint8_t PawnEvasions(const TChessboard& board, int file, int rank, TMove* out)
{
    const uint8_t checker = board.whiteKingCheck;
    // The check field holds either a special code or the checker's square. In double check no pawn
    // move helps, as it can deal with one checker at most, so the list stays empty.
    if (checker == kDoubleCheck || !IsCheckCode(checker))
        return 0;
    uint8_t n = 0;
    const Square from = MakeSquare(file, rank);
    const int cf = FileOf(checker), cr = RankOf(checker);
    // Capturing the checker counts only if the pawn's departure does not expose the king to
    // another piece. A checker on rank 7 means that the capture also promotes.
    if (cr == rank + 1 && std::abs(cf - file) == 1 && !IsWhiteMovePinned(board, from, checker))
        n = cr == 7 ? EmitPromotions(out, n, from, checker) : EmitMove(out, n, from, checker);

    const PieceCode checkerCode = board.squares[checker];
    const int kf = board.whiteKingFile, kr = board.whiteKingRank;
    const Square ahead = MakeSquare(file, rank + 1);
    // A block needs a checker that shares a rank or diagonal with the king. A check along the
    // king's file is left out: a pawn moving straight ahead stays on its own file and cannot newly
    // enter that line.
    if (!CapturesOnly && (checkerCode & 0x0C) && cf != kf && board.squares[ahead] == 0 &&
        (file == kf || !IsWhiteMovePinned(board, from, ahead))) {
        // The signs give the step from checker to king. A bishop on h4 checking a king on e1 steps
        // by -1 and -1 over g3 and f2, so a pawn on g2 finds g3 on its file and blocks with g2-g3.
        const int sf = (kf > cf) - (kf < cf), sr = (kr > cr) - (kr < cr);
        for (int f = cf + sf, r = cr + sr; IsOnBoard(f, r) && !(f == kf && r == kr); f += sf, r += sr) {
            if (f != file)
                continue;
            if (r == rank + 1)
                n = rank == 6 ? EmitPromotions(out, n, from, ahead) : EmitMove(out, n, from, ahead);
            else if (rank == 1 && r == 3 && board.squares[MakeSquare(f, r)] == 0)
                n = EmitMove(out, n, from, MakeSquare(f, r));
            // The line changes file with every step, so it crosses the pawn's file at most once
            // and the search can stop.
            break;
        }
    }

    // Here the captured checker is not on the target square: after d7-d5 checks a king on e4, a
    // pawn on e5 removes it by moving to d6. The ordinary capture test above misses this because
    // the checker stands beside the pawn, not ahead of it.
    if (rank == 4 && cr == 4 && std::abs(cf - file) == 1 && checkerCode == BLACK_PAWN &&
        WasDoubleStepOnto(board, static_cast<Square>(checker), false)) {
        // The pin is judged with the checker gone: its removal may open a line to the king.
        TChessboard lifted = board;
        lifted.squares[checker] = 0;
        const Square passed = MakeSquare(cf, 5);
        if (!IsWhiteMovePinned(lifted, from, passed))
            n = EmitMove(out, n, from, passed);
    }
    return n;
}

}  // namespace

// Two ranks are 16 squares apart: a black double step onto e5 (36) must come from e7 (52). Only
// the squares are compared, so the caller must check that a pawn stands there, since a rook could
// have made the same move. A node without a parent has no last move to judge and answers false.
bool WasDoubleStepOnto(const TChessboard& board, Square square, bool whitePawn)
{
    if (!board.parent)
        return false;
    const int from = whitePawn ? square - 16 : square + 16;
    return board.lastMove.to == square && board.lastMove.from == from;
}

// Tests the position first, then the history. The king and rook must be confirmed on their home
// squares before HasCastlingRight is asked, because that function compares squares without looking
// at which pieces they hold.
bool CanCastle(const TChessboard& board, bool white, bool kingSide)
{
    const int home = white ? 0 : 7;
    const Square king = MakeSquare(4, home);
    const PieceCode kingCode = white ? WHITE_KING : BLACK_KING;
    const PieceCode rookCode = white ? WHITE_ROOK : BLACK_ROOK;
    const Square rook = MakeSquare(kingSide ? 7 : 0, home);
    if (board.squares[king] != kingCode || board.squares[rook] != rookCode)
        return false;
    auto empty = [&](int f) { return board.squares[MakeSquare(f, home)] == 0; };
    if (kingSide ? !(empty(5) && empty(6)) : !(empty(3) && empty(2) && empty(1)))
        return false;
    if (!HasCastlingRight(board, king, rook))
        return false;
    if ((white ? board.whiteKingCheck : board.blackKingCheck) != kNoCheck)
        return false;
    // The attack tests come last, after the cheap square and history tests.
    auto attacked = [&](int f) { return IsSquareAttackedByEnemyOf(board, white, f, home); };
    // Only the squares the king crosses and lands on must be free of attack. On the queen side the
    // b-file square has to be empty, but it may be attacked, since only the rook passes over it.
    return kingSide ? !attacked(5) && !attacked(6) : !attacked(3) && !attacked(2);
}

// A right survives if both home squares hold the same pieces as at the root and no move in the
// chain has landed on either. When no root is recorded, the topmost ancestor serves as the root.
bool HasCastlingRight(const TChessboard& board, Square kingHome, Square rookHome)
{
    const TChessboard* root = board.analysisData ? board.analysisData->m_pRootNode : nullptr;
    if (!root) {
        root = &board;
        while (root->parent)
            root = root->parent;
    }
    if (root->squares[kingHome] != board.squares[kingHome] || root->squares[rookHome] != board.squares[rookHome])
        return false;
    // Checking destinations is enough: a piece that left and came back had to land on its home
    // square, as in Rh1-g1 and Rg1-h1, and a rook captured at home was hit by a move to that
    // square. The topmost node's own lastMove is not examined.
    for (const TChessboard* node = &board; node && node->parent; node = node->parent)
        if (node->lastMove.to == kingHome || node->lastMove.to == rookHome)
            return false;
    return true;
}

uint8_t GenerateBlackBishopMoves(const TChessboard& board, Square square, TMove* out)
{
    return LineMoves<false>(board, square, kBishopDirections, out);
}

uint8_t GenerateWhiteBishopMoves(const TChessboard& board, Square square, TMove* out)
{
    return LineMoves<true>(board, square, kBishopDirections, out);
}

uint8_t GenerateBlackRookMoves(const TChessboard& board, Square square, TMove* out)
{
    return LineMoves<false>(board, square, kRookDirections, out);
}

uint8_t GenerateWhiteRookMoves(const TChessboard& board, Square square, TMove* out)
{
    return LineMoves<true>(board, square, kRookDirections, out);
}

uint8_t GenerateBlackKnightMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return StepMoves<false>(board, file, rank, kKnightSteps, out);
}

uint8_t GenerateWhiteKnightMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return StepMoves<true>(board, file, rank, kKnightSteps, out);
}

uint8_t GenerateBlackKingMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return KingMoves<false>(board, file, rank, out);
}

uint8_t GenerateWhiteKingMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return KingMoves<true>(board, file, rank, out);
}

// Castling is left out, as it captures nothing. A defended piece is still listed, so the caller
// has to test the king's safety after the move.
uint8_t GenerateWhiteKingCaptures(const TChessboard& board, int file, int rank, TMove* out)
{
    return StepMoves<true, true>(board, file, rank, kKingSteps, out);
}

uint8_t GenerateBlackPawnMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    return PawnMoves<false>(board, file, rank, out);
}

// In check, a white pawn gets only moves that resolve the check, already tested for pins. Black
// pawns have no such branch and get their ordinary moves even when their king is attacked.
uint8_t GenerateWhitePawnMoves(const TChessboard& board, int file, int rank, TMove* out)
{
    if (board.whiteKingCheck != kNoCheck)
        return GenerateWhitePawnCheckEvasions(board, file, rank, out);
    return PawnMoves<true>(board, file, rank, out);
}

uint8_t GenerateWhitePawnCheckEvasions(const TChessboard& board, int file, int rank, TMove* out)
{
    return PawnEvasions<false>(board, file, rank, out);
}

uint8_t GenerateWhitePawnCapturesInCheck(const TChessboard& board, int file, int rank, TMove* out)
{
    return PawnEvasions<true>(board, file, rank, out);
}

uint8_t GenerateBlackPieceMoves(const TChessboard& board, Square square, TMove* out)
{
    const int file = FileOf(square), rank = RankOf(square);
    switch (board.squares[square]) {
    case BLACK_KING: return GenerateBlackKingMoves(board, file, rank, out);
    case BLACK_PAWN: return GenerateBlackPawnMoves(board, file, rank, out);
    case BLACK_BISHOP: return GenerateBlackBishopMoves(board, square, out);
    case BLACK_ROOK: return GenerateBlackRookMoves(board, square, out);
    case BLACK_QUEEN: {
        const uint8_t n = GenerateBlackRookMoves(board, square, out);
        // The bishop generator counts from 0, so it must be given the first free slot; passing
        // plain out would overwrite the rook moves. A queen has at most 14 + 13 = 27 moves, well
        // within the 8-bit count.
        return static_cast<uint8_t>(n + GenerateBlackBishopMoves(board, square, out + n));
    }
    case BLACK_KNIGHT: return GenerateBlackKnightMoves(board, file, rank, out);
    default: return 0;
    }
}

// A square that is empty or holds a black piece yields 0, so a caller may pass squares without
// sorting them first.
uint8_t GenerateWhitePieceMoves(const TChessboard& board, Square square, TMove* out)
{
    const int file = FileOf(square), rank = RankOf(square);
    switch (board.squares[square]) {
    case WHITE_KING: return GenerateWhiteKingMoves(board, file, rank, out);
    case WHITE_PAWN: return GenerateWhitePawnMoves(board, file, rank, out);
    case WHITE_BISHOP: return GenerateWhiteBishopMoves(board, square, out);
    case WHITE_ROOK: return GenerateWhiteRookMoves(board, square, out);
    case WHITE_QUEEN: {
        const uint8_t n = GenerateWhiteRookMoves(board, square, out);
        return static_cast<uint8_t>(n + GenerateWhiteBishopMoves(board, square, out + n));
    }
    case WHITE_KNIGHT: return GenerateWhiteKnightMoves(board, file, rank, out);
    default: return 0;
    }
}

// The capture-only counterpart of GenerateWhitePieceMoves. Pushes that promote without capturing
// are not included, so the list does not cover every change of material.
uint8_t GenerateWhitePieceCaptures(const TChessboard& board, Square square, TMove* out)
{
    const int file = FileOf(square), rank = RankOf(square);
    switch (board.squares[square]) {
    case WHITE_KING: return GenerateWhiteKingCaptures(board, file, rank, out);
    case WHITE_PAWN: return GenerateWhitePawnCaptures(board, file, rank, out);
    case WHITE_BISHOP: return GenerateWhiteBishopCaptures(board, square, out);
    case WHITE_ROOK: return GenerateWhiteRookCaptures(board, square, out);
    case WHITE_QUEEN: {
        const uint8_t n = GenerateWhiteRookCaptures(board, square, out);
        return static_cast<uint8_t>(n + GenerateWhiteBishopCaptures(board, square, out + n));
    }
    case WHITE_KNIGHT: return GenerateWhiteKnightCaptures(board, file, rank, out);
    default: return 0;
    }
}

namespace {

// Looks along each ray for the first piece and lists it if it is black; a white piece hides
// whatever stands behind it. Each ray gives one move at most, so a call writes no more than four.
uint8_t FirstBlackOnRays(const TChessboard& board, Square square, const int (&directions)[4][2], TMove* out)
{
    uint8_t n = 0;
    const int file = FileOf(square), rank = RankOf(square);
    for (const auto& d : directions) {
        for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
            const PieceCode c = board.squares[MakeSquare(f, r)];
            if (c == 0)
                continue;
            if (IsBlackPiece(c))
                n = EmitMove(out, n, square, MakeSquare(f, r));
            break;
        }
    }
    return n;
}

}  // namespace

// In check this hands over to the evasion code, so the result shrinks to captures of the checking
// piece, including en passant. Otherwise pins are not examined.
uint8_t GenerateWhitePawnCaptures(const TChessboard& board, int file, int rank, TMove* out)
{
    if (board.whiteKingCheck != kNoCheck)
        return GenerateWhitePawnCapturesInCheck(board, file, rank, out);
    uint8_t n = 0;
    const Square from = MakeSquare(file, rank);
    for (int f : {file - 1, file + 1}) {
        // A pawn on the last rank has no row ahead, so the rank is tested before that row is read.
        if (f < 0 || f > 7 || rank > 6)
            continue;
        const Square to = MakeSquare(f, rank + 1);
        if (IsBlackPiece(board.squares[to])) {
            n = rank == 6 ? EmitPromotions(out, n, from, to) : EmitMove(out, n, from, to);
        }
        const Square beside = MakeSquare(f, rank);
        // The captured pawn stands beside the mover while the target square behind it is empty, so
        // this cannot list a move the test above has already added.
        if (rank == 4 && board.squares[beside] == BLACK_PAWN && WasDoubleStepOnto(board, beside, false))
            n = EmitMove(out, n, from, to);
    }
    return n;
}

uint8_t GenerateWhiteRookCaptures(const TChessboard& board, Square square, TMove* out)
{
    return FirstBlackOnRays(board, square, kRookDirections, out);
}

uint8_t GenerateWhiteBishopCaptures(const TChessboard& board, Square square, TMove* out)
{
    return FirstBlackOnRays(board, square, kBishopDirections, out);
}

uint8_t GenerateWhiteKnightCaptures(const TChessboard& board, int file, int rank, TMove* out)
{
    uint8_t n = 0;
    for (const auto& s : kKnightSteps) {
        const int f = file + s[0], r = rank + s[1];
        if (IsOnBoard(f, r) && IsBlackPiece(board.squares[MakeSquare(f, r)]))
            n = EmitMove(out, n, MakeSquare(file, rank), MakeSquare(f, r));
    }
    return n;
}
