// The piece stages of the reply scoring: the bishop, knight, rook and queen replies, and the
// replies that attack or uncover the white queen.

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/line_steps.h"
#include "board/moves.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/black_promotion_tests.h"
#include "heuristics/position/counter_attack_tests.h"
#include "heuristics/position/king_escape_tests.h"
#include "heuristics/position/material_reply_tests.h"
#include "heuristics/position/reply_line_utilities.h"
#include "heuristics/replies/reply_check_tests.h"
#include "heuristics/replies/reply_material_tests.h"
#include "heuristics/replies/reply_stages.h"
#include "problems/chess_problem.h"

namespace {

// Distance of a file or rank index from the nearer centre line: 3 and 4 give 0, the edges give 3.
constexpr int kCentreDistance[8] = {3, 2, 1, 0, 0, 1, 2, 3};

// The larger of the two distances wins, so squares form rings: a4 scores 3 for its file although
// its rank scores 0.
int CentreDistance(Square s) { return std::max(kCentreDistance[FileOf(s)], kCentreDistance[RankOf(s)]); }

bool GivesCheck(const TReplyInHand& r) { return IsCheckCode(r.child->whiteKingCheck); }

// Every square strictly between `from` and `to` (on one line) is empty; the walk starts at `from`.
bool IsLineBetweenEmpty(const TChessboard& board, Square from, Square to)
{
    // The table gives a usable step only for squares that share a line, so callers test the
    // geometry first and rely on short-circuit evaluation to skip this call.
    return IsOpenBetween(board.squares, from, to, LineStepTable[from][to].step);
}

// The hanging flag of the pass belongs to the piece on its cached from-square.
bool MoverHung(const TPassValues& pass, const TReplyInHand& r)
{
    // The cache holds the flag of a single from-square. For a reply from another square the answer
    // is false, not a fresh computation.
    return pass.cachedFrom == r.reply.from && pass.hanging;
}

// The node's white knight squares: the kept officer squares when valid, else a1 upwards.
int WhiteKnightSquares(const TChessboard& node, Square* out)
{
    const int wanted = node.whiteKnightCount;
    int n = 0;
    if (node.officerSquaresKept) {
        // The kept list is read for at most two knights, even when the count is higher after
        // promotions; the board scan below serves up to ten, the size of the caller's array.
        for (int i = 0; i < std::min(wanted, 2); ++i)
            out[n++] = node.whiteKnightSquares[i];
        return n;
    }
    for (int s = 0; s < 64 && n < std::min(wanted, 10); ++s)
        if (node.squares[s] == WHITE_KNIGHT)
            out[n++] = static_cast<Square>(s);
    return n;
}

// The two squares from which a bishop covers both exits of a white knight in a corner.
bool CornerBishopSquares(Square knight, Square out[2])
{
    // In each case the two squares are the ends of the diagonal that runs through both exits. A
    // knight on a1 can go to c2 or b3, and d1-c2-b3-a4 is one diagonal, so a bishop at either end
    // covers both.
    switch (knight) {
    case 0: out[0] = 3, out[1] = 24; return true;    // a1: d1, a4
    case 7: out[0] = 4, out[1] = 31; return true;    // h1: e1, h4
    case 56: out[0] = 32, out[1] = 59; return true;  // a8: a5, d8
    case 63: out[0] = 60, out[1] = 39; return true;  // h8: e8, h5
    default: return false;
    }
}

void ScoreBishop(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    const TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    const int tf = FileOf(to), tr = RankOf(to);
    // En prise.
    bool enPrise = false;
    // Both attack tests run on the child, after the move, so lines opened by leaving the
    // from-square are counted. A single black defender is enough to avoid the penalty, however
    // many white attackers there are.
    if (!(node.stateFlags & SF_LONGTASKMARGIN) && !call.minimal && !r.discoveredCheck &&
        IsSquareAttackedByWhite(child, tf, tr) && !IsSquareAttackedByBlack(child, tf, tr)) {
        if (r.trackedValue >= 0)
            r.coarse += 2;
        else
            r.fine += 1;
        // This suppresses only the key diagonal bonus; the opposite bishop and corner knight terms
        // below still apply.
        enPrise = true;
    }
    // The key diagonal.
    if (!enPrise && (node.heuristics & SH_KEYDIAGONAL) && node.problem &&
        IsMoveOnDiagonalWithSquare(node, to, static_cast<uint16_t>(node.problem->m_shKeyDiagonal)))
        r.coarse -= 3;
    // Opposite bishops.
    if (node.stateFlags & SF_OPPOSITEBISHOPS) {
        if (r.captured != 0) {
            r.coarse -= 2;
        } else if (const Square s = FindWhitePieceOnDiagonals(child, to);
                   s != kNoSquare && FindWhitePieceOnDiagonals(node, from) == kNoSquare) {
            r.coarse -= 1;
            // The square eight higher is the one in front of the pawn, so an occupied one means a
            // blocked pawn. With a pawn on e4 (28) and a piece on e5 (36), the move gains 3 coarse
            // points in all. The bound keeps the index on the board.
            if (node.squares[s] == WHITE_PAWN && s + 8 < 64 && node.squares[s + 8] != 0)
                r.coarse -= 2;
        }
    }
    // White knights in corners.
    Square knights[10];
    const int n = node.whiteKnightCount ? WhiteKnightSquares(node, knights) : 0;
    for (int i = 0; i < n; ++i) {
        Square b[2];
        if (!CornerBishopSquares(knights[i], b))
            continue;
        // Arriving and leaving cancel out, so a bishop that goes from d1 to a4 against a knight on
        // a1 keeps its score: 2 off for a4 and 2 back on for d1.
        if (to == b[0] || to == b[1])
            r.coarse -= 2;
        if (from == b[0] || from == b[1])
            r.coarse += 2;
    }
}

void ScoreKnight(const TReplyCall& call, const TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    const TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    // Centre and king distance.
    if ((r.captured == 0 || r.captured == KIND_PAWN) && !GivesCheck(r) && !MoverHung(pass, r)) {
        // A move towards the centre lowers the score. From b8 (distance 3) to c6 (distance 1) it
        // changes by 1 - 3 = -2.
        r.fine += static_cast<int16_t>(CentreDistance(to) - CentreDistance(from));
        if (node.stateFlags & SF_LONGTASKMARGIN) {
            const Square k = node.BlackKingSquare();
            // Integer division drops a gain or loss of a single step: from distance 5 to 3 gives 1
            // point, from 5 to 4 gives none.
            r.fine -= static_cast<int16_t>((KingDistance(from, k) - KingDistance(to, k)) / 2);
        }
    }
    // Forks of white bishops, rooks and queens.
    if (call.whiteOfficers <= 2 && call.blackOfficers >= 2) {
        const TKnightJumps& jumps = KnightJumpTable[to];
        for (int i = 0; i < jumps.count; ++i)
            if ((child.squares[jumps.squares[i]] & 0x4C) >= 0x44)
                r.fine -= 1;
    }
}

// The squares next to a king that a line piece reaches; the node's side comes from the pass
// cache (255: not yet computed for this from-square).
int NearKing(uint8_t& cached, const TChessboard& node, Square king, Square from)
{
    // The result is written through the reference into the pass's table, so later replies from the
    // same square reuse it. The count comes from the node, so an entry holds only for that one
    // position.
    if (cached == kNoSquare)
        cached = static_cast<uint8_t>(ListSquaresNearTargetOnPieceLines(node, king, from));
    return cached;
}

void ScoreKingSurroundings(TPassValues& pass, const TChessboard& node, TReplyInHand& r)
{
    const TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    // Before minus after: reaching 5 squares near the white king instead of 2 changes the score by
    // -3. Cache row 0 belongs to the white king and row 1 to the black king, and they must not be
    // swapped.
    r.fine += static_cast<int16_t>(NearKing(pass.squareCaches[0][from], node, node.WhiteKingSquare(), from) -
        ListSquaresNearTargetOnPieceLines(child, child.WhiteKingSquare(), to));
    if (pass.whiteQueensRooksBishops >= 3)
        r.fine += static_cast<int16_t>(NearKing(pass.squareCaches[1][from], node, node.BlackKingSquare(), from) -
            ListSquaresNearTargetOnPieceLines(child, child.BlackKingSquare(), to));
}

// The rook's en-prise step: true when it ends the rook branch.
bool ScoreRookEnPrise(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    const int tf = FileOf(to), tr = RankOf(to);
    uint8_t attackers[kMaxReachEntries];
    const uint8_t n = ListWhiteAttackers(child, tf, tr, attackers);
    if (n == 0)
        return false;
    const Square pawn = call.setup.promotingPawn;
    // A capture with check that only the white king can answer by taking is not treated as a loss
    // when the black pawn then promotes unhindered. List entries may carry flags above the square
    // number, hence the mask before the comparison.
    if (r.captured != 0 && pawn != kNoSquare && n == 1 && (attackers[0] & ReachSquareMask) == node.WhiteKingSquare() &&
        GivesCheck(r) && CanBlackPawnPromoteUnhindered(child, pawn))
        return false;
    uint8_t defenders[kMaxReachEntries];
    const uint8_t m = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(child, tf, tr, defenders);
    // Fewer defenders than attackers counts as losing the rook. The penalty is 3, rises to 5 with
    // check, and to 6 when more than 11 half moves are left as well.
    if (m < n) {
        r.coarse += 3;
        if (GivesCheck(r)) {
            r.coarse += 2;
            if (node.halfMovesLeft > 11)
                r.coarse += 1;
        }
        return true;
    }
    // The attackers were listed on the child but are looked up on the node. That works because a
    // black reply moves no white piece.
    const uint8_t c = CheapestPieceSquare(node, n, attackers);
    if (c == kNoSquare)
        return false;
    // Here the rook has enough defenders, so only a cheaper attacker matters. When the cheapest is
    // a rook, queen or king, the function returns false and the remaining rook terms apply.
    switch (node.squares[c]) {
    case WHITE_PAWN: r.coarse += 3; return true;
    case WHITE_BISHOP:
    case WHITE_KNIGHT:
        // A capture far from the black king changes nothing here, yet the rook branch still ends
        // below.
        if (r.captured == 0)
            r.fine += 2;
        else if (KingDistance(to, node.BlackKingSquare()) <= 1)
            r.fine -= 1;
        if (node.heuristics & SH_DONTLETFIGUREUNBLOCK)
            for (const uint8_t s : node.blockedFigures)
                if (s == from) {
                    // Leaving the loop at the first match keeps a square that is listed twice from
                    // being charged twice.
                    r.coarse += 1;
                    break;
                }
        return true;
    default: return false;
    }
}

// The terms form a chain: a settled en-prise case, the king distance under the margin flag, or a
// move to the key file each end the scoring. Only replies that pass all three reach the mobility
// and king terms.
void ScoreRook(const TReplyCall& call, TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    const TChessboard& child = *r.child;
    const Square from = r.reply.from, to = r.reply.to;
    // En prise.
    if (!call.minimal && !r.discoveredCheck && ScoreRookEnPrise(call, r))
        return;
    // Not en prise.
    if (node.stateFlags & SF_LONGTASKMARGIN) {
        const Square k = node.BlackKingSquare();
        // Distances beyond 3 count as 3, so going from 5 to 4 scores nothing, while 5 to 2
        // compares 3 with 2 and gains one coarse point.
        const int dF = std::min(3, KingDistance(from, k)), dT = std::min(3, KingDistance(to, k));
        r.coarse += static_cast<int16_t>(Sign(dT - dF));
        return;
    }
    if ((node.heuristics & SH_KEYLINE) && node.problem && FileOf(to) == node.problem->m_byKeyLineFile) {
        r.coarse -= 3;
        return;
    }
    // The count is stored plus one so that 0 can mean "not computed"; a rook without moves is
    // stored as 1. Every reader must take the one off again.
    uint8_t& cached = pass.lineMoveCache[from];
    if (cached == 0)
        cached = static_cast<uint8_t>(CountBlackStraightMoves(node, from) + 1);
    // Division truncates towards zero, so a change of up to three moves either way has no effect.
    // Going from 5 moves to 14 gives 9 / 4 = 2 points.
    r.fine -= static_cast<int16_t>((CountBlackStraightMoves(child, to) - (cached - 1)) / 4);
    const Square wk = node.WhiteKingSquare();
    // Leaving the white king's file or rank costs a point and entering it earns one, so a rook
    // that slides along such a line comes out even.
    if (IsSameFileOrRank(from, wk))
        r.fine += 1;
    if (IsSameFileOrRank(to, wk))
        r.fine -= 1;
    if (RookLineHitsUndefendedWhiteMinor(child, to))
        r.fine -= 1;
    if (node.blackQueenCount > 0)
        ScoreKingSurroundings(pass, node, r);
}

// The queen's en-prise step: true when it ends the queen branch.
bool ScoreQueenEnPrise(const TReplyCall& call, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    const TChessboard& child = *r.child;
    const Square to = r.reply.to;
    const int tf = FileOf(to), tr = RankOf(to);
    uint8_t attackers[kMaxReachEntries];
    const uint8_t n = CollectWhitePiecesAndKingReaching(child, tf, tr, attackers);
    if (n == 0)
        return false;
    uint8_t defenders[kMaxReachEntries];
    const uint8_t m = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(child, tf, tr, defenders);
    // Entries of 64 and above carry a mark on top of the square number, and such defenders are not
    // counted.
    const int k = static_cast<int>(std::count_if(defenders, defenders + m, [](uint8_t e) { return e < 64; }));
    // A lone defender is also disregarded when the black king is adjacent and two or more white
    // pieces reach the square, since a king cannot retake a piece that is covered.
    const bool undefended = k == 0 || (k == 1 && n >= 2 && KingDistance(to, node.BlackKingSquare()) == 1);
    // A defended queen still counts as lost if a cheaper piece attacks it. Otherwise the mobility
    // terms decide.
    if (!undefended && !ListHoldsPieceCheaperThan(child, n, attackers, 8))
        return false;
    // Taking the white queen softens the penalty from 5 to 4, or to 1 when a forced mate is
    // sought.
    if (r.captured == KIND_QUEEN)
        r.coarse += (node.heuristics & SH_FINDFORCEDMATE) ? 1 : 4;
    else
        r.coarse += 5;
    if (undefended && GivesCheck(r)) {
        if (node.stateFlags & SF_LONGTASKMARGIN)
            r.coarse += 4;
        else
            r.fine += 6;
    }
    return true;
}

int QueenMoves(const TChessboard& board, Square s)
{
    return CountBlackDiagonalMoves(board, s) + CountBlackStraightMoves(board, s);
}

void ScoreQueen(const TReplyCall& call, TPassValues& pass, TReplyInHand& r)
{
    const TChessboard& node = *call.node;
    if (!call.minimal && ScoreQueenEnPrise(call, r))
        return;
    // Captures stop here, so mobility and king surroundings are scored for quiet queen moves only.
    if (r.captured != 0)
        return;
    // Mobility.
    uint8_t& cached = pass.lineMoveCache[r.reply.from];
    // ScoreRook uses the same table with straight moves only. The two do not clash within one
    // node, because a from-square holds either a rook or a queen.
    if (cached == 0)
        cached = static_cast<uint8_t>(QueenMoves(node, r.reply.from) + 1);
    r.coarse += static_cast<int16_t>(QueenMobilityTerm(cached - 1, QueenMoves(*r.child, r.reply.to)));
    // The king's surroundings.
    ScoreKingSurroundings(pass, node, r);
}

// No white rook, at most one white minor piece, no safe square for the queen on `q` and no safe
// promotion to fall back on: a loss of the queen would be decisive. Not the way-out test
// IsWhiteQueenTrapped of the trapped-figure tests.
bool IsWhiteQueenCaught(TChessboard& child, Square q)
{
    // The cheap piece counts come first, so the two searches run only when White has little else
    // left.
    return child.whiteRookCount == 0 && child.whiteBishopCount + child.whiteKnightCount <= 1 &&
        !HasWhiteQueenSafeSquare(child, q) && !CanWhitePromoteSafely(child);
}

// The node's kept officer squares are valid and the child holds one white queen (or three).
bool HasGuardedWhiteQueen(const TReplyCall& call, const TReplyInHand& r)
{
    // An even count, zero included, fails, so callers read whiteQueenSquare only when there is a
    // queen on the board.
    return call.node->officerSquaresKept != 0 && (r.child->whiteQueenCount & 1) != 0;
}

}  // namespace

