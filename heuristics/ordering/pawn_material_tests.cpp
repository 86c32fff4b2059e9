/*
 * Answers questions about a position for move ordering: whether a piece is trapped or can be won,
 * whether a white pawn gets through, how the black pawns stand, and which squares the white
 * officers can reach. Most answers come from scanning the board and its attack tests; a few play
 * moves into the child slots behind the node, or lift pieces and put the whole record back.
 * Results that name a square use kNoSquare for "none". Cached officer squares are used only while
 * officerSquaresKept is set, and a board scan replaces them otherwise. The trapped-bishop and
 * win-a-piece tests call themselves, so their depth limits matter to anyone changing them.
 */
#include "heuristics/ordering/pawn_material_tests.h"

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
#include "board/pawn_race.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "heuristics/heuristic_flags.h"
#include "search/probes/ordering_predicates.h"
#include "search/probes/quicker_mate_services.h"
#include "threads/thread_analysis_data.h"

namespace {

// Puts the whole node record back when the test that moved or lifted pieces ends, on every path.
class NodeRestore {
public:
    explicit NodeRestore(TChessboard& node) : m_rNode(node), m_brdSaved(node) {}
    ~NodeRestore() { m_rNode = m_brdSaved; }
    NodeRestore(const NodeRestore&) = delete;
    NodeRestore& operator=(const NodeRestore&) = delete;

private:
    TChessboard& m_rNode;
    TChessboard m_brdSaved;
};

// Distance in king steps: the larger of the file and rank differences, so from a1 to c6 it is
// max(2, 5) = 5.
int Distance(int f1, int r1, int f2, int r2) { return std::max(std::abs(f1 - f2), std::abs(r1 - r2)); }

int BlackKingDistance(const TChessboard& node, int file, int rank)
{
    return Distance(node.blackKingFile, node.blackKingRank, file, rank);
}

// The squares b2 to g7. The bishop tests treat reaching one of them as having escaped the edge.
bool IsInnerSquare(int file, int rank) { return file >= 1 && file <= 6 && rank >= 1 && rank <= 6; }

// A check field holds no check, the square of the single checker, or kDoubleCheck. Code below
// therefore uses the same field both as a yes/no answer and, when it is under kDoubleCheck, as a
// square.
bool InCheck(uint8_t code) { return IsCheckCode(code); }

// True when the squares strictly between a and b on their common line are empty; false when
// they share no rank, file or diagonal.
bool IsLineBetweenEmpty(const TChessboard& node, Square a, Square b)
{
    const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
    if (a == b || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)))
        return false;
    // The signs give one step along the line. From a1 to d4 the step is (1, 1), so b2 and c3 are
    // read and the loop stops before d4. Neighbouring squares leave nothing to read and answer
    // true.
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(b) || r != RankOf(b); f += sf, r += sr)
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    return true;
}

// Clear means no black piece and no white pawn further up the file, and no black pawn on a
// neighbouring file above the pawn's rank. White officers on the file do not count as an obstacle,
// and black pawns level with or behind the pawn are ignored because they can no longer hit its
// path.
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

// Only officers can be trapped here; a king, a pawn, a black piece or an empty square answers
// false.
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

// Fills `out` from the front and returns the count, so the buffer needs room for kMaxMoves. In
// check only the evasions are listed. Moves may still be illegal: callers either filter them or
// rely on MakeBlackMove refusing them.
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

