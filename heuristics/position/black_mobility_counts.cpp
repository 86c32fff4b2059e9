/*
 * Counts the black pieces that have at least one legal move. With White to move it writes a pass
 * into the next node slot and calls itself on that slot, where the equal from and to squares of
 * the last move reveal the pass.
 */
#include "heuristics/position/black_mobility_counts.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/legal_filters.h"
#include "threads/thread_analysis_data.h"

// stand-in: the most used member of the black mobility family, as its description gives it;
// the family replaces it.
uint8_t CountMobileBlackPieces(TChessboard& node, TSquareList64* list)
{
    if (node.IsWhiteToMove()) {
        // The pass uses up a half-move; with none left the answer is 0 and the list stays
        // untouched.
        if (node.halfMovesLeft < 1)
            return 0;
        TChessboard& child = NextNodeSlot(node);
        --child.halfMovesLeft;
        child.lastMove = MakeMove(node.WhiteKingSquare(), node.WhiteKingSquare());
        child.blackKingCheck = kNoCheck;
        // The child's counter is already lowered, so adding 1 gives the level before the pass.
        node.analysisData->m_ausPlyValue[child.halfMovesLeft + 1] = 0;
        return CountMobileBlackPieces(child, list);
    }
    uint8_t checker = kNoSquare;
    // Double check names no single square, so then each piece must show a legal move.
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
