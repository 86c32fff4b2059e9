#include "heuristics/ordering/white_pawn_tests.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

#include "board/attack_moves.h"
#include "board/attackers.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/moves_onto.h"
#include "board/node_restore.h"
#include "board/pawn_race.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/ordering/king_surroundings_tests.h"
#include "heuristics/position/checking_moves.h"
#include "heuristics/position/filter_tests.h"
#include "heuristics/position/last_moved_piece.h"
#include "heuristics/position/promotion_tests.h"
#include "heuristics/position/single_queen_mate.h"
#include "heuristics/position/square_move_lists.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/forced_mate_in_one.h"
#include "search/probes/ordering_predicates.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

namespace {

int BlackKingDistance(const TChessboard& node, int file, int rank)
{
    return KingDistance(node.blackKingFile, node.blackKingRank, file, rank);
}

bool IsInnerSquare(int file, int rank) { return file >= 1 && file <= 6 && rank >= 1 && rank <= 6; }

bool InCheck(uint8_t code) { return IsCheckCode(code); }

// True when the squares strictly between a and b on their common line are empty; false when
// they share no rank, file or diagonal.
bool IsLineBetweenEmpty(const TChessboard& node, Square a, Square b)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    if (a == b || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(b) || r != RankOf(b); f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

PieceCode CodeAt(const TChessboard& node, int file, int rank)
{
    return IsOnBoard(file, rank) ? node.squares[MakeSquare(file, rank)] : PieceCode{0};
}

bool IsFileAheadClear(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 7; ++r) {
        const PieceCode on = node.squares[MakeSquare(file, r)];
        if (IsBlackPiece(on) || on == WHITE_PAWN)
            return false;
        for (int f : {file - 1, file + 1})
            if (f >= 0 && f <= 7 && IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                return false;
    }
    return true;
}

bool IsTrappedOfficer(TChessboard& node, Square square)
{
    switch (node.squares[square]) {
    case WHITE_BISHOP: return IsWhiteBishopTrapped(node, square);
    case WHITE_ROOK: return IsWhiteRookTrapped(node, square);
    case WHITE_QUEEN: return IsWhiteQueenTrapped(node, square);
    case WHITE_KNIGHT: return IsWhiteKnightTrapped(node, square);
    default: return false;
    }
}

uint8_t GenerateAllBlackMoves(TChessboard& node, TMove* out)
{
    if (InCheck(node.blackKingCheck))
        return GenerateBlackCheckEvasions(node, out);
    uint8_t n = 0;
    for (int s = 0; s < 64; ++s)
        if (IsBlackPiece(node.squares[s]))
            n = static_cast<uint8_t>(n + GenerateBlackPieceMoves(node, static_cast<Square>(s), out + n));
    return n;
}

uint8_t GenerateAllWhiteMoves(TChessboard& node, TMove* out)
{
    if (InCheck(node.whiteKingCheck))
        return GenerateWhiteCheckEvasions(node, out);
    uint8_t n = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(node.squares[s]))
            n = static_cast<uint8_t>(n + GenerateWhitePieceMoves(node, static_cast<Square>(s), out + n));
    return n;
}

constexpr int kMaxWinDepth = 15;  // half-moves CanBlackWinPieceWithin is ever asked for

bool CanBlackWinPieceWithinAt(TChessboard& node, Square s, int n)
{
    assert(n >= 1 && n <= kMaxWinDepth && (n & 1) == 1);
    const int file = FileOf(s), rank = RankOf(s);
    // Without two half-moves left no move pair can be played: only the immediate capture counts.
    if (n == 1 || node.halfMovesLeft < 2) {
        uint8_t found[1];
        if (BlackKingDistance(node, file, rank) == 1 && !IsSquareAttackedByWhite(node, file, rank))
            return true;
        return !InCheck(node.blackKingCheck) && FindBlackPieceReaching(node, file, rank, found);
    }
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateAllBlackMoves(node, moves);
    if (count == 0)
        return false;
    TMove legal[kMaxMoves];
    std::copy(moves, moves + count, legal);
    const uint8_t legalCount = FilterLegalBlackMoves(node, legal, count);
    if (std::any_of(legal, legal + legalCount, [&](const TMove& m) { return m.to == s; }))
        return true;
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t made = MakeBlackMove(child, moves[i]);
        if (made == kMoveRefused)
            continue;
        if (made == kMoveRefuted)
            return true;
        TMove replies[kMaxMoves];
        const uint8_t replyCount = GenerateAllWhiteMoves(child, replies);
        bool wins = true;
        for (uint8_t j = 0; j < replyCount && wins; ++j) {
            TChessboard& grandChild = NextNodeSlot(child);
            if (MakeWhiteMove(grandChild, replies[j]) == kMoveRefused)
                continue;
            const Square target = replies[j].from == s ? replies[j].to : s;
            wins = CanBlackWinPieceWithinAt(grandChild, target, n - 2);
        }
        if (wins)
            return true;
    }
    return false;
}

bool IsWhiteBishopTrappedAt(TChessboard& node, Square s, int depth)
{
    // The bishop moves along the edge at most twice before an inner square decides.
    assert(depth <= 4);
    const int x = FileOf(s), y = RankOf(s);
    for (int df : {-1, 1})
        for (int dr : {-1, 1}) {
            const int nf = x + df, nr = y + dr;
            if (!IsOnBoard(nf, nr))
                continue;
            if (IsSquareClosedForWhitePiece(node, nf, nr)) {
                int cf = nf, cr = nr;
                while (node.squares[MakeSquare(cf, cr)] == 0) {
                    const int tf = cf + df, tr = cr + dr;
                    if (!IsOnBoard(tf, tr))
                        break;
                    const PieceCode next = node.squares[MakeSquare(tf, tr)];
                    const bool blocked = IsSquareClosedForWhitePiece(node, tf, tr) ||
                        (IsWhitePiece(next) && !CanWhitePieceGetFree(node, tf, tr));
                    if (!blocked)
                        return false;
                    cf = tf;
                    cr = tr;
                }
                continue;
            }
            if (IsInnerSquare(nf, nr))
                return false;
            const bool corner = (nf == 0 || nf == 7) && (nr == 0 || nr == 7);
            if (corner)
                continue;
            // The other diagonal through an edge square leaves the board on one side.
            int ef = nf + df, er = nr - dr;
            if (!IsOnBoard(ef, er)) {
                ef = nf - df;
                er = nr + dr;
            }
            if (!IsOnBoard(ef, er) || IsSquareClosedForWhitePiece(node, ef, er))
                continue;
            if (IsInnerSquare(ef, er))
                return false;
            bool freeThere;
            {
                TNodeRestore restore(node);
                TLiftedPiece bishop{}, taken{};
                const Square n = MakeSquare(nf, nr);
                LiftPieceScoped(taken, node, n);
                LiftPieceScoped(bishop, node, s);
                PutPiece(node, n, WHITE_BISHOP);
                freeThere = !IsWhiteBishopTrappedAt(node, n, depth + 1);
            }
            if (freeThere)
                return false;
        }
    return true;
}

bool HasBlackMobilePiece(TChessboard& node, Square square, bool pawnPushes)
{
    TMove moves[kMaxMoves];
    uint8_t n = GenerateBlackPieceMoves(node, square, moves);
    if (!pawnPushes && IsBlackPawnCode(node.squares[square])) {
        uint8_t kept = 0;
        for (uint8_t i = 0; i < n; ++i)
            if (node.squares[moves[i].to] != 0 || FileOf(moves[i].to) != FileOf(moves[i].from))
                moves[kept++] = moves[i];
        n = kept;
    }
    return n != 0 && FilterLegalBlackMoves(node, moves, n) != 0;
}

uint8_t CountMobileBlackPieces(TChessboard& node, bool pawnPushes)
{
    Square checker = kNoSquare;
    const TChessboard* parent = node.parent;
    if (parent && node.lastMove.from == node.lastMove.to && InCheck(parent->whiteKingCheck) &&
        parent->whiteKingCheck < kDoubleCheck)
        checker = parent->whiteKingCheck;
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        if (s == checker || HasBlackMobilePiece(node, static_cast<Square>(s), pawnPushes))
            ++count;
    }
    return count;
}

}  // namespace

bool IsPawnPathAttackedByBlack(const TChessboard& node, int file, int rank)
{
    for (int r = 6; r > rank; --r)
        if (IsSquareAttackedByBlack(node, file, r))
            return true;
    return false;
}

