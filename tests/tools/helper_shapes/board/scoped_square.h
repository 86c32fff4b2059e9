#pragma once
// A planted scoped helper for the check's own test.

struct Board {
    int squares[64];
    int aside;
};

// Empties one square for the length of a scope and writes its old content back.
class ScopedEmptySquare {
public:
    ScopedEmptySquare(Board& board, int square) : m_rBoard(board), m_iSquare(square), m_iSaved(board.squares[square])
    {
        board.squares[square] = 0;
    }
    ~ScopedEmptySquare() { m_rBoard.squares[m_iSquare] = m_iSaved; }
    ScopedEmptySquare(const ScopedEmptySquare&) = delete;
    ScopedEmptySquare& operator=(const ScopedEmptySquare&) = delete;

private:
    Board& m_rBoard;
    int m_iSquare;
    int m_iSaved;
};
