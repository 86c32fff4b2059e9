// The section shared by SH_REDUCTIONTOGLOBREGPOS and SH_ZUGZWANGTRIANGLES: in long tasks with
// little material, a reply after which the global register, asked about the position without its
// harmless black pawns, gives White no mate in time.

#include "board/node_restore.h"
#include "heuristics/position/register_reductions.h"
#include "heuristics/setup/ffm_choice_terms.h"
#include "heuristics/verdicts/king_surroundings_counts.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"

namespace {

constexpr int kMostBlackPawns = 3;
constexpr int kMostOfficers = 4;

}  // namespace

int8_t VerdictRegisterReduction(TVerdictCall& call)
{
    TChessboard& node = call.node;
    // The frame's gate has seen the bits, at least 18 half-moves left and at most three black
    // pawns; the material is tested here.
    if (node.blackPawnCount > kMostBlackPawns || WhiteOfficers(node) + BlackOfficers(node) > kMostOfficers ||
        node.whiteKnightCount > 1)
        return kSectionPasses;
    // A black pawn next to the king passes.
    if (HasBlackPawnNextToKing(node))
        return kSectionPasses;
    // Whether the reduction is hopeless.
    bool hopeless;
    {
        // The reduction strips pawns and changes state flags on the node itself.
        const TNodeRestore restore(node);
        hopeless = IsGlobalRegisterReductionHopeless(node);
    }
    return hopeless ? kVerdictHopeless : kSectionPasses;
}
