#include "heuristics/setup/mobile_men.h"

#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "heuristics/position/black_mobility.h"
#include "search/probes/white_mobility.h"
#include "threads/thread_analysis_data.h"

namespace {

// The node itself when `White` is to move there, else the other side's pass on the child slot,
// made inline as the set-up passes: also in check.
template <bool White>
TChessboard& SideToMove(TChessboard& node)
{
    if (node.IsWhiteToMove() == White)
        return node;
    TChessboard& passed = NextNodeSlot(node);
    const Square king = White ? node.BlackKingSquare() : node.WhiteKingSquare();
    passed.lastMove = MakeMove(king, king);
    passed.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
    // The copy's per-ply entry is the one at the node's level.
    node.analysisData->m_ausPlyValue[node.halfMovesLeft] = 0;
    (White ? passed.whiteKingCheck : passed.blackKingCheck) = kNoCheck;
    return passed;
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

}  // namespace

uint8_t ListMobileBlackMen(TChessboard& node, uint8_t flag, TSquareList& list)
{
    (void)flag;
    return ListBlackMen(SideToMove<false>(node), list, false);
}

uint8_t ListMobileBlackMenOnCaptures(TChessboard& node, TSquareList& list)
{
    return ListBlackMen(SideToMove<false>(node), list, true);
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
    list.Clear();
    return CountWhitePiecesWithUsefulMove(node, &list);
}

uint8_t ListMobileWhiteMenKingFirst(TChessboard& node, uint8_t flag, TSquareList64& list)
{
    const uint8_t count = ListMobileWhiteMen(node, flag, list);
    // The king's square moves to the front; the others keep their order.
    const Square king = node.WhiteKingSquare();
    for (int i = 0; i < list.count; ++i) {
        if (list.squares[i] != king)
            continue;
        for (int j = i; j > 0; --j)
            list.squares[j] = list.squares[j - 1];
        list.squares[0] = king;
        break;
    }
    return count;
}

uint8_t CountMovableBlackMen(TChessboard& node, uint8_t withPawnPushes, uint8_t /*unused*/)
{
    return withPawnPushes ? CountMobileBlackPieces(node) : CountBlackMenWithLegalMove(node);
}