// Black moves first, White answers, and the question is asked again with n - 2, so n stays odd and
// ends at 1, a static capture test. With n = 3 Black needs one move after which every playable
// White reply still leaves the piece capturable.
bool CanBlackWinPieceWithinAt(TChessboard& node, Square s, int n)
{
    assert(n >= 1 && n <= kMaxWinDepth && (n & 1) == 1);
    const int file = FileOf(s), rank = RankOf(s);
    // Without two half-moves left no move pair can be played: only the immediate capture counts.
    if (n == 1 || node.halfMovesLeft < 2) {
        uint8_t found[1];
        // The king takes only a neighbouring square that White does not attack. This is tried even
        // while Black is in check, whereas a capture by another piece counts only when Black is
        // not in check, since it might leave the check standing.
        if (BlackKingDistance(node, file, rank) == 1 && !IsSquareAttackedByWhite(node, file, rank))
            return true;
        return !InCheck(node.blackKingCheck) && FindBlackPieceReaching(node, file, rank, found);
    }
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateAllBlackMoves(node, moves);
    // Mated or stalemated, Black has nothing to capture with, so the piece is not won.
    if (count == 0)
        return false;
    // Filtering is done on a copy because the loop below still walks the full list, where illegal
    // moves drop out when they are refused. A legal capture on the square settles the answer
    // before anything is searched.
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
        // Starts true, so a Black move that leaves White without a playable reply counts as
        // winning. One reply that saves the piece ends the loop.
        bool wins = true;
        for (uint8_t j = 0; j < replyCount && wins; ++j) {
            TChessboard& grandChild = NextNodeSlot(child);
            if (MakeWhiteMove(grandChild, replies[j]) == kMoveRefused)
                continue;
            // The target follows the piece: if it stands on e4 and the reply moves it to e8, the
            // next level asks about e8. Any other reply leaves the target where it was.
            const Square target = replies[j].from == s ? replies[j].to : s;
            wins = CanBlackWinPieceWithinAt(grandChild, target, n - 2);
        }
        if (wins)
            return true;
    }
    return false;
}

// Looks along the four diagonals and answers false at the first way out. An open neighbouring
// square in b2 to g7 is enough; an open corner is a dead end; an open edge square is judged by the
// other diagonal leading on from it. The node is changed while a deeper level runs and is put back
// before the next direction.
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
                // A closed first square that is empty can still be passed over, so the walk goes
                // on behind it. It ends as a failed direction at an occupied square or the board
                // edge, and the bishop is free as soon as a further square is neither closed nor
                // held by a white piece that cannot move away.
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
            // From g3 to h4 the first try, (8, 2), is off the board, so g5 is taken instead: the
            // bishop would turn on h4 and leave through g5.
            if (!IsOnBoard(ef, er)) {
                ef = nf - df;
                er = nr + dr;
            }
            if (!IsOnBoard(ef, er) || IsSquareClosedForWhitePiece(node, ef, er))
                continue;
            if (IsInnerSquare(ef, er))
                return false;
            // The exit is itself an edge square, which happens next to a corner: from g3 to h2 the
            // way on is g1. The bishop is then set on h2 and the same question is asked from
            // there, one level deeper.
            bool freeThere;
            {
                // Declared before the lifted-piece records so that it is destroyed after them; the
                // full copy is then the last write to the node. The inner block ends this before
                // the next diagonal reads the board.
                NodeRestore restore(node);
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

// True when the piece has at least one legal move. With `pawnPushes` false a pawn needs a capture
// to count, so a pawn that can only advance is reported as immobile.
bool HasBlackMobilePiece(TChessboard& node, Square square, bool pawnPushes)
{
    TMove moves[kMaxMoves];
    uint8_t n = GenerateBlackPieceMoves(node, square, moves);
    if (!pawnPushes && IsBlackPawnCode(node.squares[square])) {
        uint8_t kept = 0;
        // A changed file keeps en passant captures, whose target square is empty; straight pushes
        // fail both tests and are dropped by compacting the list in place.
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
    // A last move that starts and ends on one square marks the pass made by
    // CountBlackPiecesWithLegalMoves. If the parent had White in single check, that checker counts
    // as mobile without generating its moves. A double check names no single square, so it gives
    // no such credit.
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

// Looks at the squares between the pawn and the last rank, from the seventh rank down: for a pawn
// on e4 these are e7, e6 and e5. The promotion square is not covered, and a pawn on the seventh
// rank answers false.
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

// Stops at the seventh rank because no black pawn can stand on the eighth. Returns 1 or 0, not the
// pawn's rank.
uint8_t HasBlackPawnAbove(const TChessboard& node, int file, int rank)
{
    for (int r = rank + 1; r <= 6; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]))
            return 1;
    return 0;
}

// Returns the first square of the box spanned by a and b that Black does not attack, searching
// file by file and upwards within a file. The two given squares are left out, but occupied squares
// are not. For e3 and e6 the files are equal, so the box widens to d3 to f6.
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

// On the first rank the only question is whether the white king stands more than one step from the
// file's first square. Higher up, the three files around `file` are scanned below `rank`: a white
// king or pawn there answers false, and so does a trapped officer that matters to the file.
bool AreWhitePiecesBelowMobile(TChessboard& node, int file, int rank)
{
    if (rank == 0)
        return Distance(node.whiteKingFile, node.whiteKingRank, file, 0) > 1;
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
            // An officer matters when it stands on the file or attacks one of its squares below
            // `rank`; a trapped officer that touches neither is ignored.
            bool bearsOnFile = f == file;
            for (int below = 0; below < rank && !bearsOnFile; ++below)
                bearsOnFile = DoesPieceAttackSquare(node, MakeSquare(file, below), s);
            if (bearsOnFile && IsTrappedOfficer(node, s))
                return false;
        }
    return true;
}

