#include "search/probes/threat_moves.h"

#include <cassert>
#include <cstdlib>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/ordering/ordering_material_tests.h"
#include "heuristics/ordering/pawn_material_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/safe_checks.h"
#include "solve/null_move_threats.h"
#include "threads/thread_analysis_data.h"

namespace {

int WhiteMaterial(const TChessboard& n)
{
    return 3 * (n.whiteKnightCount + n.whiteBishopCount) + 9 * n.whiteQueenCount + 5 * n.whiteRookCount +
        n.whitePawnCount;
}

int BlackMaterial(const TChessboard& n)
{
    return 3 * (n.blackKnightCount + n.blackBishopCount) + 9 * n.blackQueenCount + 5 * n.blackRookCount +
        n.blackPawnCount;
}

int BlackOfficers(const TChessboard& n)
{
    return n.blackQueenCount + n.blackRookCount + n.blackBishopCount + n.blackKnightCount;
}

// The piece a made White move took: the code on its to-square before, a black pawn for en
// passant (marked with score 1 by the make-move), 0 for none.
PieceCode CapturedPiece(const TChessboard& node, const TMove& made)
{
    const PieceCode taken = node.squares[made.to];
    if (taken == 0 && made.score == 1)
        return BLACK_PAWN;
    return taken;
}

// Mate-threat test of a made, non-checking move into `child`.
bool ThreatensMate(TChessboard& node, TChessboard& child, const TMove& made, PieceCode captured)
{
    const bool heavy = node.whiteQueenCount + node.whiteRookCount != 0;
    if (captured == 0 || !heavy || BlackOfficers(node) > 4)
        return ThreatensMateInOne(child);
    // A cheap capture while Black keeps a queen that White can go for: the one-move threat.
    if (PieceValue(captured) <= 3 && node.blackQueenCount != 0)
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == BLACK_QUEEN && CanWhiteReachSquare(child, FileOf(s), RankOf(s)))
                return ThreatensMateInOne(child);
    if (CanBlackTakeOnSquare(child, made.to))
        return ThreatensMateInOne(child);
    return ThreatensMateInTwo(child);
}

// Squeeze test of a made move into `child`.
bool IsSqueeze(TChessboard& child, const TMove& made, PieceCode captured)
{
    if (child.halfMovesLeft <= 2 || WhiteMaterial(child) <= BlackMaterial(child))
        return false;
    uint8_t flights = 0;
    {
        ScopedEmptySquare lifted(child, child.BlackKingSquare());
        flights = CountBlackKingFlights(child);
    }
    const uint8_t kind = captured & KIND_MASK;
    uint8_t paid = 0;
    if (captured != 0 && kind != KIND_PAWN)
        paid = 1;
    else if (kind == KIND_PAWN && IsSoleGuardAgainstBlackPromotion(child, made.to))
        paid = 1;
    if (flights > paid || FindAttackedWhiteQueenOrRook(child) != kNoSquare)
        return false;
    // Without a flight Black must have nothing but pawn pushes; with one, some other move.
    return BlackHasLegalMoveIgnoringPawnPushes(child, false) == (flights != 0);
}

bool IsListed(const TMove* list, uint8_t count, const TMove& move)
{
    for (uint8_t i = 0; i < count; ++i)
        if (list[i].Equals(move))
            return true;
    return false;
}

}  // namespace

template <ThreatCollectorKind Kind>
uint8_t CollectThreatMoves(TChessboard& node, uint8_t count, TMove* list)
{
    assert(node.IsWhiteToMove());
    const uint8_t given = count;
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return count;
    TMove moves[kMaxSideMoves];
    const int candidates = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < candidates && count < kMaxMoves; ++i) {
        if (Kind == ThreatCollectorKind::Append && IsListed(list, given, moves[i]))
            continue;
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        const PieceCode captured = CapturedPiece(node, move);
        const bool check = IsCheckCode(child.blackKingCheck);
        bool keep = false;
        if constexpr (Kind == ThreatCollectorKind::Checks)
            keep = check;
        else if constexpr (Kind != ThreatCollectorKind::Plain)
            keep = check || HasSingleBlackLegalMove(child);
        if constexpr (Kind == ThreatCollectorKind::Append)
            keep = keep ||
                (captured != 0 && (node.squares[move.from] & KIND_MASK) != KIND_PAWN &&
                    IsOnOpenLineToBlackKing(child, move.to));
        if (!keep)
            keep = (!check && ThreatensMate(node, child, move, captured)) || IsSqueeze(child, move, captured);
        if (keep)
            list[count++] = moves[i];
    }
    return count;
}

template uint8_t CollectThreatMoves<ThreatCollectorKind::Plain>(TChessboard&, uint8_t, TMove*);
template uint8_t CollectThreatMoves<ThreatCollectorKind::Checks>(TChessboard&, uint8_t, TMove*);
template uint8_t CollectThreatMoves<ThreatCollectorKind::WithForcing>(TChessboard&, uint8_t, TMove*);
template uint8_t CollectThreatMoves<ThreatCollectorKind::Append>(TChessboard&, uint8_t, TMove*);

bool CanBlackReplyCoverSquare(TChessboard& node, Square key, Square stop)
{
    assert(!node.IsWhiteToMove());
    if (node.halfMovesLeft < 1 || node.halfMovesLeft >= kNodeStackSize)
        return false;
    const int keyFile = FileOf(key), keyRank = RankOf(key);
    bool covered = false;
    bool replied = false;
    const ReplyWalk walk = WalkBlackReplies(
        node, replied,
        [&](TChessboard& child, const TMove& move) {
            uint8_t found = 0;
            covered = FindBlackPieceReaching(child, keyFile, keyRank, &found);
            // The moved piece's next move, White passing in between; no pass without a half-move.
            if (!covered && child.halfMovesLeft >= 1) {
                TMove attacking[kMaxMoves];
                covered = CollectBlackMovesAttackingSquareFrom(MakePassChild(child), move.to, key, attacking) != 0;
            }
            return !covered;
        },
        [stop](const TMove& move) { return move.to == stop ? ReplyScreen::Stop : ReplyScreen::Make; });
    return walk == ReplyWalk::Refuted || covered;
}