bool HasWhitePawnBelow(const TChessboard& node, int file, int rank)
{
    for (int r = 0; r < rank; ++r)
        if (node.squares[MakeSquare(file, r)] == WHITE_PAWN)
            return true;
    return false;
}

uint8_t HasBlackPawnAbove(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 6; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]))
            return 1;
    return 0;
}

uint8_t FindUnattackedSquareInBox(const TChessboard& node, Square a, Square b)
{
    // Equal coordinates widen to one line on each side, clipped at the edge.
    const auto span = [](int u, int v, int& low, int& high) {
        low = std::min(u, v);
        high = std::max(u, v);
        if (low == high) {
            low = std::max(low - 1, 0);
            high = std::min(high + 1, 7);
        }
    };
    int f0, f1, r0, r1;
    span(FileOf(a), FileOf(b), f0, f1);
    span(RankOf(a), RankOf(b), r0, r1);
    for (int f = f0; f <= f1; ++f)
        for (int r = r0; r <= r1; ++r) {
            const Square s = MakeSquare(f, r);
            if (s != a && s != b && !IsSquareAttackedByBlack(node, f, r))
                return s;
        }
    return kNoSquare;
}

bool AreWhitePiecesBelowMobile(TChessboard& node, int file, int rank)
{
    if (rank == 0)
        return KingDistance(node.whiteKingFile, node.whiteKingRank, file, 0) > 1;
    for (int r = rank - 1; r >= 0; --r)
        for (int f = file - 1; f <= file + 1; ++f) {
            if (f < 0 || f > 7)
                continue;
            const Square s = MakeSquare(f, r);
            const PieceCode on = node.squares[s];
            if (on == WHITE_KING || on == WHITE_PAWN)
                return false;
            if (!IsWhiteOfficer(on))
                continue;
            bool bearsOnFile = f == file;
            for (int below = 0; below < rank && !bearsOnFile; ++below)
                bearsOnFile = DoesPieceAttackSquare(node, MakeSquare(file, below), s);
            if (bearsOnFile && IsTrappedOfficer(node, s))
                return false;
        }
    return true;
}

bool CanBlackBishopStopPawn(TChessboard& node, Square bishop, int file, int rank)
{
    const Square pawn = MakeSquare(file, rank);
    // 1. The pawn may take its way out onto a square Black does not hold.
    for (int f : {file - 1, file + 1}) {
        if (f < 0 || f > 7 || rank >= 7)
            continue;
        const Square ahead = MakeSquare(f, rank + 1);
        if (IsBlackPiece(node.squares[ahead]) && !IsWhiteMovePinned(node, pawn, ahead) &&
            !IsSquareAttackedByBlack(node, f, rank + 1))
            return false;
    }
    // 2. Far from promotion, or held up on its file.
    if (rank < 5)
        return true;
    if (rank == 5) {
        if (node.squares[MakeSquare(file, 6)] != 0 || node.squares[MakeSquare(file, 7)] != 0)
            return true;
        // 3. Two free squares ahead.
        if (node.BlackKingSquare() == MakeSquare(file, 7) || IsSquareAttackedByBlackExceptKing(node, file, 7))
            return true;
        if (BlackKingDistance(node, file, 7) > 1 || IsSquareAttackedByWhite(node, file, 7))
            return CanBlackAttackSquareNextMove(node, file, 7);
        return true;
    }
    // 4. On the seventh rank.
    const Square promotion = MakeSquare(file, 7);
    if (node.squares[promotion] != 0 || IsSquareAttackedByBlack(node, file, 7))
        return true;
    if (!IsLineBetweenEmpty(node, bishop, promotion) || FileOf(bishop) == file || RankOf(bishop) == 7)
        return false;
    return !IsBlackMovePinned(node, bishop, promotion);
}

bool IsPassedWhitePawnOutOfReach(TChessboard& node, int file, int rank)
{
    if (node.blackQueenCount != 0 || node.blackRookCount != 0 || node.blackKnightCount != 0 ||
        node.blackBishopCount > 1)
        return false;
    if (node.blackBishopCount == 1) {
        int b = 0;
        while (b < 64 && node.squares[b] != BLACK_BISHOP)
            ++b;
        if (b < 64 && CanBlackBishopStopPawn(node, static_cast<Square>(b), file, rank))
            return false;
    }
    if (7 - rank >= BlackKingDistance(node, file, 7))
        return false;
    return IsFileAheadClear(node, file, rank);
}

bool HasUnstoppablePassedWhitePawn(TChessboard& node)
{
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        const int rank = RankOf(static_cast<Square>(s));
        if (IsPassedWhitePawnOutOfReach(node, FileOf(static_cast<Square>(s)), rank) &&
            node.halfMovesLeft / 2 + 1 >= 7 - rank)
            return true;
    }
    return false;
}

bool CanWhitePawnPromoteUnchallenged(TChessboard& node)
{
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        if (!IsSquareAttackedByBlack(node, f, 6) && node.squares[MakeSquare(f, 7)] == 0 &&
            !IsSquareAttackedByBlack(node, f, 7) && !CanBlackAttackSquareNextMove(node, f, 7))
            return true;
    }
    return false;
}

bool HasPromotingWhitePawn(TChessboard& node, uint8_t* outOfReach)
{
    if (node.whitePawnCount == 0)
        return false;
    if (outOfReach)
        *outOfReach = 1;
    bool found = false;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN || !CanWhitePawnPromoteInTime(node, static_cast<Square>(s)))
            continue;
        if (!outOfReach)
            return true;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        const int e = std::abs(f - node.blackKingFile);
        bool away = e > 2 || r > node.blackKingRank;
        if (!away && r == node.blackKingRank && e == 2) {
            uint8_t entries[kMaxReachEntries];
            const int mid = (f + node.blackKingFile) / 2;
            away = r == 6 || (r < 7 && ListWhiteAttackers(node, mid, r + 1, entries) >= 2);
        }
        if (away) {
            *outOfReach = 0;
            return true;
        }
        found = true;
    }
    return found;
}