// True when Black can hold the pawn with the bishop's help, judged in steps by the pawn's rank.
// Below the sixth rank the answer is true at once unless the pawn has the capture of step 1. A
// caller must pass the square of a real white pawn, since the pin test starts from it.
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
        // The king alone holds the promotion square only if it stands next to it and White does
        // not attack that square. Otherwise some black piece must be able to attack the square on
        // its next move.
        if (BlackKingDistance(node, file, 7) > 1 || IsSquareAttackedByWhite(node, file, 7))
            return CanBlackAttackSquareNextMove(node, file, 7);
        return true;
    }
    // 4. On the seventh rank.
    const Square promotion = MakeSquare(file, 7);
    if (node.squares[promotion] != 0 || IsSquareAttackedByBlack(node, file, 7))
        return true;
    // IsLineBetweenEmpty also accepts ranks and files. Excluding the pawn's file and the last rank
    // leaves only the diagonals, the lines a bishop can use; a pin that forbids the move then
    // decides the rest.
    if (!IsLineBetweenEmpty(node, bishop, promotion) || FileOf(bishop) == file || RankOf(bishop) == 7)
        return false;
    return !IsBlackMovePinned(node, bishop, promotion);
}

// Applies only when Black has, besides king and pawns, at most a single bishop. The pawn must beat
// that bishop, outrun the king and have a clear file; failing one of them gives false.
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
    // Compares pawn steps with king steps to the promotion square, and equality goes to the king.
    // A pawn on e5 needs 3 steps, so the black king must be at least 4 steps from e8.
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
        // The remaining half-moves must allow the pawn to arrive. With 3 left White gets 3 / 2 + 1
        // = 2 moves, enough from the sixth rank but not from the fifth.
        if (IsPassedWhitePawnOutOfReach(node, FileOf(static_cast<Square>(s)), rank) &&
            node.halfMovesLeft / 2 + 1 >= 7 - rank)
            return true;
    }
    return false;
}

// Needs a pawn already on the seventh rank that Black does not attack, with an empty promotion
// square that Black neither attacks now nor can attack with its next move.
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
    // The flag is 1 until a pawn far from the black king is found, and is then set to 0. It stays
    // 1 when only pawns near the king promote, or none does. Without white pawns the function has
    // already returned and the caller's value is untouched.
    if (outOfReach)
        *outOfReach = 1;
    bool found = false;
    for (int s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN || !CanWhitePawnPromoteInTime(node, static_cast<Square>(s)))
            continue;
        // Without the flag the first promoting pawn settles the answer. With it the scan goes on
        // past pawns near the king, looking for one that is away.
        if (!outOfReach)
            return true;
        const int f = FileOf(static_cast<Square>(s)), r = RankOf(static_cast<Square>(s));
        // A pawn is away when it is more than two files from the black king or on a higher rank.
        // Level with the king at two files' distance, it must be on the seventh rank or have the
        // square between them, one rank up, attacked twice by White: for a pawn on e5 and a king
        // on g5 that is f6.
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

