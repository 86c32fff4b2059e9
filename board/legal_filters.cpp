/*
 * Removes moves that would leave the mover's own king attacked and packs the rest at the front of
 * the caller's array. The public filters fix the colour as a template argument, Filter walks the
 * list and IsLegal judges each move. IsLegal branches on the check code stored in the board, so
 * that code must be up to date before a call. En passant gets its own line test, since two pawns
 * leave their squares at once.
 */
#include "board/legal_filters.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/position_state.h"
#include "board/side.h"
#include "heuristics/heuristic_flags.h"
#include "threads/thread_analysis_data.h"

namespace {

template <bool White>
bool EnPassantExposesKing(const TChessboard& b, Square from, Square to)
{
    // The captured pawn stands on the target's file and the origin's rank: for White from (4, 4)
    // to (3, 5) it is on (3, 4). The lines are followed from that square.
    const int captureRank = White ? 4 : 3;
    const int kf = White ? b.whiteKingFile : b.blackKingFile;
    const int kr = White ? b.whiteKingRank : b.blackKingRank;
    const int tf = FileOf(to);
    const uint8_t diagonalMask = White ? BLACK_DIAGONAL_MASK : WHITE_DIAGONAL_MASK;
    const uint8_t orthogonalMask = White ? BLACK_ORTHOGONAL_MASK : WHITE_ORTHOGONAL_MASK;
    // On the rank both pawns leave: the capturing pawn's square counts as empty.
    const Square vacated = kr == captureRank ? from : kNoSquare;
    auto occupied = [&](int f, int r) {
        const Square s = MakeSquare(f, r);
        return s != vacated && b.squares[s] != 0;
    };
    auto clearToKing = [&]() {
        const int sf = Sign(kf - tf), sr = Sign(kr - captureRank);
        for (int f = tf + sf, r = captureRank + sr; IsOnBoard(f, r) && !(f == kf && r == kr); f += sf, r += sr)
            if (occupied(f, r))
                return false;
        return true;
    };
    auto firstAwayHas = [&](uint8_t mask) {
        const int sf = Sign(tf - kf), sr = Sign(captureRank - kr);
        // With the white king on (0, 4), pawns on (1, 4) and (2, 4) and a black rook on (7, 4), a
        // capture from (1, 4) finds the way to the king clear, as its own square is vacated, and
        // this walk then meets the rook: the king is exposed.
        for (int f = tf + sf, r = captureRank + sr; IsOnBoard(f, r); f += sf, r += sr)
            if (occupied(f, r))
                return (b.squares[MakeSquare(f, r)] & mask) == mask;
        return false;
    };
    if (std::abs(tf - kf) == std::abs(captureRank - kr))
        return clearToKing() && firstAwayHas(diagonalMask);
    // On the captured pawn's file nothing opens, because the capturing pawn lands on that same
    // file.
    if (kr != captureRank)
        return false;
    return clearToKing() && firstAwayHas(orthogonalMask);
}

template <bool White>
bool IsOnSingleQueenMateList(const TChessboard& b, Square square)
{
    if (!White || !(b.heuristics & SH_SINGLEQUEENMATE) || !b.analysisData)
        return false;
    const TThreadAnalysisData& d = *b.analysisData;
    for (int i = 0; i < d.m_ucSingleQueenMateCount1 && i < 64; ++i)
        if (d.m_aucSingleQueenMateList1[i] == square)
            return true;
    return false;
}

template <bool White>
bool IsLegal(TChessboard& b, const TMove& m)
{
    const PieceCode king = White ? WHITE_KING : BLACK_KING;
    const PieceCode pawn = White ? WHITE_PAWN : BLACK_PAWN;
    const uint8_t enemy = White ? COLOUR_BLACK : COLOUR_WHITE;
    const uint8_t checker = White ? b.whiteKingCheck : b.blackKingCheck;
    const PieceCode piece = b.squares[m.from];
    const int tf = FileOf(m.to), tr = RankOf(m.to);

    if (!IsCheckCode(checker)) {
        if (piece == king) {
            const int step = FileOf(m.to) - FileOf(m.from);
            // The list is asked about the king's origin, so a listed square holds back each of
            // these steps, whatever the target.
            if (std::abs(step) <= 1)
                return !SideTraits<White>::EnemyAttacks(b, tf, tr) && !IsOnSingleQueenMateList<White>(b, m.from);
            // Castling: no square of the king's path attacked, the rights intact.
            const int dir = Sign(step);
            // The king's own square is left out, as this branch runs only out of check. From (4,
            // 0) to (6, 0) the files 6 and 5 are tested, and target file 6 selects the rook corner
            // on file 7.
            for (int f = tf; f != FileOf(m.from); f -= dir)
                if (SideTraits<White>::EnemyAttacks(b, f, tr))
                    return false;
            return HasCastlingRight(b, m.from, MakeSquare(tf == 6 ? 7 : 0, tr));
        }
        if (SideTraits<White>::MovePinned(b, m.from, m.to))
            return false;
        if (piece == pawn && FileOf(m.from) != tf && !(b.squares[m.to] & enemy))
            return !EnPassantExposesKing<White>(b, m.from, m.to);
        return true;
    }

    if (piece == king) {
        // The king is lifted so that a checking line runs on through its square; otherwise a step
        // straight back from a rook would look free. It must be put back before returning.
        b.squares[m.from] = 0;
        const bool attacked = White ? IsSquareAttackedByBlack(b, tf, tr) : IsSquareAttackedByWhiteScan(b, tf, tr);
        b.squares[m.from] = king;
        return !attacked;
    }
    if (checker == kDoubleCheck || SideTraits<White>::MovePinned(b, m.from, m.to))
        return false;
    const Square kingSquare = White ? b.WhiteKingSquare() : b.BlackKingSquare();
    if (m.to == checker || IsSquareBetween(m.to, checker, kingSquare))
        return true;
    // En passant on a checking pawn that has just made its double step.
    const int forward = White ? 8 : -8;
    const PieceCode enemyPawn = White ? BLACK_PAWN : WHITE_PAWN;
    // For White with the checker on 35, the move must go to 43 and the last move must have come
    // from 51. An older double step gives no right to capture.
    return m.to == checker + forward && RankOf(checker) == (White ? 4 : 3) && b.squares[checker] == enemyPawn &&
        piece == pawn && b.squares[m.to] == 0 && b.lastMove.to == checker && b.lastMove.from == checker + 2 * forward &&
        !EnPassantExposesKing<White>(b, m.from, m.to);
}

template <bool White, bool PinOnly = false>
uint8_t Filter(TChessboard& b, TMove* moves, uint8_t count)
{
    if (count == 0)
        return 0;
    // A count of at most 255 fits here. If moves 1 and 3 out of 0 to 4 fail, moves 0, 2 and 4 end
    // up in places 0 to 2 and the result is 3.
    TMove kept[256];
    uint8_t n = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const bool keep =
            PinOnly ? !SideTraits<White>::MovePinned(b, moves[i].from, moves[i].to) : IsLegal<White>(b, moves[i]);
        if (keep)
            kept[n++] = moves[i];
    }
    std::memcpy(moves, kept, n * sizeof(TMove));
    return n;
}

}  // namespace

