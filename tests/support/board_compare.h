#pragma once
// Test helper: compares every field of two boards, leaving out the tail padding.

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "board/chessboard.h"

inline bool SameBoardFields(const TChessboard& a, const TChessboard& b)
{
    return std::memcmp(&a, &b, offsetof(TChessboard, officerSquaresKept) + 1) == 0;
}

// Runs `test` on the board and answers its answer; the board must be the same afterwards.
template <typename Test>
bool AnswerKeepingBoard(TChessboard& board, Test test)
{
    const TChessboard before = board;
    const bool answer = test(board);
    if (!SameBoardFields(board, before))
        ADD_FAILURE() << "the test changed the board";
    return answer;
}
