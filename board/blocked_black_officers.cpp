/*
 * Judges how much room a black officer has left and whether a black neighbour could make way for
 * it. The blocked tests look at the adjoining squares or knight jumps first; for a bishop, rook or
 * queen an open neighbour settles the matter unless `deep` is set, when the hemmed-in routines
 * walk the lines in search of an escape. Those walks test the pin once per direction and read a
 * nonzero EvaluateWhiteAttackOnSquare as a square the figure can use. Besides the yes or no,
 * `counter` is restarted at 1 by the bishop and rook routines, while `visited` is only added to,
 * so the caller supplies it in the state it wants.
 */
#include "board/blocked_black_officers.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/pin_lines.h"
#include "board/position_tests.h"
#include "board/reach.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

// Entries are (file, rank) offsets. The walks stop at the first escape, so the order of the
// entries decides how far a counter has risen when the answer is false.
constexpr int kDiagonalSteps[4][2] = {{-1, -1}, {-1, +1}, {+1, -1}, {+1, +1}};
constexpr int kStraightSteps[4][2] = {{-1, 0}, {+1, 0}, {0, -1}, {0, +1}};

// Calls `visit(df, dr)` for each line direction of the black bishop, rook or queen `code` until it
// answers true; the answer is whether one did.
template <typename Visit>
bool AnyLineDirection(PieceCode code, Visit visit)
{
    // A queen sets both flags and gets a diagonal and a straight direction in turn. Any other code
    // than the three sets neither, so the answer is false without a single visit.
    const bool diagonal = code == BLACK_BISHOP || code == BLACK_QUEEN;
    const bool straight = code == BLACK_ROOK || code == BLACK_QUEEN;
    for (int i = 0; i < 4; ++i) {
        if (diagonal && visit(kDiagonalSteps[i][0], kDiagonalSteps[i][1]))
            return true;
        if (straight && visit(kStraightSteps[i][0], kStraightSteps[i][1]))
            return true;
    }
    return false;
}

// A neighbour blocks the black figure: a black piece, the king only when it counts.
bool BlocksBlackFigure(PieceCode c, bool kingCounts) { return IsBlackPiece(c) && (c != BLACK_KING || kingCounts); }

// The white pawn on (file, rank) stays: at most two black pieces attack it, no black pawn can take
// it, and White holds it with a pawn, with two pieces, or with one Black does not attack.
bool IsWhitePawnFirmlyHeld(const TChessboard& board, int file, int rank)
{
    // The tests run from refusal to proof: too many attackers or a black pawn's capture refuses at
    // once, and a white pawn's support then settles it before the white attackers are listed.
    if (board.squares[MakeSquare(file, rank)] != WHITE_PAWN)
        return false;
    uint8_t entries[kMaxReachEntries];
    // The count is taken as it comes, so entries carrying the pinned or X-ray mark count towards
    // the limit of two as well.
    if (CollectBlackPiecesAndKingReachingWithXRayMarkPinned(board, file, rank, entries) > 2)
        return false;
    // A black pawn captures downwards, so it would stand one rank higher. For a pawn on rank index
    // 6 that would be the last rank, where no black pawn can stand, so the look is skipped.
    if (rank < 6)
        for (int pf : {file - 1, file + 1})
            if (pf >= 0 && pf < 8 && IsBlackPawnCode(board.squares[MakeSquare(pf, rank + 1)]))
                return false;
    // The supporting pawn stands one rank lower. From rank index 1 that would be the first rank,
    // where no white pawn can stand.
    if (rank > 1)
        for (int pf : {file - 1, file + 1})
            if (pf >= 0 && pf < 8 && board.squares[MakeSquare(pf, rank - 1)] == WHITE_PAWN)
                return true;
    const uint8_t defenders = ListWhiteAttackers(board, file, rank, entries);
    if (defenders >= 2)
        return true;
    if (defenders == 0)
        return false;
    // The entry may carry mark bits above the square number, so they are masked off before it is
    // used as a square.
    const Square defender = entries[0] & ReachSquareMask;
    return !IsSquareAttackedByBlack(board, FileOf(defender), RankOf(defender));
}

