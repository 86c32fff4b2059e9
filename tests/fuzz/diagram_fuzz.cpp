// Pictures of diagrams: RecognizeDiagram on a picture made from the input, as the paste reads a
// picture from the clipboard. Byte 0 and 1 give the width and height less one, byte 2 the extra
// pixels of each row's stride, the rest the grey values of the pixels row by row (white where
// the input ends). It throws nothing; a picture it refuses leaves the board as it was.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "board/chessboard.h"
#include "fuzz/fuzz_support.h"
#include "problems/chess_problem.h"
#include "problems/diagram_recognition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int width = data[0] + 1, height = data[1] + 1;
    const size_t stride = static_cast<size_t>(width) + data[2] % 8;
    const uint8_t* grey = data + 3;
    const size_t greyCount = size - 3;
    std::vector<uint32_t> pixels(stride * static_cast<size_t>(height), 0xFFFFFFFFu);
    for (size_t y = 0, i = 0; y < static_cast<size_t>(height); ++y)
        for (size_t x = 0; x < static_cast<size_t>(width) && i < greyCount; ++x, ++i)
            pixels[y * stride + x] = 0xFF000000u | grey[i] * 0x010101u;

    static TChessProblem problem;
    TChessboard& start = *problem.m_pStartBoard;
    uint8_t before[64];
    std::memcpy(before, start.squares, 64);
    if (!RecognizeDiagram(width, height, pixels.data(), stride, problem))
        fuzz::Expect(std::memcmp(before, start.squares, 64) == 0, "a refused picture changed the board");
    return 0;
}
