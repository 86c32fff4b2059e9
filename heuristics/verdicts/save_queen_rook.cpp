#include "heuristics/verdicts/save_queen_rook.h"

#include "board/heuristics_key.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/pawn_runs.h"
#include "heuristics/position/register_reductions.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/short_of_moves.h"
#include "heuristics/verdicts/verdict_register_probes.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/mate_in_n_moves.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr int kLastHalfMovesOfDeadline = 3;  // D - h below this judges the line
constexpr uint8_t kArmingFlights = 3;
constexpr uint8_t kBishopCaseFlights = 2;
constexpr uint16_t kFfmMoves = 10;
constexpr uint16_t kPawnRunCaptureHalfMoves = 4;

bool HasRookBit(PieceCode c) { return IsWhitePiece(c) && (c & KIND_ROOK) != 0; }

void DropStateBit(TChessboard& node, uint32_t bit)
{
    node.stateFlags &= ~bit;
    node.heuristicsKey = ComputeHeuristicsKey(node);
}

int8_t CaptureMode(TVerdictCall& call, const TChessboard& parent, PieceCode c)
{
    TChessboard& node = call.node;
    // The target: the queen while P had one, else a rook (a queen has the rook bit too).
    if (c == 0)
        return kSectionPasses;
    const bool targetQueen = parent.whiteQueenCount > 0;
    const bool matches = targetQueen ? c == WHITE_QUEEN : HasRookBit(c);
    // Otherwise only a bishop, where the set-up allowed it.
    if (!matches) {
        if (c != WHITE_BISHOP || targetQueen || !node.analysisData->m_bSaveQueenRookPawnCase)
            return kSectionPasses;
        if (BlackOfficers(node) <= 1 && CountBlackKingFlightsLifted(node) < kBishopCaseFlights)
            return kSectionPasses;
    }
    // A mate or a winning recapture accepts.
    if (IsMateInOneOrForcedByCheck(node) || CanRecaptureIntoGlobalRegisterWin(node))
        return kSectionAccepts;
    return kVerdictHopeless;
}

// The arming step; kSectionPasses, or 1 when White has no way to a new queen.
int8_t Arm(TVerdictCall& call, TChessboard& parent, PieceCode c)
{
    TChessboard& node = call.node;
    TThreadAnalysisData& data = *node.analysisData;
    const uint16_t h = node.halfMovesLeft;
    // A recapture into a known win: the heuristic is no longer needed below P.
    if (CanRecaptureIntoGlobalRegisterWin(node)) {
        parent.heuristics &= ~SH_SAVEQUEENROOK;
        parent.heuristicsKey = ComputeHeuristicsKey(parent);
        return kSectionPasses;
    }
    // Black short of moves: a deadline without a limit.
    if (CanWhiteLeaveBlackShortOfMoves(node) != 0) {
        if (!(node.stateFlags & SF_BLACKSAVEDPIECE_B)) {
            call.MarkReply(kReplyMarkArmed);
            data.m_usDeferCheckBound = 0;
        }
        return kSectionPasses;
    }
    // A pawn run sets the deadline.
    uint8_t m = WhitePawnMovesToPromotion(node, h >= kPawnRunCaptureHalfMoves);
    if (m == kNoPawnRun)
        m = KingStepThenPawnMovesToPromotion(node, node.lastMove.to);
    if (m == kNoPawnRun)
        return kVerdictHopeless;
    data.m_bLastMoverRook = c == WHITE_ROOK ? 1 : 0;
    call.MarkReply(kReplyMarkArmed);
    data.m_usDeferCheckBound = static_cast<uint16_t>(h > 2 * m ? h - 2 * m : 1);
    return kSectionPasses;
}

int8_t DeadlineMode(TVerdictCall& call, TChessboard& parent, PieceCode c)
{
    TChessboard& node = call.node;
    const TThreadAnalysisData& data = *node.analysisData;
    const int h = node.halfMovesLeft;
    // A running deadline.
    if (node.stateFlags & SF_BLACKSAVEDPIECE_A) {
        const int d = data.m_usDeferCheckBound;
        if (h >= d)
            return kSectionPasses;
        if (d - h < kLastHalfMovesOfDeadline) {
            const bool noQueen = node.whiteQueenCount == 0 && (!data.m_bLastMoverRook || node.whiteRookCount == 0);
            return noQueen && !IsMateInTemporaryRegister(node) ? kVerdictHopeless : kSectionPasses;
        }
        DropStateBit(node, SF_BLACKSAVEDPIECE_A);
        DropStateBit(parent, SF_BLACKSAVEDPIECE_A);
    }
    // White has lost its last heavy piece, or its queen, to this reply or earlier.
    const bool noQueen = node.whiteQueenCount == 0;
    const bool lost = (noQueen && node.whiteRookCount == 0) || (noQueen && parent.whiteQueenCount > 0);
    if (!lost || !((HasRookBit(c) && noQueen) || (node.stateFlags & SF_BLACKSAVEDPIECE_B)))
        return kSectionPasses;
    // A roomy black king, or no quick mate and some promotion chance, arms the deadline.
    if (CountBlackKingFlightsLifted(node) < kArmingFlights) {
        if (IsMateInOne(node))
            return kSectionAccepts;
        if (!HasWhitePromotionChance(node) && FindMateInNMovesFfm(node, kFfmMoves))
            return kSectionAccepts;
    }
    return Arm(call, parent, c);
}

}  // namespace

bool HasWhitePromotionChance(TChessboard& node)
{
    // The seventh-rank, check and sixth-rank tests, and Black's replies, are the ones the safe
    // promotion test of the move ordering makes, with Black held to no checking move.
    return CanWhitePromoteSafely(node);
}

int8_t VerdictSaveQueenRook(TVerdictCall& call)
{
    TChessboard& node = call.node;
    TChessboard* parent = node.parent;
    if (!parent || !node.analysisData)
        return kSectionPasses;
    const PieceCode c = parent->squares[node.lastMove.to];
    return node.analysisData->m_bSaveQueenRookFlag == 0 ? CaptureMode(call, *parent, c)
                                                        : DeadlineMode(call, *parent, c);
}
