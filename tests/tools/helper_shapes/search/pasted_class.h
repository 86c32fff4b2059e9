#pragma once
// A planted fault: the scoped square of board/scoped_square.h written again under other names.

namespace {

// Lifts the piece of a square for the scope and puts it back.
class TLiftedPiece {
public:
    TLiftedPiece(Board& node, int at) : m_rNode(node), m_iAt(at), m_iCode(node.squares[at])
    {
        m_rNode.squares[m_iAt] = 0;
    }
    ~TLiftedPiece() { m_rNode.squares[m_iAt] = m_iCode; }
    TLiftedPiece(const TLiftedPiece&) = delete;
    TLiftedPiece& operator=(const TLiftedPiece&) = delete;

private:
    Board& m_rNode;
    int m_iAt;
    int m_iCode;
};

}  // namespace
