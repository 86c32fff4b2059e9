#include "threads/root_chessboard.h"

TRootChessboard::TRootChessboard(uint16_t threadCount, uint16_t processorCount)
    : TChessboard(true), m_shThreadCount(static_cast<int16_t>(threadCount)), m_usProcessorCount(processorCount)
{}

TRootChessboard::~TRootChessboard() { ReleaseAnalysisData(); }

void TRootChessboard::SetThreadCount(int16_t threadCount)
{
    m_uiPreviousThreadCount = static_cast<uint32_t>(static_cast<int32_t>(m_shThreadCount));
    m_shThreadCount = threadCount;
}

uint8_t TRootChessboard::MinOpenPassCount()
{
    std::lock_guard<std::mutex> lock(m_csRootMoves);
    uint8_t result = 255;
    for (size_t i = 0; i < m_vMoveStates.size(); ++i) {
        if ((m_vMoveStates[i] & kRootMoveOpenBit) == 0)
            continue;
        if (m_vMovePasses[i] < result) {
            result = m_vMovePasses[i];
            if (m_vMoveThreads[i] != 0)
                result = static_cast<uint8_t>(result - m_vMoveThreads[i]);
        }
    }
    return result;
}
