#pragma once
// Test helper: the thread's tracked blocked figures of a TestPosition, set by hand.

#include <algorithm>
#include <initializer_list>

#include "support/notation.h"
#include "support/test_position.h"
#include "threads/thread_analysis_data.h"

// Tracks the figures on `squares`: the thread's count and start squares, and the root's list.
// The origins are 40, 41, ... so that a test can tell the entries apart; `trackingFlag` is the
// thread's per-node tracking byte.
inline void TrackFigures(TestPosition& p, std::initializer_list<const char*> squares, uint8_t trackingFlag = 0)
{
    TThreadAnalysisData& data = p.Data();
    data.m_ucTrackedFigureCount = static_cast<uint8_t>(squares.size());
    data.m_bFigureUnblockEff = trackingFlag;
    std::fill(std::begin(p.root->blockedFigures), std::end(p.root->blockedFigures), kNoSquare);
    uint8_t i = 0;
    for (const char* s : squares) {
        data.m_aucTrackedFigureSquares[i] = Sq(s);
        data.m_aucTrackedFigureInfo[i] = static_cast<uint8_t>(40 + i);
        p.root->blockedFigures[i++] = Sq(s);
    }
}
