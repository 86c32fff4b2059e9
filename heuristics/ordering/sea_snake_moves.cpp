/*
 * Turns the current board into filtered White move lists and yes/no answers for a sea-snake
 * search. Most of the work is trial play: a move is made in a slot from NextNodeSlot, the
 * resulting board is questioned, and the move is kept or dropped by the answer. The square lists
 * of the pattern come from the thread's analysis data through SnakeList and must be filled before
 * these routines can use them. Two routines lift a man off the live board for one question and put
 * it back before going on. Output goes through Append, so the lists stay within kMaxMoves.
 */
#include "heuristics/ordering/sea_snake_moves.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/move_orders.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/setup.h"
#include "board/side_moves.h"
#include "heuristics/ordering/board_predicates.h"
#include "heuristics/ordering/king_region_cache.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/position/sea_snake_configuration.h"
#include "heuristics/position/threat_position_tests.h"
#include "problems/chess_problem.h"
#include "registers/register_probes.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/quicker_mate.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

// Room for one piece's moves: a queen has 27, a pawn 12 with promotions.
constexpr int kPieceMoves = 32;
// No single piece gives White check.
constexpr uint8_t kNoCheckerSquare = 255;

// Appends within the list's capacity; an overflow is a fault of the caller's position.
bool Append(TMove* out, int& n, int capacity, const TMove& move)
{
    assert(n < capacity && "move list overflow");
    // With NDEBUG the assert is compiled away, so this test is what keeps a full list from being
    // written past its end; the surplus move is dropped and n stays as it was.
    if (n >= capacity)
        return false;
    out[n++] = move;
    return true;
}

const TSquareList& SnakeList(const TChessboard& node, int which)
{
    // The empty list is static because the function returns a reference, which must outlive the
    // call. A node without analysis data then reads as one with nothing listed, and callers need
    // no null test.
    static const TSquareList kEmpty{};
    return node.analysisData ? node.analysisData->m_aSeaSnakeLists[which] : kEmpty;
}

// The piece on `square` may not leave the line through its own king (one pin rule: the move test
// with a target off that line).
bool IsHeldByPin(const TChessboard& node, Square square, bool white)
{
    const Square king = white ? node.WhiteKingSquare() : node.BlackKingSquare();
    // A king cannot be pinned to itself, and the line computed below would have no direction.
    if (king == square)
        return false;
    const int dfk = FileOf(square) - FileOf(king), drk = RankOf(square) - RankOf(king);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(square) + df, r = RankOf(square) + dr;
            // The cross product is equal when the step runs along the king's line. With the king
            // on e1 and the piece on e4, dfk is 0 and drk is 3; the step (-1, -1) gives -3 against
            // 0, so d3 is off the line and serves as the test target.
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || df * drk == dr * dfk)
                continue;
            const Square off = MakeSquare(f, r);
            // The first neighbour off the line settles it: a pinned piece may go to no such
            // square, so trying a second one would add nothing.
            return white ? IsWhiteMovePinned(node, square, off) : IsBlackMovePinned(node, square, off);
        }
    return false;
}

// White's moves of the node: the check evasions in check, else every white piece's moves.
int GenerateWhiteFrameMoves(const TChessboard& node, TMove* out)
{
    int n = 0;
    if (IsCheckCode(node.whiteKingCheck)) {
        TMove all[kMaxSideMoves];
        const int count = GenerateWhiteCheckEvasions(node, all);
        for (int i = 0; i < count; ++i)
            Append(out, n, kMaxMoves, all[i]);
        return n;
    }
    TMove piece[kPieceMoves];
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        // These moves are not yet tested for legality. Whoever uses the list has to make each one
        // and skip those that come back as kMoveRefused.
        const int count = GenerateWhitePieceMoves(node, static_cast<Square>(s), piece);
        for (int i = 0; i < count; ++i)
            Append(out, n, kMaxMoves, piece[i]);
    }
    return n;
}

// Black's replies: the check evasions in check, else every black piece's moves.
int GenerateBlackFrameMoves(const TChessboard& node, TMove* out)
{
    int n = 0;
    if (IsCheckCode(node.blackKingCheck)) {
        TMove all[kMaxSideMoves];
        const int count = GenerateBlackCheckEvasions(node, all);
        for (int i = 0; i < count; ++i)
            Append(out, n, kMaxMoves, all[i]);
        return n;
    }
    TMove piece[kPieceMoves];
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        const int count = GenerateBlackPieceMoves(node, static_cast<Square>(s), piece);
        for (int i = 0; i < count; ++i)
            Append(out, n, kMaxMoves, piece[i]);
    }
    return n;
}

// The position after a shuttle reply repeats one of the line that counts: same squares (and
// castling), four or more half-moves up with no pawn move or capture in between, the same side to
// move, not at 0 half-moves left and within the problem's ceiling.
bool RepeatsLineByShuttle(const TChessboard& after)
{
    const TEarlierPosition found = FindEarlierEqualPosition(after);
    if (!found.earlier)
        return false;
    if (after.problem)
        return CountsForRepetition(*found.earlier, after);
    // Without a problem to ask, the half-move counts decide. An even difference means the same
    // side is to move: 9 and 5 give 12, whose low bit is 0, while 9 and 6 give 15 and are turned
    // down.
    return ((found.earlier->halfMovesLeft ^ after.halfMovesLeft) & 1) == 0 && found.earlier->halfMovesLeft != 0;
}

