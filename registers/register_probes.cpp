#include "registers/register_probes.h"

#include <cstdlib>

#include "board/checks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/repetition.h"
#include "board/side_moves.h"
#include "heuristics/verdicts/verdict_candidates.h"
#include "problems/chess_problem.h"
#include "registers/aggregated_temporary_register.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr uint16_t kShortProbeHalfMoves = 3;
constexpr uint16_t kDeepProbeHalfMoves = 5;
constexpr uint16_t kForcingProbeHalfMoves = 7;
constexpr int kMaxKingMoves = 10;   // eight steps and two castlings
constexpr int kMaxPieceMoves = 28;  // a queen's moves, the most of one piece

// The opponent's last move was a double step beside a pawn of the side to move, which may take
// en passant: the side's king is not in check or is checked by that very pawn.
bool IsEnPassantCapturePossible(const TChessboard& node)
{
    const bool white = node.IsWhiteToMove();
    const Square to = node.lastMove.to, from = node.lastMove.from;
    const PieceCode moved = white ? BLACK_PAWN : WHITE_PAWN;
    const PieceCode taker = white ? WHITE_PAWN : BLACK_PAWN;
    const int toRank = white ? 4 : 3;
    if (to >= 64 || RankOf(to) != toRank || node.squares[to] != moved)
        return false;
    if (white ? from != to + 16 : to != from + 16)
        return false;
    const uint8_t check = white ? node.whiteKingCheck : node.blackKingCheck;
    if (IsCheckCode(check) && check != to)
        return false;
    return (FileOf(to) > 0 && node.squares[to - 1] == taker) || (FileOf(to) < 7 && node.squares[to + 1] == taker);
}

// The castling code of one side as the board shows it (2 for the a-file rook, 1 for the h-file
// rook, with the king at home) differs from the rights its line allows.
template <bool White>
bool IsCastlingHazard(const TChessboard& node)
{
    constexpr Square king = White ? 4 : 60, rookA = White ? 0 : 56, rookH = White ? 7 : 63;
    constexpr PieceCode kingCode = White ? WHITE_KING : BLACK_KING;
    constexpr PieceCode rookCode = White ? WHITE_ROOK : BLACK_ROOK;
    const uint8_t* sq = node.squares;
    if (sq[king] != kingCode || (sq[rookA] != rookCode && sq[rookH] != rookCode))
        return false;
    const int board = (sq[rookA] == rookCode ? 2 : 0) + (sq[rookH] == rookCode ? 1 : 0);
    return board != CastlingRights<White>(node);
}

bool ColourModeAllowsRegister(const TChessboard& node)
{
    const uint8_t mode = node.colourMode & CM_ONECOLOUR_MASK;
    return mode == 0 || mode == CM_SEPARATEDBLACKBISHOP;
}

// The gate of the probes: long tasks only, and nodes with more than 2 half-moves left unless a
// quicker-mate probe with additional moves runs.
bool ProbeGateOpen(const TChessboard& node)
{
    if (node.taskHalfMoves < kRegisterTaskMinimum)
        return false;
    if (node.halfMovesLeft > 2)
        return true;
    const TThreadAnalysisData* data = node.analysisData;
    return data && data->m_ucQuickerMateNesting != 0 && data->m_ashQuickerMateBounds[1] > 0;
}

// The stop, steering and cancel marks that keep an answer out of the register.
bool IsSearchCutShort(const TChessboard& node)
{
    // A skipped reply can make any node above it a false mate, up to the root.
    if (node.problem->m_ctl.Steered())
        return true;
    const TThreadAnalysisData* data = node.analysisData;
    if (!data)
        return false;
    const TSearchControl& control = node.problem->m_ctl;
    if (control.State() >= CS_REQUEST && control.IsFor(data->m_shThreadNumber))
        return true;
    return data->m_ucStopState.load(std::memory_order_relaxed) >= kCancelMark ||
        data->m_ucCancelCount.load(std::memory_order_relaxed) != 0;
}

constexpr int kMaxPieceCaptures = 8;  // one per direction, or two pawn captures of four kinds
constexpr int kMaxWhiteMen = 16;