bool HasWhitePawnPromotingInTime(TChessboard& node, TChessboard& record)
{
    record = node;
    bool found = false;
    for (int s = 0; s < 64 && !found; ++s)
        found = node.squares[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(node, static_cast<Square>(s));
    node = record;
    return found;
}

namespace {

// The white man arriving on the square keeps it: no black piece but the king takes there, and
// the king is not next to it or White covers it.
bool IsSafeForWhiteArrival(const TChessboard& node, int file, int rank)
{
    uint8_t found[1];
    return (BlackKingDistance(node, file, rank) > 1 || IsSquareAttackedByWhite(node, file, rank)) &&
        !FindBlackPieceReaching(node, file, rank, found);
}

// The seventh-rank pawn on `file` pushes or takes onto the eighth rank safely, White not in
// check. Safety is judged with the pawn lifted.
bool CanSeventhRankPawnPromote(TChessboard& node, int file)
{
    const Square pawn = MakeSquare(file, 6);
    TNodeRestore restore(node);
    TLiftedPiece lifted{};
    LiftPieceScoped(lifted, node, pawn);
    // The pin screen lets a pawn push along a file it shares with its king.
    const Square ahead = MakeSquare(file, 7);
    if (node.squares[ahead] == 0 && IsSafeForWhiteArrival(node, file, 7) && !IsWhiteMovePinned(node, pawn, ahead))
        return true;
    for (const int side : {file - 1, file + 1}) {
        if (side < 0 || side > 7)
            continue;
        const Square target = MakeSquare(side, 7);
        if (!IsBlackPiece(node.squares[target]))
            continue;
        if (IsSafeForWhiteArrival(node, side, 7)) {
            if (!IsWhiteMovePinned(node, pawn, target))
                return true;
            continue;
        }
        // A second pawn that can take there as well: fewer than two black defenders lose the square.
        const int other = 2 * side - file;
        if (other < 0 || other > 7 || node.squares[MakeSquare(other, 6)] != WHITE_PAWN ||
            !CanWhitePawnCaptureOn(node, side, 7))
            continue;
        TNodeRestore keepSecond(node);
        TLiftedPiece second{};
        LiftPieceScoped(second, node, MakeSquare(other, 6));
        uint8_t reaching[kMaxReachEntries];
        if (CollectBlackPiecesAndKingReachingWithXRay(node, side, 7, reaching) < 2)
            return true;
    }
    return false;
}

// White in single check from the eighth rank: the seventh-rank pawn on `file` takes the checker.
bool CanSeventhRankPawnTakeChecker(TChessboard& node, int file, Square checker)
{
    if (RankOf(checker) != 7 || std::abs(FileOf(checker) - file) != 1)
        return false;
    const Square pawn = MakeSquare(file, 6);
    TNodeRestore restore(node);
    TLiftedPiece lifted{};
    LiftPieceScoped(lifted, node, pawn);
    return IsSafeForWhiteArrival(node, FileOf(checker), 7) && !IsWhiteMovePinned(node, pawn, checker);
}

// The sixth-rank pawn on `file` reaches the seventh rank and then promotes: next to the black king
// on the eighth rank with both squares ahead held by White, or by a step Black cannot answer.
template <bool BlackFrozen>
bool CanSixthRankPawnPromote(TChessboard& node, int file)
{
    const Square pawn = MakeSquare(file, 5);
    // 1. The black king beside the promotion square, both squares ahead covered and unreachable.
    if (node.blackKingRank == 7 && std::abs(node.blackKingFile - file) == 1) {
        TNodeRestore restore(node);
        TLiftedPiece lifted{};
        LiftPieceScoped(lifted, node, pawn);
        uint8_t found[1];
        if (IsSquareAttackedByWhite(node, file, 6) && IsSquareAttackedByWhite(node, file, 7) &&
            !IsWhiteMovePinned(node, pawn, MakeSquare(file, 6)) &&
            !FindBlackPieceReachingMarkPinned(node, file, 6, found) &&
            !FindBlackPieceReachingMarkPinned(node, file, 7, found))
            return true;
    }
    // 2. The advances: captures to the left and right under an empty eighth-rank square, then the push.
    Square targets[3];
    int count = 0;
    for (const int side : {file - 1, file + 1})
        if (side >= 0 && side <= 7 && IsBlackPiece(node.squares[MakeSquare(side, 6)]) &&
            node.squares[MakeSquare(side, 7)] == 0)
            targets[count++] = MakeSquare(side, 6);
    if (node.squares[MakeSquare(file, 6)] == 0 && node.squares[MakeSquare(file, 7)] == 0)
        targets[count++] = MakeSquare(file, 6);
    // 3. Each advance onto a square Black does not hold, played on the child slot.
    for (int i = 0; i < count; ++i) {
        const Square target = targets[i];
        const int pf = FileOf(target);
        if (IsSquareAttackedByBlack(node, pf, 6))
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove move = MakeMove(pawn, target);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (!IsSquareAttackedByBlack(child, pf, 7) && !CanBlackAttackSquareNextMove(child, pf, 7) &&
            !(BlackFrozen && BlackHasCheckingMoveFast(child)))
            return true;
    }
    return false;
}

}  // namespace

bool HasSafeSeventhRankPromotion(TChessboard& node)
{
    const uint8_t check = node.whiteKingCheck;
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        if (!InCheck(check) ? CanSeventhRankPawnPromote(node, f)
                            : check != kDoubleCheck && CanSeventhRankPawnTakeChecker(node, f, check))
            return true;
    }
    return false;
}

template <bool BlackFrozen>
bool CanWhitePromoteSafelyAs(TChessboard& node)
{
    if (!node.IsWhiteToMove()) {
        // Every legal Black move must leave the promotion; none at all is no answer.
        if (node.whitePawnCount == 0 || node.halfMovesLeft == 0)
            return false;
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateAllBlackMoves(node, moves);
        bool tried = false;
        for (uint8_t i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            const uint8_t made = MakeBlackMove(child, moves[i]);
            if (made == kMoveRefused)
                continue;
            if (made == kMoveRefuted || !CanWhitePromoteSafelyAs<BlackFrozen>(child))
                return false;
            tried = true;
        }
        return tried;
    }
    // Phase 1: the seventh-rank pawns, a7 to h7.
    if (HasSafeSeventhRankPromotion(node))
        return true;
    if (InCheck(node.whiteKingCheck))
        return HasUnstoppableWhitePawnOnSeventh(node);
    // Phase 2: the sixth-rank pawns, a6 to h6; a step needs a half-move beyond White's own.
    if (node.halfMovesLeft <= 1)
        return false;
    for (int f = 0; f < 8; ++f)
        if (node.squares[MakeSquare(f, 5)] == WHITE_PAWN && CanSixthRankPawnPromote<BlackFrozen>(node, f))
            return true;
    return false;
}

template bool CanWhitePromoteSafelyAs<true>(TChessboard&);
template bool CanWhitePromoteSafelyAs<false>(TChessboard&);

bool IsWhiteQueenLost(TChessboard& node, uint8_t& mustTakeChecker)
{
    mustTakeChecker = 0;
    if (node.whiteQueenCount == 0)
        return false;
    Square q = kNoSquare;
    if (node.officerSquaresKept && node.whiteQueenSquare < 64 && node.squares[node.whiteQueenSquare] == WHITE_QUEEN)
        q = node.whiteQueenSquare;
    else if (node.whiteQueenCount > 1)
        return false;
    else
        for (int s = 0; s < 64 && q == kNoSquare; ++s)
            if (node.squares[s] == WHITE_QUEEN)
                q = static_cast<Square>(s);
    if (q == kNoSquare)
        return false;
    uint8_t attackers[kMaxReachEntries];
    const uint8_t a = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(q), RankOf(q), attackers);
    if (a == 0)
        return false;
    if (node.whiteKingCheck == kDoubleCheck)
        return true;
    if (!InCheck(node.whiteKingCheck)) {
        TMove moves[kMaxMoves];
        uint8_t n = GenerateWhitePieceMoves(node, q, moves);
        n = FilterWhiteMovesByPin(node, moves, n);
        TNodeRestore restore(node);
        TLiftedPiece queen{};
        LiftPieceScoped(queen, node, q);
        for (uint8_t i = 0; i < n; ++i) {
            const int f = FileOf(moves[i].to), r = RankOf(moves[i].to);
            uint8_t found[1];
            if (!FindBlackPieceReaching(node, f, r, found) &&
                (BlackKingDistance(node, f, r) > 1 || IsSquareAttackedByWhite(node, f, r)))
                return false;
        }
        return true;
    }
    const Square c = node.whiteKingCheck;
    const bool k = std::any_of(attackers, attackers + a, [&](uint8_t e) { return (e & ReachSquareMask) == c; });
    if (!IsLineBetweenEmpty(node, q, c))
        return true;
    uint8_t defenders[kMaxReachEntries], whites[kMaxReachEntries];
    const uint8_t d = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(c), RankOf(c), defenders);
    const uint8_t w = ListWhiteAttackers(node, FileOf(c), RankOf(c), whites);
    if (d == 0)
        return false;
    if (a == 1 && k) {
        if (w > 1)
            return false;
        mustTakeChecker = 1;
        return true;
    }
    if (w <= d)
        return true;
    return a != 1;
}

uint8_t FindAttackedWhiteQueenOrRook(TChessboard& node)
{
    const bool minors = node.whiteBishopCount != 0 || node.whiteKnightCount != 0;
    for (const PieceCode wanted : {WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT}) {
        if (!minors && (wanted == WHITE_BISHOP || wanted == WHITE_KNIGHT))
            break;
        for (int s = 0; s < 64; ++s) {
            uint8_t entries[kMaxReachEntries];
            if (node.squares[s] == wanted &&
                CollectBlackPiecesAndKingReaching(node, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s)),
                    entries) != 0)
                return static_cast<uint8_t>(s);
        }
    }
    return kNoSquare;
}

bool IsEdgeSquareHitOnlyByKnight(TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    if (IsInnerSquare(f, r))
        return false;
    uint8_t entries[kMaxReachEntries];
    const uint8_t n = CollectBlackPiecesAndKingReaching(node, f, r, entries);
    bool knight = false;
    for (uint8_t i = 0; i < n; ++i) {
        const PieceCode on = node.squares[entries[i] & ReachSquareMask];
        if (on != BLACK_KNIGHT && on != BLACK_KING)
            return false;
        knight = knight || on == BLACK_KNIGHT;
    }
    if (!knight)
        return false;
    return BlackKingDistance(node, f, r) > 1 || IsSquareAttackedByWhite(node, f, r);
}