// `record` is working space supplied by the caller. It takes a copy of the node, and the node is
// written back from it after the pawn tests, so both hold the starting position on return.
bool HasWhitePawnPromotingInTime(TChessboard& node, TChessboard& record)
{
    record = node;
    bool found = false;
    for (int s = 0; s < 64 && !found; ++s)
        found = node.squares[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(node, static_cast<Square>(s));
    node = record;
    return found;
}

// Judges the queen by its escapes when White is not in check, and by the exchange on the checker's
// square when White is. `mustTakeChecker` is cleared first on every call and set only when taking
// the checker with the queen is the remaining resource; the answer is then still true.
bool IsWhiteQueenLost(TChessboard& node, uint8_t& mustTakeChecker)
{
    mustTakeChecker = 0;
    if (node.whiteQueenCount == 0)
        return false;
    Square q = kNoSquare;
    // The kept square is used only if a queen really stands on it. Without it a single queen can
    // be found by scanning, but with several there is no telling which one is meant, so the answer
    // is false.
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
    // In double check only the king may move, so an attacked queen cannot be helped.
    if (node.whiteKingCheck == kDoubleCheck)
        return true;
    if (!InCheck(node.whiteKingCheck)) {
        TMove moves[kMaxMoves];
        uint8_t n = GenerateWhitePieceMoves(node, q, moves);
        n = FilterWhiteMovesByPin(node, moves, n);
        // The queen is lifted before its target squares are tested, so that it does not shield
        // squares behind it. An attacker on e8 with the queen on e5 also covers e4 once the queen
        // has gone. The record is put back on both returns below.
        NodeRestore restore(node);
        TLiftedPiece queen{};
        LiftPieceScoped(queen, node, q);
        for (uint8_t i = 0; i < n; ++i) {
            const int f = FileOf(moves[i].to), r = RankOf(moves[i].to);
            uint8_t found[1];
            // A target rescues the queen if no black piece reaches it and the black king is either
            // not beside it or kept off by a white guard. A queen with no moves left after the pin
            // filter falls through to "lost".
            if (!FindBlackPieceReaching(node, f, r, found) &&
                (BlackKingDistance(node, f, r) > 1 || IsSquareAttackedByWhite(node, f, r)))
                return false;
        }
        return true;
    }
    const Square c = node.whiteKingCheck;
    // Entries may carry mark bits besides the square, so they are masked before comparing. `k`
    // tells whether the checking piece also attacks the queen.
    const bool k = std::any_of(attackers, attackers + a, [&](uint8_t e) { return (e & ReachSquareMask) == c; });
    // With no open line to the checker the queen cannot take it, and the move has to be spent on
    // the check while the queen hangs. A checker a knight's jump away also ends here, as it shares
    // no line.
    if (!IsLineBetweenEmpty(node, q, c))
        return true;
    uint8_t defenders[kMaxReachEntries], whites[kMaxReachEntries];
    const uint8_t d = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(c), RankOf(c), defenders);
    const uint8_t w = ListWhiteAttackers(node, FileOf(c), RankOf(c), whites);
    // From here the number of black guards of the checker is set against the number of white
    // attackers. An unguarded checker can simply be taken, so the queen is not lost.
    if (d == 0)
        return false;
    // When the checker is the only attacker, a second white attacker may capture it in the queen's
    // place. With no second one the queen has to take a guarded piece itself.
    if (a == 1 && k) {
        if (w > 1)
            return false;
        mustTakeChecker = 1;
        return true;
    }
    if (w <= d)
        return true;
    // White outnumbers the guards here, so capturing the checker works, but the queen still falls
    // if more than one black piece attacks her.
    return a != 1;
}

