#include "heuristics/verdicts/check_probes.h"

#include <algorithm>

#include "board/checks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/side_moves.h"
#include "heuristics/position/reply_mate_tests.h"
#include "registers/register_item.h"
#include "registers/register_probes.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kProbeHalfMoves = 3;
constexpr uint16_t kFivePlyHalfMoves = 5;
constexpr int kFilterLimit = 255;           // the legality filter counts in a byte
constexpr int kMaxContinuationReplies = 2;  // more replies are allowed only out of check

enum class Known : uint8_t { Mate, NoMate, Unknown };

// The register's answer for the node and a probe of `depth` half-moves: only for tasks of
// kRegisterTaskMinimum half-moves and more, with at least three half-moves left or inside a
// quicker-mate search that has used additional moves.
Known LookUp(const TChessboard& node, uint16_t depth = kProbeHalfMoves)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const bool deepEnough = node.halfMovesLeft >= kProbeHalfMoves ||
        (data.m_ucQuickerMateNesting != 0 && data.m_ashQuickerMateBounds[1] > 0);
    TRegisterItemValue value{0, 0};
    if (node.taskHalfMoves < kRegisterTaskMinimum || !deepEnough || !FindOwnTableEntry(node, value))
        return Known::Unknown;
    if (value.MovesMate >= 1 && value.MovesMate <= depth)
        return Known::Mate;
    return value.MovesNoMate >= depth ? Known::NoMate : Known::Unknown;
}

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

// A continuation made on `cont` forces mate: Black has no legal reply while in check, or one or
// two legal replies (any number out of check), each made without refuting and met by a mate in
// one.
bool DoesContinuationForceMate(TChessboard& cont)
{
    TMove replies[kMaxSideMoves];
    const int generated = std::min(GenerateAllBlackMoves(cont, replies), kFilterLimit);
    const uint8_t legal = FilterLegalBlackMoves(cont, replies, static_cast<uint8_t>(generated));
    const bool check = IsCheckCode(cont.blackKingCheck);
    if (legal == 0)
        return check;
    if (legal > kMaxContinuationReplies && check)
        return false;
    for (uint8_t e = 0; e < legal; ++e) {
        TChessboard& after = NextNodeSlot(cont);
        if (MakeBlackMove(after, replies[e]) != kMoveMade || !IsMateInOne(after))
            return false;
    }
    return true;
}

constexpr int kMaxWhiteMen = 16;
constexpr int kMaxPieceCaptures = 8;

// A reply White cannot mate at once (made on `reply`, White to move) is answered by a check, or
// a capture onto an open line to the black king or by a line piece that then pins, after which
// mate is forced. The list is checks then captures; a capturing check stands in it twice.
bool IsReplyAnsweredByContinuation(TChessboard& reply)
{
    TMove moves[kMaxMoves + kMaxWhiteMen * kMaxPieceCaptures];
    int count = GenerateWhiteCheckingMoves(reply, moves);
    for (int s = 0, men = 0; s < 64 && men < kMaxWhiteMen; ++s) {
        if (!IsWhitePiece(reply.squares[s]))
            continue;
        ++men;
        count += GenerateWhitePieceCaptures(reply, static_cast<Square>(s), moves + count);
    }
    for (int i = 0; i < count; ++i) {
        const PieceCode moved = reply.squares[moves[i].from];
        const bool capture = reply.squares[moves[i].to] != 0;
        TChessboard& cont = NextNodeSlot(reply);
        if (MakeWhiteMove(cont, moves[i]) == kMoveRefused)
            continue;
        const bool qualifies =
            IsCheckCode(cont.blackKingCheck) || (capture && IsCaptureOnLineOrPinning(cont, moved, moves[i].to));
        if (qualifies && DoesContinuationForceMate(cont))
            return true;
    }
    return false;
}

enum class FirstMoveResult : uint8_t { Fails, Mates, MatesLonger };

// The answer test for one White move made on `child`: every Black reply is met by a mate in one or, with
// enough half-moves left, by a forcing continuation. No reply at all counts only as mate.
FirstMoveResult TestFirstMove(TChessboard& child)
{
    TMove replies[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(child, replies);
    bool anyReply = false, longer = false;
    for (int r = 0; r < count; ++r) {
        TChessboard& reply = NextNodeSlot(child);
        const uint8_t made = MakeBlackMove(reply, replies[r]);
        if (made == kMoveRefused)
            continue;
        anyReply = true;
        if (made != kMoveMade)
            return FirstMoveResult::Fails;
        if (IsMateInOne(reply))
            continue;
        // The continuation needs a white move, a black reply and a mate in one.
        if (reply.halfMovesLeft <= 1)
            return FirstMoveResult::Fails;
        longer = true;
        if (!IsReplyAnsweredByContinuation(reply))
            return FirstMoveResult::Fails;
    }
    if (!anyReply && !IsCheckCode(child.blackKingCheck))
        return FirstMoveResult::Fails;  // stalemate
    return longer ? FirstMoveResult::MatesLonger : FirstMoveResult::Mates;
}

}  // namespace

bool ProbeMateWithinFivePlies(TChessboard& node)
{
    if (!node.IsWhiteToMove())
        return false;
    // No Black reply may be made at 0 half-moves left.
    if (node.halfMovesLeft < kProbeHalfMoves)
        return node.halfMovesLeft == 1 && IsMateInOne(node);
    if (const Known known = LookUp(node, kFivePlyHalfMoves); known != Known::Unknown)
        return known == Known::Mate;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        const FirstMoveResult result = TestFirstMove(child);
        if (result == FirstMoveResult::Fails)
            continue;
        StoreInOwnTable(node, result == FirstMoveResult::MatesLonger ? kFivePlyHalfMoves : kProbeHalfMoves, true);
        return true;
    }
    // Every White move failed within three half-moves, which were searched in full.
    StoreInOwnTable(node, kProbeHalfMoves, false);
    return false;
}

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