namespace {

// The black piece of `code` standing on `at` bears on `target` along its lines, the squares
// between empty but for `vacated`.
bool DoesLinePieceBearOn(const TChessboard& node, PieceCode code, Square at, Square target, Square vacated)
{
    const int df = FileOf(target) - FileOf(at), dr = RankOf(target) - RankOf(at);
    if (at == target)
        return false;
    const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
    if (!((straight && IsBlackOrthogonalPiece(code)) || (diagonal && IsBlackDiagonalPiece(code))))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = FileOf(at) + sf, r = RankOf(at) + sr; MakeSquare(f, r) != target; f += sf, r += sr)
        if (MakeSquare(f, r) != vacated && node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// Moving the piece off `from` uncovers a black line piece of the line's kind behind it toward
// `target`.
bool DoesMoveUncoverLineOn(const TChessboard& node, Square from, Square target)
{
    const int df = FileOf(from) - FileOf(target), dr = RankOf(from) - RankOf(target);
    const bool straight = df == 0 || dr == 0;
    if (from == target || (!straight && std::abs(df) != std::abs(dr)))
        return false;
    if (!IsLineBetweenEmpty(node, target, from))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = FileOf(from) + sf, r = RankOf(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
        const PieceCode code = node.squares[MakeSquare(f, r)];
        if (code == 0)
            continue;
        return straight ? IsBlackOrthogonalPiece(code) : IsBlackDiagonalPiece(code);
    }
    return false;
}

// The black move attacks `target` afterwards, by the moved piece or by a line it opens.
bool IsAttackingCandidate(const TChessboard& node, const TMove& move, Square target)
{
    const PieceCode code = node.squares[move.from];
    const Square to = move.to;
    bool direct;
    switch (code & KIND_MASK) {
    case KIND_KING: direct = KingDistance(to, target) == 1; break;
    case KIND_PAWN: direct = RankOf(to) == RankOf(target) + 1 && std::abs(FileOf(to) - FileOf(target)) == 1; break;
    case KIND_KNIGHT: direct = IsKnightJump(to, target); break;
    default: direct = DoesLinePieceBearOn(node, code, to, target, move.from); break;
    }
    return direct || ((code & KIND_MASK) != KIND_QUEEN && DoesMoveUncoverLineOn(node, move.from, target));
}

}  // namespace

bool CanBlackAttackSquareSafely(TChessboard& node, Square square)
{
    if (node.halfMovesLeft == 0)
        return false;
    for (Square c = 0; c < 64; ++c) {
        if (c == square || !IsBlackPiece(node.squares[c]))
            continue;
        TMove moves[kMaxMoves];
        const uint8_t count = GenerateBlackPieceMoves(node, c, moves);
        for (uint8_t i = 0; i < count; ++i) {
            if (!IsAttackingCandidate(node, moves[i], square))
                continue;
            TChessboard& child = NextNodeSlot(node);
            const uint8_t made = MakeBlackMove(child, moves[i]);
            if (made == kMoveRefuted)
                return true;
            if (made == kMoveRefused)
                continue;
            if (IsSquareAttackedByBlack(child, FileOf(square), RankOf(square)) && !CanLastMovedPieceBeWon(child) &&
                !IsMateInOneOrForcedByCheck(child))
                return true;
        }
    }
    return false;
}

bool CanBlackWinPieceWithin(TChessboard& node, Square square, int halfMoves)
{
    return CanBlackWinPieceWithinAt(node, square, halfMoves);
}

bool IsWhiteBishopTrapped(TChessboard& node, Square square) { return IsWhiteBishopTrappedAt(node, square, 0); }

uint8_t CountBlackPiecesWithLegalMoves(TChessboard& node, bool pawnPushes)
{
    if (!node.IsWhiteToMove())
        return CountMobileBlackPieces(node, pawnPushes);
    // White passes, in check or not: a checker then counts as mobile on the child.
    TChessboard& child = NextNodeSlot(node);
    const uint16_t level = child.halfMovesLeft;
    child.lastMove.from = child.lastMove.to = child.WhiteKingSquare();
    child.lastMove.flags = 0;
    child.halfMovesLeft = static_cast<uint16_t>(level - 1);
    child.analysisData->m_ausPlyValue[level] = 0;
    child.whiteKingCheck = kNoCheck;
    return CountMobileBlackPieces(child, pawnPushes);
}

bool DoAllMovesToSquareFreezeBlack(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t n = CollectWhiteMovesOnto(node, square, moves);
    for (uint8_t i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        if (InCheck(child.blackKingCheck) || BlackKingHasFlight(child, child.blackKingFile, child.blackKingRank))
            return false;
        for (int s = 0; s < 64; ++s) {
            const PieceCode on = child.squares[s];
            if (IsBlackPiece(on) && on != BLACK_KING &&
                CanBlackPieceMove(child, FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s))))
                return false;
        }
    }
    return true;
}

uint8_t CountBlackPawnsOnTrackedSquares(const TChessboard& node)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const TChessboard& read = node.parent == nullptr || data.m_pRootNode == nullptr ? node : *data.m_pRootNode;
    uint8_t count = 0;
    for (int i = 0; i < std::min<int>(data.m_ucTrackedFigureCount, 8); ++i) {
        const uint8_t s = data.m_aucTrackedFigureSquares[i];
        if (s < 64 && IsBlackPawnCode(read.squares[s]))
            ++count;
    }
    return count;
}

bool IsTrackedFigureSquareUnchanged(const TChessboard& node, Square square)
{
    if ((node.heuristics & SH_DONTLETFIGUREUNBLOCK) == 0)
        return false;
    const TThreadAnalysisData& data = *node.analysisData;
    for (int i = 0; i < std::min<int>(data.m_ucTrackedFigureCount, 8); ++i)
        if (node.blockedFigures[i] == square && data.m_aucTrackedFigureSquares[i] == square)
            return true;
    return false;
}

namespace {

// Above (file, rank) on its file, past empty squares and the white king, stands a black pawn.
bool HasBlackPawnAboveOnFile(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 7; ++r) {
        const PieceCode code = node.squares[MakeSquare(file, r)];
        if (code != 0 && code != WHITE_KING)
            return IsBlackPawnCode(code);
    }
    return false;
}

// Every square of the pattern around (file, rank) that lies on the board holds a code `holds`
// accepts.
template <typename Holds>
bool AllAroundHold(const TChessboard& node, int file, int rank, bool knightPattern, Holds holds)
{
    static constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    static constexpr int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    const auto check = [&](const auto& steps) {
        for (const auto& step : steps)
            if (IsOnBoard(file + step[0], rank + step[1]) &&
                !holds(node.squares[MakeSquare(file + step[0], rank + step[1])]))
                return false;
        return true;
    };
    return knightPattern ? check(kKnight) : check(kDiagonal);
}

// The square holds a black piece or White attacks it.
bool IsBlackHeldOrWhiteAttacked(const TChessboard& node, int file, int rank)
{
    return IsBlackPiece(node.squares[MakeSquare(file, rank)]) || IsSquareAttackedByWhite(node, file, rank);
}

}  // namespace