// With the black queen moved from `from` to the empty `to` for a moment: White, not in check,
// mates at once.
bool IsMateInOneWithQueenOn(const TChessboard& board, Square from, Square to)
{
    // The trial runs on a copy, so the caller's board keeps its queen where it was.
    TChessboard trial = board;
    TLiftedPiece lifted;
    LiftPieceScoped(lifted, trial, from);
    PutPiece(trial, to, BLACK_QUEEN);
    // The check test comes first because the queen may give check from her new square; the mate
    // search then runs only when White is free to choose a move.
    return !IsSquareAttackedByBlack(trial, trial.whiteKingFile, trial.whiteKingRank) && IsMateInOne(trial);
}

// Walks the directions of `steps` that the pin allows from the black figure on (file, rank): a
// white officer on the way is an escape and a black piece ends the direction; at each safe square
// the counter rises and `escapes(file, rank)` decides; any other occupied square ends the
// direction. True when no escape is found.
template <typename Escapes>
bool IsShutAlongSteps(const TChessboard& board, int file, int rank, const int (&steps)[4][2], uint8_t& counter,
    TSquareList& whiteList, Escapes escapes)
{
    const Square from = MakeSquare(file, rank);
    for (const auto& step : steps) {
        // One pin test on the first square serves the whole direction: all further squares lie on
        // the same line, so they either all stay on the line through the king or all leave it.
        if (!IsOnBoard(file + step[0], rank + step[1]) ||
            IsBlackMovePinned(board, from, MakeSquare(file + step[0], rank + step[1])))
            continue;
        for (int f = file + step[0], r = rank + step[1]; IsOnBoard(f, r); f += step[0], r += step[1]) {
            const PieceCode c = board.squares[MakeSquare(f, r)];
            if (IsWhiteOfficer(c))
                return false;
            if (IsBlackPiece(c))
                break;
            uint8_t single = 0;
            if (EvaluateWhiteAttackOnSquare(board, f, r, file, rank, single, whiteList) != 0) {
                // The counter rises before `escapes` is asked, so a false answer leaves the
                // escaping square counted too.
                ++counter;
                if (escapes(f, r))
                    return false;
            }
            // Only a white man that is not an officer can still stand here. Its square has been
            // judged as a capture, but the figure cannot pass beyond it.
            if (c != 0)
                break;
        }
    }
    return true;
}

}  // namespace

// Looks for one pseudo-legal step that the pin rule allows; whether the arrival square is attacked
// plays no part, except that the king is handed to BlackKingHasFlight. An empty square or a white
// man gives false.
bool HasBlackPieceFreeStep(TChessboard& board, Square square)
{
    const PieceCode code = board.squares[square];
    const int file = FileOf(square), rank = RankOf(square);
    if (code == BLACK_KING)
        return BlackKingHasFlight(board, file, rank);
    if (IsBlackPawnCode(code)) {
        // Without this guard the squares one rank lower would lie off the board.
        if (rank == 0)
            return false;
        // The double step needs no test of its own: it requires this same square to be empty and
        // stays on the same file, so the single step already answers for it.
        if (board.squares[MakeSquare(file, rank - 1)] == 0 &&
            !IsBlackMovePinned(board, square, MakeSquare(file, rank - 1)))
            return true;
        for (int tf : {file - 1, file + 1}) {
            if (tf < 0 || tf > 7)
                continue;
            const Square to = MakeSquare(tf, rank - 1);
            if (IsWhitePiece(board.squares[to]) && !IsBlackMovePinned(board, square, to))
                return true;
        }
        return false;
    }
    if (code == BLACK_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count; ++i)
            if (!IsBlackPiece(board.squares[jumps.squares[i]]) && !IsBlackMovePinned(board, square, jumps.squares[i]))
                return true;
        return false;
    }
    // Testing the adjoining square is enough for a line piece: if a black man stands there nothing
    // beyond can be reached, and a pin forbids the direction as a whole.
    return AnyLineDirection(code, [&](int df, int dr) {
        if (!IsOnBoard(file + df, rank + dr))
            return false;
        const Square to = MakeSquare(file + df, rank + dr);
        return !IsBlackPiece(board.squares[to]) && !IsBlackMovePinned(board, square, to);
    });
}