// Searches by kind, queen, rook, bishop, knight, so an attacked queen is returned even if an
// attacked rook stands on a lower square. Minor pieces are searched too when White has any. An
// attack by the black king counts, and kNoSquare means nothing is attacked.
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

// At least one knight must reach the square and no black piece other than knights and the king may
// do so. The king's own reach is tolerated only if White guards the square and so keeps him off
// it.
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

// `halfMoves` must be odd and between 1 and kMaxWinDepth; the recursion asserts this and relies on
// it to finish on Black's capture.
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
    // The child is given the shape of a played pass: a last move that stays on the king's square,
    // one half-move less, and a cleared value for the level being left. Its own check code is
    // cleared as well, while the parent keeps the code from which CountMobileBlackPieces reads the
    // checker.
    const uint16_t level = child.halfMovesLeft;
    child.lastMove.from = child.lastMove.to = child.WhiteKingSquare();
    child.lastMove.flags = 0;
    child.halfMovesLeft = static_cast<uint16_t>(level - 1);
    child.analysisData->m_ausPlyValue[level] = 0;
    child.whiteKingCheck = kNoCheck;
    return CountMobileBlackPieces(child, pawnPushes);
}

// Plays every White move onto the square and fails on the first one that gives check, leaves the
// black king a flight square or leaves another black piece a move. If White has no playable move
// onto the square nothing can fail and the answer is true, so a caller that needs such a move must
// test for it separately.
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
    // The tracked squares are read against the root position when the node has a parent and a root
    // is recorded; otherwise against the node itself. A pawn that has moved since the root is
    // therefore still counted on its tracked square.
    const TChessboard& read = node.parent == nullptr || data.m_pRootNode == nullptr ? node : *data.m_pRootNode;
    uint8_t count = 0;
    for (int i = 0; i < std::min<int>(data.m_ucTrackedFigureCount, 8); ++i) {
        const uint8_t s = data.m_aucTrackedFigureSquares[i];
        if (s < 64 && IsBlackPawnCode(read.squares[s]))
            ++count;
    }
    return count;
}

// The match is by slot: entry i of the node's blocked figures must equal entry i of the thread's
// tracked squares, and both must be `square`. The same square in two different slots does not
// count. With the heuristic switched off the answer is false.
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

// Squares off the board read as empty, which lets the pawn and neighbour tests below look past an
// edge without checking bounds.
PieceCode CodeAt(const TChessboard& node, int file, int rank)
{
    return IsOnBoard(file, rank) ? node.squares[MakeSquare(file, rank)] : PieceCode{0};
}

}  // namespace

// Scans black pawns on the second to fourth ranks, lowest rank first, and returns the first that
// can run home. Some findings cancel the whole answer instead of skipping one pawn: a white queen
// directly in front of a pawn, a black-attacked square in front of a runner, or a white pawn
// diagonally in front of a pawn.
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
        // A runner has no white pawn on its own or a neighbouring file below it, and the white
        // king is more than r + 1 steps away. For a pawn on c3, r is 2, so the king must be at
        // least 4 steps off; on c1 it is 2 away and holds the pawn.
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

// Covers the squares from just below `square` down to the first rank; each must be empty and free
// of white attack. A square on the first rank has none below it and answers true.
bool IsFileBelowOpenAndUnguarded(const TChessboard& node, Square square)
{
    const int f = FileOf(square);
    for (int r = RankOf(square) - 1; r >= 0; --r)
        if (node.squares[MakeSquare(f, r)] != 0 || IsSquareAttackedByWhite(node, f, r))
            return false;
    return true;
}

// Sorts the black pawns that Black does not defend by their way down the file. Squares are
// appended to the two lists without emptying them first, and defended pawns go into neither.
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
            // The white king and black pawns on the path do not count as stopping the pawn. Other
            // pieces do, as do a white pawn directly beside a path square and a white piece that
            // reaches one.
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