// A reply of the forcing filters is answered: quickly by a mate in one or the temporary register
// (at most three half-moves), otherwise by the adaptive quicker-mate search.
template <bool Quickly>
bool IsReplyMated(TChessboard& after)
{
    // White has no half-move left in which to mate, so the reply stands unanswered.
    if (after.halfMovesLeft == 0)
        return false;
    if constexpr (Quickly) {
        if (after.halfMovesLeft == 1)
            return IsMateInOne(after);
        if (after.halfMovesLeft <= 3)
            return ProbeTemporaryRegister(after);
        // The cap is set on a copy, so a position with 7 half-moves left is probed as one with 3
        // while `after` keeps its own count.
        TChessboard capped = after;
        capped.halfMovesLeft = 3;
        return ProbeTemporaryRegister(capped);
    } else {
        return LookForQuickerMateAdaptive(after);
    }
}

// The common frame of the two forcing filters.
template <bool Quickly>
int FindForcingWhiteMoves(TChessboard& node, TMove* out)
{
    if (!node.IsWhiteToMove())
        return 0;
    TMove white[kMaxMoves];
    const int count = GenerateWhiteFrameMoves(node, white);
    int written = 0;
    TMove replies[kMaxMoves];
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        // The make routine works on a copy, and the untouched entry white[i] is what goes to the
        // output.
        TMove w = white[i];
        if (MakeWhiteMove(child, w) == kMoveRefused)
            continue;
        const int replyCount = GenerateBlackFrameMoves(child, replies);
        // The move counts as forcing until one reply disproves it, so a move that leaves no
        // playable reply stays in.
        bool kept = true;
        if (replyCount > 0 && child.halfMovesLeft == 0)
            kept = false;  // replies that cannot be made cannot be answered
        for (int j = 0; kept && j < replyCount; ++j) {
            TChessboard& after = NextNodeSlot(child);
            TMove reply = replies[j];
            const uint8_t made = MakeBlackMove(after, reply);
            if (made == kMoveRefused)
                continue;
            // A refuted result is a success for Black here: this one reply is enough to drop
            // White's move.
            if (made == kMoveRefuted) {
                kept = false;
                break;
            }
            // node.lastMove is Black's move before White's try. If it was d8-d5, the reply d5-d8
            // is the one meant here.
            if (reply.from == node.lastMove.to && reply.to == node.lastMove.from) {
                // The piece Black moved last goes straight back: no mate is needed unless the
                // shuttle lets Black repeat the line.
                kept = !RepeatsLineByShuttle(after);
                continue;
            }
            // A false answer ends the loop through its condition, so the remaining replies are not
            // searched.
            kept = IsReplyMated<Quickly>(after);
        }
        if (kept)
            Append(out, written, kMaxMoves, white[i]);
    }
    return written;
}

// Black's legal moves whose piece is not a paralysed officer: free moves.
int CountFreeBlackMoves(TChessboard& node)
{
    TMove all[kMaxSideMoves];
    int count = GenerateAllBlackMoves(node, all);
    // The count is passed as one byte. Without the cap, 260 moves would arrive as 4 and most of
    // the list would be lost.
    count = FilterLegalBlackMoves(node, all, static_cast<uint8_t>(std::min(count, 255)));
    const TSquareList& paralysed = SnakeList(node, kSnakeParalysedOfficers);
    int freeMoves = 0;
    for (int i = 0; i < count; ++i)
        if (!paralysed.Contains(all[i].from))
            ++freeMoves;
    return freeMoves;
}

// The square the unit released on `square` has reached in the line (the nodes carrying the
// released-units bit, oldest move first); 255 when it was taken or cannot be followed.
Square FollowReleasedUnit(const TChessboard& node, Square square)
{
    const TChessboard* line[kNodeStackSize];
    int length = 0;
    // The walk goes from the newest node back and stops at the root or at the first node without
    // the bit. Moves made before the release therefore have no influence.
    for (const TChessboard* n = &node; n->parent && (n->stateFlags & SF_RELEASEDUNITS) && length < kNodeStackSize;
         n = n->parent)
        line[length++] = n;
    // The nodes were gathered newest first, so reading from the end replays the moves in playing
    // order. A unit released on c3 that went c3-d5 and later d5-b6 is found on b6; the other order
    // would lose it.
    while (length > 0) {
        const TMove m = line[--length]->lastMove;
        // Equal squares mark a pass, which moves nothing.
        if (m.from == m.to)
            continue;
        if (m.from == square)
            square = m.to;
        else if (m.to == square)
            return kNoSquare;
    }
    // A last look at the board, so that the answer is a square that really holds a white piece
    // now.
    return IsWhitePiece(node.squares[square]) ? square : kNoSquare;
}

}  // namespace

int FindQuicklyMatingWhiteMoves(TChessboard& node, TMove* out) { return FindForcingWhiteMoves<true>(node, out); }

int FindMatingWhiteMoves(TChessboard& node, TMove* out) { return FindForcingWhiteMoves<false>(node, out); }

