/*
 * Changes a board for a short time and puts it back, so that a question can be asked about a
 * position that differs by a piece or a move. LiftPieceScoped is the base: it empties a square and
 * corrects the count and the kept squares, and PutPiece is its counterpart. The pin tests lift one
 * piece around a single call, while ScopedPieceMove builds Make and Undo from the same two steps.
 * The colour flip rewrites the squares alone.
 */
#include "board/position_tests.h"

#include <cstring>

#include "board/attacks.h"

namespace {

// The count that PutPiece raises for `code`; null for kings and unlisted codes.
uint8_t* CountOf(TChessboard& board, PieceCode code)
{
    // The pointer leads into the board itself, so the caller changes the count in place.
    switch (code) {
    case WHITE_QUEEN: return &board.whiteQueenCount;
    case WHITE_ROOK: return &board.whiteRookCount;
    case WHITE_BISHOP: return &board.whiteBishopCount;
    case WHITE_KNIGHT: return &board.whiteKnightCount;
    case WHITE_PAWN: return &board.whitePawnCount;
    case BLACK_QUEEN: return &board.blackQueenCount;
    case BLACK_ROOK: return &board.blackRookCount;
    case BLACK_BISHOP: return &board.blackBishopCount;
    case BLACK_KNIGHT: return &board.blackKnightCount;
    case BLACK_PAWN: return &board.blackPawnCount;
    default: return nullptr;
    }
}

template <bool White>
bool IsPinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, Square vacated)
{
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, board, vacated);
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    const bool pinned = White ? IsWhiteMovePinned(board, from, to) : IsBlackMovePinned(board, from, to);
    // Code 0 means the square was empty and there is nothing to put back. The answer was taken
    // before this, while the piece was still off.
    if (lifted.code)
        PutPiece(board, lifted.square, lifted.code);
    return pinned;
}

}  // namespace

void LiftPieceScoped(TLiftedPiece& record, TChessboard& board, Square square)
{
    const PieceCode code = board.squares[square];
    // Filled in before the empty test, so the caller can tell from code 0 that nothing was lifted.
    // The record has no destructor: putting the piece back is up to the caller.
    record = TLiftedPiece{&board, code, square};
    if (code == 0)
        return;
    board.squares[square] = 0;
    uint8_t* count = CountOf(board, code);
    if (!count)
        return;
    // PutPiece later appends the piece after the remaining kept square.
    if (uint8_t* slots = KeptSquaresOf(board, code); slots && *count >= 2 && slots[0] == square)
        slots[0] = slots[1];
    // Lowered last, because the test above needs the count with this piece included. With rooks
    // kept on 0 and 7, lifting 0 moves 7 into the first slot; lifting 7 moves nothing, as a count
    // of 1 already leaves the second slot out.
    --*count;
}

void FlipBoardAndSwapColours(TChessboard& board)
{
    // A separate buffer is needed because squares trade places: a2 (8) and a7 (48) would overwrite
    // each other.
    uint8_t flipped[64];
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        // The sum exchanges the two top bits and keeps the lower six: 0x41 becomes 0x81, and 0x81
        // becomes 0x41. Empty squares are left out, or they would turn into 0x40.
        flipped[MakeSquare(FileOf(s), 7 - RankOf(s))] = c == 0 ? 0 : static_cast<PieceCode>((c & 0x7F) + 0x40);
    }
    std::memcpy(board.squares, flipped, sizeof flipped);
}

bool IsWhitePinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
    Square vacated)
{
    return IsPinnedWithSquareVacated<true>(board, fromFile, fromRank, toFile, toRank, vacated);
}

bool IsBlackPinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
    Square vacated)
{
    return IsPinnedWithSquareVacated<false>(board, fromFile, fromRank, toFile, toRank, vacated);
}

void ScopedPieceMove::Make(TChessboard& node, Square fromSquare, Square toSquare, uint8_t promotionKind)
{
    board = &node;
    from = fromSquare;
    to = toSquare;
    // All that Undo needs is read before the first change to the node.
    moved = node.squares[from];
    captured = node.squares[to];
    std::memcpy(keptRooks, node.whiteRookSquares, sizeof keptRooks);
    std::memcpy(keptBishops, node.whiteBishopSquares, sizeof keptBishops);
    std::memcpy(keptKnights, node.whiteKnightSquares, sizeof keptKnights);
    keptQueen = node.whiteQueenSquare;
    keptFlag = node.officerSquaresKept;
    placed = moved;
    const bool lastRank = (moved == WHITE_PAWN && RankOf(to) == 7) || (IsBlackPawnCode(moved) && RankOf(to) == 0);
    if (lastRank)
        placed = static_cast<PieceCode>(
            (moved & (COLOUR_WHITE | COLOUR_BLACK)) | (promotionKind == 0 ? KIND_QUEEN : promotionKind));
    // The captured piece goes first, so its count falls and `to` is empty when the mover arrives.
    // On a promotion the pawn count falls and the count of the new kind rises.
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, node, to);
    LiftPieceScoped(lifted, node, from);  // kings carry no count: only the square empties
    PutPiece(node, to, placed);
}

void ScopedPieceMove::Undo()
{
    // The node must be as Make left it, so nested moves have to be undone in reverse order.
    TChessboard& node = *board;
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, node, to);
    if (captured != 0)
        PutPiece(node, to, captured);
    PutPiece(node, from, moved);  // a king gets its coordinates back here
    // These come last, since the PutPiece calls above can write the same fields.
    std::memcpy(node.whiteRookSquares, keptRooks, sizeof keptRooks);
    std::memcpy(node.whiteBishopSquares, keptBishops, sizeof keptBishops);
    std::memcpy(node.whiteKnightSquares, keptKnights, sizeof keptKnights);
    node.whiteQueenSquare = keptQueen;
    node.officerSquaresKept = keptFlag;
}

const TChessboard& GetRootNode(const TChessboard& node)
{
    // A node without a parent is its own root. The links must not form a circle, or the loop would
    // not end.
    const TChessboard* root = &node;
    while (root->parent != nullptr)
        root = root->parent;
    return *root;
}