int QueenMobilityTerm(int sF, int sT)
{
    // The result is negated because lower scores favour the reply. From 3 moves to 11 gives 8 / 4
    // = 2, hence -2; from 10 to 3 gives -7 / 6 = -1, hence +1.
    const int q = (sT - sF) / (sF <= 3 ? 4 : 6);
    if (q != 0)
        return -q;
    // Catches gains too small for the division when the queen was cramped: from 2 moves to 5 the
    // quotient is 0, but 5 > 4, so the term is -1.
    return sT > 2 * sF && sF < 5 ? -1 : 0;
}

void ScorePieceReplies(const TReplyCall& call, TPassValues& pass, TReplyInHand& r)
{
    // From the eighth rank the sum is 64 to 71, which the bound rejects before the list is asked.
    // This term applies to every mover, not just the pieces handled below.
    const Square above = static_cast<Square>(r.reply.to + 8);
    if (above < 64 && call.setup.listA.Contains(above))
        r.fine += 1;
    switch (r.mover) {
    case BLACK_BISHOP: ScoreBishop(call, r); break;
    case BLACK_KNIGHT: ScoreKnight(call, pass, r); break;
    case BLACK_ROOK: ScoreRook(call, pass, r); break;
    case BLACK_QUEEN: ScoreQueen(call, pass, r); break;
    default: break;
    }
}