// Climbs the file from just above `square` as long as black pawns follow without a gap, and
// succeeds when a piece stands in touch with one of them: a bishop or queen diagonally next to it,
// a rook or queen beside, above or below it, or a knight a jump away. Guards from farther along a
// line are not seen, and the first square without a pawn ends the climb with false.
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

// The lowest black pawn off `file` must stand on the first three ranks, that is below square 24.
// After that each third-rank pawn, including one on `file`, points to the first-rank squares on
// its neighbouring files: a pawn on c3 asks whether a black piece reaches b1 or d1.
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

// A pawn is blocked when the square below it is occupied by either colour and no white piece
// stands where it could capture. Pawns on the second rank are not examined.
bool IsBlackPawnBlockedOnFile(const TChessboard& node, int file)
{
    for (int r = 2; r <= 7; ++r)
        if (IsBlackPawnCode(node.squares[MakeSquare(file, r)]) && node.squares[MakeSquare(file, r - 1)] != 0 &&
            !IsWhitePiece(CodeAt(node, file - 1, r - 1)) && !IsWhitePiece(CodeAt(node, file + 1, r - 1)))
            return true;
    return false;
}

// Returns the rank of the nearest pawn of either colour below `rank`. Pawns never stand on the
// first rank, so 0 can serve as "none". `passedPiece` is only ever set to 1 here; the caller has
// to clear it beforehand.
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

// Recognises one fixed pattern. For a black king on e5 it wants white pawns on d5, e4 and f5, the
// white king on e3, black pawns on d6 and f6, and no black pawn higher on the e-file. The first
// test keeps these squares on the board.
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

// Starts at the a-file of the rank of `square`, so white pawns on lower ranks are not considered.
// A move counts if it is a single step or a capture landing where Black does not attack; double
// steps, en passant and pins are left out. Pawns on the last rank are skipped so that r stays on
// the board.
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

// Decides by the black king's distance to the empty promotion square; other black pieces are not
// consulted. For a pawn on e7, a king on g7 is two steps from both e8 and the pawn, which is
// enough. A king on f6 touches the pawn, so the pawn must be guarded.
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
        // With the king next to the promotion square the new queen would be taken unless White
        // covers that square. Two pieces reaching it suffice; a single one must itself be guarded.
        if (d == 1 && pawnGuarded) {
            uint8_t reaching[kMaxReachEntries];
            const uint8_t n = CollectWhitePiecesAndKingReachingMarkPinned(node, f, 7, reaching);
            if (n >= 2)
                return true;
            if (n == 1) {
                // The lower six bits hold the square, 0 to 63; the pin mark lies above them.
                const Square piece = reaching[0] & 0x3F;
                if (IsSquareAttackedByWhite(node, FileOf(piece), RankOf(piece)))
                    return true;
            }
        }
    }
    return false;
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
        // A pawn that has a white piece to capture is not stuck even though the square in front is
        // occupied.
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
    // Only the board array is touched; counts and kept officer squares still include the rook.
    // There is no return between lifting it and putting it back, and one added there would leave
    // the node damaged.
    node.squares[rook] = 0;
    const bool guarded = IsSquareAttackedByBlack(node, file, rank);
    node.squares[rook] = rookCode;
    return guarded;
}

}  // namespace

