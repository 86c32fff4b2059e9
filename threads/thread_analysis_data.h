#pragma once
// TThreadAnalysisData: the per-thread node stack and search settings every node points to.

#include <cstdint>

#include "board/chessboard.h"

// stand-in: only the fields the board code reads so far; the full settings record comes with
// the per-thread data of the multithreading levels.
class TThreadAnalysisData {
public:
    // Builds the data for `owner`, which becomes its owner and root node.
    // Throws std::runtime_error("Cannot allocate memory") when the node stack cannot be had.
    explicit TThreadAnalysisData(TChessboard* owner);
    ~TThreadAnalysisData();
    TThreadAnalysisData(const TThreadAnalysisData&) = delete;
    TThreadAnalysisData& operator=(const TThreadAnalysisData&) = delete;

    // A copy of this data for a thread whose own node is `node`.
    TThreadAnalysisData* Clone(TChessboard* node) const;

    // The slot that receives the child of a node with `halfMovesLeft` half-moves left.
    TChessboard& ChildSlot(uint16_t halfMovesLeft)
    {
        if (m_usSpareLevel != 0xFFFF && halfMovesLeft <= m_usSpareLevel)
            return m_pSpareNodes[halfMovesLeft % kSpareNodes];
        return m_pNodeStack[halfMovesLeft];
    }

    static constexpr int kSpareNodes = 13;

    TChessboard* m_pNodeStack = nullptr;  // kNodeStackSize entries
    TChessboard* m_pSpareNodes = nullptr;
    TChessboard* m_pOwnerNode = nullptr;
    TChessboard* m_pRootNode = nullptr;
    uint16_t m_usSpareLevel = 0xFFFF;
    int16_t m_shThreadNumber = 0;
    uint8_t m_ucTrackedFigureCount = 0;
    uint8_t m_aucTrackedFigureSquares[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t m_aucTrackedFigureInfo[8] = {};
    uint16_t m_ausPlyValue[kNodeStackSize + 1] = {};
    uint8_t m_aucSingleQueenMateList1[64] = {};
    uint8_t m_ucSingleQueenMateCount1 = 0;
};