bool IsLockedPositionWithSingleBlackFlight(TChessboard& node)
{
    // 1. Pawns for Black, no rook or queen on either side.
    if (node.blackPawnCount == 0 ||
        node.whiteRookCount + node.whiteQueenCount + node.blackRookCount + node.blackQueenCount != 0)
        return false;
    const auto whitePawn = [](PieceCode c) { return c == WHITE_PAWN; };
    const auto blackMan = [](PieceCode c) { return IsBlackPiece(c) && c != BLACK_KING; };
    for (Square s = 0; s < 64; ++s) {
        const int f = FileOf(s), r = RankOf(s);
        switch (node.squares[s]) {
        case WHITE_PAWN: {
            // 2. Blocked from above and nothing to take.
            const PieceCode above = CodeAt(node, f, r + 1);
            if (above == 0 || above == WHITE_KING || IsBlackPiece(CodeAt(node, f - 1, r + 1)) ||
                IsBlackPiece(CodeAt(node, f + 1, r + 1)))
                return false;
            break;
        }
        case WHITE_KNIGHT:  // 3.
            if (!HasBlackPawnAboveOnFile(node, f, r) && !AllAroundHold(node, f, r, true, whitePawn))
                return false;
            break;
        case WHITE_BISHOP:  // 4.
            if (!HasBlackPawnAboveOnFile(node, f, r) && !AllAroundHold(node, f, r, false, whitePawn))
                return false;
            break;
        case BLACK_KNIGHT:  // 5.
            if (!IsBlackKnightBoxedIn(node, f, r))
                return false;
            break;
        case BLACK_BISHOP:
            if (!AllAroundHold(node, f, r, false, blackMan))
                return false;
            break;
        default: break;
        }
    }
    // 6. Kings two steps apart: their common neighbours are Black's or covered by White.
    const Square wk = node.WhiteKingSquare(), bk = node.BlackKingSquare();
    if (KingDistance(wk, bk) == 2)
        for (Square s = 0; s < 64; ++s)
            if (KingDistance(s, wk) == 1 && KingDistance(s, bk) == 1) {
                uint8_t found[1];
                if (!IsBlackPiece(node.squares[s]) &&
                    !FindWhitePieceReachingMarkPinned(node, FileOf(s), RankOf(s), found))
                    return false;
            }
    // 7. One flight for the black king, and every square around it closed.
    Square flight = kNoSquare;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackHeldOrWhiteAttacked(node, f, r))
                continue;
            if (flight != kNoSquare)
                return false;
            flight = MakeSquare(f, r);
        }
    if (flight == kNoSquare)
        return false;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = FileOf(flight) + df, r = RankOf(flight) + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || MakeSquare(f, r) == bk)
                continue;
            if (!IsBlackHeldOrWhiteAttacked(node, f, r))
                return false;
        }
    // 8. White keeps a spare king move.
    return WhiteKingHasFlight(node);
}

namespace {

// A white pawn on the files and ranks of the box, both ends included.
bool IsWhitePawnInBox(const TChessboard& node, int firstFile, int firstRank, int lastFile, int lastRank)
{
    if (node.whitePawnCount == 0)
        return false;
    for (int f = firstFile; f <= lastFile; ++f)
        for (int r = firstRank; r <= lastRank; ++r)
            if (node.squares[MakeSquare(f, r)] == WHITE_PAWN)
                return true;
    return false;
}

}  // namespace

uint8_t FindRunawayBlackPawn(const TChessboard& node)
{
    Square remembered = kNoSquare;
    bool rememberingOver = false;
    for (Square s = 8; s < 32; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        const PieceCode below = node.squares[MakeSquare(f, r - 1)];
        if (IsWhitePiece(below)) {
            if (below == WHITE_QUEEN)
                return kNoSquare;
            continue;
        }
        // A higher pawn after a remembered one ends the search for runners; only the queen
        // test above still applies to the pawns left.
        if (remembered != kNoSquare && r > RankOf(remembered))
            rememberingOver = true;
        if (rememberingOver)
            continue;
        if (!IsWhitePawnInBox(node, std::max(f - 1, 0), 0, std::min(f + 1, 7), r - 1)) {
            if (KingDistance(node.whiteKingFile, node.whiteKingRank, f, r) > r + 1) {
                if (IsSquareAttackedByBlack(node, f, r - 1))
                    return kNoSquare;
                if (remembered == kNoSquare)
                    remembered = s;
            }
            continue;
        }
        if (CodeAt(node, f - 1, r - 1) == WHITE_PAWN || CodeAt(node, f + 1, r - 1) == WHITE_PAWN)
            return kNoSquare;
    }
    return remembered;
}

bool IsFileBelowOpenAndUnguarded(const TChessboard& node, Square square)
{
    const int f = FileOf(square);
    for (int r = RankOf(square) - 1; r >= 0; --r)
        if (node.squares[MakeSquare(f, r)] != 0 || IsSquareAttackedByWhite(node, f, r))
            return false;
    return true;
}

void ClassifyUndefendedBlackPawns(const TChessboard& node, TSquareList& obstructed, TSquareList& clear)
{
    uint8_t reaching[kMaxReachEntries];
    for (Square s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s);
        if (IsSquareAttackedByBlack(node, f, RankOf(s)))
            continue;
        bool stopped = false;
        for (int r = RankOf(s) - 1; r >= 0 && !stopped; --r) {
            const PieceCode code = node.squares[MakeSquare(f, r)];
            stopped = (code != 0 && code != WHITE_KING && !IsBlackPawnCode(code)) ||
                CodeAt(node, f - 1, r) == WHITE_PAWN || CodeAt(node, f + 1, r) == WHITE_PAWN ||
                FindWhitePieceReaching(node, f, r, reaching);
        }
        if (stopped)
            obstructed.Add(s);
        else
            clear.Add(s);
    }
}

bool IsBlackPawnChainAboveGuarded(const TChessboard& node, Square square)
{
    const int f = FileOf(square);
    const bool diagonals = node.blackQueenCount + node.blackBishopCount > 0;
    const bool lines = node.blackQueenCount + node.blackRookCount > 0;
    for (int k = RankOf(square) + 1; k <= 6; ++k) {
        if (!IsBlackPawnCode(node.squares[MakeSquare(f, k)]))
            return false;
        if (diagonals)
            for (const int df : {-1, 1})
                for (const int dr : {-1, 1})
                    if (IsBlackDiagonalPiece(CodeAt(node, f + df, k + dr)))
                        return true;
        if (lines)
            for (const auto& [df, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                if (IsBlackOrthogonalPiece(CodeAt(node, f + df, k + dr)))
                    return true;
        for (const auto& [df, dr] : {std::pair{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}})
            if (CodeAt(node, f + df, k + dr) == BLACK_KNIGHT)
                return true;
    }
    return false;
}

bool HasBlackPieceOnFirstRankBesidePawns(const TChessboard& node, int file)
{
    Square lowest = kNoSquare;
    for (Square s = 0; s < 64 && lowest == kNoSquare; ++s)
        if (IsBlackPawnCode(node.squares[s]) && FileOf(s) != file)
            lowest = s;
    if (lowest == kNoSquare || lowest >= 24)
        return false;
    uint8_t reaching[kMaxReachEntries];
    for (int i = 0; i < 8; ++i)
        if ((IsBlackPawnCode(CodeAt(node, i - 1, 2)) || IsBlackPawnCode(CodeAt(node, i + 1, 2))) &&
            FindBlackPieceReaching(node, i, 0, reaching))
            return true;
    return false;
}

bool IsBlackPawnBlockedOnFile(const TChessboard& node, int file)
{
    for (int r = 2; r <= 7; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]) && node.squares[MakeSquare(file, r - 1)] != 0 &&
            !IsWhitePiece(CodeAt(node, file - 1, r - 1)) && !IsWhitePiece(CodeAt(node, file + 1, r - 1)))
            return true;
    return false;
}

uint8_t FindPawnBelowOnFile(const TChessboard& node, int file, int rank, uint8_t& passedPiece)
{
    for (int r = rank - 1; r >= 0; --r) {
        const PieceCode code = node.squares[MakeSquare(file, r)];
        if ((code & KIND_MASK) == KIND_PAWN)
            return static_cast<uint8_t>(r);
        if (code != 0)
            passedPiece = 1;
    }
    return 0;
}

bool IsBlackKingInPawnCage(const TChessboard& node)
{
    const int f = node.blackKingFile, r = node.blackKingRank;
    if (r < 2 || r > 5 || f < 1 || f > 6)
        return false;
    if (CodeAt(node, f, r - 1) != WHITE_PAWN || node.whiteKingFile != f || node.whiteKingRank != r - 2)
        return false;
    if (CodeAt(node, f - 1, r) != WHITE_PAWN || CodeAt(node, f + 1, r) != WHITE_PAWN)
        return false;
    if (!IsBlackPawnCode(CodeAt(node, f - 1, r + 1)) || !IsBlackPawnCode(CodeAt(node, f + 1, r + 1)))
        return false;
    if (HasBlackPawnAbove(node, f, r))
        return false;
    // On the b- and g-files the file two further out lies off the board and counts as empty.
    return true;
}