// Tries the legal moves of the black king and officers one by one and answers 1 at the first that
// leaves White without a mate in one. Pawn moves are not considered. With White to move the
// question is put to the position after a pass, which has Black to move and so does not recurse
// again.
uint8_t CanBlackOfficerAvoidMateInOne(TChessboard& node)
{
    // White to move: a pass, made inline since it is made also in check.
    if (node.IsWhiteToMove())
        return CanBlackOfficerAvoidMateInOne(MakePassChild(node));

    // The officers and the king.
    const TChessboard* parent = node.parent;
    // True when White has just passed while standing in check, which happens only through a pass
    // such as the one made above.
    const bool passCheck = parent && node.lastMove.from == node.lastMove.to && IsCheckCode(parent->whiteKingCheck);
    // A code below 64 is the square of a single checker, and that piece is left out of the loop.
    // Otherwise 255 is used, which equals no s, so no piece is left out.
    const Square checker = passCheck && parent->whiteKingCheck < 64 ? parent->whiteKingCheck : kNoCheckerSquare;
    TMove moves[kPieceMoves];
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = node.squares[s];
        if (!IsBlackPiece(code) || IsBlackPawnCode(code) || s == checker)
            continue;
        int count = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
        count = FilterLegalBlackMoves(node, moves, static_cast<uint8_t>(count));
        if (count == 0)
            continue;
        // In these two cases no mate in one is looked for: one legal move of an officer or the
        // king is enough for the answer 1.
        if (passCheck || node.halfMovesLeft == 0)
            return 1;
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            TMove m = moves[i];
            const uint8_t made = MakeBlackMove(child, m);
            // A refused move proves nothing. A refuted one counts for Black, as does a move after
            // which White has no half-move left to mate with.
            if (made == kMoveRefuted || (made == kMoveMade && (child.halfMovesLeft == 0 || !IsMateInOne(child))))
                return 1;
        }
    }
    // No officer avoids it.
    return 0;
}

// Adds the square of a possible pawn unless it is already a listed white unit, is locked by a
// black pawn ahead on its file, or leaves a black pawn on the neighbouring file that no white pawn
// can challenge. When a test does not apply, the square is added.
void AddCandidatePawnSquare(const TChessboard& node, TSquareList& list, int file, int rank)
{
    const Square square = MakeSquare(file, rank);
    if (SnakeList(node, kSnakeWhiteUnits).Contains(square))
        return;
    // The white king counts as empty since it can step aside, and `except` lets a square be
    // treated as vacant. Passing kNoSquare exempts no square.
    auto passable = [&](int f, int r, Square except) {
        const Square s = MakeSquare(f, r);
        return s == except || node.squares[s] == 0 || node.squares[s] == WHITE_KING;
    };
    // The first man up the pawn's own file is a black pawn: the pawn is locked.
    for (int r = rank + 1; r <= 6; ++r) {
        if (passable(file, r, kNoSquare))
            continue;
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]))
            return;
        // The first man ahead is something other than a black pawn, so the file is not locked,
        // whatever stands further up.
        break;
    }
    // The file on the far side from the black pawn that just moved.
    const int u = 2 * file - FileOf(node.lastMove.to);
    if (u >= 0 && u <= 7 && rank + 2 < 6) {
        for (int r = rank + 2; r <= 7; ++r) {
            if (passable(u, r, kNoSquare))
                continue;
            if (!IsBlackPawnCode(node.squares[MakeSquare(u, r)]))
                break;
            bool clearBelow = true;
            // The way from the black pawn down to the first rank must be free too; otherwise the
            // file does not count against the candidate.
            for (int k = r - 1; k >= 0 && clearBelow; --k)
                clearBelow = passable(u, k, square);
            if (!clearBelow)
                break;
            for (const int wf : {u - 1, u + 1}) {
                if (wf < 0 || wf > 7)
                    continue;
                // A challenger must stand at least two ranks below the black pawn, so that it can
                // still come up beside the file and attack it. Against a pawn on f6 (r = 5) this
                // covers the second to fourth ranks of the e- and g-files.
                for (int k = 1; k <= r - 2; ++k) {
                    const Square s = MakeSquare(wf, k);
                    if (s != square && node.squares[s] == WHITE_PAWN) {
                        list.Add(square);
                        return;
                    }
                }
            }
            return;
        }
    }
    list.Add(square);
}

