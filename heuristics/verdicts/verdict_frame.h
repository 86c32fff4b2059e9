#pragma once
// What the sections of the move verdict share: the state of one verdict call, the section
// outcome, and the measures several sections use. Nothing here allocates.

#include <cstdint>

#include "board/chessboard.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

// Raises the thread's verdict nesting counter for one call and puts it back on every exit,
// also when a probe throws. A node without analysis data has no counter.
class TVerdictNestingScope {
public:
    explicit TVerdictNestingScope(TThreadAnalysisData* data) : m_pData(data)
    {
        if (m_pData)
            ++m_pData->m_ucVerdictNesting;
    }
    ~TVerdictNestingScope()
    {
        if (m_pData)
            --m_pData->m_ucVerdictNesting;
    }
    TVerdictNestingScope(const TVerdictNestingScope&) = delete;
    TVerdictNestingScope& operator=(const TVerdictNestingScope&) = delete;

private:
    TThreadAnalysisData* m_pData;
};

// One verdict call as the sections see it.
struct TVerdictCall {
    TChessboard& node;
    TMove* reply;           // the reply's list entry, or null
    bool doubtful = false;  // raised by a section whose probe could not decide; local to the call

    // Marks the reply; without a reply entry nothing is marked.
    void MarkReply(uint8_t mark)
    {
        if (reply)
            reply->flags |= mark;
    }
};

// A section's answer: it passes, accepts the line (a probe found White winning anyway: the
// verdict ends with no objection and records nothing), or objects with a verdict result.
constexpr int8_t kSectionPasses = INT8_MAX;
constexpr int8_t kSectionAccepts = 0;

// The node's parent and grandparent; null where the line does not reach that far (a position
// shown at a problem's start has neither). A section that reads one of them passes when it is null.
inline const TChessboard* VerdictParent(const TChessboard& node) { return node.parent; }
inline const TChessboard* VerdictGrandparent(const TChessboard& node)
{
    return node.parent ? node.parent->parent : nullptr;
}

// Moves left: (h + 1) / 2 for h half-moves left.
inline int MovesLeft(const TChessboard& node) { return (node.halfMovesLeft + 1) / 2; }
// The black king's flights counted with its square emptied, so that squares behind it on a white
// line count as attacked; the king goes back afterwards.
uint8_t CountBlackKingFlightsLifted(TChessboard& node);
// A white pawn stands on one of the n ranks below the eighth, n the moves left (every square from
// a1 to h7 when n is 7 or more).
bool HasWhitePawnNearPromotion(const TChessboard& node);
// Squares next to the black king that hold a black man.
uint8_t CountBlackMenNextToKing(const TChessboard& node);

// The short probe with horizon L: with one half-move left the mate-in-one test; with at most L
// the probe on the node; otherwise the probe on a copy in the node's next-ply slot that keeps the
// node's parent and has L half-moves left.
template <class Probe>
auto ShortProbe(TChessboard& node, uint16_t horizon, Probe probe) -> decltype(probe(node))
{
    using Result = decltype(probe(node));
    if (node.halfMovesLeft == 1)
        return static_cast<Result>(IsMateInOne(node));
    if (node.halfMovesLeft <= horizon)
        return probe(node);
    return probe(CutNodeDepth(node, horizon));
}
