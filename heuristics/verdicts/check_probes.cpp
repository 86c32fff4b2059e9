#include "heuristics/verdicts/check_probes.h"

#include <algorithm>

#include "board/checks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/position/reply_mate_tests.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kProbeHalfMoves = 3;
constexpr uint16_t kLookupTaskMinimum = 10;

enum class Known : uint8_t { Mate, NoMate, Unknown };

// The register's answer for the node: only for tasks above 9 half-moves, with at least three
// half-moves left or inside a quicker-mate search that has used additional moves.
Known LookUp(const TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const bool deepEnough = node.halfMovesLeft >= kProbeHalfMoves ||
        (data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0);
    TRegisterItemValue value{0, 0};
    if (node.taskHalfMoves < kLookupTaskMinimum || !deepEnough || !FindOwnTableEntry(node, value))
        return Known::Unknown;
    if (value.MovesMate >= 1 && value.MovesMate <= kProbeHalfMoves)
        return Known::Mate;
    return value.MovesNoMate >= kProbeHalfMoves ? Known::NoMate : Known::Unknown;
}

bool IsCorner(Square s) { return s == 0 || s == 7 || s == 56 || s == 63; }

// After White's check on `child`: the check mates, or Black's single legal reply takes nothing,
// goes into a corner when the king moves, and is met by a mate in one. `mates` tells which.
bool IsCheckWithForcedMate(TChessboard& child, bool& mates)
{
    TMove replies[kMaxSideMoves];
    const int generated = GenerateAllBlackMoves(child, replies);
    const uint8_t count = FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(std::min(generated, 255)));
    mates = count == 0;
    if (count != 1)
        return mates;
    TMove reply = replies[0];
    if (child.squares[reply.to] != 0)
        return false;
    if (child.squares[reply.from] == BLACK_KING && !IsCorner(reply.to))
        return false;
    TChessboard& after = NextNodeSlot(child);
    const uint8_t made = MakeBlackMove(after, reply);
    if (made == kMoveRefused)
        return IsCheckCode(child.blackKingCheck);
    return made == kMoveMade && IsMateInOne(after);
}

}  // namespace

bool ProbeTemporaryRegisterAndStore(TChessboard& node)
{
    // A check, a reply and the mate need three half-moves.
    if (!node.IsWhiteToMove() || node.halfMovesLeft < kProbeHalfMoves)
        return false;
    if (const Known known = LookUp(node); known != Known::Unknown)
        return known == Known::Mate;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) == kMoveRefused)
            continue;
        if (EveryBlackReplyAllowsMateInOne(child)) {
            StoreInOwnTable(node, kProbeHalfMoves, true);
            return true;
        }
    }
    return false;
}

bool ProbeMateWithinThreePliesByCheck(TChessboard& node)
{
    if (!node.IsWhiteToMove() || node.halfMovesLeft < kProbeHalfMoves)
        return false;
    if (const Known known = LookUp(node); known != Known::Unknown)
        return known == Known::Mate;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) == kMoveRefused)
            continue;
        bool mates = false;
        if (!IsCheckWithForcedMate(child, mates))
            continue;
        if (!mates)
            StoreInOwnTable(node, kProbeHalfMoves, true);
        return true;
    }
    return false;
}