// Asks each black man that stands in the figure's way whether it has a free step itself. The
// search goes one man deep: a neighbour that is boxed in by others counts as unable to move.
bool CanNeighbourUnblockBlackFigure(TChessboard& board, Square square)
{
    const PieceCode code = board.squares[square];
    const int file = FileOf(square), rank = RankOf(square);
    if (code == BLACK_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count; ++i)
            if (IsBlackPiece(board.squares[jumps.squares[i]]) && HasBlackPieceFreeStep(board, jumps.squares[i]))
                return true;
        return false;
    }
    return AnyLineDirection(code, [&](int df, int dr) {
        // A neighbour counts only if the board goes on behind it. For a bishop on b2 the man on a1
        // is not asked, since two steps that way lead off the board, while the man on c3 is, with
        // d4 behind it.
        if (!IsOnBoard(file + 2 * df, rank + 2 * dr))
            return false;
        const Square next = MakeSquare(file + df, rank + dr);
        return IsBlackPiece(board.squares[next]) && HasBlackPieceFreeStep(board, next);
    });
}

bool CanBoxedBlackPieceBeFreed(const TChessboard& board, Square square)
{
    TChessboard scratch = board;  // the king's flight test lifts the king for a moment
    return CanNeighbourUnblockBlackFigure(scratch, square);
}

// Scans the four diagonals from (file, rank) on behalf of a figure standing on the origin square.
// One usable square or one suitable white piece is enough; failing that, three squares that merely
// report `single` as 1 count together as an escape.
bool HasDiagonalEscape(const TChessboard& board, int file, int rank, int originFile, int originRank, bool capture,
    TSquareList& whiteList)
{
    // The tally runs over all four diagonals together, so the three squares need not lie on one
    // line.
    int singles = 0;
    for (const auto& step : kDiagonalSteps) {
        for (int f = file + step[0], r = rank + step[1]; IsOnBoard(f, r); f += step[0], r += step[1]) {
            const PieceCode c = board.squares[MakeSquare(f, r)];
            if (IsBlackPiece(c))
                break;
            // With `capture` any white officer met is an escape. Without it only a rook or queen
            // is, and the other white men go on to the square test below.
            if (IsWhitePiece(c) && (capture ? IsWhiteOfficer(c) : IsWhiteOrthogonalPiece(c)))
                return true;
            // Empty squares touching the origin are passed over, since the callers judge those in
            // their own walk; otherwise a step next to the figure would already pass for an
            // escape. Occupied ones are still examined.
            if (c == 0 && KingDistance(f, r, originFile, originRank) <= 1)
                continue;
            uint8_t single = 0;
            if (EvaluateWhiteAttackOnSquare(board, f, r, originFile, originRank, single, whiteList) != 0)
                return true;
            if (single == 1)
                ++singles;
            if (c != 0)
                break;
        }
    }
    return singles >= 3;
}

// Looks along the diagonals from the bishop's own square first, then walks them with the pin
// respected. When the answer is true, each usable square found adjoins the bishop, so `counter` is
// 1 plus their number: two such squares give 3, and 5 is the maximum.
bool IsBlackBishopHemmedIn(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList,
    bool capture)
{
    counter = 1;
    if (HasDiagonalEscape(board, file, rank, file, rank, capture, whiteList))
        return false;
    return IsShutAlongSteps(board, file, rank, kDiagonalSteps, counter, whiteList, [&](int f, int r) {
        // A usable square two or more steps away is an escape by itself. An adjoining one is an
        // escape only if its own diagonals lead on, which gives a look two moves ahead.
        return KingDistance(f, r, file, rank) > 1 || HasDiagonalEscape(board, f, r, file, rank, capture, whiteList);
    });
}

