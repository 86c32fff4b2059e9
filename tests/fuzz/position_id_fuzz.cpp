// Position ids: the six-bit text of a TChessboardId read with PositionFromIdText, as a typed or
// pasted id is read; it answers false for every text that is no id. A placement it gives must
// encode to an id whose text, the file names built from it included, reads back to the same
// placement.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "board/chessboard_id.h"
#include "board/fen.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint8_t squares[64];
    if (!PositionFromIdText(squares, text))
        return 0;
    TChessboardId id;
    try {
        id.Encode(squares);
    } catch (const MessageException&) {
        fuzz::Expect(false, "a decoded placement does not encode");
    }
    const std::string stem = id.FileStem();
    fuzz::Expect(id.CspdbPath().find(stem) != std::string::npos, "the file name lost the id");
    uint8_t again[64];
    fuzz::Expect(PositionFromIdText(again, ToAlphanum6(id)), "the text of an encoded id is refused");
    fuzz::Expect(std::memcmp(squares, again, 64) == 0, "an id text reads back to another placement");
    return 0;
}
