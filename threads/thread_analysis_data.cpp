#include "threads/thread_analysis_data.h"

#include <cstring>
#include <new>
#include <stdexcept>

TThreadAnalysisData::TThreadAnalysisData(TChessboard* owner) : m_pOwnerNode(owner), m_pRootNode(owner)
{
    m_pNodeStack = new (std::nothrow) TChessboard[kNodeStackSize];
    if (!m_pNodeStack)
        throw std::runtime_error("Cannot allocate memory");
    m_pSpareNodes = new (std::nothrow) TChessboard[kSpareNodes];
    if (!m_pSpareNodes) {
        delete[] m_pNodeStack;
        throw std::runtime_error("Cannot allocate memory");
    }
    std::memset(static_cast<void*>(m_pNodeStack), 0, sizeof(TChessboard) * kNodeStackSize);
}

TThreadAnalysisData::~TThreadAnalysisData()
{
    delete[] m_pNodeStack;
    delete[] m_pSpareNodes;
}

TThreadAnalysisData* TThreadAnalysisData::Clone(TChessboard* node) const
{
    auto* copy = new TThreadAnalysisData(node);
    std::memcpy(static_cast<void*>(copy->m_pNodeStack), m_pNodeStack, sizeof(TChessboard) * kNodeStackSize);
    for (int i = 0; i < kNodeStackSize; ++i)
        copy->m_pNodeStack[i].analysisData = copy;
    copy->m_usSpareLevel = m_usSpareLevel;
    copy->m_shThreadNumber = m_shThreadNumber;
    copy->m_ucTrackedFigureCount = m_ucTrackedFigureCount;
    std::memcpy(copy->m_aucTrackedFigureSquares, m_aucTrackedFigureSquares, sizeof m_aucTrackedFigureSquares);
    std::memcpy(copy->m_aucTrackedFigureInfo, m_aucTrackedFigureInfo, sizeof m_aucTrackedFigureInfo);
    std::memcpy(copy->m_ausPlyValue, m_ausPlyValue, sizeof m_ausPlyValue);
    return copy;
}