bool IsAdvancedWhitePawnOutOfReach(TChessboard& node, uint8_t /*unread*/, int rankBefore, int file, int rank)
{
    // 1. Black's officers: only knights may be about, and none of them may catch the pawn.
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount != 0) {
        if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount != 0)
            return false;
        if (rank >= 7 || node.squares[MakeSquare(file, rank + 1)] != 0)
            return false;
        for (Square s = 0; s < 64; ++s)
            if (node.squares[s] == BLACK_KNIGHT && CanBlackKnightStopWhitePawn(node, s, file, rank + 1))
                return false;
    }
    // 2. The pawn's moves counted from before its move against the black king's distance.
    const int moves = rank - rankBefore >= 2 ? 6 - rankBefore : 7 - rankBefore;
    const int d = BlackKingDistance(node, file, 7);
    if (d <= moves) {
        const int kf = node.blackKingFile, kr = node.blackKingRank;
        if (d > 0 && std::abs(kf - file) == 7 - kr) {
            // The king's diagonal to the promotion square: black men on it slow the king down.
            const int sf = file > kf ? 1 : -1;
            int between = 0;
            for (int f = kf + sf, r = kr + 1; r < 7; f += sf, ++r)
                if (IsBlackPiece(node.squares[MakeSquare(f, r)]))
                    ++between;
            if (d + between < moves)
                return false;
            if (between == 1 && d + between == moves) {
                for (int f = kf + sf, r = kr + 1; r < 7; f += sf, ++r) {
                    if (!IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                        continue;
                    // The pawn in the king's way may step aside only when nothing stands below it.
                    if (!IsBlackPiece(node.squares[MakeSquare(f, r - 1)])) {
                        if (r != 5 || !CanWhitePawnCaptureOn(node, f, 4))
                            return false;
                        if (!IsBlackPawnCode(node.squares[MakeSquare(f, 6)]) && !IsSquareAttackedByWhite(node, f, 5))
                            return false;
                    }
                    break;
                }
            }
        } else {
            const bool near = std::abs(kf - file) < 3;
            if (node.whiteQueenCount == 0 && (near || node.whiteRookCount == 0))
                return false;
        }
    }
    // 3. The path to the promotion square.
    return IsFileAheadClear(node, file, rank);
}

uint8_t FindNearestLooseBlackPawn(const TChessboard& node, TSquareList64& list, uint8_t* blackKingKey)
{
    uint8_t best = kNoLoosePawnKey;
    for (Square s = 8; s < 56; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        // 1. A black pawn diagonally above that may take back protects it.
        bool protectedPawn = false;
        if (r < 6)
            for (const int side : {f - 1, f + 1})
                protectedPawn = protectedPawn ||
                    (IsBlackPawnCode(CodeAt(node, side, r + 1)) &&
                        !IsBlackMovePinned(node, MakeSquare(side, r + 1), s));
        // 2. The black king next to it protects it too.
        if (protectedPawn || BlackKingDistance(node, f, r) == 1)
            continue;
        list.Add(s);
        const uint8_t key = KingDistanceKey(node.whiteKingFile, node.whiteKingRank, f, r);
        if (key < best) {
            best = key;
            if (blackKingKey)
                *blackKingKey = KingDistanceKey(node.blackKingFile, node.blackKingRank, f, r);
        }
    }
    return best;
}

bool HasBlackPawnMove(TChessboard& node)
{
    for (Square s = 8; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        const Square below = MakeSquare(f, r - 1);
        // 1. A push onto a square White does not hold, or one Black holds as well.
        if (node.squares[below] == 0 && !IsBlackMovePinned(node, s, below)) {
            ScopedEmptySquare lifted(node, s);
            if (!IsSquareAttackedByWhiteScan(node, f, r - 1) || IsSquareAttackedByBlack(node, f, r - 1))
                return true;
        }
        // 2. A capture of a white piece.
        for (const int side : {f - 1, f + 1})
            if (IsWhitePiece(CodeAt(node, side, r - 1)) && !IsBlackMovePinned(node, s, MakeSquare(side, r - 1)))
                return true;
    }
    return false;
}

uint8_t FindBlackPawnMoveBelowRegion(TChessboard& node)
{
    for (Square s = 8; s < 32; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        if (IsBlackMovePinned(node, s, MakeSquare(f, r - 1)))
            continue;
        if (node.squares[MakeSquare(f, r - 1)] == 0 && AreWhitePiecesBelowMobile(node, f, r - 1))
            return s;
        for (const int side : {f - 1, f + 1})
            if (CodeAt(node, side, r - 1) == WHITE_PAWN && AreWhitePiecesBelowMobile(node, side, r - 1) &&
                !IsSquareAttackedByWhite(node, side, r - 1))
                return s;
    }
    return kNoSquare;
}

bool DoesBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, const uint8_t* squares, int count)
{
    assert(count >= 1 && rank >= 1);
    const Square pawn = MakeSquare(file, rank), below = MakeSquare(file, rank - 1);
    // 1. Pawns only, and the pawn's square below empty.
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount != 0 ||
        node.squares[below] != 0)
        return false;
    // 2. Every other black pawn is stuck.
    if (node.blackPawnCount > 1)
        for (Square q = 8; q < 64; ++q) {
            if (q == pawn || !IsBlackPawnCode(node.squares[q]))
                continue;
            if (node.squares[q - 8] == 0 || q == squares[0] + 8)
                return false;
            for (const int side : {FileOf(q) - 1, FileOf(q) + 1})
                if (IsWhitePiece(CodeAt(node, side, RankOf(q) - 1)) &&
                    !(count == 1 && MakeSquare(side, RankOf(q) - 1) == squares[0]))
                    return false;
        }
    // 3. Each listed piece in turn steps onto the square below the lifted pawn: does the king get a
    // flight? The kept officer squares are stale meanwhile, so they are switched off.
    TNodeRestore restore(node);
    node.squares[pawn] = 0;
    node.officerSquaresKept = 0;
    for (int i = 0; i < count; ++i) {
        const Square from = squares[i];
        const PieceCode code = node.squares[from];
        node.squares[from] = 0;
        node.squares[below] = code;
        if (code == WHITE_KING) {
            node.whiteKingFile = static_cast<uint8_t>(file);
            node.whiteKingRank = static_cast<uint8_t>(rank - 1);
        }
        const bool flight = BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
        node.squares[below] = 0;
        node.squares[from] = code;
        if (code == WHITE_KING) {
            node.whiteKingFile = static_cast<uint8_t>(FileOf(from));
            node.whiteKingRank = static_cast<uint8_t>(RankOf(from));
        }
        if (flight)
            return false;
    }
    // 4. The restore puts the pawn back and the flag on.
    return true;
}

bool DoesSingleBlockLeaveBlackWithoutMoves(TChessboard& node, int file, int rank, Square square)
{
    const uint8_t list[1] = {square};
    return DoesBlockLeaveBlackWithoutMoves(node, file, rank, list, 1);
}

bool HasOtherWhitePawnMove(const TChessboard& node, Square square)
{
    for (Square s = MakeSquare(0, RankOf(square)); s < 64; ++s) {
        if (s == square || node.squares[s] != WHITE_PAWN || RankOf(s) == 7)
            continue;
        const int f = FileOf(s), r = RankOf(s) + 1;
        if (node.squares[MakeSquare(f, r)] == 0 && !IsSquareAttackedByBlack(node, f, r))
            return true;
        for (const int side : {f - 1, f + 1})
            if (IsBlackPiece(CodeAt(node, side, r)) && !IsSquareAttackedByBlack(node, side, r))
                return true;
    }
    return false;
}

bool HasWinningWhitePawnOnSeventh(const TChessboard& node)
{
    for (int f = 0; f < 8; ++f) {
        if (node.squares[MakeSquare(f, 6)] != WHITE_PAWN || node.squares[MakeSquare(f, 7)] != 0)
            continue;
        const int d = BlackKingDistance(node, f, 7);
        if (d > 2)
            return true;
        const bool pawnGuarded = IsSquareAttackedByWhite(node, f, 6);
        if (d == 2 && (BlackKingDistance(node, f, 6) > 1 || pawnGuarded))
            return true;
        if (d == 1 && pawnGuarded) {
            uint8_t reaching[kMaxReachEntries];
            const uint8_t n = CollectWhitePiecesAndKingReachingMarkPinned(node, f, 7, reaching);
            if (n >= 2)
                return true;
            if (n == 1) {
                const Square piece = reaching[0] & 0x3F;
                if (IsSquareAttackedByWhite(node, FileOf(piece), RankOf(piece)))
                    return true;
            }
        }
    }
    return false;
}