bool IsBlackRookHemmedIn(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList)
{
    counter = 1;
    // A true answer from the rook's own square ends the test before any step is tried, and
    // `counter` then stays at 1.
    if (ScanLinesForWhiteSupport(board, file, rank, file, rank, true, whiteList))
        return false;
    // Along the file first, then along the rank; at a safe square the side scans run along both
    // lines through it.
    constexpr int kFileFirst[4][2] = {{0, -1}, {0, +1}, {-1, 0}, {+1, 0}};
    return IsShutAlongSteps(board, file, rank, kFileFirst, counter, whiteList,
        [&](int f, int r) { return ScanLinesForWhiteSupport(board, f, r, file, rank, false, whiteList); });
}

// The queen's walk is written out separately because it weighs captures by the cheapest black
// taker and can pass over squares where she would allow a mate. `visited` receives her own square
// and the usable squares reached, also when the answer turns out false.
bool IsBlackQueenHemmedIn(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList& whiteList)
{
    visited.Add(MakeSquare(file, rank));
    const Square from = MakeSquare(file, rank);
    const bool besideKing = KingDistance(file, rank, board.blackKingFile, board.blackKingRank) == 1;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || !IsOnBoard(file + df, rank + dr) ||
                IsBlackMovePinned(board, from, MakeSquare(file + df, rank + dr)))
                continue;
            for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
                const Square square = MakeSquare(f, r);
                const PieceCode c = board.squares[square];
                if (IsWhiteOrthogonalPiece(c))
                    return false;
                if (IsWhitePiece(c) && c != WHITE_KING && c != WHITE_PAWN) {
                    // A figure the queen may take when Black has nothing cheaper to take it with.
                    uint8_t takers[kMaxReachEntries];
                    const uint8_t n = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(board, f, r, takers);
                    // 255 stands for no unmarked taker. It fails the comparison below, so the
                    // piece's square then goes through the ordinary test like any other.
                    uint8_t cheapest = 255;
                    for (uint8_t i = 0; i < n; ++i)
                        if ((takers[i] & (ReachMarkPinned | ReachMarkXRay)) == 0)
                            cheapest = std::min(cheapest, PieceValue(board.squares[takers[i] & ReachSquareMask]));
                    if (cheapest < 9)
                        return false;
                }
                if (IsBlackPiece(c))
                    break;
                uint8_t single = 0;
                if (EvaluateWhiteAttackOnSquare(board, f, r, file, rank, single, whiteList) != 0) {
                    // The copy and the mate search are costly, so the cheap conditions come first.
                    // They also ensure that a white mating move is really due: White is to move
                    // and not in check, and the queen is leaving a square beside her own king.
                    if (c == 0 && board.IsWhiteToMove() && !IsCheckCode(board.whiteKingCheck) && besideKing &&
                        IsMateInOneWithQueenOn(board, from, square))
                        continue;  // the queen would step into a mate: passed over
                    visited.Add(square);
                    // Distance is measured from the queen's starting square, so a usable square
                    // beyond her neighbours ends the test, while an adjoining one must still lead
                    // on along a line or a diagonal.
                    if (KingDistance(f, r, file, rank) > 1)
                        return false;
                    if (ScanLinesForWhiteSupport(board, f, r, file, rank, false, whiteList) ||
                        HasDiagonalEscape(board, f, r, file, rank, false, whiteList))
                        return false;
                }
                if (c != 0)
                    break;
            }
        }
    return true;
}

