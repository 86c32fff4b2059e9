#include "heuristics/position/short_threat_tests.h"

#include <cassert>

#include "board/checks.h"
#include "board/evasions.h"
#include "board/heuristics_key.h"
#include "board/make_move.h"
#include "board/position_tests.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/replies/reply_check_tests.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"

namespace {

// Calls `test` with each legal white move's position until it answers true.
template <typename Test>
bool AnyLegalWhiteMove(TChessboard& node, Test&& test)
{
    assert(node.IsWhiteToMove() && node.halfMovesLeft < kNodeStackSize);
    if (node.halfMovesLeft == 0)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) != kMoveRefused && test(child))
            return true;
    }
    return false;
}

// Black, in check, has an evasion that refutes at once or is legal without a mate in one after it.
bool HasEvasionWithoutMateInOne(TChessboard& child)
{
    if (child.halfMovesLeft == 0)
        return true;
    TMove evasions[kMaxMoves];
    const uint8_t count = GenerateBlackCheckEvasions(child, evasions);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(reply, evasions[i]);
        if (made == kMoveRefuted || (made == kMoveMade && (reply.halfMovesLeft == 0 || !IsMateInOne(reply))))
            return true;
    }
    return false;
}

// A black check after which White is lost: it refutes at once, or White has no answer.
bool HasHurtingBlackCheck(TChessboard& child)
{
    if (child.halfMovesLeft == 0)
        return false;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateBlackCheckingMoves(child, checks);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(reply, checks[i]);
        if (made == kMoveRefuted ||
            (made == kMoveMade && IsCheckCode(reply.whiteKingCheck) && !CanWhiteEscapeCheck(reply)))
            return true;
    }
    return false;
}

}  // namespace

bool HasMoveThreateningMateInOne(TChessboard& node)
{
    if (node.halfMovesLeft <= 1)
        return false;
    return AnyLegalWhiteMove(node, [](TChessboard& child) {
        // A check: every evasion allows a mate in one (also when there is none).
        if (IsCheckCode(child.blackKingCheck))
            return !HasEvasionWithoutMateInOne(child);
        // Otherwise Black passes.
        TChessboard& passed = MakePassChild(child);
        return passed.halfMovesLeft > 0 && IsMateInOne(passed);
    });
}

bool CanBlackMateInTwo(TChessboard& node)
{
    assert(!node.IsWhiteToMove() && node.halfMovesLeft < kNodeStackSize);
    // The copy's search uses the slots of three half-moves below it.
    if (node.halfMovesLeft < 4)
        return false;
    TChessboard& copy = NextNodeSlot(node);
    FlipBoardAndSwapColours(copy);
    copy.halfMovesLeft = 3;
    TrySetUpPosition(copy, false);
    copy.heuristics &= ~SH_DONTLETFIGUREUNBLOCK;
    copy.stateFlags &= ~SF_WRONGROOKPAWN;
    copy.heuristicsKey = ComputeHeuristicsKey(copy);
    return ProbeTemporaryRegister(copy);
}

bool HasMoveStoppingBlackMateInTwo(TChessboard& node)
{
    return AnyLegalWhiteMove(node, [](TChessboard& child) { return !CanBlackMateInTwo(child); });
}

bool HasMoveSafeFromBlackChecks(TChessboard& node)
{
    if (node.halfMovesLeft <= 1)
        return false;
    return AnyLegalWhiteMove(node, [](TChessboard& child) { return !HasHurtingBlackCheck(child); });
}
