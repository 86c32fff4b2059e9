#include "search/probes/quick_reply_probes.h"

#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/sea_snake_configuration.h"
#include "registers/register_probes.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/compact_mate_searches.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/null_move_threats.h"

namespace {

constexpr uint16_t kQuickProbeHalfMoves = 3;

enum class ReplyProbe : uint8_t { Quickly, BySearch, Others };

// The square of the black piece whose replies are left out: the sea-snake piece under
// SH_SEASNAKE, else the named piece's first square when a black piece stands there, else its
// second square; kNoSquare when none is named.
Square LeftOutSquare(const TChessboard& node, const TSeaSnakeRecord* piece)
{
    if (node.heuristics & SH_SEASNAKE) {
        const TSeaSnakeRecord none = {{kNoSquare, kNoSquare, kNoSquare, kNoSquare}, 0};
        return LocateSeaSnakePiece(node, piece ? *piece : none);
    }
    if (!piece)
        return kNoSquare;
    const Square from = piece->squares[0];
    return from < 64 && IsBlackPiece(node.squares[from]) ? from : piece->squares[1];
}

// A quiet black pawn push whose file holds a white piece in front of the pawn, made on `reply`.
bool IsBlockedQuietPawnPush(const TChessboard& node, const TChessboard& reply, const TMove& move)
{
    if (reply.squares[move.to] != BLACK_PAWN || node.squares[move.to] != 0 || move.Promotion() != 0)
        return false;
    for (int rank = 0; rank < RankOf(move.to); ++rank)
        if (IsWhitePiece(reply.squares[MakeSquare(FileOf(move.to), rank)]))
            return true;
    return false;
}

template <ReplyProbe Probe>
bool AreAllRepliesMated(TChessboard& node, Square leftOut = kNoSquare)
{
    // A reply needs a half-move, and its answer one more.
    if (node.IsWhiteToMove() || node.halfMovesLeft < 2)
        return false;
    bool any = false;
    const ReplyWalk walk = WalkBlackReplies(
        node, any,
        [&](TChessboard& reply, const TMove& move) {
            if constexpr (Probe == ReplyProbe::BySearch) {
                return IsMateInOne(reply) || IsReplyMatedQuickly(reply) || FindMateInTwoForOrdering(reply);
            } else {
                // A blocked pawn that threatens no white officer is no defence worth a probe.
                if (Probe == ReplyProbe::Others && IsBlockedQuietPawnPush(node, reply, move) &&
                    !DoesBlackPawnThreatenWhiteOfficer(reply))
                    return true;
                return IsReplyMatedQuickly(reply);
            }
        },
        [&](const TMove& move) { return move.from == leftOut ? ReplyScreen::Skip : ReplyScreen::Make; });
    if (walk != ReplyWalk::Done)
        return false;
    if (any || IsCheckCode(node.blackKingCheck))
        return true;
    if constexpr (Probe == ReplyProbe::Quickly) {
        return false;
    } else if constexpr (Probe == ReplyProbe::BySearch) {
        return true;
    } else {
        // Black stalemated is no win, though no reply escaped.
        TMove replies[kMaxSideMoves];
        const int count = GenerateAllBlackMoves(node, replies);
        return FilterLegalBlackMoves(node, replies, static_cast<uint8_t>(count < 255 ? count : 255)) > 0;
    }
}

}  // namespace

bool IsReplyMatedQuickly(TChessboard& reply)
{
    if (reply.halfMovesLeft == 1)
        return IsMateInOne(reply);
    if (reply.halfMovesLeft > kQuickProbeHalfMoves)
        return ProbeTemporaryRegister(CutNodeDepth(reply, kQuickProbeHalfMoves));
    return ProbeTemporaryRegister(reply);
}

bool HasBlackReplyAvoidingShortMate(TChessboard& node, uint16_t excluded)
{
    if (node.IsWhiteToMove() || node.halfMovesLeft == 0)
        return true;
    TMove replies[kMaxSideMoves];
    const int count = IsCheckCode(node.blackKingCheck) ? GenerateBlackCheckEvasions(node, replies)
                                                       : GenerateAllBlackMoves(node, replies);
    for (int i = 0; i < count; ++i) {
        if (((replies[i].from << 8) | replies[i].to) == excluded)
            continue;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, replies[i], false);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted)
            return true;
        if (IsMateInOne(child))
            continue;
        if (!IsCheckCode(child.whiteKingCheck) || !IsReplyMatedQuickly(child))
            return true;
    }
    return false;
}

bool AreAllBlackRepliesMatedQuickly(TChessboard& node) { return AreAllRepliesMated<ReplyProbe::Quickly>(node); }
bool AreAllBlackRepliesMatedBySearch(TChessboard& node) { return AreAllRepliesMated<ReplyProbe::BySearch>(node); }

bool AreOtherBlackRepliesMatedQuickly(TChessboard& node, const TSeaSnakeRecord* piece)
{
    return AreAllRepliesMated<ReplyProbe::Others>(node, LeftOutSquare(node, piece));
}

bool HasWhiteForcingFollowUp(TChessboard& node, uint16_t excluded, TSquareList* kingSquares,
    const TSeaSnakeRecord* piece)
{
    if (!node.IsWhiteToMove())
        return false;
    // A quick mate, else nothing after a black capture.
    if (IsReplyMatedQuickly(node))
        return true;
    if (node.parent && node.parent->squares[node.lastMove.to] != 0)
        return false;
    // A white move, a black reply and White's mate need three half-moves.
    if (node.halfMovesLeft < 3)
        return false;
    // White's moves.
    bool found = false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    const Square king = node.WhiteKingSquare();
    for (int i = 0; i < count; ++i) {
        const bool takesOfficer = IsBlackOfficer(node.squares[moves[i].to]);
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        if (takesOfficer && AreOtherBlackRepliesMatedQuickly(child, piece))
            return true;
        if (HasBlackReplyAvoidingShortMate(child, excluded))
            continue;
        if (!kingSquares)
            return true;
        // The list keeps the white king's destinations; a full list takes no more.
        if (moves[i].from == king)
            kingSquares->Add(moves[i].to);
        found = true;
    }
    return found;
}
