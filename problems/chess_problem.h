#pragma once
// TChessProblem: one problem of a collection with its settings and solving state.

#include <cstdint>
#include <string>

#include "board/chessboard.h"
#include "registers/chessboard_register.h"

// stand-in: only what the board code uses so far; the full problem object comes with the
// problem collections.
class TChessProblem {
public:
    TChessboard* GetStartBoard() const { return m_pStartBoard; }
    uint32_t GetId() const { return m_nNumber; }

    uint32_t m_nNumber = 0;
    uint16_t m_shPlies = 3;
    int16_t m_shOriginalPlies = 3;
    TChessboard* m_pStartBoard = nullptr;
    std::string m_wsDescription;
    // Set when the moves played before the task's start position belong to the line.
    uint8_t m_bContinuesPlayedLine = 0;
    // The solved-positions register of the start position.
    TChessboardRegister<bool> m_regSolved;
};