// The second white moves of a stage: the checks, and for Forcing the captures of every white
// piece after them (a checking capture may stand twice).
template <ShortMateStage Stage>
int GenerateSecondMoves(const TChessboard& reply, TMove* out)
{
    int count = GenerateWhiteCheckingMoves(reply, out);
    if constexpr (Stage == ShortMateStage::Forcing) {
        for (int s = 0, men = 0; s < 64 && men < kMaxWhiteMen; ++s) {
            if (!IsWhitePiece(reply.squares[s]))
                continue;
            ++men;
            count += GenerateWhitePieceCaptures(reply, static_cast<Square>(s), out + count);
        }
    }
    return count;
}

constexpr int kFilterLimit = 255;  // the filter counts in a byte

// The reply must be made and leave a mate in one, or with Forcing after many replies and with
// more than one half-move left a mate forced by capture. A reply refused by the make is skipped.
template <ShortMateStage Stage>
bool IsReplyMated(TChessboard& checked, TMove& reply, bool many)
{
    TChessboard& evaded = NextNodeSlot(checked);
    const uint8_t result = MakeBlackMove(evaded, reply, false);
    if (result == kMoveRefused)
        return true;
    if (result != kMoveMade)
        return false;
    if (IsMateInOne(evaded))
        return true;
    return Stage == ShortMateStage::Forcing && many && evaded.halfMovesLeft > 1 && IsMateInOneOrForcedByCapture(evaded);
}

// After the reply made on `reply` (White to move), a second white move answers it: a check that
// mates, or that leaves Black at most two legal replies, each mated at once. With Forcing also a
// capture onto an open line to the black king or by a line piece that then pins a black man;
// and a move that leaves Black out of check with more than two replies when every one of them
// allows a mate in one or a mate forced by capture.
template <ShortMateStage Stage>
bool IsAnsweredBySecondMove(TChessboard& reply)
{
    static_assert(Stage != ShortMateStage::None);
    constexpr int kListSize = kMaxMoves + kMaxWhiteMen * kMaxPieceCaptures;
    TMove moves[kListSize];
    const int count = GenerateSecondMoves<Stage>(reply, moves);
    for (int i = 0; i < count; ++i) {
        const PieceCode moved = reply.squares[moves[i].from];
        const bool capture = reply.squares[moves[i].to] != 0;
        TChessboard& checked = NextNodeSlot(reply);
        if (MakeWhiteMove(checked, moves[i]) == kMoveRefused)
            continue;
        const bool check = IsCheckCode(checked.blackKingCheck);
        if (!check &&
            (Stage != ShortMateStage::Forcing || !capture || !IsCaptureOnLineOrPinning(checked, moved, moves[i].to)))
            continue;
        // The legal replies stand at the front; a list too long for the filter keeps its tail
        // unfiltered, and those moves are judged by making them.
        TMove replies[kMaxSideMoves];
        const int generated = GenerateAllBlackMoves(checked, replies);
        const int filtered = generated < kFilterLimit ? generated : kFilterLimit;
        const int legal = FilterLegalBlackMoves(checked, replies, static_cast<uint8_t>(filtered));
        const bool many = legal > 2 || generated > kFilterLimit;
        if (legal == 0 && !many) {
            if (check)
                return true;  // mate; a stalemate does not count
            continue;
        }
        // Many replies are allowed only to a forcing move that leaves Black out of check.
        if (many && (Stage != ShortMateStage::Forcing || check))
            continue;
        bool mated = true;
        for (int e = 0; e < legal && mated; ++e)
            mated = IsReplyMated<Stage>(checked, replies[e], many);
        for (int e = kFilterLimit; e < generated && mated; ++e)
            mated = IsReplyMated<Stage>(checked, replies[e], many);
        if (mated)
            return true;
    }
    return false;
}

enum class TableAnswer : uint8_t { Mate, NoMate, Unknown };

// What the own table knows of the node for a probe of `depth` half-moves: a mate within it, or
// no mate for at least as long.
TableAnswer AskOwnTable(const TChessboard& node, uint16_t depth)
{
    TRegisterItemValue value{};
    if (!ProbeGateOpen(node) || !FindOwnTableEntry(node, value))
        return TableAnswer::Unknown;
    if (value.MovesMate >= 1 && value.MovesMate <= depth)
        return TableAnswer::Mate;
    return value.MovesNoMate >= depth ? TableAnswer::NoMate : TableAnswer::Unknown;
}

