// Pasted problem texts: ParseProblemText into a problem's start board, as the paste reads the
// clipboard. It throws std::runtime_error or ChessException with the reason, and a refused text
// leaves the board as it was; an accepted one gives a mate length the node stack holds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "board/chessboard.h"
#include "fuzz/fuzz_support.h"
#include "problems/chess_problem.h"
#include "problems/problem_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // One problem for all inputs: a problem costs more than most texts.
    static TChessProblem problem;
    TChessboard& start = *problem.m_pStartBoard;
    uint8_t before[64];
    std::memcpy(before, start.squares, 64);
    const uint16_t halfMoves = start.halfMovesLeft;
    bool refused = false;
    try {
        ParseProblemText(start, text);
    } catch (const ChessException&) {
        refused = true;
    } catch (const std::runtime_error&) {
        refused = true;
    }
    if (refused) {
        fuzz::Expect(std::memcmp(before, start.squares, 64) == 0, "a refused text changed the board");
        fuzz::Expect(start.halfMovesLeft == halfMoves, "a refused text changed the mate length");
        return 0;
    }
    fuzz::Expect(start.halfMovesLeft >= 1 && start.halfMovesLeft <= 599, "an accepted mate length out of range");
    return 0;
}
