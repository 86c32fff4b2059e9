#pragma once
// The threat-move scan: the one body behind the White threat collectors and the forced-mate
// threat sources. White's moves of the node (check evasions in check) are made one by one in the
// next-ply slot and kept by the scan's rules, in this order: check, single reply, battery
// capture, boxed-in capture, the threat test the capture rule chooses, the squeeze rule. Kept
// moves are appended with sort key 0; the node is left as it was.

#include <cassert>
#include <cstdint>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/position/threat_position_tests.h"

// A test of a made White move's child (Black to move).
using ChildTest = bool (*)(TChessboard&);

// Which captures set up a battery: none, those by a piece other than a pawn, or those after which
// no white pawn stands on the target (a capturing pawn that promotes passes).
enum class BatteryRule : uint8_t { None, ByPiece, NoPawnOnTarget };
// When a safe capture of a mobile black officer near the black king is kept untested.
enum class BoxedInRule : uint8_t { Never, Always, WithWhiteQueenOrRook };

// The scan's rules besides its two threat tests: the standard test of quiet moves and unsafe
// captures, and the capture test of safe captures (ChoosesCaptureTest).
struct ThreatScanRules {
    bool keepChecks;   // a check is kept; otherwise it goes to the squeeze rule only
    bool singleReply;  // a move that leaves Black one legal move is kept
    BatteryRule battery;
    BoxedInRule boxedIn;
    bool stopAtFirst;  // append the first kept move and return
    bool skipListed;   // skip the moves among the entries present on entry
};

// Writes `move` with sort key 0 behind the first `count` entries, where `roomLeft` entries are
// still free; answers count + 1. Without room throws ChessException("move list overflow").
inline uint8_t AppendWithinRoom(TMove* list, uint8_t count, int roomLeft, const TMove& move)
{
    if (roomLeft <= 0)
        throw ChessException("move list overflow");
    list[count] = move;
    list[count].score = 0;
    return static_cast<uint8_t>(count + 1);
}
// The same for a list of kMaxMoves entries.
inline uint8_t AppendToMoveList(TMove* list, uint8_t count, const TMove& move)
{
    return AppendWithinRoom(list, count, kMaxMoves - count, move);
}

// The piece a White move takes: what stood on its target square in the node (0 for en passant).
inline PieceCode CapturedByMove(const TChessboard& node, const TMove& move) { return node.squares[move.to]; }

// The move into `child` took `captured` (non-zero): the capture test judges it when White has a
// queen or rook and Black at most four officers in the node, no black queen White can reach in
// the node after taking a piece worth 3 or less, and the capturing piece is safe on its square.
bool ChoosesCaptureTest(TChessboard& node, TChessboard& child, Square target, PieceCode captured);

// The squeeze rule on the child of a White move that took `captured` (0 for none) on `target`:
// more than two half-moves left, White ahead in material, the black king's flights within the
// capture's allowance, no white queen or rook en prise, and Black keeping a sound move exactly when
// its king has a flight. The king lifted for the flight count is put back.
bool PassesSqueezeRule(TChessboard& child, Square target, PieceCode captured);

// The boxed-in capture rule on the child: the target lies within king distance 3 of the black
// king, holds a black officer that could have moved, Black had at most four officers and the
// capturing piece is safe on its square.
bool WinsMobileOfficerNearBlackKing(TChessboard& node, TChessboard& child, Square target, PieceCode captured);

// The rules on one made move.
template <ChildTest Standard, ChildTest Capture, ThreatScanRules Policy>
bool KeepsThreatMove(TChessboard& node, TChessboard& child, const TMove& move)
{
    const PieceCode captured = CapturedByMove(node, move);
    const bool check = IsCheckCode(child.blackKingCheck);
    if (check && Policy.keepChecks)
        return true;
    if (Policy.singleReply && HasSingleBlackLegalMove(child))
        return true;
    if constexpr (Policy.battery != BatteryRule::None) {
        const bool byPiece = Policy.battery == BatteryRule::ByPiece ? (node.squares[move.from] & KIND_MASK) != KIND_PAWN
                                                                    : child.squares[move.to] != WHITE_PAWN;
        if (captured != 0 && byPiece && IsOnOpenLineToBlackKing(child, move.to))
            return true;
    }
    if constexpr (Policy.boxedIn != BoxedInRule::Never) {
        const bool applies = Policy.boxedIn == BoxedInRule::Always || node.whiteQueenCount + node.whiteRookCount != 0;
        if (applies && WinsMobileOfficerNearBlackKing(node, child, move.to, captured))
            return true;
    }
    // Every threat test answers false with Black in check.
    if (!check) {
        const bool capture = captured != 0 && ChoosesCaptureTest(node, child, move.to, captured);
        if ((capture ? Capture : Standard)(child))
            return true;
    }
    return PassesSqueezeRule(child, move.to, captured);
}

// The scan: appends behind the first `count` entries the moves the policy keeps, in generation
// order, and answers the new count.
template <ChildTest Standard, ChildTest Capture, ThreatScanRules Policy>
uint8_t ScanThreatMoves(TChessboard& node, uint8_t count, TMove* list)
{
    assert(node.IsWhiteToMove());
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return count;
    const uint8_t given = count;
    TMove moves[kMaxSideMoves];
    const int generated = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < generated; ++i) {
        if (Policy.skipListed && IsMoveListed(list, given, moves[i]))
            continue;
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused ||
            !KeepsThreatMove<Standard, Capture, Policy>(node, child, moves[i]))
            continue;
        count = AppendToMoveList(list, count, moves[i]);
        if (Policy.stopAtFirst)
            break;
    }
    return count;
}