struct TShortMateResult {
    bool mate;
    bool deep;  // a reply needed the second stage
    TMove move;
};

// The probe: the first white move after which every legal reply is mated at
// once (or answered by the second stage), no reply at all counting only with Black in check.
template <ShortMateStage Stage>
TShortMateResult SearchMoves(TChessboard& node, TMove* moves, int count)
{
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        const int replyCount = GenerateAllBlackMoves(child, replies);
        bool anyReply = false, fails = false, deep = false;
        for (int r = 0; r < replyCount && !fails; ++r) {
            TChessboard& reply = NextNodeSlot(child);
            const uint8_t result = MakeBlackMove(reply, replies[r], false);
            if (result == kMoveRefused)
                continue;
            anyReply = true;
            if (result != kMoveMade)
                fails = true;
            else if (!IsMateInOne(reply)) {
                // The stage needs a white move, a black reply and a mate in one.
                if constexpr (Stage == ShortMateStage::None)
                    fails = true;
                else
                    fails = reply.halfMovesLeft < 3 || !IsAnsweredBySecondMove<Stage>(reply);
                deep = true;
            }
        }
        if (!fails && (anyReply || IsCheckCode(child.blackKingCheck)))
            return {true, deep, moves[i]};
    }
    return {false, false, {}};
}

}  // namespace

bool IsRegisterSafe(const TChessboard& node)
{
    if (!node.parent)
        return true;
    return !IsEnPassantCapturePossible(node) && !IsCastlingHazard<true>(node) && !IsCastlingHazard<false>(node);
}

bool IsRegisterEligible(const TChessboard& node) { return IsRegisterSafe(node) && ColourModeAllowsRegister(node); }

bool MayUseOwnTable(const TChessboard& node)
{
    return node.problem && node.taskHalfMoves >= kRegisterTaskMinimum && IsRegisterEligible(node);
}

bool MayLookUpOwnTable(const TChessboard& node) { return ProbeGateOpen(node) && MayUseOwnTable(node); }

bool FindOwnTableEntry(const TChessboard& node, TRegisterItemValue& value)
{
    if (!MayUseOwnTable(node))
        return false;
    return node.problem->m_regTemporary.FindEntry(node.squares, PositionHash(node.squares), value);
}

bool MayStoreInOwnTable(const TChessboard& node)
{
    return node.halfMovesLeft >= 3 && MayUseOwnTable(node) && !IsSearchCutShort(node);
}

bool StoreInOwnTable(TChessboard& node, uint16_t halfMoves, bool mate)
{
    if (!MayStoreInOwnTable(node))
        return false;
    TAggregatedTemporaryChessboardRegister& reg = node.problem->m_regTemporary;
    const uint32_t capacity = reg.GetCapacity();
    if (reg.GetElementsIn() >= capacity) {
        // A register of capacity 0 takes nothing, so there is nothing to evict either.
        if (capacity == 0)
            return true;
        reg.EmptySomeDataWhenRegisterFull(false);
        if (reg.GetElementsIn() >= capacity)
            return true;
    }
    reg.Insert(halfMoves, node.squares, mate);
    return true;
}

TChessboard& CutNodeDepth(TChessboard& node, uint16_t halfMoves)
{
    TChessboard& copy = NextNodeSlot(node);
    copy.parent = node.parent;
    copy.halfMovesLeft = halfMoves;
    return copy;
}

// The half-moves stored for a mate that needed the stage.
constexpr uint16_t StageHalfMoves(ShortMateStage stage)
{
    return stage == ShortMateStage::Forcing ? kForcingProbeHalfMoves
        : stage == ShortMateStage::Check    ? kDeepProbeHalfMoves
                                            : kShortProbeHalfMoves;
}