// Sorts a pawn capture into accepted, lever or refused by what the pawns can do afterwards. A
// black pawn directly ahead of the capturing pawn is judged by White's remaining pawn levers on
// that file; otherwise the answer depends on which black pawns can take back.
uint8_t ClassifyPawnCapture(TChessboard& node, int file, int rank, int toFile, int toRank)
{
    const Square target = MakeSquare(toFile, toRank);
    auto freeRecapturer = [&](int f) {
        // A black pawn takes downward, so one that recaptures stands a rank above the target on a
        // neighbouring file. The pin is asked for this very target, because a pinned pawn may
        // still capture along its line.
        return IsBlackPawnOn(node, f, toRank + 1) && !IsBlackMovePinned(node, MakeSquare(f, toRank + 1), target);
    };
    // A black pawn right in front of the capturing pawn.
    if (IsBlackPawnOn(node, file, toRank)) {
        const bool recapturable =
            toRank < 6 && node.blackPawnCount > 0 && (freeRecapturer(toFile - 1) || freeRecapturer(toFile + 1));
        bool tolerated = false;
        for (int r = rank; r >= 1; --r) {
            if (r < rank && node.squares[MakeSquare(file, r)] == WHITE_PAWN)
                return kPawnCaptureLever;
            const uint8_t pawn = FindWhitePawnCapturingOn(node, file, r);
            if (pawn == kNoSquare)
                continue;
            // One white pawn from the target file is passed over if Black can take back. For e4xd5
            // against a pawn on e5, with a free black pawn on c6, a white pawn on d3 is skipped
            // once, while one on f3 makes the capture a lever at once.
            if (pawn < 64 && recapturable && FileOf(pawn) == toFile && !tolerated) {
                tolerated = true;
                continue;
            }
            return kPawnCaptureLever;
        }
        return kPawnCaptureRefused;
    }
    // Nothing can take back.
    if (toRank > 5 || node.blackPawnCount == 0 || (!freeRecapturer(toFile - 1) && !freeRecapturer(toFile + 1)))
        return kPawnCaptureAccepted;
    // A recapturing pawn that is itself on the lever list refuses the capture, before White's own
    // doubled pawns are looked at.
    const TSquareList& levers = SnakeList(node, kSnakeLevers);
    if (toRank < 7)
        for (const int f : {toFile - 1, toFile + 1})
            if (IsBlackPawnOn(node, f, toRank + 1) && levers.Contains(MakeSquare(f, toRank + 1)))
                return kPawnCaptureRefused;
    for (int r = rank - 1; r >= 1; --r)
        if (node.squares[MakeSquare(file, r)] == WHITE_PAWN)
            return kPawnCaptureLever;
    auto anotherBlackPawnOnFile = [&](int f) {
        for (int r = 1; r <= 6; ++r)
            if (r != toRank + 1 && IsBlackPawnOn(node, f, r))
                return true;
        return false;
    };
    // What matters is whether the recapturing pawn leaves another behind on its file. After e4xd5,
    // with neither earlier test deciding, black pawns on c6 and c7 give refused, while c6 alone
    // gives lever. The pawn on toRank + 1 is the one that would leave, so it is not counted.
    if (IsBlackPawnOn(node, toFile - 1, toRank + 1) && anotherBlackPawnOnFile(toFile - 1))
        return kPawnCaptureRefused;
    if (toFile == 7 || !IsBlackPawnOn(node, toFile + 1, toRank + 1))
        return kPawnCaptureLever;
    return anotherBlackPawnOnFile(toFile + 1) ? kPawnCaptureRefused : kPawnCaptureLever;
}

// Makes the pawn move and then tries the moves of the piece on `snake` for checks. The return
// value and `seen` differ: `seen` is set by a check that passes the filter, while true needs that
// check to fall on a square the pawn guarded before it moved.
bool CanSnakePieceCheckAfterPawnMove(TChessboard& node, int file, int rank, int toFile, int toRank, Square snake,
    uint8_t& seen, const uint8_t* region, Square s2)
{
    // Cleared before the early returns, so a caller that reuses the variable never reads the
    // answer of an earlier call.
    seen = 0;
    if (snake >= 64 || MakeSquare(toFile, toRank) == snake || node.halfMovesLeft < 2)
        return false;
    TChessboard& child = NextNodeSlot(node);
    TMove push = MakeMove(MakeSquare(file, rank), MakeSquare(toFile, toRank), toRank == 7 ? KIND_QUEEN : 0);
    if (MakeWhiteMove(child, push) == kMoveRefused)
        return false;
    const PieceCode code = child.squares[snake];
    // A bishop gives check itself only to a king on its own square colour. The colour is read
    // after the pawn move, from the child.
    if ((code & KIND_MASK) == KIND_BISHOP && SquareColour(snake) != SquareColour(child.WhiteKingSquare()))
        return false;
    TMove moves[kPieceMoves];
    const int count = GenerateBlackPieceMoves(child, snake, moves);
    TSquareList checks;
    for (int i = 0; i < count; ++i) {
        TChessboard& after = NextNodeSlot(child);
        TMove m = moves[i];
        const uint8_t made = MakeBlackMove(after, m);
        if (made == kMoveRefuted)
            break;
        if (made == kMoveMade && IsCheckCode(after.whiteKingCheck))
            checks.Add(m.to);
    }
    const Square king = child.WhiteKingSquare();
    for (int i = 0; i < checks.count; ++i) {
        const Square x = checks.squares[i];
        // Two kinds of check are ignored: one given from s2, and one given from a square next to
        // the white king that the region table, if passed, does not mark as closed.
        if (x == s2 || (region && region[x] != kRegionClosed && KingDistance(x, king) == 1))
            continue;
        seen = 1;
        if (node.analysisData)
            node.analysisData->m_bSeaSnakeCheckSeen = 1;
        // For a pawn that leaves e4 these are d5 and f5. A check from elsewhere leaves `seen` set
        // but does not by itself rule the move out.
        if (std::abs(FileOf(x) - file) == 1 && RankOf(x) == rank + 1)
            return true;
    }
    return false;
}

