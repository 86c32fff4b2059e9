// The general stages of the reply scoring: the cornered white king, the promoting black pawn,
// the threatened black piece, the checking replies and pins, and the freed promotion square.

#include <cassert>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/moves.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/reply_line_utilities.h"
#include "heuristics/position/threat_position_tests.h"
#include "heuristics/replies/move_scores.h"
#include "heuristics/replies/reply_check_tests.h"
#include "heuristics/replies/reply_stages.h"
#include "search/probes/safe_checks.h"

namespace {

// The checking piece's square: the to-square in a double check.
Square CheckerSquare(const TChessboard& child, Square to)
{
    // whiteKingCheck holds either one checker's square or the kDoubleCheck code, so the code has
    // to be sorted out before the value may serve as a board index.
    return child.whiteKingCheck == kDoubleCheck ? to : static_cast<Square>(child.whiteKingCheck);
}

// Coarse -1, and -1 more with at most two white officers in the child.
void LowerForSkewer(const TChessboard& child, TReplyInHand& r)
{
    // The steps add up: coarse drops by 2 with two or fewer white officers and by 1 otherwise.
    r.coarse -= 1;
    if (WhiteOfficers(child) <= 2)
        r.coarse -= 1;
}

// A skewer whose checker White can neither block nor take. Answers b, the skewered
// white piece's square, or kNoSquare.
Square ScoreSkewer(const TReplyCall& call, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square b = FindSkeweredWhitePiece(child);
    if (b == kNoSquare)
        return b;
    // From here on b is answered whether or not a term was applied, because ScoreChecksAndPins
    // takes the square alone as a sign that the check also attacks something.
    const Square cs = CheckerSquare(child, r.reply.to);
    if (CanWhiteInterposeCheck(child))
        return b;
    const int cf = FileOf(cs), cr = RankOf(cs);
    // At a distance the king cannot take the checker, so one attack test on its square settles the
    // matter. Next to the king the takers have to be counted.
    if (KingDistance(cs, child.WhiteKingSquare()) != 1) {
        if (!IsSquareAttackedByWhite(child, cf, cr))
            LowerForSkewer(child, r);
        return b;
    }
    uint8_t entries[kMaxReachEntries];
    const uint8_t n = CollectWhitePiecesAndKingReachingMarkPinned(child, cf, cr, entries);
    int u = 0;
    for (uint8_t i = 0; i < n; ++i)
        if (entries[i] < ReachMarkPinned)
            ++u;
    // A lone reacher counts as one taker even if its entry carries a mark.
    if (n == 1)
        u = 1;
    const bool defended = IsSquareAttackedByBlack(child, cf, cr);
    // With no taker, or a single one facing a defended checker, the skewer holds. A single taker
    // of an undefended checker goes on to the knight test, and two or more end the stage without a
    // term.
    if (u == 0 || (u == 1 && defended)) {
        LowerForSkewer(child, r);
        return b;
    }
    if (u != 1)
        return b;
    // Only the white king takes the undefended checker: can a black knight then hit b?
    const PieceCode skewered = node.squares[b] & KIND_MASK;
    // The knight test needs a black knight on the board and a target worth it: a skewered rook or
    // queen, or any skewered piece when White has at most two officers.
    if (node.blackKnightCount == 0 || (skewered != KIND_ROOK && skewered != KIND_QUEEN && WhiteOfficers(node) > 2))
        return b;
    // The trial capture is played in the slot below the child, so the child must have a half-move
    // left and lie within the stack.
    assert(child.halfMovesLeft >= 1 && child.halfMovesLeft < kNodeStackSize);
    TChessboard& copy = NextNodeSlot(child);
    TMove take = MakeMove(node.WhiteKingSquare(), cs, 0, 0);
    const PieceCode taken = child.squares[cs];
    // A refused capture earns nothing. If the knight then hits b, the checker's own weight comes
    // on top: a taken rook with two white officers gives 1 + 1 + 3, so coarse falls by 5.
    if (MakeWhiteMove(copy, take) != kMoveRefused && CanBlackKnightHitSquare(copy, b)) {
        LowerForSkewer(child, r);
        r.coarse -= static_cast<int16_t>(PromotionAdjustedWeight(call, taken));
    }
    return b;
}

}  // namespace

int HeavyAdjustedWeight(const TChessboard& node, uint8_t code)
{
    const int w = PieceWeight(code);
    // Only bishops and knights weigh 2, so this test picks out exactly the minor pieces; a pawn
    // stays at 1 and a rook at 3 on every board.
    return w == 2 && HasNoHeavyPieces(node) ? 3 : w;
}

int PromotionAdjustedWeight(const TReplyCall& call, uint8_t code)
{
    const int w = PieceWeight(code);
    // With a promoting pawn in the setup a knight stays at 2 here where HeavyAdjustedWeight may
    // give 3, so the two functions are not interchangeable.
    return w == 2 && HasNoHeavyPieces(*call.node) && call.setup.promotingPawn == kNoSquare ? 3 : w;
}

