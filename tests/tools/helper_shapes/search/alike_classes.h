#pragma once
// Classes alike in shape to board/scoped_square.h's, or to each other, that the check lets stand.

namespace {

// The same members, but the square stays empty: the destructor puts its old content aside.
class TClearedSquare {
public:
    TClearedSquare(Board& board, int square) : m_rBoard(board), m_iSquare(square), m_iSaved(board.squares[square])
    {
        m_rBoard.squares[m_iSquare] = 0;
    }
    ~TClearedSquare() { m_rBoard.aside = m_iSaved; }
    TClearedSquare(const TClearedSquare&) = delete;
    TClearedSquare& operator=(const TClearedSquare&) = delete;

private:
    Board& m_rBoard;
    int m_iSquare;
    int m_iSaved;
};

// Declared alike, with bodies elsewhere that need not be.
class TWhiteMen {
public:
    explicit TWhiteMen(const Board& board);
    int Count() const;

private:
    const Board& m_rBoard;
};
class TBlackMen {
public:
    explicit TBlackMen(const Board& board);
    int Count() const;

private:
    const Board& m_rBoard;
};

// Records of fields: they say nothing of what they do.
struct TSpan {
    int m_iFrom;
    int m_iTo;
    bool m_bOpen = false;
};
struct TWindow {
    int m_iLow;
    int m_iHigh;
    bool m_bFailed = false;
};

}  // namespace