template <ShortMateStage Stage, bool LookUp, bool Record>
bool SearchShortMate(TChessboard& node)
{
    // Too few half-moves for two white moves: no make-move may run at 0 left.
    if (node.halfMovesLeft == 1)
        return IsMateInOne(node);
    if (node.halfMovesLeft < 3)
        return false;
    if constexpr (LookUp) {
        const TableAnswer known = AskOwnTable(node, StageHalfMoves(Stage));
        if (known != TableAnswer::Unknown)
            return known == TableAnswer::Mate;
    }
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    const TShortMateResult result = SearchMoves<Stage>(node, moves, count);
    if (result.mate) {
        if (Record)
            node.analysisData->m_RecordedMove = result.move;
        StoreInOwnTable(node, result.deep ? StageHalfMoves(Stage) : kShortProbeHalfMoves, true);
        return true;
    }
    // Every white move was refuted within 3 half-moves.
    StoreInOwnTable(node, kShortProbeHalfMoves, false);
    return false;
}

template bool SearchShortMate<ShortMateStage::None, true, false>(TChessboard&);
template bool SearchShortMate<ShortMateStage::Check, true, false>(TChessboard&);
template bool SearchShortMate<ShortMateStage::None, false, true>(TChessboard&);
template bool SearchShortMate<ShortMateStage::Check, false, true>(TChessboard&);
template bool SearchShortMate<ShortMateStage::Forcing, false, true>(TChessboard&);
template bool SearchShortMate<ShortMateStage::Forcing, true, false>(TChessboard&);

bool ProbeTemporaryRegister(TChessboard& node) { return SearchShortMate<ShortMateStage::None, true, false>(node); }

bool ProbeTemporaryRegisterDeep(TChessboard& node) { return SearchShortMate<ShortMateStage::Check, true, false>(node); }

bool IsReplyAnsweredByShortCheck(TChessboard& reply)
{
    return reply.halfMovesLeft >= 3 && IsAnsweredBySecondMove<ShortMateStage::Check>(reply);
}

bool ProbeTemporaryRegisterDeepForVerdict(TChessboard& node)
{
    if (node.halfMovesLeft < 3)
        return node.halfMovesLeft == 1 && IsMateInOne(node);
    const TableAnswer known = AskOwnTable(node, kDeepProbeHalfMoves);
    if (known != TableAnswer::Unknown)
        return known == TableAnswer::Mate;
    // Checks, king steps to distance two from a near black king, captures of the king's guards;
    // every list is bounded by the buffer left.
    TMove moves[kMaxSideMoves];
    int count = GenerateWhiteCheckingMoves(node, moves);
    const int fileGap = std::abs(node.whiteKingFile - node.blackKingFile);
    const int rankGap = std::abs(node.whiteKingRank - node.blackKingRank);
    if (fileGap <= 2 && rankGap <= 2 && count + kMaxKingMoves <= kMaxSideMoves)
        count += KeepWhiteKingMovesToDistanceTwo(node, moves + count);
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]) || count + kMaxPieceMoves > kMaxSideMoves)
            continue;
        const uint8_t captures = GenerateWhitePieceCaptures(node, static_cast<Square>(s), moves + count);
        count += KeepCapturesOfActiveOfficers(node, moves + count, captures);
    }
    if (count == 0)
        return false;
    const TShortMateResult result = SearchMoves<ShortMateStage::Check>(node, moves, count);
    // The candidates are not all of White's moves: only a mate is stored.
    if (result.mate)
        StoreInOwnTable(node, result.deep ? kDeepProbeHalfMoves : kShortProbeHalfMoves, true);
    return result.mate;
}

uint8_t ProbeTemporaryRegisterByPlies(TChessboard& node, uint16_t bound)
{
    const uint16_t left = node.halfMovesLeft;
    TRegisterItemValue value{};
    if (ProbeGateOpen(node) && FindOwnTableEntry(node, value)) {
        if (value.MovesMate != 0 && left >= value.MovesMate)
            return kPlyProbeMate;
        if (value.MovesNoMate != 0 && value.MovesNoMate >= left)
            return kPlyProbeNoMate;
    }
    if (bound < 6)
        return kPlyProbeUnknown;
    if (left == 1)
        return IsMateInOne(node) ? kPlyProbeMate : kPlyProbeUnknown;
    TChessboard& probed = left > kShortProbeHalfMoves ? CutNodeDepth(node, kShortProbeHalfMoves) : node;
    return ProbeTemporaryRegister(probed) ? kPlyProbeMate : kPlyProbeUnknown;
}