uint8_t FindFarthestLooseWhitePawn(const TChessboard& node, TSquareList64& list)
{
    uint8_t farthest = kNoSquare;
    for (Square s = 8; s < 56; ++s) {
        if (node.squares[s] != WHITE_PAWN || CanWhitePawnCaptureOn(node, FileOf(s), RankOf(s)))
            continue;
        list.Add(s);
        const uint8_t key = KingDistanceKey(node.whiteKingFile, node.whiteKingRank, FileOf(s), RankOf(s));
        if (farthest == kNoSquare || key > farthest)
            farthest = key;
    }
    return farthest;
}

namespace {

// The black rook's neighbour on (file, rank) is walled in and guarded by another black man; the
// rook on `rook` is lifted for the guard test so that it does not count as the guard.
bool IsRookNeighbourStuck(TChessboard& node, Square rook, int file, int rank)
{
    const PieceCode code = node.squares[MakeSquare(file, rank)];
    if (IsBlackPawnCode(code)) {
        if (rank == 0 || node.squares[MakeSquare(file, rank - 1)] == 0)
            return false;
        if (IsWhitePiece(CodeAt(node, file - 1, rank - 1)) || IsWhitePiece(CodeAt(node, file + 1, rank - 1)))
            return false;
    } else if (code == BLACK_BISHOP) {
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1})
                if (IsOnBoard(file + df, rank + dr) && !IsBlackPawnCode(CodeAt(node, file + df, rank + dr)))
                    return false;
    } else {
        return false;
    }
    const PieceCode rookCode = node.squares[rook];
    node.squares[rook] = 0;
    const bool guarded = IsSquareAttackedByBlack(node, file, rank);
    node.squares[rook] = rookCode;
    return guarded;
}

}  // namespace

uint8_t IsBlackPieceBuried(TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    const PieceCode code = node.squares[square];
    if (code == BLACK_BISHOP) {
        if (node.blackRookCount + node.blackQueenCount == 0)
            return 0;
        uint8_t result = 0;
        if (f == 0 || f == 7 || r == 0 || r == 7) {
            result = 1;
            for (const int df : {-1, 1})
                for (const int dr : {-1, 1})
                    if (IsOnBoard(f + df, r + dr) && (CodeAt(node, f + df, r + dr) & KIND_MASK) != KIND_PAWN)
                        result = 0;
        }
        if (r == 0 && node.whiteKingRank == 0) {
            const auto holdsPawn = [&](int file) {
                return !IsOnBoard(file, 1) || (CodeAt(node, file, 1) & KIND_MASK) == KIND_PAWN;
            };
            if (holdsPawn(f - 1) && holdsPawn(f + 1)) {
                const int step = node.whiteKingFile < f ? 1 : -1;
                for (int file = f + step; file >= 0 && file <= 7; file += step)
                    if (IsBlackPawnCode(node.squares[MakeSquare(file, 1)]))
                        return 2;
            }
        }
        return result;
    }
    if (code != BLACK_ROOK)
        return 0;
    static constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& side : kSides)
        if (IsOnBoard(f + side[0], r + side[1]) && !IsBlackPiece(CodeAt(node, f + side[0], r + side[1])))
            return 0;
    for (const auto& side : kSides)
        if (IsOnBoard(f + side[0], r + side[1]) && !IsRookNeighbourStuck(node, square, f + side[0], r + side[1]))
            return 0;
    return 1;
}

namespace {

// The squares strictly between a and b on their common line are empty (also when there are
// none).
bool IsOpenBetween(const TChessboard& node, Square a, Square b)
{
    return KingDistance(a, b) <= 1 || IsLineBetweenEmpty(node, a, b);
}

// The line from a to b is open or its single obstruction can go.
bool CanLineBeCleared(const TChessboard& node, Square a, Square b)
{
    return a == b || CanLineBetweenSquaresBeCleared(node, FileOf(a), RankOf(a), FileOf(b), RankOf(b));
}

bool ShareLine(Square a, Square b) { return FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b); }

bool ShareDiagonal(Square a, Square b)
{
    return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b));
}

// The corner square lets the rook go from `from` to `to` in two straight moves.
bool IsSafeCorner(const TChessboard& node, Square from, Square corner, Square to)
{
    return IsOpenBetween(node, from, corner) && IsOpenBetween(node, corner, to) &&
        !IsSquareAttackedByBlack(node, FileOf(corner), RankOf(corner));
}

}  // namespace

bool CanWhiteRookReachSquare(const TChessboard& node, Square rook, int file, int rank, int mode)
{
    const Square target = MakeSquare(file, rank);
    if (rook == target || (ShareLine(rook, target) && CanLineBeCleared(node, rook, target)))
        return true;
    if (mode == 1)
        return false;
    if (RankOf(rook) != rank && IsSafeCorner(node, rook, MakeSquare(FileOf(rook), rank), target))
        return true;
    return FileOf(rook) != file && IsSafeCorner(node, rook, MakeSquare(file, RankOf(rook)), target);
}

bool CanWhiteBishopReachSquare(const TChessboard& node, Square bishop, int file, int rank, int mode)
{
    const Square target = MakeSquare(file, rank);
    if (bishop == target || (ShareDiagonal(bishop, target) && CanLineBeCleared(node, bishop, target)))
        return true;
    if (mode == 1)
        return false;
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1})
            for (int f = FileOf(bishop) + df, r = RankOf(bishop) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const Square w = MakeSquare(f, r);
                const PieceCode code = node.squares[w];
                if (IsWhitePiece(code))
                    break;
                if (ShareDiagonal(w, target) && IsOpenBetween(node, w, target) && !IsSquareAttackedByBlack(node, f, r))
                    return true;
                if (code != 0)
                    break;
            }
    return false;
}

bool CanWhiteOfficerReachFileBelow(const TChessboard& node, Square target)
{
    if (node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount == 0)
        return false;
    const int tf = FileOf(target), tr = RankOf(target);
    for (Square p = 0; p < 64; ++p) {
        const PieceCode code = node.squares[p];
        if (!IsWhiteOfficer(code))
            continue;
        for (int j = 0; j <= tr; ++j) {
            const Square s = MakeSquare(tf, tr - j);
            switch (code) {
            case WHITE_BISHOP:
                if (CanWhiteBishopReachSquare(node, p, tf, tr - j, j + 1))
                    return true;
                break;
            case WHITE_ROOK:
                if (CanWhiteRookReachSquare(node, p, tf, tr - j, j + 1))
                    return true;
                break;
            case WHITE_QUEEN:
                if (!IsSquareAttackedByBlack(node, tf, tr - j) &&
                    (j >= 1 || p == target ||
                        ((ShareLine(p, target) || ShareDiagonal(p, target)) && CanLineBeCleared(node, p, target))))
                    return true;
                break;
            default:  // knight
                if (p == s || IsKnightJump(p, s))
                    return true;
                if (j >= 1)
                    for (Square m = 0; m < 64; ++m)
                        if (IsKnightJump(p, m) && !IsWhitePiece(node.squares[m]) &&
                            !IsSquareAttackedByBlack(node, FileOf(m), RankOf(m)) && IsKnightJump(m, s))
                            return true;
                break;
            }
        }
    }
    return false;
}

bool CanBishopReachKingZone(const TChessboard& node, Square square, Square blackKing)
{
    const int x = FileOf(square), y = RankOf(square);
    const int lf = std::max(FileOf(blackKing) - 3, 0), hf = std::min(FileOf(blackKing) + 3, 7);
    const int lr = std::max(RankOf(blackKing) - 3, 0), hr = std::min(RankOf(blackKing) + 3, 7);
    const auto gap = [](int v, int low, int high) { return v < low ? low - v : (v > high ? v - high : 0); };
    const int run = std::max(gap(x, lf, hf), gap(y, lr, hr));
    if (run <= 1)
        return true;
    enum Direction { UpRight, DownRight, UpLeft, DownLeft };
    // A run of run - 1 empty squares toward the corner, tried only when the corner lies near the
    // run's diagonal.
    const auto tryRun = [&](Direction direction, int cornerFile, int cornerRank) {
        if (std::abs(std::abs(x - cornerFile) - std::abs(y - cornerRank)) > 3)
            return false;
        switch (direction) {
        case UpRight: return IsDiagonalEmptyUpRight(node.squares, x, y, run - 1);
        case DownRight: return IsDiagonalEmptyDownRight(node.squares, x, y, run - 1);
        case UpLeft: return IsDiagonalEmptyUpLeft(node.squares, x, y, run - 1);
        default: return IsDiagonalEmptyDownLeft(node.squares, x, y, run - 1);
        }
    };
    if (x <= lf + 1) {
        if (y <= lr + 1)
            return tryRun(UpRight, lf, lr);
        if (y >= hr - 1)
            return tryRun(DownRight, lf, hr);
        return tryRun(UpRight, lf, hr) || tryRun(DownRight, lf, lr);
    }
    if (x >= hf - 1) {
        if (y <= lr + 1)
            return tryRun(UpLeft, hf, lr);
        if (y >= hr - 1)
            return tryRun(DownLeft, hf, hr);
        return tryRun(UpLeft, hf, hr) || tryRun(DownLeft, hf, lr);
    }
    if (y >= hr - 1)
        return tryRun(DownRight, hf, hr) || tryRun(DownLeft, lf, hr);
    return tryRun(UpRight, hf, lr) || tryRun(UpLeft, lf, lr);
}