// Returns 0 for not buried, 1 for a buried bishop or rook, and 2 for the special first-rank bishop
// below. A bishop is examined only while Black still has a rook or queen, and other pieces give 0.
uint8_t IsBlackPieceBuried(TChessboard& node, Square square)
{
    const int f = FileOf(square), r = RankOf(square);
    const PieceCode code = node.squares[square];
    if (code == BLACK_BISHOP) {
        if (node.blackRookCount + node.blackQueenCount == 0)
            return 0;
        uint8_t result = 0;
        // An edge bishop is buried when each diagonal neighbour on the board holds a pawn of
        // either colour. Away from the edge the result stays 0.
        if (f == 0 || f == 7 || r == 0 || r == 7) {
            result = 1;
            for (const int df : {-1, 1})
                for (const int dr : {-1, 1})
                    if (IsOnBoard(f + df, r + dr) && (CodeAt(node, f + df, r + dr) & KIND_MASK) != KIND_PAWN)
                        result = 0;
        }
        // With the white king also on the first rank and pawns or the board edge on both upper
        // diagonals, the second rank is searched on the side away from the king. For a bishop on
        // c1 and a king on g1 the step is -1, so a black pawn on b2 or a2 gives 2, overriding the
        // earlier result.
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
    // The first pass only asks that each neighbour on the board be black, which rejects most rooks
    // without an attack test. The second checks that each neighbour is walled in and guarded.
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
    // The distance test comes first because IsLineBetweenEmpty answers false for two equal
    // squares, while here a piece already on the spot has nothing in its way.
    return KingDistance(a, b) <= 1 || IsLineBetweenEmpty(node, a, b);
}

// stand-in: #73 only an open line counts as one that can be cleared; a single removable piece on
// the way is not yet looked at.
bool CanLineBeCleared(const TChessboard& node, Square a, Square b) { return IsOpenBetween(node, a, b); }

bool ShareLine(Square a, Square b) { return FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b); }

bool ShareDiagonal(Square a, Square b)
{
    return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b));
}

bool IsKnightJump(Square a, Square b)
{
    const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
    return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

// The corner square lets the rook go from `from` to `to` in two straight moves.
bool IsSafeCorner(const TChessboard& node, Square from, Square corner, Square to)
{
    return IsOpenBetween(node, from, corner) && IsOpenBetween(node, corner, to) &&
        !IsSquareAttackedByBlack(node, FileOf(corner), RankOf(corner));
}

}  // namespace

// Mode 1 allows a single straight move; other values also allow two moves by way of a corner. From
// a1 to d5 the corners are a5 and d1. The rank and file comparisons keep the rook's own square
// from being taken as a corner.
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

// Mode 1 allows one diagonal move; other values also try every turning point on the bishop's
// diagonals. From c1 to h4 it would turn on g5, provided the way is empty and Black does not
// attack g5.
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
                // A white piece ends the ray before its square is used. A black piece's square may
                // still serve as the turning point, by capture, and the ray ends after it.
                if (IsWhitePiece(code))
                    break;
                if (ShareDiagonal(w, target) && IsOpenBetween(node, w, target) && !IsSquareAttackedByBlack(node, f, r))
                    return true;
                if (code != 0)
                    break;
            }
    return false;
}

// Tries each white officer against `target` and the squares below it down to the first rank, and
// stops at the first success. The target itself must be within one move; squares further down
// allow two.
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
                // j + 1 doubles as the mode: 1 on the target square itself, larger below it, which
                // unlocks the two-move route.
                if (CanWhiteBishopReachSquare(node, p, tf, tr - j, j + 1))
                    return true;
                break;
            case WHITE_ROOK:
                if (CanWhiteRookReachSquare(node, p, tf, tr - j, j + 1))
                    return true;
                break;
            case WHITE_QUEEN:
                // Queens are judged more loosely: below the target an unattacked square is enough,
                // without looking for a route. On the target she must stand there already or have
                // an open line to it.
                if (!IsSquareAttackedByBlack(node, tf, tr - j) &&
                    (j >= 1 || p == target ||
                        ((ShareLine(p, target) || ShareDiagonal(p, target)) && CanLineBeCleared(node, p, target))))
                    return true;
                break;
            default:  // knight
                if (p == s || IsKnightJump(p, s))
                    return true;
                // A second jump is considered only below the target. The stopover must not hold a
                // white piece or be attacked by Black.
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

