// The last two heuristic sections of the verdict: the sea snake's free black queen and the
// black bishop that leaves its colour under the sweeping white rook.

#include <cstdlib>

#include "board/attacks.h"
#include "board/king_lines.h"
#include "board/setup.h"
#include "heuristics/setup/square_safety.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "registers/register_probes.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kShortProbeHorizon = 3;

// The short probe of horizon 3: acceptance when it finds the mate, objection otherwise.
int8_t DecideByShortProbe(TChessboard& node)
{
    const bool mate = ShortProbe(node, kShortProbeHorizon, [](TChessboard& n) { return ProbeTemporaryRegister(n); });
    return mate ? kSectionAccepts : kVerdictHopeless;
}

}  // namespace

int8_t VerdictSeaSnake(TVerdictCall& call)
{
    TChessboard& node = call.node;
    const TThreadAnalysisData* data = node.analysisData;
    // Asked from inside a quicker-mate search or a short-mate probe.
    if (data && (data->m_ucQuickerMateNesting != 0 || data->m_bShortMateProbe != 0))
        return kSectionAccepts;
    // A black queen that White does not attack.
    const Square to = node.lastMove.to;
    if (node.squares[to] != BLACK_QUEEN || IsSquareAttackedByWhite(node, FileOf(to), RankOf(to)))
        return kSectionPasses;
    const uint8_t extension = data ? static_cast<uint8_t>(data->m_ausPlyValue[0] & 0xFF) : 0;
    const bool mateInOne = IsMateInOne(node);
    if (extension == 0 || mateInOne)
        return mateInOne ? kSectionAccepts : kVerdictHopeless;
    return DecideByShortProbe(node);
}

int8_t VerdictSweepingWhiteRook(TVerdictCall& call)
{
    TChessboard& node = call.node;
    const TChessboard* parent = VerdictParent(node);
    const Square from = node.lastMove.from, t = node.lastMove.to;
    // A black bishop moving onto a square of the other colour than its king's.
    if (!parent || parent->squares[from] != BLACK_BISHOP || SquareColour(t) == SquareColour(node.BlackKingSquare()))
        return kSectionPasses;
    // The bishop's square in the root position.
    const Square sq = TraceSquareToRoot(*parent, from);
    const TChessboard* root = node.analysisData ? node.analysisData->m_pRootNode : nullptr;
    if (!root || sq >= 64)
        return kSectionPasses;
    // A promoted pawn.
    if (IsBlackPawnCode(root->squares[sq]))
        return DecideByShortProbe(node);
    // A bishop that stood orthogonally next to the black king at the root.
    const Square rootKing = root->BlackKingSquare();
    Square c = kNoSquare;
    if (KingDistance(sq, rootKing) == 1 && (FileOf(sq) == FileOf(rootKing) || RankOf(sq) == RankOf(rootKing)))
        c = FindDiagonalSquareNextToBlackKing(*root, sq);
    // On the rook's diagonals.
    if (IsSameDiagonal(sq, t))
        return kSectionPasses;
    if (c != kNoSquare && IsSameDiagonal(c, t))
        return kSectionPasses;
    if (CanWhiteOccupySquareSafely(node, FileOf(t), RankOf(t)))
        return kSectionPasses;
    // A short probe decides.
    return DecideByShortProbe(node);
}