bool IsBlackPieceHanging(const TChessboard& board, Square square)
{
    const int f = FileOf(square), rk = RankOf(square);
    uint8_t entries[kMaxReachEntries];
    uint8_t n = ListWhiteAttackers(board, f, rk, entries);
    if (board.heuristics & SH_SWEEPINGWHITEROOK)
        KeepWhiteRookSquares(board, entries, n);
    // This test follows the rook filter, so under SH_SWEEPINGWHITEROOK a piece attacked by other
    // white pieces alone does not hang.
    if (n == 0)
        return false;
    const uint8_t cheapest = CheapestPieceSquare(board, n, entries);
    if (cheapest == kNoSquare)
        return false;
    // The comparison is strict: a queen attacked by a rook hangs even when defended, while a rook
    // attacked by a rook is decided by the defender search below.
    if (PieceValue(board.squares[square]) > PieceValue(board.squares[cheapest]))
        return true;
    uint8_t found = 0;
    if (FindBlackPieceReaching(board, f, rk, &found))
        return false;
    // Against two attackers the king could not take back, as the second one still covers the
    // square. Hence its nearness saves the piece only when n is 1.
    return !(n == 1 && KingDistance(square, board.BlackKingSquare()) == 1);
}

void ScoreCorneredWhiteKingApproach(const TReplyCall& call, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    if (call.minimal || call.reduced || !IsEdgeSquare(node.whiteKingFile, node.whiteKingRank))
        return;
    const int tf = FileOf(r.reply.to), tr = RankOf(r.reply.to);
    // fine is set here, not lowered, so whatever it held before is lost; stages that add to fine
    // have to run after this one.
    if (DoesBlackPieceApproachWhiteKing(child, tf, tr) && CountWhiteKingFlights(child) <= 1 &&
        !IsWhiteKingNeighbourUnattackedByWhite(child) && !CanWhiteReachSquare(child, tf, tr) &&
        (IsWhiteInCheck(child) || HasBlackUnanswerableCheck(child)) && !HasWhiteMoveToUnattackedSquare(child))
        r.fine = -1;
}

void ScorePromotingBlackPawn(const TReplyCall& call, TPassValues& pass, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square p = call.setup.promotingPawn;
    // Moves of the promoting pawn itself are left out, since the tests below look for the pawn on
    // its node square p.
    if (call.minimal || p == kNoSquare || r.reply.from == p)
        return;
    const int pf = FileOf(p), pr = RankOf(p);
    // White gets to the pawn.
    if (CanWhiteReachSquare(child, pf, pr)) {
        // In check White has no free move, so taking the pawn counts only for a king already
        // beside it, and only if no black piece covers the pawn, also not through the king.
        // Otherwise coarse stays as it was.
        if (IsWhiteInCheck(child)) {
            if (KingDistance(p, node.WhiteKingSquare()) == 1 &&
                !IsSquareAttackedByBlackIgnoring(node, pf, pr, node.WhiteKingSquare()))
                r.coarse = 4;
        } else {
            // Both values replace coarse. It becomes 4 when a pawn can take or the promoting pawn
            // is undefended, and 1 when it is defended and only other pieces reach it.
            r.coarse = CanWhitePawnCaptureOn(child, pf, pr) || !IsSquareAttackedByBlack(child, pf, pr) ? 4 : 1;
        }
    }
    // Black's king keeps room and White has no safe check.
    if (!call.reduced && pass.blackKingFlights > 1 && !HasWhiteSafeCheckNoRepetition(child)) {
        r.coarse -= 1;
        // This stage never clears the flag, so one such reply leaves it set for those after it
        // until the pass values are reset.
        pass.noSafeCheck = true;
    }
    // The reply steps in front of a pawn that has no capture.
    const bool leftCapture = pf > 0 && IsWhitePiece(node.squares[p - 9]);
    // The file tests keep p - 9 and p - 7 from wrapping round the board edge. For a pawn on d3
    // (19) they are c2 (10) and e2 (12), and the blocked square p - 8 is d2 (11).
    const bool rightCapture = pf < 7 && IsWhitePiece(node.squares[p - 7]);
    if (r.reply.to == p - 8 && !leftCapture && !rightCapture)
        r.coarse += 1;
}