// The zone reaches three files and ranks from the black king, cut off at the board edge. For a
// king on g8 it is d5 to h8, and a bishop on a1 is 3 files and 4 ranks outside, so `run` is 4:
// three empty squares, b2, c3 and d4, must lead to e5. A bishop in the zone or one step off
// succeeds without a line test.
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
        // Compares the file and rank distances to the corner; when they differ by more than 3 the
        // diagonal would miss the zone. From a1 to the corner d5 they are 3 and 4, so the run is
        // tried.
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
    // The bishop's file is inside the zone here, so the gap is vertical: it stands above or below,
    // and both diagonals toward the zone are tried.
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
    // A white bishop is the only piece treated as White's; with anything else on `square`, black
    // pieces block it and the black pin test applies.
    const bool white = node.squares[square] == WHITE_BISHOP;
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1}) {
            const int f = FileOf(square) + df, r = RankOf(square) + dr;
            if (!IsOnBoard(f, r))
                continue;
            // This comes before the box, occupancy and pin tests, so a step beside the black king
            // counts even when it lands on an own piece or is pinned.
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
    // The box is c3 to f6, smaller than the inner squares, so outside it only the step next to the
    // king helps.
    return HasDiagonalStepInto(node, square, true, 2, 5);
}

bool HasOpenInnerDiagonalStep(const TChessboard& node, Square square)
{
    // The box is b2 to g7; closeness to the black king plays no part.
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
    // Only the first bishop in square order is tried, or the first knight if Black has no bishop.
    // If it shares the king's line, that line is returned at once, with no rook involved and the
    // record unchanged.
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
        // A rook already on an edge line within one of the king's needs no drop. Its line is
        // returned before the record is compared, and the record stays as it was.
        if (line(rook) == 0 || line(rook) == 7)
            return line(rook);
        // The record names a rook from an earlier answer, which is passed over so that a repeated
        // call can find the other one.
        if (rook == rookRecord)
            continue;
        const int edge = line(king) <= 1 ? 0 : (line(king) >= 6 ? 7 : -1);
        if (edge < 0)
            continue;
        // With the black king on e7 and a rook on a7, searching by rank, the edge is 7 and the
        // drop is a8. The way from a7 and the squares between a8 and e8 must be empty, and no
        // black piece except the king may attack a8. The call then records a7 and returns 7.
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
    // Returns a rank from 0 to 7, or kNoSquare when there is neither a minor piece beside the king
    // nor a suitable rook.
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

// Gives one point for reaching the file and one for the rank, so 0 to 2. Only one piece is judged:
// the first bishop, or the first knight when White has no bishop.
uint8_t CountMinorPieceReachOfLines(const TChessboard& node, int file, int rank)
{
    const Square bishop = FindFirstWhiteMinor(node, WHITE_BISHOP);
    if (bishop != kNoSquare) {
        const int bf = FileOf(bishop), br = RankOf(bishop);
        const int df = std::abs(file - bf), dr = std::abs(rank - br);
        // The file distance fixes the two squares where the bishop's diagonals cross the file. For
        // a bishop on c1 and file 5, df is 3, giving (5, -3), which is off the board, and f4,
        // which must be empty with an open way. Rank 4 gives g5 in the same manner.
        const uint8_t fileReach = bf == file || IsOpenDiagonalLanding(node, bishop, file, br - df) ||
            IsOpenDiagonalLanding(node, bishop, file, br + df);
        const bool rankReach = br == rank || IsOpenDiagonalLanding(node, bishop, bf - dr, rank) ||
            IsOpenDiagonalLanding(node, bishop, bf + dr, rank);
        return static_cast<uint8_t>(fileReach + (rankReach ? 1 : 0));
    }
    const Square knight = FindFirstWhiteMinor(node, WHITE_KNIGHT);
    if (knight == kNoSquare)
        return 0;
    // No knight route is traced: being within two files earns one point and within two ranks the
    // other, whatever stands on those squares.
    return static_cast<uint8_t>(
        (std::abs(FileOf(knight) - file) < 3 ? 1 : 0) + (std::abs(RankOf(knight) - rank) <= 2 ? 1 : 0));
}