// Gives each move a small signed key and sorts by it. Moves that cannot be made stay in the list
// under kDroppedMoveScore, so the count does not change and the caller has to look at the score.
void ScorePawnCaptureMoves(TChessboard& node, TMove* moves, int count)
{
    // This reads the board before the capture. The pawn being taken cannot distort the answer, as
    // it stands on the target file and the two calls ask about other files.
    auto hasBlackPawnOnRanks2To7 = [&](int f) {
        if (f < 0 || f > 7)
            return false;
        for (int r = 1; r <= 6; ++r)
            if (IsBlackPawnOn(node, f, r))
                return true;
        return false;
    };
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        TMove m = moves[i];
        if (node.halfMovesLeft == 0 || MakeWhiteMove(child, m) == kMoveRefused) {
            moves[i].score = kDroppedMoveScore;
            continue;
        }
        const int ff = FileOf(moves[i].from), tf = FileOf(moves[i].to), tr = RankOf(moves[i].to);
        if (node.squares[moves[i].from] != WHITE_PAWN || ff == tf) {
            moves[i].score = 0;
            continue;
        }
        // Protected: below the seventh rank with black pawns, every pawn that could take back is
        // pinned, or there is none.
        bool isProtected = false;
        if (tr < 6 && child.blackPawnCount > 0) {
            isProtected = true;
            for (const int f : {tf - 1, tf + 1})
                if (IsBlackPawnOn(child, f, tr + 1) && !IsBlackMovePinned(child, MakeSquare(f, tr + 1), moves[i].to))
                    isProtected = false;
        }
        int key = isProtected ? 0 : -10;
        // The second file is the one on the other side of the capturing pawn: for e4xd5, 2 * 4 - 3
        // is 5, the f-file. If it and the pawn's own file hold no black pawn, the key drops by 5,
        // from 0 to -5 or from -10 to -15.
        if (!hasBlackPawnOnRanks2To7(ff) && !hasBlackPawnOnRanks2To7(2 * ff - tf))
            key = isProtected ? -5 : -15;
        // The score is stored as an unsigned byte, so -15 is held as 241 and has to be read back
        // as int8_t to regain its sign.
        moves[i].score = static_cast<uint8_t>(static_cast<int8_t>(key));
    }
    // A stable sort keeps the order in which moves with equal keys came in.
    std::stable_sort(moves, moves + count, TMoveScoreLess{});
}

// Lists the single and double steps of the given pawns that give Black no useful answer, writing
// from out[0] on. Each push passes the static tests first; the trial play with the snake piece
// comes last among the conditions because it is the costly one.
int AppendSnakePawnPushes(TChessboard& node, const TSquareList& pawns, Square snake, TMove* out, const uint8_t* region,
    Square s2)
{
    int written = 0;
    const Square blackKing = node.BlackKingSquare();
    const TSquareList& paralysed = SnakeList(node, kSnakeParalysedOfficers);
    const TSquareList& blocked = SnakeList(node, kSnakeBlockedPushes);
    const TSquareList& watched = SnakeList(node, kSnakeWatchedPawns);
    uint8_t reach[kMaxReachEntries];
    for (int p = 0; p < pawns.count; ++p) {
        const Square from = pawns.squares[p];
        // The list may name squares that no longer hold a white pawn, so each entry is checked
        // against the board.
        if (from >= 64 || node.squares[from] != WHITE_PAWN || RankOf(from) >= 7)
            continue;
        const int f = FileOf(from), r = RankOf(from);
        // A square it guards next to the black king needs a second white guard.
        bool skip = false;
        for (const int x : {f - 1, f + 1})
            if (IsOnBoard(x, r + 1) && KingDistance(MakeSquare(x, r + 1), blackKing) == 1 &&
                CollectWhitePiecesReachingMarkPinned(node, x, r + 1, reach) < 2)
                skip = true;
        if (skip)
            continue;

        // The single step.
        const Square front = MakeSquare(f, r + 1);
        uint8_t seen = 0;
        if (node.squares[front] == 0) {
            bool step = true;
            if (r < 6)
                for (const int bx : {f - 1, f + 1}) {
                    // Only a black pawn that could take on the new square matters. For e4-e5 with
                    // a black pawn on d6, the push survives if a white pawn stands on d2 to d5,
                    // White can recapture on e5 with a pawn, and every black piece or king
                    // reaching e5 is on the paralysed list.
                    if (!IsBlackPawnOn(node, bx, r + 2))
                        continue;
                    bool whitePawnBelow = false;
                    for (int k = r + 1; k >= 1 && !whitePawnBelow; --k)
                        whitePawnBelow = node.squares[MakeSquare(bx, k)] == WHITE_PAWN;
                    bool allParalysed = true;
                    const int n = CollectBlackPiecesAndKingReaching(node, f, r + 1, reach);
                    for (int i = 0; i < n; ++i)
                        allParalysed = allParalysed && paralysed.Contains(reach[i] & ReachSquareMask);
                    if (!(CanWhitePawnCaptureOn(node, f, r + 1) && whitePawnBelow && allParalysed))
                        step = false;
                }
            if (step &&
                (IsWhiteMovePinned(node, from, front) || blocked.Contains(front) ||
                    CanSnakePieceCheckAfterPawnMove(node, f, r, f, r + 1, snake, seen, region, s2)))
                step = false;
            if (step && watched.Contains(from)) {
                // A black officer outside the paralysed ones reaching the square with the pawn gone.
                node.squares[from] = 0;
                const int n = CollectBlackPiecesReaching(node, f, r + 1, reach);
                node.squares[from] = WHITE_PAWN;
                for (int i = 0; i < n; ++i) {
                    const Square s = reach[i] & ReachSquareMask;
                    if (IsBlackOfficer(node.squares[s]) && !paralysed.Contains(s))
                        step = false;
                }
            }
            if (step) {
                const int first = written;
                if (r + 1 == 7) {
                    for (const uint8_t kind : {KIND_QUEEN, KIND_ROOK, KIND_BISHOP, KIND_KNIGHT})
                        Append(out, written, kMaxMoves, MakeMove(from, front, kind));
                } else {
                    Append(out, written, kMaxMoves, MakeMove(from, front));
                }
                // A push that lets the snake piece give no check at all goes first.
                if (first > 0 && written > first && seen == 0)
                    std::swap(out[first], out[0]);
            }
        }

        // The double step.
        const Square far = MakeSquare(f, 3);
        // Judged apart from the single step, which may have been refused. For e2-e4, black pawns
        // on d4 or f4 could take en passant and those on d5 or f5 could take directly, so all four
        // squares must be free of them.
        if (r == 1 && node.squares[front] == 0 && node.squares[far] == 0 && !blocked.Contains(far) &&
            !IsBlackPawnOn(node, f - 1, 3) && !IsBlackPawnOn(node, f + 1, 3) && !IsBlackPawnOn(node, f - 1, 4) &&
            !IsBlackPawnOn(node, f + 1, 4) && !IsWhiteMovePinned(node, from, far) &&
            !CanSnakePieceCheckAfterPawnMove(node, f, 1, f, 3, snake, seen, region, s2))
            Append(out, written, kMaxMoves, MakeMove(from, far));
    }
    return written;
}

