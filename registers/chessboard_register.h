#pragma once
// TChessboardRegister: a problem's register of solved positions, kept per start position, and
// the base of the temporary registers.

#include <cstdint>
#include <cstring>

// stand-in: holds the start position only; the per-depth maps, the problem record and the
// solved-problems files come with the register itself.
template <typename TResult>
class TChessboardRegister {
public:
    TChessboardRegister() = default;
    virtual ~TChessboardRegister() = default;
    TChessboardRegister(const TChessboardRegister&) = delete;
    TChessboardRegister& operator=(const TChessboardRegister&) = delete;

    // Makes `squares` (64 codes) the register's start position. The same position again
    // changes nothing.
    void LoadSolvedProblem(const uint8_t* squares)
    {
        if (std::memcmp(squares, m_aucStartSquares, sizeof m_aucStartSquares) == 0)
            return;
        std::memcpy(m_aucStartSquares, squares, sizeof m_aucStartSquares);
        // stand-in: no stored positions are read for the new start position.
    }
    const uint8_t* GetStartSquares() const { return m_aucStartSquares; }

    // Entries held, and entries held in sub-registers.
    // stand-in: nothing is stored yet, so both are 0.
    virtual uint32_t GetElementsIn() const { return 0; }
    virtual uint32_t GetDoubtfulElementsIn() const { return 0; }

    // When set, the solve driver writes no solved-problem record for this register.
    uint8_t m_bSteered = 0;

private:
    uint8_t m_aucStartSquares[64] = {};
};
