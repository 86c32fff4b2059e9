#include "heuristics/position/short_forced_mate.h"

#include "board/checks.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/position/tracked_figure_release.h"
#include "heuristics/setup/square_safety.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kShortMateHalfMoves = 3;
constexpr int kFilterLimit = 255;  // the legality filter counts in a byte

// A stored mate of 1 to 3 half-moves answers the probe; a longer one does not.
bool IsRegisterHit(const TChessboard& node)
{
    if (!MayLookUpOwnTable(node))
        return false;
    TRegisterItemValue value{};
    return FindOwnTableEntry(node, value) && value.MovesMate >= 1 && value.MovesMate <= kShortMateHalfMoves;
}

uint8_t VerdictFigure(const TChessboard& node)
{
    return node.analysisData ? node.analysisData->m_ucVerdictScratch : 255;
}

enum class ReplyOutcome : uint8_t { Mated, QuietEscape, Fails };

// A black reply made on `reply` (White to move) that the make accepted: mated at once (or, Deep,
// by a short check), a quiet escape, or a failure of White's move (a capture, a loosened figure).
template <ShortForcedMateKind Kind>
ReplyOutcome JudgeReply(TChessboard& reply, bool capture)
{
    if (IsMateInOne(reply))
        return ReplyOutcome::Mated;
    if constexpr (Kind == ShortForcedMateKind::Deep) {
        if (IsReplyAnsweredByShortCheck(reply))
            return ReplyOutcome::Mated;
    }
    if (capture || IsBlockedFigureLoose(reply, VerdictFigure(reply)))
        return ReplyOutcome::Fails;
    return ReplyOutcome::QuietEscape;
}

// Every white move against every black reply; 1, 2 or 0 as the probes answer.
template <ShortForcedMateKind Kind>
uint8_t SearchAllMoves(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    bool partial = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        const int replyCount = GenerateAllBlackMoves(child, replies);
        bool anyReply = false, fails = false, quiet = false;
        for (int r = 0; r < replyCount && !fails; ++r) {
            const bool capture = child.squares[replies[r].to] != 0;
            TChessboard& reply = NextNodeSlot(child);
            const uint8_t result = MakeBlackMove(reply, replies[r], false);
            if (result == kMoveRefused)
                continue;
            anyReply = true;
            if (result != kMoveMade) {
                fails = true;
                continue;
            }
            const ReplyOutcome outcome = JudgeReply<Kind>(reply, capture);
            fails = outcome == ReplyOutcome::Fails;
            quiet |= outcome == ReplyOutcome::QuietEscape;
        }
        if (fails)
            continue;
        if (!anyReply) {
            if (IsCheckCode(child.blackKingCheck))
                return kShortMateFound;
            continue;  // stalemate
        }
        if (!quiet)
            return kShortMateFound;
        partial = true;
    }
    return partial ? kShortMateUndecided : kShortMateNone;
}

// White's checks that leave Black a single legal reply, neither a capture nor a king step off
// the corners.
uint8_t SearchSingleReplyChecks(TChessboard& node)
{
    TMove checks[kMaxMoves];
    const int count = GenerateWhiteCheckingMoves(node, checks);
    bool partial = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        const int generated = GenerateAllBlackMoves(child, replies);
        if (generated > kFilterLimit)
            continue;  // far more than one reply
        const int legal = FilterLegalBlackMoves(child, replies, static_cast<uint8_t>(generated));
        if (legal == 0) {
            if (IsCheckCode(child.blackKingCheck))
                return kShortMateFound;
            continue;
        }
        if (legal > 1)
            continue;
        TMove& r = replies[0];
        const bool capture = child.squares[r.to] != 0;
        const bool cornerSquare = (FileOf(r.to) == 0 || FileOf(r.to) == 7) && (RankOf(r.to) == 0 || RankOf(r.to) == 7);
        if (capture || (child.squares[r.from] == BLACK_KING && !cornerSquare))
            continue;
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t result = MakeBlackMove(reply, r, false);
        if (result == kMoveRefused) {
            // The only reply is cut: none is left.
            if (IsCheckCode(child.blackKingCheck))
                return kShortMateFound;
            continue;
        }
        if (result != kMoveMade)
            continue;
        const ReplyOutcome outcome = JudgeReply<ShortForcedMateKind::Checks>(reply, false);
        if (outcome == ReplyOutcome::Mated)
            return kShortMateFound;
        partial |= outcome == ReplyOutcome::QuietEscape;
    }
    return partial ? kShortMateUndecided : kShortMateNone;
}

constexpr bool IsWithin(uint8_t a, uint8_t b, int distance)
{
    return a < 64 && b < 64 && KingDistance(a, b) <= distance;
}

}  // namespace