void ScoreAttackOnWhiteQueen(const TReplyCall& call, TReplyInHand& r)
{
    if (!HasGuardedWhiteQueen(call, r))
        return;
    const TChessboard& node = *call.node;
    TChessboard& child = *r.child;
    const Square to = r.reply.to, q = child.whiteQueenSquare;
    const int tf = FileOf(to), tr = RankOf(to), df = std::abs(FileOf(q) - tf), dr = std::abs(RankOf(q) - tr);
    // Whether the attacker stands safe matters only when it attacks.
    bool attacks = false, safe = false;
    // "Safe" differs by piece: rook, bishop and pawn need black cover on their new square, while
    // the knight must not be attacked by White at all.
    switch (r.mover) {
    case BLACK_ROOK:
        attacks = (df == 0 || dr == 0) && IsLineBetweenEmpty(child, to, q);
        safe = attacks && IsSquareAttackedByBlack(child, tf, tr);
        break;
    case BLACK_BISHOP:
        attacks = df == dr && IsLineBetweenEmpty(child, to, q);
        safe = attacks && IsSquareAttackedByBlack(child, tf, tr);
        break;
    case BLACK_KNIGHT:
        // The product is 2 only for offsets of one and two, which is exactly a knight's jump.
        attacks = df * dr == 2;
        safe = attacks && !IsSquareAttackedByWhite(child, tf, tr);
        break;
    case BLACK_PAWN:
        // Black pawns capture down the board, so the queen must stand one rank lower on a
        // neighbouring file.
        attacks = tr == RankOf(q) + 1 && df == 1;
        safe = attacks && IsSquareAttackedByBlack(child, tf, tr);
        break;
    default: break;
    }
    // In minimal mode any attack counts, whatever the cover of the attacking piece.
    safe = safe || call.minimal;
    if (attacks && safe) {
        if (node.stateFlags & SF_LONGTASKMARGIN)
            r.coarse -= 1;
        else
            r.fine -= 2;
        if (IsWhiteQueenCaught(child, q))
            r.coarse -= 7;
    }
    // The check terms of the rook and the knight.
    if (!GivesCheck(r))
        return;
    const bool fewOfficers = WhiteOfficers(child) <= 2;
    // The rook needs only a shared file or rank here, not an open line or cover, so a check with
    // the queen behind the king also counts. The knight must really attack the queen and be safe.
    // These points come on top of the ones above.
    if (r.mover == BLACK_ROOK && (df == 0 || dr == 0))
        r.coarse -= static_cast<int16_t>(fewOfficers ? 3 : 2);
    else if (r.mover == BLACK_KNIGHT && attacks && safe)
        r.coarse -= static_cast<int16_t>(fewOfficers ? 4 : 3);
}

void ScoreWhiteQueenUncovered(const TReplyCall& call, TReplyInHand& r)
{
    if (!HasGuardedWhiteQueen(call, r))
        return;
    TChessboard& child = *r.child;
    const Square s = r.reply.from, q = child.whiteQueenSquare;
    // The square just left must share a line with the queen and have nothing in between. Otherwise
    // leaving it cannot open a line onto her.
    const int df = std::abs(FileOf(q) - FileOf(s)), dr = std::abs(RankOf(q) - RankOf(s));
    if (!(df == 0 || dr == 0 || df == dr) || !IsLineBetweenEmpty(child, q, s))
        return;
    if (TestDiscoveredAttackOnSquare(child, FileOf(q), RankOf(q)) == kNoSquare)
        return;
    // Uncovering the queen scores only if she is also caught; an attack she can escape leaves the
    // score as it was.
    if (IsWhiteQueenCaught(child, q))
        r.coarse -= 7;
}