// Answers by geometry, without making a move, whether a black rook, bishop or queen can give check
// next. It tries the capture of a single white unit standing between it and the king, then the
// squares where its lines cross the king's.
bool CanSnakePieceCheckWhiteKing(TChessboard& node, Square square)
{
    if (square >= 64 || node.squares[square] == 0)
        return false;
    const PieceCode code = node.squares[square];
    if (!IsBlackPiece(code) || !(code & (KIND_ROOK | KIND_BISHOP)) || (code & KIND_MASK) == KIND_KNIGHT)
        return false;
    const Square king = node.WhiteKingSquare();
    const int qf = FileOf(square), qr = RankOf(square), kf = FileOf(king), kr = RankOf(king);
    const bool pinned = IsHeldByPin(node, square, false);
    // The squares strictly between two aligned squares: how many are occupied, and by White.
    auto between = [&](int f1, int r1, int f2, int r2, int& pieces, int& white) {
        pieces = white = 0;
        const int sf = (f2 > f1) - (f2 < f1), sr = (r2 > r1) - (r2 < r1);
        for (int f = f1 + sf, r = r1 + sr; f != f2 || r != r2; f += sf, r += sr) {
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c != 0) {
                ++pieces;
                white += IsWhitePiece(c) ? 1 : 0;
            }
        }
    };
    for (const bool orthogonal : {true, false}) {
        if (!(code & (orthogonal ? KIND_ROOK : KIND_BISHOP)))
            continue;
        auto aligned = [&](int f1, int r1, int f2, int r2) {
            // Both forms are false for two equal squares, so a piece is not aligned with itself.
            return orthogonal ? (f1 == f2) != (r1 == r2) : std::abs(f1 - f2) == std::abs(r1 - r2) && f1 != f2;
        };
        int pieces = 0, white = 0;
        // A discovery over exactly one white unit.
        if (aligned(qf, qr, kf, kr)) {
            between(qf, qr, kf, kr, pieces, white);
            if (pieces == 1 && white == 1 && !pinned)
                return true;
        }
        // The crossings of the piece's lines with the king's.
        int crossings[2][2];
        int n = 0;
        if (orthogonal) {
            // A rook on a8 and a king on e1 give a1 and e8. If the two already share a line, the
            // crossings fall on their own squares and are skipped below.
            crossings[n][0] = qf, crossings[n++][1] = kr;
            crossings[n][0] = kf, crossings[n++][1] = qr;
        } else {
            for (const int sign : {+1, -1}) {
                // The piece's diagonal f - r = a (sign +1) or f + r = b meets the king's other one.
                const int a = sign > 0 ? qf - qr : kf - kr, b = sign > 0 ? kf + kr : qf + qr;
                // An odd sum means the two diagonals lie on squares of different colours and do
                // not meet. For a bishop on c8 and a king on e4 the sums are even, and the
                // crossings are b7 and f5.
                if ((a + b) % 2 != 0)
                    continue;
                crossings[n][0] = (a + b) / 2, crossings[n++][1] = (b - a) / 2;
            }
        }
        for (int i = 0; i < n; ++i) {
            const int xf = crossings[i][0], xr = crossings[i][1];
            if (!IsOnBoard(xf, xr) || (xf == qf && xr == qr) || (xf == kf && xr == kr))
                continue;
            const Square x = MakeSquare(xf, xr);
            // A white man on the crossing is no obstacle, since the piece can take it; a black one
            // is.
            if (IsBlackPiece(node.squares[x]) || !aligned(qf, qr, xf, xr) || !aligned(xf, xr, kf, kr))
                continue;
            between(qf, qr, xf, xr, pieces, white);
            if (pieces != 0)
                continue;
            between(xf, xr, kf, kr, pieces, white);
            // The pin is tested for this one target, so a pinned piece may still check from a
            // square on its pin line.
            if (pieces == 0 && !IsBlackMovePinned(node, square, x))
                return true;
        }
    }
    return false;
}