template <ShortForcedMateKind Kind>
uint8_t FindShortForcedMateAs(TChessboard& node)
{
    // The register: a stored mate of 1 to 3 half-moves.
    if (IsRegisterHit(node))
        return kShortMateFound;
    // No move is made without a half-move left, and a mate in two needs three.
    if (node.halfMovesLeft < kShortMateHalfMoves)
        return node.halfMovesLeft == 1 && IsMateInOne(node) ? kShortMateFound : kShortMateNone;
    // The probe.
    if constexpr (Kind == ShortForcedMateKind::Checks) {
        return SearchSingleReplyChecks(node);
    } else {
        const uint8_t answer = SearchAllMoves<Kind>(node);
        // A failed search is stored as no mate within 3 half-moves, under the storing rule.
        if (answer == kShortMateNone)
            StoreInOwnTable(node, kShortMateHalfMoves, false);
        return answer;
    }
}

template uint8_t FindShortForcedMateAs<ShortForcedMateKind::AllMoves>(TChessboard&);
template uint8_t FindShortForcedMateAs<ShortForcedMateKind::Checks>(TChessboard&);
template uint8_t FindShortForcedMateAs<ShortForcedMateKind::Deep>(TChessboard&);

template <bool OrEqual>
bool IsBlockedFigureReleasedAs(const TChessboard& node, uint8_t index)
{
    const TThreadAnalysisData* data = node.analysisData;
    if (!data || index >= 8)
        return false;
    const int count = data->m_ucTrackedFigureCount < 8 ? data->m_ucTrackedFigureCount : 8;
    // A single listed figure: no.
    if (count <= 1)
        return false;
    // The figure's value: on the board, or where it was listed in the start node.
    const uint8_t at = node.blockedFigures[index], listed = data->m_aucTrackedFigureSquares[index];
    const TChessboard* root = data->m_pRootNode;
    uint8_t value = 0;
    if (at < 64)
        value = PieceValue(node.squares[at]);
    else if (listed < 64 && root)
        value = PieceValue(root->squares[listed]);
    // Compare with the other figures.
    for (int j = 0; j < count; ++j) {
        const uint8_t other = node.blockedFigures[j];
        if (j == index || other >= 64)
            continue;
        const uint8_t worth = PieceValue(node.squares[other]);
        if (OrEqual ? worth < value : worth <= value)
            continue;
        if (!IsWithin(other, at, 2) && !IsWithin(other, listed, 2))
            continue;
        if (CanTrackedFigureGetLoose(node, static_cast<uint8_t>(j), index))
            return true;
    }
    return false;
}

template bool IsBlockedFigureReleasedAs<false>(const TChessboard&, uint8_t);
template bool IsBlockedFigureReleasedAs<true>(const TChessboard&, uint8_t);

bool IsBlockedFigureLoose(TChessboard& node, uint8_t index)
{
    const TThreadAnalysisData* data = node.analysisData;
    if (!data || index >= 8)
        return false;
    const uint8_t at = node.blockedFigures[index];
    // Taken off the board.
    if (at >= 64)
        return IsStrongerBlockedFigureReleased(node, index);
    // Still beside its listed square after a quiet move.
    const bool capturedNothing = !node.parent || node.parent->squares[node.lastMove.to] == 0;
    if (IsWithin(at, data->m_aucTrackedFigureSquares[index], 1) && capturedNothing &&
        (!IsCheckCode(node.whiteKingCheck) || !IsEqualOrStrongerBlockedFigureReleased(node, index)))
        return false;
    // Unsafe to occupy, or a stronger figure released.
    if (!CanWhiteOccupySquareSafely(node, FileOf(at), RankOf(at)))
        return true;
    return IsEqualOrStrongerBlockedFigureReleased(node, index);
}

bool EveryBlackReplyAllowsShortMate(TChessboard& node)
{
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, replies);
    // No reply may be made without a half-move left: only a mate counts then.
    if (node.halfMovesLeft < 2) {
        const int filtered = count < kFilterLimit ? count : kFilterLimit;
        return count <= kFilterLimit && FilterLegalBlackMoves(node, replies, static_cast<uint8_t>(filtered)) == 0 &&
            IsCheckCode(node.blackKingCheck);
    }
    bool anyReply = false;
    for (int i = 0; i < count; ++i) {
        TChessboard& reply = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(reply, replies[i], false);
        if (result == kMoveRefused)
            continue;
        anyReply = true;
        if (result != kMoveMade)
            return false;
        bool loses;
        if (reply.halfMovesLeft == 1) {
            loses = IsMateInOne(reply);
        } else {
            TChessboard& probed =
                reply.halfMovesLeft > kShortMateHalfMoves ? CutNodeDepth(reply, kShortMateHalfMoves) : reply;
            loses = ProbeTemporaryRegister(probed);
        }
        if (!loses)
            return false;
    }
    return anyReply || IsCheckCode(node.blackKingCheck);
}
