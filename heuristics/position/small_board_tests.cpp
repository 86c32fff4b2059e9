/*
 * Answers separate questions about a position, each by walking squares, steps or earlier nodes and
 * leaving the harder parts to the board's generators, pin tests and check tests. The functions do
 * not call one another, except that the attack-or-vacate test asks the pawn exemption before it
 * trusts a pin. No state is kept between calls; a caller that wants to continue a search passes
 * the last square or the list back in.
 */
#include "heuristics/position/small_board_tests.h"

#include "board/attack_moves.h"
#include "board/check_analyses.h"
#include "board/chessboard.h"
#include "board/king_lines.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "threads/thread_analysis_data.h"

template <bool Diagonal>
int CountStepSquares(const PieceCode* squares, Square square)
{
    static constexpr int kSteps[2][4][2] = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    const PieceCode own = squares[square];
    int free = 0;
    for (const auto& step : kSteps[Diagonal ? 1 : 0]) {
        const int f = FileOf(square) + step[0], r = RankOf(square) + step[1];
        if (!IsOnBoard(f, r))
            continue;
        const PieceCode c = squares[MakeSquare(f, r)];
        if (own == 0 || c == 0 || IsBlackPiece(c) != IsBlackPiece(own))
            ++free;
    }
    return free;
}

template int CountStepSquares<false>(const PieceCode*, Square);
template int CountStepSquares<true>(const PieceCode*, Square);

namespace {

// A pinned black pawn that the attack-or-vacate test still tries: on the king's file with the
// square below empty, or diagonally below the king with the diagonal beyond off the board or
// ending on a white piece.
bool IsPawnExemptFromPinTest(const TChessboard& node, Square s)
{
    if (!IsBlackPawnCode(node.squares[s]))
        return false;
    const int f = FileOf(s), r = RankOf(s), kf = node.blackKingFile, kr = node.blackKingRank;
    // A pin along the file still allows the push, because the pawn stays between its king and the
    // pinning piece.
    if (f == kf)
        return r > 0 && node.squares[MakeSquare(f, r - 1)] == 0;
    if (r != kr - 1 || (f != kf - 1 && f != kf + 1))
        return false;
    // Steps once more away from the king: with the king on e8 and the pawn on d7 this is c6, where
    // a white piece could be captured along the pin line.
    const int bf = f + (f - kf), br = r - 1;
    return !IsOnBoard(bf, br) || IsWhitePiece(node.squares[MakeSquare(bf, br)]);
}

}  // namespace

bool CanBlackAttackOrVacateSquareNextMove(TChessboard& node, int file, int rank)
{
    const Square target = MakeSquare(file, rank);
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (!IsBlackPiece(c))
            continue;
        // A piece cannot attack its own square, so the occupant is asked for a legal move instead.
        if (s == target) {
            TMove moves[kMaxMoves];
            const uint8_t count = GenerateBlackPieceMoves(node, target, moves);
            if (FilterLegalBlackMoves(node, moves, count) > 0)
                return true;
            continue;
        }
        if (c != BLACK_KING && !IsPawnExemptFromPinTest(node, static_cast<Square>(s)) &&
            IsBlackPiecePinned(node, FileOf(s), RankOf(s)))
            continue;
        if (CanBlackPieceAttackSquareNextMove(node, static_cast<Square>(s), target))
            return true;
    }
    return false;
}

uint8_t CollectWhitePiecesWithSafeCheck(TChessboard& node, TSquareList& list)
{
    // The cheap tests run first, so the safe-check search is spent only on unlisted officers while
    // the list has room.
    for (int s = 0; s < 64 && !list.IsFull(); ++s)
        if (IsWhiteOfficer(node.squares[s]) && !list.Contains(static_cast<uint8_t>(s)) &&
            HasWhitePieceSafeCheck(node, static_cast<Square>(s)))
            list.Add(static_cast<uint8_t>(s));
    return list.count;
}

uint8_t FindNextBlackOfficer(const TChessboard& node, uint8_t after)
{
    // Feeding each result back in visits the officers in square order; after square 63 the loop
    // does not run, and passing kNoSquare starts again at 0.
    for (int s = after == kNoSquare ? 0 : after + 1; s < 64; ++s)
        if (IsBlackOfficer(node.squares[s]))
            return static_cast<uint8_t>(s);
    return kNoSquare;
}

bool WasQueenPromotedRecently(const TChessboard& node)
{
    if (node.whiteQueenCount == 0 || node.analysisData == nullptr || node.analysisData->m_ucPromotionLevel != 0)
        return false;
    // White's moves of the line sit two plies apart, from the parent's last move up.
    const TChessboard* p = node.parent;
    // Looks one, three and five nodes up, and stops early where the line has no more parents.
    for (int i = 0; i < 3 && p != nullptr; ++i) {
        if (p->lastMove.Promotion() == KIND_QUEEN)
            return true;
        p = p->parent != nullptr ? p->parent->parent : nullptr;
    }
    return false;
}

bool IsSquareInBlackPawnRange(Square x, Square y)
{
    const int xf = FileOf(x), xr = RankOf(x), yf = FileOf(y), yr = RankOf(y);
    const int d = xf > yf ? xf - yf : yf - xf;
    if (d > 2)
        return false;
    if (d == 0 && xr < yr)
        return true;
    // For a pawn on e5, d6 passes because 5 - 2 < 4, while d7 fails because 6 - 2 is not below 4.
    if (d == 1)
        return xr + 2 < yr || (xr >= 2 && xr - 2 < yr);
    if (d == 2 && (xr + 1 < yr || (xr >= 1 && xr - 1 < yr)))
        return true;
    // Lets x stand above the pawn: for a pawn on e5, e6 and e7 pass and e8 does not.
    return (xr == yr + 1 && yr >= 2) || (xr == yr + 2 && yr >= 1);
}

bool HasWhiteCheckAvoidingRepetition(TChessboard& node)
{
    // The check and Black's reply are both made below the node.
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 2)
        return false;
    // Only whether a move was kept matters here, not which one.
    TMove kept[1];
    return RemoveMovesAllowingRepetitionInMakeBlackMove(node, kept) != 0;
}
