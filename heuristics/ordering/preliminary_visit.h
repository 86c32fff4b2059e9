#pragma once
// The visit of one move by the preliminary keys, shared by the files that define its steps:
// preliminary_keys.cpp (special keys, base score, the key), preliminary_heuristic_terms.cpp,
// preliminary_sweeping_rook_terms.cpp and preliminary_late_adjustments.cpp. Internal to them.

#include <cstdint>

#include "board/chessboard.h"
#include "heuristics/ordering/ordering_context.h"
#include "heuristics/ordering/preliminary_keys.h"

namespace preliminary_visit {

constexpr uint32_t kStateManyPieces = 0x20;       // first state word 0x20
constexpr uint32_t kStateBlackImmobile = 0x4000;  // first state word 0x4000
constexpr uint32_t kStateSignBit = 0x8000;        // first state word 0x8000: preferred moves apply
constexpr uint32_t kStateRepetitionMark = 0x200;  // first state word 0x200: the lone rook may repeat

inline int16_t Wrap(int v) { return static_cast<int16_t>(v); }

inline uint8_t KindOf(PieceCode c) { return c & KIND_MASK; }

// A square S is safe in P: two or more steps from P's black king or attacked by White, and no
// black piece can capture on it.
bool IsSafeSquare(const TChessboard& p, Square s);

// One visit of the pass after the evaluation: the steps share the node, the record and the
// values the earlier steps set.
class TVisit {
public:
    TVisit(TChessboard& node, TOrderingContext& ctx, TMove& move, uint8_t& forcingMoves)
        : m_rNode(node), m_rCtx(ctx), m_rMove(move), m_rRec(ctx.m_Candidate), m_rForcing(forcingMoves)
    {
        m_Pm.m_ucMover = node.squares[move.from];
        m_Pm.m_ucCaptured = move.to < 64 ? node.squares[move.to] : 0;
        m_Pm.m_ucMoverValue = PieceValue(m_Pm.m_ucMover);
        m_Pm.m_ucCaptureClass = PreliminaryCaptureClass(node, m_Pm.m_ucCaptured);
        if (m_rRec.m_pChild)
            m_Child = *m_rRec.m_pChild;
    }

    PreliminaryVisit Run(uint16_t answer);

private:
    enum class Flow : uint8_t { Go, Keyed, Late };

    TChessboard& Child() { return m_Child; }
    bool Captures() const { return m_Pm.m_ucCaptured != 0; }
    bool MoverIs(PieceCode c) const { return m_Pm.m_ucMover == c; }
    void SetKey(uint8_t key) { m_rMove.score = key; }

    Flow SpecialKeys();
    Flow BaseScore();
    void QueenFence();
    bool FencesKing(TChessboard& p, Square s);
    void HeuristicTerms();
    void SweepingRookTerms();
    PreliminaryVisit LateAdjustments();
    void RookBlockadeTerm(int& s);
    void LoneOfficerTerm(int& s);
    bool MatesAfterPass(TChessboard& after);
    bool TargetHolds();
    void Key(int s);

    TChessboard& m_rNode;
    TOrderingContext& m_rCtx;
    TMove& m_rMove;
    TCandidateAnalysis& m_rRec;
    uint8_t& m_rForcing;
    TPreliminaryMove m_Pm;
    int16_t m_d = 0;
    // The position after the move, kept apart from the child slot that the probes reuse.
    TChessboard m_Child;
};

}  // namespace preliminary_visit