void ScoreThreatenedBlackPiece(const TReplyCall& call, TPassValues& pass, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    if (call.minimal || !IsBlackOfficer(r.mover))
        return;
    // Once per moving piece: the replies of one piece come together.
    if (r.reply.from != pass.cachedFrom) {
        // The answer depends on the node and the from-square alone, so it holds for the whole run
        // of replies by this piece.
        pass.hanging = IsBlackPieceHanging(node, r.reply.from);
        pass.cachedFrom = r.reply.from;
    }
    // A discovered or double check is scored by the check terms.
    if (IsWhiteInCheck(child) && child.whiteKingCheck != r.reply.to)
        return;
    // The piece saves itself.
    if (!call.secondPass && pass.hanging && !IsBlackPieceHanging(child, r.reply.to)) {
        // A rook that escapes counts 3. The amount goes to coarse under
        // SH_ASSERTBLACKKINGSURROUNDED and to fine otherwise, so it weighs more in the order
        // there.
        const auto w = static_cast<int16_t>(PromotionAdjustedWeight(call, r.mover));
        if (node.heuristics & SH_ASSERTBLACKKINGSURROUNDED)
            r.coarse -= w;
        else
            r.fine -= w;
    }
}

void ScoreChecksAndPins(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square to = r.reply.to;
    const int tf = FileOf(to), tr = RankOf(to);
    r.discoveredCheck = false;
    // Checking replies.
    if (IsWhiteInCheck(child)) {
        // The second pass gives a flat bonus and skips the skewer and discovered-check terms; only
        // the pin term below can still add to it.
        if (call.secondPass) {
            r.coarse -= 15;
        } else {
            // A knight's check or a long task's.
            if ((r.reply.flags & KIND_MASK) == KIND_KNIGHT) {
                r.fine -= 2;
            } else if (node.stateFlags & SF_LONGTASKMARGIN) {
                r.coarse -= 3;
                if (r.mover == BLACK_QUEEN)
                    r.fine -= 1;
            } else if (node.halfMovesLeft > 19 && CanLastMovedPieceBeWon(child)) {
                // A checker that can be won still lowers fine, but by less than the 6 below: a
                // queen by 4 - 5 = -1, a rook by -2, a pawn by -4.
                r.fine += static_cast<int16_t>(PromotionAdjustedWeight(call, r.mover) - 5);
            } else {
                r.fine -= 6;
            }
            // A discovered check, unless the king simply takes the mover.
            if (child.whiteKingCheck != to &&
                !(KingDistance(to, node.WhiteKingSquare()) == 1 && !IsSquareAttackedByBlack(child, tf, tr))) {
                // kDoubleCheck differs from the to-square as well, so a double check also gets
                // here and sets the flag.
                r.discoveredCheck = true;
                if (WhiteOfficers(node) <= 2) {
                    if (r.captured != 0)
                        r.fine -= static_cast<int16_t>(HeavyAdjustedWeight(node, r.captured));
                    const Square q = FindWhiteQueenOrRookSquare(child);
                    if (q != kNoSquare && DoesPieceAttackSquare(child, q, to))
                        r.coarse -= static_cast<int16_t>(HeavyAdjustedWeight(node, node.squares[q]));
                }
            }
            if (!call.minimal) {
                // A skewer.
                const Square b = ScoreSkewer(call, r);
                // A strong Black attacks with the check.
                if (!pass.strongBlack)
                    return;
                // Returning above when Black is not strong skips nothing else, as the pin term
                // asks for strongBlack too. ScoreSkewer has to run before that return because it
                // scores by itself.
                if ((b != kNoSquare || DoesBlackPieceAttackWhiteFigure(child, to)) &&
                    !CanWhitePawnCaptureOn(child, tf, tr) &&
                    (!IsSquareAttackedByWhite(child, tf, tr) || IsSquareAttackedByBlack(child, tf, tr)))
                    r.coarse -= 5;
            }
        }
    }
    // A pin by a strong Black.
    const PieceCode moved = child.squares[to];
    // The piece is read from the child, so a pawn that has just promoted counts as its new kind.
    // This 5 can come on top of the 5 for an attack with check.
    if (pass.strongBlack && IsBlackPiece(moved) &&
        ((moved & KIND_MASK) == KIND_BISHOP || (moved & KIND_MASK) == KIND_ROOK || (moved & KIND_MASK) == KIND_QUEEN) &&
        DoesLastMovePinWhitePiece(child) &&
        (!IsSquareAttackedByWhite(child, tf, tr) || IsSquareAttackedByBlack(child, tf, tr)))
        r.coarse -= 5;
}

void ScoreFreedPromotionSquare(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    const Square from = r.reply.from, to = r.reply.to;
    // The reply must leave the promotion rank from directly below a black pawn, as a rook on d1
    // (3) does with a pawn on d2 (11).
    if (RankOf(from) != 0 || !IsBlackPawnCode(node.squares[from + 8]))
        return;
    // Moving to another promotion square with a black pawn above it frees one pawn only to block
    // the next, so it earns nothing.
    if (RankOf(to) == 0 && IsBlackPawnCode(node.squares[to + 8]))
        return;
    r.fine -= 7;
    // The assessment is compared as a signed value and is skipped in reduced mode, where the term
    // stays at 7 instead of a possible 8.
    if (!call.reduced && static_cast<int8_t>(AssessBlackPromotionOnFile(*r.child, MakeSquare(FileOf(from), 0), 1)) <= 0)
        r.fine -= 1;
}