bool IsBlackQueenBlocked(const TChessboard& board, int file, int rank, TSquareList& visited, TSquareList& whiteList,
    bool kingCounts, bool deep)
{
    visited.Add(MakeSquare(file, rank));
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || !IsOnBoard(file + df, rank + dr))
                continue;
            if (BlocksBlackFigure(board.squares[MakeSquare(file + df, rank + dr)], kingCounts))
                continue;
            // The deep test judges the queen as a whole and not just this direction, so one false
            // answer settles the result. It repeats for each open neighbour and adds to `visited`
            // each time.
            if (!deep || !IsBlackQueenHemmedIn(board, file, rank, visited, whiteList))
                return false;
        }
    return true;
}

// `counter` stays 1 when every neighbour blocks or lies off the board. Otherwise each deep test
// restarts it, so it holds the count of the last walk and not a sum over the neighbours.
bool IsBlackRookBlocked(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList,
    bool kingCounts, bool deep)
{
    counter = 1;
    // The two neighbours on the rank, then the two on the file.
    for (const auto& step : kStraightSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r) || BlocksBlackFigure(board.squares[MakeSquare(f, r)], kingCounts))
            continue;
        if (!deep || !IsBlackRookHemmedIn(board, file, rank, counter, whiteList))
            return false;
    }
    return true;
}

bool IsBlackBishopBlocked(const TChessboard& board, int file, int rank, uint8_t& counter, TSquareList& whiteList,
    bool kingCounts, bool pawnExceptionOff, bool deep, bool capture)
{
    counter = 1;
    for (const auto& step : kDiagonalSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        const PieceCode c = board.squares[MakeSquare(f, r)];
        // A firmly held white pawn blocks like a black man, since taking it would not give the
        // bishop a lasting way out. `pawnExceptionOff` drops this, and the pawn's square then
        // counts as open.
        if (BlocksBlackFigure(c, kingCounts) || (!pawnExceptionOff && IsWhitePawnFirmlyHeld(board, f, r)))
            continue;
        if (!deep || !IsBlackBishopHemmedIn(board, file, rank, counter, whiteList, capture))
            return false;
    }
    return true;
}

// Jumps off the board are absent from the table and so count as blocked: a knight on a1 needs
// black men only on c2 and b3.
bool IsBlackKnightBlocked(const TChessboard& board, int file, int rank, bool kingCounts)
{
    const TKnightJumps& jumps = KnightJumpTable[MakeSquare(file, rank)];
    for (int i = 0; i < jumps.count; ++i) {
        const PieceCode c = board.squares[jumps.squares[i]];
        if (!IsBlackPiece(c) || (c == BLACK_KING && !kingCounts))
            return false;
    }
    return true;
}

// `marked` has one entry per square, and nonzero admits the man there as a guard. The man must be
// worth at least as much as the one on `square` and stand close enough to cover it in its own way
// of moving; pawns never qualify.
bool HasAdjacentEqualOrStrongerGuard(const TChessboard& board, Square square, const uint8_t* marked)
{
    const uint8_t value = PieceValue(board.squares[square]);
    for (int i = 0; i < 64; ++i) {
        const PieceCode c = board.squares[i];
        if (i == square || !marked[i] || c == 0 || (c & KIND_MASK) == KIND_PAWN || PieceValue(c) < value)
            continue;
        const int df = std::abs(FileOf(static_cast<Square>(i)) - FileOf(square));
        const int dr = std::abs(RankOf(static_cast<Square>(i)) - RankOf(square));
        bool close = false;
        switch (c & KIND_MASK) {
        case KIND_KING:
        case KIND_QUEEN: close = df <= 1 && dr <= 1; break;
        case KIND_BISHOP: close = df == 1 && dr == 1; break;
        case KIND_ROOK: close = df + dr == 1; break;
        // Offsets of 1 and 2 in either order are the only ones whose product is 2, which is
        // exactly the knight's jump.
        case KIND_KNIGHT: close = df * dr == 2; break;
        default: break;
        }
        if (close)
            return true;
    }
    return false;
}

