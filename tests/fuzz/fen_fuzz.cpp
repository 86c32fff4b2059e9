// FEN texts: ParseFEN into a board, as the .cp reader and the paste read them. It answers false
// for every malformed text and throws nothing. An accepted text must be written back by ToFEN
// as a text that reads back to the same squares, and a refused one must leave the board alone.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The parser needs no analysis data; a board with none costs little. It holds two kings
    // before, so that a refused text that wrote to it shows.
    TChessboard board(false);
    board.squares[MakeSquare(4, 0)] = WHITE_KING;
    board.squares[MakeSquare(4, 7)] = BLACK_KING;
    const TChessboard before = board;
    bool castlingMismatch = false, enPassantGiven = false;
    if (!ParseFEN(board, text, castlingMismatch, enPassantGiven)) {
        fuzz::Expect(std::memcmp(board.squares, before.squares, 64) == 0, "a refused FEN changed the board");
        return 0;
    }
    char buffer[kFenBufferSize];
    const std::string written = ToFEN(board, buffer, false, 0);
    TChessboard again(false);
    fuzz::Expect(ParseFEN(again, written, castlingMismatch, enPassantGiven), "ToFEN wrote a FEN ParseFEN refuses");
    fuzz::Expect(std::memcmp(board.squares, again.squares, 64) == 0, "a written FEN reads back to other squares");

    uint8_t placement[64];
    fuzz::Expect(ParseFENPlacement(ToFENString(board, true), placement) &&
            std::memcmp(board.squares, placement, 64) == 0,
        "a written placement reads back to other squares");
    return 0;
}
