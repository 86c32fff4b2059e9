/*
 * Rewrites the squares of a problem's start board in place, then runs FinishStartBoardEdit so that
 * the position state and the solved-positions register match the new squares. Shift and rotation
 * build their result in a second array first, because source and target squares overlap. Swap and
 * rotation also change the description.
 */
#include "problems/problem_edits.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "board/position_tests.h"
#include "board/setup.h"
#include "problems/chess_problem.h"

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";

// A first turn of "X" gives "Rotated 90°: X"; the next reads the 90 back and gives "Rotated 180°:
// X"; a turn from 270 drops the prefix and leaves "X".
std::string RotatedDescription(const std::string& text)
{
    constexpr std::string_view kRotated = "Rotated ";
    if (text.starts_with(kRotated)) {
        const size_t degree = text.find(kDegreeSign);
        if (degree != std::string::npos && degree >= kRotated.size()) {
            const char* first = text.data() + kRotated.size();
            const char* last = text.data() + degree;
            int64_t turned = 0;
            const auto [end, error] = std::from_chars(first, last, turned);
            // The number must fill the whole gap up to the degree sign; any other text counts as
            // unturned and gets a fresh prefix.
            if (first != last && error == std::errc() && end == last && turned % 90 == 0) {
                const size_t colon = text.find(": ");
                if (colon == std::string::npos)
                    return text;
                std::string rest = text.substr(colon + 2);
                if (turned == 270)
                    return rest;  // a full turn
                return std::string(kRotated) + std::to_string(turned + 90) + std::string(kDegreeSign) + ": " + rest;
            }
        }
    }
    return std::string(kRotated) + "90" + std::string(kDegreeSign) + ": " + text;
}

// Sets the edited start position up again and points the solved-positions register at it.
void FinishStartBoardEdit(TChessProblem& problem)
{
    TChessboard& board = *problem.GetStartBoard();
    TrySetUpPosition(board, true);  // an impossible position keeps its edited squares
    problem.m_regSolved.LoadSolvedProblem(board.squares);
}

}  // namespace

void SwapColours(TChessProblem& problem)
{
    FlipBoardAndSwapColours(*problem.GetStartBoard());
    FinishStartBoardEdit(problem);
    problem.m_wsDescription = "B&Wh.swapped: " + problem.m_wsDescription;
}

void ShiftFiles(TChessProblem& problem, int files)
{
    TChessboard& board = *problem.GetStartBoard();
    uint8_t shifted[64] = {};
    for (int s = 0; s < 64; ++s) {
        // Added in 64 bits so that an extreme `files` cannot overflow int.
        const int64_t file = FileOf(s) + static_cast<int64_t>(files);
        if (file >= 0 && file < 8)
            shifted[MakeSquare(static_cast<int>(file), RankOf(s))] = board.squares[s];
    }
    std::memcpy(board.squares, shifted, sizeof shifted);
    FinishStartBoardEdit(problem);
}

void RotatePosition90(TChessProblem& problem)
{
    TChessboard& board = *problem.GetStartBoard();
    uint8_t turned[64];
    // File 1, rank 0 (b1) goes to file 0, rank 6 (a7). Each target is written exactly once, so
    // `turned` needs no zeroing.
    for (int s = 0; s < 64; ++s)
        turned[MakeSquare(RankOf(s), 7 - FileOf(s))] = board.squares[s];
    std::memcpy(board.squares, turned, sizeof turned);
    FinishStartBoardEdit(problem);
    problem.m_wsDescription = RotatedDescription(problem.m_wsDescription);
}