namespace {

// The diagonal steps of the piece on `square`, files outer and ranks inner: one next to the black
// king when `nearKing`, else one into the box from `low` to `high` on both axes that holds no
// piece of its colour and that its pins allow.
bool HasDiagonalStepInto(const TChessboard& node, Square square, bool nearKing, int low, int high)
{
    const bool white = node.squares[square] == WHITE_BISHOP;
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1}) {
            const int f = FileOf(square) + df, r = RankOf(square) + dr;
            if (!IsOnBoard(f, r))
                continue;
            if (nearKing && BlackKingDistance(node, f, r) == 1)
                return true;
            if (f < low || f > high || r < low || r > high)
                continue;
            const PieceCode code = node.squares[MakeSquare(f, r)];
            if (white ? IsWhitePiece(code) : IsBlackPiece(code))
                continue;
            const Square to = MakeSquare(f, r);
            if (!(white ? IsWhiteMovePinned(node, square, to) : IsBlackMovePinned(node, square, to)))
                return true;
        }
    return false;
}

}  // namespace

bool HasBishopStepNearBlackKing(const TChessboard& node, Square square)
{
    return HasDiagonalStepInto(node, square, true, 2, 5);
}

bool HasOpenInnerDiagonalStep(const TChessboard& node, Square square)
{
    return HasDiagonalStepInto(node, square, false, 1, 6);
}

namespace {

// The rook drop on one axis: `byRank` looks for an edge rank, otherwise for an edge file. A
// square's line is its rank (file) and its place along the line its file (rank).
uint8_t FindRookDropBesideBlackKing(const TChessboard& node, uint8_t& rookRecord, bool byRank)
{
    const auto line = [byRank](Square s) { return byRank ? RankOf(s) : FileOf(s); };
    const auto along = [byRank](Square s) { return byRank ? FileOf(s) : RankOf(s); };
    const auto at = [byRank](int lineIndex, int place) {
        return byRank ? MakeSquare(place, lineIndex) : MakeSquare(lineIndex, place);
    };
    const Square king = node.BlackKingSquare();
    const PieceCode minor = node.blackBishopCount > 0 ? BLACK_BISHOP : BLACK_KNIGHT;
    for (Square s = 0; s < 64; ++s)
        if (node.squares[s] == minor) {
            if (line(s) == line(king))
                return line(king);
            break;
        }
    uint8_t rooks[64];
    int rookCount = 0;
    if (node.officerSquaresKept)
        for (int i = 0; i < std::min<int>(node.whiteRookCount, 2); ++i)
            rooks[rookCount++] = node.whiteRookSquares[i];
    else
        for (Square s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_ROOK)
                rooks[rookCount++] = s;
    for (int i = 0; i < rookCount; ++i) {
        const Square rook = rooks[i];
        if (std::abs(line(rook) - line(king)) > 1)
            continue;
        if (line(rook) == 0 || line(rook) == 7)
            return line(rook);
        if (rook == rookRecord)
            continue;
        const int edge = line(king) <= 1 ? 0 : (line(king) >= 6 ? 7 : -1);
        if (edge < 0)
            continue;
        const Square drop = at(edge, along(rook));
        if (IsOpenBetween(node, rook, drop) && IsOpenBetween(node, at(edge, along(king)), drop) &&
            !IsSquareAttackedByBlackExceptKing(node, FileOf(drop), RankOf(drop))) {
            rookRecord = rook;
            return static_cast<uint8_t>(edge);
        }
    }
    return kNoSquare;
}

}  // namespace

uint8_t FindRookDropRankBesideBlackKing(const TChessboard& node, uint8_t& rookRecord)
{
    return FindRookDropBesideBlackKing(node, rookRecord, true);
}

uint8_t FindRookDropFileBesideBlackKing(const TChessboard& node, uint8_t& rookRecord)
{
    return FindRookDropBesideBlackKing(node, rookRecord, false);
}

namespace {

// The first white piece of the code: the kept officer square when valid, else by scanning.
Square FindFirstWhiteMinor(const TChessboard& node, PieceCode code)
{
    const bool bishop = code == WHITE_BISHOP;
    if (node.officerSquaresKept) {
        if ((bishop ? node.whiteBishopCount : node.whiteKnightCount) == 0)
            return kNoSquare;
        return bishop ? node.whiteBishopSquares[0] : node.whiteKnightSquares[0];
    }
    for (Square s = 0; s < 64; ++s)
        if (node.squares[s] == code)
            return s;
    return kNoSquare;
}

// (file, rank) is an empty square reached from the bishop over empty diagonal squares.
bool IsOpenDiagonalLanding(const TChessboard& node, Square bishop, int file, int rank)
{
    return IsOnBoard(file, rank) && node.squares[MakeSquare(file, rank)] == 0 &&
        IsOpenBetween(node, bishop, MakeSquare(file, rank));
}

}  // namespace

uint8_t CountMinorPieceReachOfLines(const TChessboard& node, int file, int rank)
{
    const Square bishop = FindFirstWhiteMinor(node, WHITE_BISHOP);
    if (bishop != kNoSquare) {
        const int bf = FileOf(bishop), br = RankOf(bishop);
        const int df = std::abs(file - bf), dr = std::abs(rank - br);
        const uint8_t fileReach = bf == file || IsOpenDiagonalLanding(node, bishop, file, br - df) ||
            IsOpenDiagonalLanding(node, bishop, file, br + df);
        const bool rankReach = br == rank || IsOpenDiagonalLanding(node, bishop, bf - dr, rank) ||
            IsOpenDiagonalLanding(node, bishop, bf + dr, rank);
        return static_cast<uint8_t>(fileReach + (rankReach ? 1 : 0));
    }
    const Square knight = FindFirstWhiteMinor(node, WHITE_KNIGHT);
    if (knight == kNoSquare)
        return 0;
    return static_cast<uint8_t>(
        (std::abs(FileOf(knight) - file) < 3 ? 1 : 0) + (std::abs(RankOf(knight) - rank) <= 2 ? 1 : 0));
}

bool IsTwoRooksVsMinorPieceNet(const TChessboard& node)
{
    const auto edge = [](int v) { return std::min(v, 7 - v); };
    return !InCheck(node.whiteKingCheck) && !InCheck(node.blackKingCheck) && node.BlackKingEdgeDistance() == 0 &&
        edge(node.blackKingFile) <= 1 && edge(node.blackKingRank) <= 1 && node.whiteRookCount == 2 &&
        node.whiteQueenCount == 0 && node.whiteBishopCount + node.whiteKnightCount == 1 &&
        node.blackBishopCount + node.blackKnightCount == 1 && node.blackRookCount + node.blackQueenCount == 0;
}

bool CanBishopApproachBlackKing(const TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t n = GenerateWhiteBishopMoves(node, square, moves);
    const Square king = node.BlackKingSquare();
    for (uint8_t i = 0; i < n; ++i)
        if (KingDistance(moves[i].to, king) <= 2)
            return true;
    return false;
}

bool IsWhiteArmyLockedByPawns(const TChessboard& node)
{
    if (node.blackPawnCount == 0 || node.whiteRookCount + node.whiteQueenCount + node.blackRookCount +
                                            node.blackQueenCount !=
                                        0)
        return false;
    for (int sq = 8; sq < 56; ++sq)
        if (node.squares[sq] == WHITE_PAWN && node.squares[sq + 8] == 0)
            return false;
    return true;
}