// Decides whether one white attacker can be spared for taking the snake piece. An unlisted,
// unpinned unit may take, and the king may if the square is not attacked. A listed or pinned unit
// may do so only as a rook that bears on the black king's line after the capture.
bool MayWhitePieceTakeSnakePiece(TChessboard& node, Square snake, Square attacker)
{
    const Square blackKing = node.BlackKingSquare();
    if (KingDistance(snake, blackKing) <= 1)
        return false;
    const bool listed = SnakeList(node, kSnakeWhiteUnits).Contains(attacker);
    if (!listed) {
        if (attacker == node.WhiteKingSquare())
            return !IsSquareAttackedByBlack(node, FileOf(snake), RankOf(snake));
        if (!IsWhiteMovePinned(node, attacker, snake))
            return true;
    }
    // A listed or pinned unit: only a rook on the black king's line, or one the capture puts there.
    if (node.squares[attacker] != WHITE_ROOK)
        return false;
    const int af = FileOf(attacker), ar = RankOf(attacker);
    const int bf = FileOf(blackKing), br = RankOf(blackKing);
    // The rook is not on the king's file or rank yet, so the capture itself must bring it there.
    if (af != bf && ar != br)
        return FileOf(snake) == bf || RankOf(snake) == br;
    const int sf = (bf > af) - (bf < af), sr = (br > ar) - (br < ar);
    int blacks = 0;
    Square only = kNoSquare;
    for (int f = af + sf, r = ar + sr; f != bf || r != br; f += sf, r += sr) {
        const PieceCode c = node.squares[MakeSquare(f, r)];
        if (c == 0)
            continue;
        if (IsWhitePiece(c) || IsBlackOrthogonalPiece(c) || ++blacks > 1)
            return false;
        only = MakeSquare(f, r);
    }
    // The snake piece must be the only man between rook and king. With the rook on e1, the piece
    // on e5 and the king on e8, taking it opens the file and the answer is true.
    return blacks == 1 && only == snake && af == bf && FileOf(snake) == bf;
}

// Lists the captures of the snake piece by the attackers that may be spared for it, or nothing
// when the piece is not found.
int GenerateSeaSnakePieceCaptures(TChessboard& node, TMove* out)
{
    const Square snake = LocateSeaSnakePiece(node, SeaSnakeRecordOf(node));
    // If another piece gives the check, taking the snake piece would not end it. A check code that
    // is not a single square differs from `snake` as well and also ends here.
    if (snake >= 64 || (IsCheckCode(node.whiteKingCheck) && node.whiteKingCheck != snake))
        return 0;
    uint8_t entries[kMaxReachEntries];
    const int attackers = ListWhiteAttackers(node, FileOf(snake), RankOf(snake), entries);
    TSquareList kept;
    for (int i = 0; i < attackers; ++i)
        if (entries[i] < 64 && MayWhitePieceTakeSnakePiece(node, snake, entries[i]))
            kept.Add(entries[i]);
    if (kept.count == 0)
        return 0;
    TMove captures[kMaxSideMoves];
    const int count = node.officerSquaresKept ? CollectWhiteCapturesOnFromOfficerList(node, captures, snake)
                                              : CollectWhiteCapturesOn(node, captures, snake);
    int written = 0;
    // Captures are selected by their starting square, so several entries for one attacker, such as
    // promotions, are kept together.
    for (int i = 0; i < count; ++i)
        if (kept.Contains(captures[i].from))
            Append(out, written, kMaxMoves, captures[i]);
    return written;
}

// Lists moves for released units and watched pawns. A released unit's move must take a free black
// piece or leave Black no more free moves than before. A watched pawn's moves go in untested. If
// the black king has no flight, moves that would give it one are then removed from the whole list.
int GenerateReleasedUnitMoves(TChessboard& node, TMove* out)
{
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 1)
        return 0;
    int written = 0;
    const TSquareList& released = SnakeList(node, kSnakeReleasedUnits);
    const TSquareList& freePieces = node.analysisData ? node.analysisData->m_SeaSnakeSquareList : TSquareList{};
    TMove piece[kPieceMoves];
    // The released units.
    for (int i = 0; i < released.count; ++i) {
        const Square q = released.squares[i];
        // The unit may still stand on its recorded square; only if no white piece is there is it
        // followed through the line.
        const Square unit = q < 64 && IsWhitePiece(node.squares[q]) ? q : FollowReleasedUnit(node, q);
        if (unit >= 64)
            continue;
        // The yardstick is Black's free moves if White did nothing, counted after a pass. With
        // White in check the moves are counted on the node itself and no pass is made.
        const int before =
            IsCheckCode(node.whiteKingCheck) ? CountFreeBlackMoves(node) : CountFreeBlackMoves(MakePassChild(node));
        const int count = GenerateWhitePieceMoves(node, unit, piece);
        for (int j = 0; j < count; ++j) {
            if (freePieces.Contains(piece[j].to) && IsBlackPiece(node.squares[piece[j].to])) {
                Append(out, written, kMaxMoves, piece[j]);
                continue;
            }
            TChessboard& child = NextNodeSlot(node);
            TMove m = piece[j];
            if (MakeWhiteMove(child, m) == kMoveMade && before >= CountFreeBlackMoves(child))
                Append(out, written, kMaxMoves, piece[j]);
        }
    }
    // The watched pawns where they stand now.
    const TSquareList& watched = SnakeList(node, kSnakeWatchedPawns);
    for (int i = 0; i < watched.count; ++i) {
        // Watched squares are recorded as they were at the root, so each is traced to the pawn's
        // present square.
        const Square pawn = TraceSquareFromRoot(node, watched.squares[i]);
        if (pawn >= 64 || node.squares[pawn] != WHITE_PAWN)
            continue;
        const int count = GenerateWhitePieceMoves(node, pawn, piece);
        for (int j = 0; j < count; ++j)
            Append(out, written, kMaxMoves, piece[j]);
    }
    // No move of a piece near the mated black king that gives it a flight.
    const Square blackKing = node.BlackKingSquare();
    // The king is taken off so that it does not shield squares behind it from a white line piece.
    // It is set back before the moves are tried below.
    node.squares[blackKing] = 0;
    const bool noFlight = CountBlackKingFlights(node) == 0;
    node.squares[blackKing] = BLACK_KING;
    if (!noFlight)
        return written;
    int kept = 0;
    for (int i = 0; i < written; ++i) {
        const TMove m = out[i];
        if (IsWhitePieceInRangeOfBlackKing(node, FileOf(m.from), RankOf(m.from)) &&
            CountBlackKingFlightsAfterMove(node, m) > 0)
            continue;
        // The list is compacted in place; `kept` never runs ahead of i, so no unread move is
        // overwritten.
        out[kept++] = m;
    }
    return kept;
}

