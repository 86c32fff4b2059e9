#include "board/position_tests.h"

#include <cstring>

#include "board/attacks.h"

namespace {

// The count that PutPiece raises for `code`; null for kings and unlisted codes.
uint8_t* CountOf(TChessboard& board, PieceCode code)
{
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

uint8_t* KeptSlotsOf(TChessboard& board, PieceCode code)
{
    switch (code) {
    case WHITE_ROOK: return board.whiteRookSquares;
    case WHITE_BISHOP: return board.whiteBishopSquares;
    case WHITE_KNIGHT: return board.whiteKnightSquares;
    default: return nullptr;
    }
}

}  // namespace

void LiftPieceScoped(TLiftedPiece& record, TChessboard& board, Square square)
{
    const PieceCode code = board.squares[square];
    record = TLiftedPiece{&board, code, square};
    if (code == 0)
        return;
    board.squares[square] = 0;
    uint8_t* count = CountOf(board, code);
    if (!count)
        return;
    // PutPiece later appends the piece after the remaining kept square.
    if (uint8_t* slots = KeptSlotsOf(board, code); slots && *count >= 2 && slots[0] == square)
        slots[0] = slots[1];
    --*count;
}

void FlipBoardAndSwapColours(TChessboard& board)
{
    uint8_t flipped[64];
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = board.squares[s];
        flipped[MakeSquare(FileOf(s), 7 - RankOf(s))] = c == 0 ? 0 : static_cast<PieceCode>((c & 0x7F) + 0x40);
    }
    std::memcpy(board.squares, flipped, sizeof flipped);
}

bool IsWhitePinnedWithSquareVacated(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
    Square vacated)
{
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, board, vacated);
    const bool pinned = IsWhiteMovePinned(board, MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
    if (lifted.code)
        PutPiece(board, lifted.square, lifted.code);
    return pinned;
}

// stand-in: #75 never pinned.
bool IsBlackPinnedWithSquareVacated(TChessboard&, int, int, int, int, Square) { return false; }

void ScopedPieceMove::Make(ScopedPieceMove& record, TChessboard& board, Square from, Square to, uint8_t promotion)
{
    record.board = &board;
    record.saved = board;
    PieceCode code = board.squares[from];
    TLiftedPiece lifted{};
    LiftPieceScoped(lifted, board, to);
    LiftPieceScoped(lifted, board, from);
    const bool lastRank = IsWhitePiece(code) ? RankOf(to) == 7 : RankOf(to) == 0;
    if ((code & KIND_MASK) == KIND_PAWN && lastRank)
        code = static_cast<PieceCode>((code & (COLOUR_WHITE | COLOUR_BLACK)) | (promotion ? promotion : KIND_QUEEN));
    PutPiece(board, to, code);
}

void ScopedPieceMove::Undo(ScopedPieceMove& record)
{
    if (record.board)
        *record.board = record.saved;
    record.board = nullptr;
}