uint8_t FilterLegalBlackMoves(TChessboard& board, TMove* moves, uint8_t count)
{
    return Filter<false>(board, moves, count);
}

uint8_t FilterLegalWhiteMoves(TChessboard& board, TMove* moves, uint8_t count)
{
    return Filter<true>(board, moves, count);
}

uint8_t FilterWhiteMovesByPin(TChessboard& board, TMove* moves, uint8_t count)
{
    if (board.heuristics & SH_SINGLEQUEENMATE)
        return Filter<true>(board, moves, count);
    // On this path king steps onto attacked squares and moves that ignore a check are not tested
    // for.
    return Filter<true, true>(board, moves, count);
}

bool IsLegalGeneratedMove(TChessboard& board, const TMove& move)
{
    if (!IsGeneratedMove(board, move))
        return false;
    // Filter writes its result back into the array, so it gets a copy of the const move.
    TMove trial = move;
    return board.IsWhiteToMove() ? Filter<true>(board, &trial, 1) == 1 : Filter<false>(board, &trial, 1) == 1;
}

bool DoesBlackEnPassantExposeKing(const TChessboard& board, Square from, Square to)
{
    // Nothing here checks that the move is an en passant capture; the caller must know it.
    return EnPassantExposesKing<false>(board, from, to);
}

bool DoesWhiteEnPassantExposeKing(const TChessboard& board, Square from, Square to)
{
    return EnPassantExposesKing<true>(board, from, to);
}
