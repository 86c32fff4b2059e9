#include "search/black_saving_moves.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "heuristics/last_moved_piece.h"
#include "search/mate_in_one.h"
#include "search/safe_checks.h"

namespace {

// The square of the piece that gave check before White's pass; kNoSquare when the last move was
// no pass, White was not in check or was in double check.
Square CheckerBeforePass(const TChessboard& node)
{
    if (node.lastMove.from != node.lastMove.to || !node.parent)
        return kNoSquare;
    const uint8_t check = node.parent->whiteKingCheck;
    return IsCheckCode(check) && check < 64 ? static_cast<Square>(check) : kNoSquare;
}

bool HasSavingMove(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(node, square, moves);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, moves[i], false);
        if (result == kMoveRefused)
            continue;
        if (result != kMoveMade || (!IsMateInOne(child) && !CanLastMovedPieceBeWon(child)))
            return true;
    }
    return false;
}

}  // namespace

uint8_t CountBlackPiecesWithSafeMove(TChessboard& node)
{
    if (node.IsWhiteToMove()) {
        // The pass, a black move and White's mate in one need three half-moves.
        if (node.halfMovesLeft < 3)
            return kSafeMovePieceCap;
        return CountBlackPiecesWithSafeMove(MakePassChild(node));
    }
    if (node.halfMovesLeft < 2)
        return kSafeMovePieceCap;
    const Square checker = CheckerBeforePass(node);
    uint8_t count = 0;
    for (int s = 0; s < 64 && count < kSafeMovePieceCap; ++s) {
        const PieceCode c = node.squares[s];
        if (!IsBlackPiece(c) || (c & KIND_MASK) == KIND_PAWN)
            continue;
        if (s == checker || HasSavingMove(node, static_cast<Square>(s)))
            ++count;
    }
    return count;
}
