#include "heuristics/replies/reply_stages_checks.h"

#include <cassert>
#include <cstdlib>

#include "heuristics/heuristic_flags.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/replies/figure_tracking.h"
#include "heuristics/replies/reply_check_tests.h"
#include "search/probes/black_reply_predicates.h"

uint8_t JudgeCheckingReply(TChessboard& node, TChessboard& child, Square to)
{
    constexpr uint8_t kLost = 2;
    const uint8_t checker = child.whiteKingCheck;
    assert(IsCheckCode(checker));
    // No escape from the check: lost.
    if (!CanWhiteEscapeCheck(child))
        return kLost;
    // Short tasks stop here.
    if (node.halfMovesLeft < 17)
        return 0;
    const bool doubleCheck = checker == kDoubleCheck;
    // A near queen checks hard enough to look further whatever room the king has.
    const bool nearQueen =
        !doubleCheck && child.squares[checker] == BLACK_QUEEN && KingDistance(checker, child.WhiteKingSquare()) <= 2;
    if (!doubleCheck && !nearQueen && CountWhiteKingFreeSquares(node) > 3)
        return 0;
    // A checker White can reach is answered, unless the reply also took something.
    const bool captured = node.squares[to] != 0;
    if (!doubleCheck && !captured && CanWhiteReachSquare(child, FileOf(checker), RankOf(checker)))
        return 0;
    // No move safe from Black's checks: lost.
    if (!HasMoveSafeFromBlackChecks(child))
        return kLost;
    // Shorter tasks stop here.
    if (node.halfMovesLeft < 29)
        return 0;
    // A free white king stops here.
    if (CountWhiteKingFreeSquares(node) > 2)
        return 0;
    // No stop to Black's mate in two: lost.
    return HasMoveStoppingBlackMateInTwo(child) ? 0 : kLost;
}

bool ViolatesSurroundedKingWithEntrySet(TChessboard& child, const TMove& reply, uint32_t entrySet, int32_t entryKey,
    bool logged)
{
    // The entry set in force.
    const int32_t ownKey = child.heuristicsKey;
    child.heuristics = entrySet;
    child.heuristicsKey = entryKey;
    // The moved figure's tracked entry follows the reply.
    const uint8_t k = FindTrackedFigureIndex(child, reply.from);
    if (k != 255)
        child.blockedFigures[k] = reply.to;
    // Test the surround.
    const bool violated = logged ? CheckAssertBlackKingSurroundedLogged(child) : CheckAssertBlackKingSurrounded(child);
    // Restore the child's set.
    child.heuristics = SH_FINDFORCEDMATE;
    child.heuristicsKey = ownKey;
    return violated;
}