// Adds after the first n entries the captures of a pawn by a white officer that give check and
// either mate or force a repetition of moves. Each black evasion must allow the officer to return
// with check and leave Black only the way back. White has then won the pawn and the other men
// stand as before.
int AppendCheckingPawnCaptures(TChessboard& node, int n, TMove* moves)
{
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 1)
        return n;
    TMove white[kMaxMoves];
    const int count = GenerateWhiteFrameMoves(node, white);
    TMove evasions[kMaxSideMoves];
    TMove answers[kMaxSideMoves];
    for (int i = 0; i < count; ++i) {
        const TMove w = white[i];
        const PieceCode mover = node.squares[w.from];
        if (!IsBlackPawnCode(node.squares[w.to]) || mover == WHITE_KING || mover == WHITE_PAWN)
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove made = w;
        if (MakeWhiteMove(child, made) == kMoveRefused || !IsCheckCode(child.blackKingCheck))
            continue;
        const int evasionCount = GenerateBlackCheckEvasions(child, evasions);
        // With evasions to answer, two more half-moves are needed: Black's evasion and White's
        // return.
        bool kept = evasionCount == 0 || child.halfMovesLeft >= 2;
        for (int j = 0; kept && j < evasionCount; ++j) {
            TChessboard& after = NextNodeSlot(child);
            TMove e = evasions[j];
            const uint8_t answer = MakeBlackMove(after, e);
            if (answer == kMoveRefused)
                continue;
            // An evasion that lands on an occupied square takes a white man, so the old position
            // could not come back and the capture is dropped.
            if (answer == kMoveRefuted || child.squares[e.to] != 0) {
                kept = false;
                break;
            }
            // The checking piece goes back with check, and Black's only evasion is to go back too.
            TChessboard& back = NextNodeSlot(after);
            TMove ret = MakeMove(w.to, w.from);
            if (MakeWhiteMove(back, ret) == kMoveRefused || !IsCheckCode(back.blackKingCheck)) {
                kept = false;
                break;
            }
            int legal = GenerateBlackCheckEvasions(back, answers);
            legal = FilterLegalBlackMoves(back, answers, static_cast<uint8_t>(legal));
            // Exactly one legal answer is allowed, and it must be the evasion played backwards; a
            // second choice would let Black leave the cycle.
            kept = legal == 1 && answers[0].from == e.to && answers[0].to == e.from;
        }
        if (kept)
            Append(moves, n, kMaxMoves, w);
    }
    return n;
}

// Adds after the first n entries the moves of tracked white units that do not give up their guard.
// After each move, a listed square that its black piece can reach must still be reached by a white
// piece or the king.
int AppendGuardPieceMoves(TChessboard& node, int n, TMove* moves)
{
    if (!node.problem || !node.IsWhiteToMove() || node.halfMovesLeft < 1)
        return n;
    TMove piece[kPieceMoves];
    TMove black[kPieceMoves];
    uint8_t reach[kMaxReachEntries];
    for (const auto& [root, guarded] : node.problem->m_mapTrackedSquares) {
        // The map is keyed by the unit's square at the root, so the unit is traced to where it
        // stands now.
        const Square unit = TraceSquareForward(node, static_cast<uint8_t>(root), 0);
        if (unit >= 64 || !IsWhitePiece(node.squares[unit]))
            continue;
        const int count = GenerateWhitePieceMoves(node, unit, piece);
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            TMove m = piece[i];
            if (MakeWhiteMove(child, m) == kMoveRefused)
                continue;
            bool covered = true;
            for (const auto& [blackRoot, squares] : guarded) {
                const Square b = static_cast<Square>(blackRoot);
                // A black piece that the move has just taken is gone from the child and needs no
                // guard any more; one that is absent already in the node is skipped too.
                if (b >= 64 || !IsBlackPiece(child.squares[b]) || !IsBlackPiece(node.squares[b]))
                    continue;
                const int reachable = GenerateBlackPieceMoves(child, b, black);
                for (int k = 0; covered && k < squares.count; ++k) {
                    const Square x = squares.squares[k];
                    // Only squares the black piece can go to in the child need a guard, so a move
                    // that blocks its way can be kept although nothing covers the square.
                    const bool reaches =
                        std::any_of(black, black + reachable, [x](const TMove& bm) { return bm.to == x; });
                    if (reaches && !FindWhitePieceOrKingReachingMarkPinned(child, FileOf(x), RankOf(x), reach))
                        covered = false;
                }
                if (!covered)
                    break;
            }
            if (covered)
                Append(moves, n, kMaxMoves, piece[i]);
        }
    }
    return n;
}
