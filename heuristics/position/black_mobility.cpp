#include "heuristics/position/black_mobility.h"

#include "board/chessboard.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "threads/thread_analysis_data.h"

namespace {

// White passes on the node's child slot, even when in check; answers the copy.
TChessboard& PassWhite(TChessboard& node)
{
    TThreadAnalysisData& data = *node.analysisData;
    TChessboard& child = data.ChildSlot(node.halfMovesLeft);
    child = node;
    child.halfMovesLeft = static_cast<uint16_t>(node.halfMovesLeft - 1);
    child.lastMove = MakeMove(node.WhiteKingSquare(), node.WhiteKingSquare());
    child.parent = &node;
    child.blackKingCheck = kNoCheck;
    // The copy's per-ply entry is the one at the node's level.
    data.m_ausPlyValue[node.halfMovesLeft] = 0;
    return child;
}

// The square of the piece that gave check before a White pass, or 255.
uint8_t CheckerBeforePass(const TChessboard& node)
{
    if (!node.parent || node.lastMove.from != node.lastMove.to || node.parent->whiteKingCheck >= 64)
        return 255;
    return node.parent->whiteKingCheck;
}

bool HasLegalMove(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(node, square, moves);
    return FilterLegalBlackMoves(node, moves, count) > 0;
}

// Some black man that `examined` accepts can move; the checker before a pass counts at once.
template <typename Examined>
bool AnyBlackManMoves(TChessboard& node, Examined examined)
{
    TChessboard& board = node.IsWhiteToMove() ? PassWhite(node) : node;
    const uint8_t checker = CheckerBeforePass(board);
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        if (!IsBlackPiece(c) || !examined(c))
            continue;
        if (s == checker || HasLegalMove(board, static_cast<Square>(s)))
            return true;
    }
    return false;
}

}  // namespace

uint8_t HasBlackFigureLegalMove(TChessboard& node)
{
    return AnyBlackManMoves(node,
               [](PieceCode c) {
                   const uint8_t kind = c & KIND_MASK;
                   return kind != KIND_KING && kind != KIND_PAWN;
               })
        ? 1
        : 0;
}

bool HasBlackNonKingLegalMove(TChessboard& node)
{
    return AnyBlackManMoves(node, [](PieceCode c) { return (c & KIND_MASK) != KIND_KING; });
}

// stand-in: #77 builds the mobility family; this body is the family's rule as its description
// gives it.
bool HasBlackNonPawnLegalMove(TChessboard& node)
{
    return AnyBlackManMoves(node, [](PieceCode c) { return (c & KIND_MASK) != KIND_PAWN; });
}

// stand-in: #77 the most used member of the black mobility family, as its description gives it;
// the family replaces it.
uint8_t CountMobileBlackPieces(TChessboard& node, TSquareList64* list)
{
    if (node.IsWhiteToMove()) {
        if (node.halfMovesLeft < 1)
            return 0;
        TChessboard& child = NextNodeSlot(node);
        --child.halfMovesLeft;
        child.lastMove = MakeMove(node.WhiteKingSquare(), node.WhiteKingSquare());
        child.blackKingCheck = kNoCheck;
        node.analysisData->m_ausPlyValue[child.halfMovesLeft + 1] = 0;
        return CountMobileBlackPieces(child, list);
    }
    uint8_t checker = kNoSquare;
    if (node.parent && node.lastMove.from == node.lastMove.to && node.parent->whiteKingCheck < kDoubleCheck)
        checker = node.parent->whiteKingCheck;
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        bool counts = s == checker;
        if (!counts) {
            TMove moves[kMaxMoves];
            const uint8_t n = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
            counts = FilterLegalBlackMoves(node, moves, n) > 0;
        }
        if (counts) {
            ++count;
            if (list)
                list->Add(static_cast<uint8_t>(s));
        }
    }
    return count;
}
