#include "heuristics/setup/mobile_men.h"

#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/setup.h"

namespace {

// The node itself when `White` is to move there, else a pass of the other side on the child
// slot; null when that side is in check and cannot pass.
template <bool White>
TChessboard* SideToMove(TChessboard& node)
{
    if (node.IsWhiteToMove() == White)
        return &node;
    TChessboard& passed = NextNodeSlot(node);
    const bool made = White ? MakeBlackNullMove(passed) : MakeWhiteNullMove(passed);
    return made ? &passed : nullptr;
}

// The black man on the square has a legal move; a pawn only a capture.
bool HasLegalBlackMove(TChessboard& node, Square s, bool pawnCapturesOnly)
{
    TMove moves[kMaxMoves];
    uint8_t count = GenerateBlackPieceMoves(node, s, moves);
    if (pawnCapturesOnly && IsBlackPawnCode(node.squares[s])) {
        uint8_t kept = 0;
        for (int i = 0; i < count; ++i)
            if (FileOf(moves[i].to) != FileOf(s))
                moves[kept++] = moves[i];
        count = kept;
    }
    return FilterLegalBlackMoves(node, moves, count) > 0;
}

bool HasLegalWhiteMove(TChessboard& node, Square s)
{
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateWhitePieceMoves(node, s, moves);
    return FilterLegalWhiteMoves(node, moves, count) > 0;
}

uint8_t ListBlackMen(TChessboard& node, TSquareList& list, bool pieceByMobility)
{
    list.Clear();
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        const auto square = static_cast<Square>(s);
        const PieceCode c = node.squares[square];
        if (!IsBlackPiece(c))
            continue;
        const bool pawn = IsBlackPawnCode(c);
        const bool mobile = pieceByMobility && !pawn
            ? CanBlackPieceMove(node, FileOf(square), RankOf(square)) && HasLegalBlackMove(node, square, true)
            : HasLegalBlackMove(node, square, true);
        if (mobile) {
            ++count;
            list.Add(square);
        }
    }
    return count;
}

uint8_t ListWhiteMen(TChessboard& node, TSquareList64& list, bool kingFirst)
{
    list.Clear();
    TChessboard* board = SideToMove<true>(node);
    if (!board)
        return 0;
    uint8_t count = 0;
    const Square king = board->WhiteKingSquare();
    if (kingFirst && HasLegalWhiteMove(*board, king)) {
        ++count;
        list.Add(king);
    }
    for (int s = 0; s < 64; ++s) {
        const auto square = static_cast<Square>(s);
        if (!IsWhitePiece(board->squares[square]) || (kingFirst && square == king))
            continue;
        if (HasLegalWhiteMove(*board, square)) {
            ++count;
            list.Add(square);
        }
    }
    return count;
}

}  // namespace

uint8_t ListMobileBlackMen(TChessboard& node, uint8_t flag, TSquareList& list)
{
    (void)flag;
    TChessboard* board = SideToMove<false>(node);
    if (!board) {
        list.Clear();
        return 0;
    }
    return ListBlackMen(*board, list, false);
}

uint8_t ListMobileBlackMenOnCaptures(TChessboard& node, TSquareList& list)
{
    TChessboard* board = SideToMove<false>(node);
    if (!board) {
        list.Clear();
        return 0;
    }
    return ListBlackMen(*board, list, true);
}

uint8_t CountBlackMenMovableOnCaptures(TChessboard& node, TSquareList& list) { return ListBlackMen(node, list, false); }

uint8_t CountBlackMenWithLegalMove(TChessboard& node)
{
    TSquareList list;
    return ListMobileBlackMen(node, 0, list);
}

uint8_t ListMobileWhiteMen(TChessboard& node, uint8_t flag, TSquareList64& list)
{
    (void)flag;
    return ListWhiteMen(node, list, false);
}

uint8_t ListMobileWhiteMenKingFirst(TChessboard& node, uint8_t flag, TSquareList64& list)
{
    (void)flag;
    return ListWhiteMen(node, list, true);
}
