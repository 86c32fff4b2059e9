/*
 * Judges material by two means: a short search that alternates black replies and white answers,
 * and static counts of attackers on given squares. In the search the running gain is always
 * Black's, raised by black captures and promotions and lowered by White's.
 * FindBlackMaterialWinningReplies picks the side by the parity of the half-moves left; Black needs
 * one good reply, White one refutation. The capture estimates of the material estimates code serve
 * as the quick test of a black reply before any deeper search.
 */
#include "heuristics/position/material_reply_tests.h"

#include <algorithm>
#include <cassert>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/pawn_race.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/material_estimates.h"
#include "search/probes/forced_mate_in_one.h"

namespace {

// Ranks of the pieces for the swing, indexed by code & 0x1F.
constexpr uint8_t kMaterialRank[32] = {0, 5, 1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 2};

uint8_t PromotionValue(const TMove& move) { return move.Promotion() ? PieceValue(move.Promotion()) : 0; }

// The best gain of a white pawn on the seventh rank of the copy: a capture onto a black piece
// with the exchange possible, else a safe push while the best is below 8.
uint8_t BestWhitePromotionGain(TChessboard& node)
{
    uint8_t best = 0;
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        for (const int df : {-1, +1}) {
            const int tf = f + df;
            if (tf < 0 || tf > 7 || !IsBlackPiece(node.squares[MakeSquare(tf, 7)]))
                continue;
            const uint8_t taken = PieceValue(node.squares[MakeSquare(tf, 7)]);
            uint8_t out[2] = {};
            EvaluatePawnAdvanceExchange(node, out, f, 6, tf, 7);
            if (out[0])
                best = std::max<uint8_t>(best, static_cast<uint8_t>(out[1] + taken));
        }
        // The best value is shared by all files, so once it reaches 8 the pushes of later pawns
        // are skipped too, while their captures are still tried.
        if (node.squares[MakeSquare(f, 7)] == 0 && best < 8) {
            uint8_t out[2] = {};
            EvaluatePawnAdvanceExchange(node, out, f, 6, f, 7);
            if (out[0])
                best = std::max(best, out[1]);
        }
    }
    return best;
}

uint8_t WhiteMovesLeaveBlackWinning(TChessboard& node, int halfMoves, int threshold, int16_t gain)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        // The child slot is used again for the next move, so nothing may keep a reference to it
        // beyond this pass.
        TChessboard& child = NextNodeSlot(node);
        const uint8_t taken = PieceValue(node.squares[moves[i].to]);
        const uint8_t promoted = PromotionValue(moves[i]);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        // White's gains come off Black's total, a promotion counting less the pawn it uses up.
        // With 5 won so far, a white capture of a knight leaves 2.
        const int16_t after = static_cast<int16_t>(gain - (promoted ? promoted - 1 : 0) - taken);
        if (FindBlackMaterialWinningReplies(child, halfMoves - 1, threshold, after, nullptr) == 0)
            return 0;
    }
    // Reached also when White has no legal move, so both mate and stalemate of White count as won
    // for Black.
    return 1;
}

uint8_t BlackRepliesWinning(TChessboard& node, int halfMoves, int threshold, int16_t gain, TMove* list)
{
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    bool legal = false;
    uint8_t recorded = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const TMove reply = moves[i];
        const uint8_t taken = PieceValue(node.squares[reply.to]);
        const uint8_t promoted = PromotionValue(reply);
        // Make the reply.
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        legal = true;
        // A refuted line wins for Black.
        if (made == kMoveRefuted) {
            // Overwrites whatever was recorded before, since this one reply settles the question.
            if (list)
                list[0] = reply;
            return 1;
        }
        // The gain of the reply.
        const int16_t g = static_cast<int16_t>(taken + (promoted ? promoted - 2 : 0));
        const int16_t won = static_cast<int16_t>(gain + g);
        bool wins = false;
        // White's best answer at once.
        if (won >= threshold) {
            const int w = std::max(MaxCapturableBlackPieceValue(child), BestWhitePromotionGain(child));
            wins = static_cast<int16_t>(won - w) >= threshold && !IsMateInOneOrForcedByCheck(child);
        }
        // Or whatever White does.
        if (!wins && halfMoves > 1)
            wins = WhiteMovesLeaveBlackWinning(child, halfMoves - 1, threshold, won) != 0;
        if (!wins)
            continue;
        if (!list)
            return 1;
        // Tested before the write, so the caller's array of kMaxMoves entries is never overrun.
        if (recorded == kMaxMoves)
            throw ChessException("move list overflow");
        list[recorded++] = reply;
    }
    if (legal)
        return recorded;
    // Without a legal reply Black is either mated, which wins nothing, or stalemated, which counts
    // as success.
    return IsCheckCode(node.blackKingCheck) ? 0 : 1;
}

}  // namespace

bool ListHoldsPieceCheaperThan(const TChessboard& node, uint8_t count, const uint8_t* squares, uint8_t limit)
{
    for (uint8_t i = 0; i < count; ++i)
        if (squares[i] < 64 && PieceValue(node.squares[squares[i]]) < limit)
            return true;
    return false;
}

