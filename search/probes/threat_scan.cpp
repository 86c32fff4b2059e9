/*
 * Holds the scan's judgements that need both the node and the made child: which threat test a
 * capture gets, whether it wins a mobile officer near the king, and whether a move squeezes Black.
 * Material and mobility before the move are read from the node, safety of the capturing piece from
 * the child.
 */
#include "search/probes/threat_scan.h"

#include "board/king_flights.h"
#include "board/reach.h"
#include "heuristics/ordering/attacked_piece_tests.h"
#include "search/probes/null_move_threats.h"

namespace {

// White can reach the square of some black queen of the node.
bool CanWhiteReachBlackQueen(TChessboard& node)
{
    // One reachable queen is enough, so promoted queens are covered too.
    for (int s = 0; s < 64; ++s)
        if (node.squares[s] == BLACK_QUEEN && CanWhiteReachSquare(node, FileOf(s), RankOf(s)))
            return true;
    return false;
}

}  // namespace

bool ChoosesCaptureTest(TChessboard& node, TChessboard& child, Square target, PieceCode captured)
{
    if (captured == 0 || node.whiteQueenCount + node.whiteRookCount == 0 || BlackOfficers(node) > 4)
        return false;
    if (PieceValue(captured) <= 3 && node.blackQueenCount != 0 && CanWhiteReachBlackQueen(node))
        return false;
    return !CanBlackTakeOnSquare(child, target);
}

bool WinsMobileOfficerNearBlackKing(TChessboard& node, TChessboard& child, Square target, PieceCode captured)
{
    // Mobility is asked of the node, where the captured officer still stands on the target.
    return KingDistance(target, node.BlackKingSquare()) <= 3 && IsBlackOfficer(captured) && BlackOfficers(node) <= 4 &&
        !CanBlackTakeOnSquare(child, target) && !IsBlackPieceBoxedIn(node, FileOf(target), RankOf(target));
}

bool PassesSqueezeRule(TChessboard& child, Square target, PieceCode captured)
{
    if (child.halfMovesLeft <= 2 || WhiteMaterial(child) <= BlackMaterial(child))
        return false;
    uint8_t flights = 0;
    {
        // The king must not shield squares behind it from a line piece. The scope puts it back
        // before the move tests below.
        ScopedEmptySquare lifted(child, child.BlackKingSquare());
        flights = CountBlackKingFlights(child);
    }
    uint8_t allowance = 0;
    // With an officer taken, one flight passes and two fail; after a quiet move even one flight
    // fails.
    if (IsOfficer(captured))
        allowance = 1;
    else if (IsBlackPawnCode(captured) && IsSoleGuardAgainstBlackPromotion(child, target))
        allowance = 1;
    if (flights > allowance || FindAttackedWhiteQueenOrRook(child) != kNoSquare)
        return false;
    // Without a flight Black must have nothing but pawn pushes; with one, some other move.
    return BlackHasLegalMoveIgnoringPawnPushes(child, true) == (flights != 0);
}