bool CanPieceStepSafely(const TChessboard& board, Square from, Square to)
{
    const bool white = IsWhitePiece(board.squares[from]);
    if (white ? IsWhiteMovePinned(board, from, to) : IsBlackMovePinned(board, from, to))
        return false;
    const int tf = FileOf(to), tr = RankOf(to);
    uint8_t entries[kMaxReachEntries];
    // The white king counts as an attacker of every square but its own.
    const bool whiteKingOn = board.whiteKingFile == tf && board.whiteKingRank == tr;
    // With the white king elsewhere and no white piece reaching the square the sum is 1, and with
    // one piece it is 2. Zero therefore needs the white king on `to` itself and no piece reaching
    // it.
    const int attackers = CollectWhitePiecesReaching(board, tf, tr, entries) + (whiteKingOn ? 0 : 1);
    if (attackers == 0)
        return true;
    const uint8_t n = CollectBlackPiecesReaching(board, tf, tr, entries);
    // The mover cannot support its own arrival, so only a black piece from another square counts.
    // One such piece is enough, however many attackers there are.
    for (uint8_t i = 0; i < n; ++i)
        if ((entries[i] & ReachSquareMask) != from)
            return true;
    const bool blackKingOn = board.blackKingFile == tf && board.blackKingRank == tr;
    return attackers == 1 && !blackKingOn;
}

// Stricter about the enemy than IsBlackKnightBlocked: an open jump frees the knight only if
// CanPieceStepSafely accepts it. A jump onto the black king's square blocks only when `kingCounts`
// is exactly 1; with any other value it makes the answer false.
bool IsBlackKnightStuck(TChessboard& board, int file, int rank, uint8_t kingCounts)
{
    const Square from = MakeSquare(file, rank);
    const TKnightJumps& jumps = KnightJumpTable[from];
    for (int i = 0; i < jumps.count; ++i) {
        const PieceCode c = board.squares[jumps.squares[i]];
        if (c == BLACK_KING) {
            if (kingCounts != 1)
                return false;
            continue;
        }
        if (!IsBlackPiece(c) && CanPieceStepSafely(board, from, jumps.squares[i]))
            return false;
    }
    return true;
}

// Drops one knight from the list and returns the new length, or the old one when the list holds no
// knight. The order of the remaining entries is kept, and the caller must go by the returned count
// because the last slot of `squares` is not cleared.
uint8_t RemoveFarthestBlackKnight(TChessboard& board, uint8_t* squares, uint8_t count)
{
    int farthest = -1, distance = -1;
    for (int i = 0; i < count; ++i) {
        // The range test must come first: an entry of 64 or more marks no square and would read
        // past the board.
        if (squares[i] >= 64 || board.squares[squares[i]] != BLACK_KNIGHT)
            continue;
        const int d = KingDistance(FileOf(squares[i]), RankOf(squares[i]), board.blackKingFile, board.blackKingRank);
        // The strict comparison keeps the earliest entry when two knights are equally far from the
        // king.
        if (d > distance) {
            distance = d;
            farthest = i;
        }
    }
    if (farthest < 0)
        return count;
    // Closes the gap by moving later entries down one place: with three entries and the first one
    // removed, entries 1 and 2 move to 0 and 1.
    auto removeAt = [&](uint8_t* list, int size) {
        for (int i = farthest; i + 1 < size; ++i)
            list[i] = list[i + 1];
    };
    TThreadAnalysisData* data = board.analysisData;
    // The list is recognised by its address, not its content. Only the thread's own list has the
    // two companion lists that share its indices; for any other array they must stay untouched.
    if (data != nullptr && squares == data->m_aucTrackedFigureSquares) {
        // The thread's list: its starting squares and the node's copy move down with it.
        removeAt(data->m_aucTrackedFigureInfo, count);
        removeAt(board.blockedFigures, count);
        data->m_aucTrackedFigureInfo[count - 1] = kNoSquare;
        board.blockedFigures[count - 1] = kNoSquare;
    }
    removeAt(squares, count);
    return static_cast<uint8_t>(count - 1);
}