Square BestSafeTargetOfWhitePiece(TChessboard& node, Square square)
{
    TMove captures[kMaxMoves];
    const uint8_t count = GenerateWhitePieceCaptures(node, square, captures);
    Square recorded[kMaxMoves];
    int n = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const Square t = captures[i].to;
        // Several captures can share a target, as when a pawn promotes to different pieces, and
        // one verdict per square is enough.
        if (std::find(recorded, recorded + n, t) != recorded + n)
            continue;
        // The white attackers of the target.
        uint8_t entries[kMaxReachEntries];
        uint8_t k = ListWhiteAttackers(node, FileOf(t), RankOf(t), entries);
        if (node.heuristics & SH_SWEEPINGWHITEROOK)
            k = static_cast<uint8_t>(std::remove_if(entries, entries + k, [&](uint8_t e) {
                return node.squares[e & ReachSquareMask] != WHITE_ROOK;
            }) - entries);
        if (k == 0)
            continue;
        // The cheapest attacker.
        int cheapest = -1;
        for (uint8_t j = 0; j < k; ++j)
            if (entries[j] < 64 &&
                (cheapest < 0 || PieceValue(node.squares[entries[j]]) < PieceValue(node.squares[cheapest])))
                cheapest = entries[j];
        // Attackers exist but none is active, so the target cannot be judged as takeable.
        if (cheapest < 0)
            continue;
        // Whether the target is safe.
        bool safe = PieceValue(node.squares[t]) > PieceValue(node.squares[cheapest]);
        if (!safe) {
            uint8_t found = 0;
            // For an equal or cheaper target no black piece may retake. The black king matters
            // only against a lone attacker, because a second one guards the square after the
            // capture.
            safe = !FindBlackPieceReaching(node, FileOf(t), RankOf(t), &found) &&
                (k != 1 || KingDistance(node.BlackKingSquare(), t) > 1);
        }
        if (safe)
            recorded[n++] = t;
    }
    // The most valuable safe target.
    Square best = kNoSquare;
    for (int i = 0; i < n; ++i)
        if (best == kNoSquare || PieceValue(node.squares[recorded[i]]) > PieceValue(node.squares[best]))
            best = recorded[i];
    return best;
}

uint8_t FindBlackMaterialWinningReplies(TChessboard& node, int halfMoves, int threshold, int16_t gain, TMove* list)
{
    assert(halfMoves >= 1);
    // Each level passes on one half-move less, so the parity must match the side to move at the
    // start or the wrong side's moves would be generated.
    assert(((halfMoves & 1) != 0) == !node.IsWhiteToMove());
    assert(node.halfMovesLeft < kNodeStackSize);
    if (node.halfMovesLeft == 0)
        return 0;
    if ((halfMoves & 1) != 0)
        return BlackRepliesWinning(node, halfMoves, threshold, gain, list);
    return WhiteMovesLeaveBlackWinning(node, halfMoves, threshold, gain);
}

int8_t EstimateMaterialSwing(TChessboard& node, uint8_t count, const uint8_t* squares, const uint8_t* flags,
    uint8_t extraOfficers)
{
    const bool noHeavyPieces =
        node.whiteRookCount + node.blackRookCount + node.whiteQueenCount + node.blackQueenCount == 0 &&
        extraOfficers == 0;
    const bool inCheck = IsCheckCode(node.whiteKingCheck);
    int gain = 0, loss = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const Square s = squares[i];
        if (s >= 64 || s == node.lastMove.from || node.squares[s] == 0)
            continue;
        const PieceCode code = node.squares[s];
        const uint8_t kind = code & KIND_MASK;
        // Without heavy pieces on the board a minor piece is ranked like a rook.
        const int r = noHeavyPieces && (kind == KIND_BISHOP || kind == KIND_KNIGHT) ? 3 : kMaterialRank[kind];
        const int f = FileOf(s), rk = RankOf(s);
        if (inCheck) {
            if (KingDistance(s, node.WhiteKingSquare()) != 1)
                continue;
            // In check only captures by the white king count. It is lifted so that a black line
            // piece giving check also covers the squares behind it.
            const ScopedEmptySquare lifted(node, node.WhiteKingSquare());
            uint8_t found = 0;
            if (!FindBlackPieceOrKingReachingMarkPinned(node, f, rk, &found))
                gain = std::max(gain, r);
        } else if (flags[i] == 0) {
            // With flag 0 the square counts one way or the other: as a loss if Black attacks it,
            // else as a gain. The flagged cases further down can only add a gain.
            if (IsSquareAttackedByBlack(node, f, rk))
                loss = std::max(loss, r);
            else
                gain = std::max(gain, r);
        } else if (CanWhitePawnCaptureOn(node, f, rk)) {
            gain = std::max(gain, r);
        } else if (code == BLACK_QUEEN) {
            uint8_t entries[kMaxReachEntries];
            const uint8_t k = ListWhiteAttackers(node, f, rk, entries);
            // The limit of 6 lets in attackers up to a rook and keeps out the queen (9) and the
            // king (10); pinned and rear attackers are skipped by the test against 64.
            if (std::any_of(entries, entries + k, [&](uint8_t e) { return e < 64 && PieceValue(node.squares[e]) < 6; }))
                gain = std::max(gain, 5);
        }
    }
    if (gain == 0)
        return static_cast<int8_t>(-loss);
    // A loss no larger than the gain is ignored: gain 3 and loss 2 give 3, but gain 2 and loss 4
    // give -2.
    return static_cast<int8_t>(gain < loss ? gain - loss : gain);
}
