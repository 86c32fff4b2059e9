/*
 * Finds the pieces of one side that can capture on a target square by searching outwards from that
 * square. ReachingPieces is one body for both colours: ReachSide supplies the codes, directions,
 * counts and pin rule, and the option bits switch parts of the search at compile time. Its lambda
 * `walk` follows a line and hands movers to `offer`, which applies the pin rule and writes the
 * entry. A true from either means that a Find search is finished and leads straight to the return.
 * The Vacated functions run the same search with one square emptied.
 */
#include "board/reach.h"

#include <array>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"

namespace {

// Directions from the target, with their square-index steps.
enum Direction { UpRight, UpLeft, DownRight, DownLeft, Down, Up, Left, Right };
// These tables are indexed by Direction and must keep the order of the enum. Each square step is
// the file step plus 8 times the rank step, as in -1 + 8 = +7 for UpLeft.
constexpr int kFileStep[8] = {+1, -1, +1, -1, 0, 0, -1, +1};
constexpr int kRankStep[8] = {+1, +1, -1, -1, -1, +1, 0, 0};
constexpr int kSquareStep[8] = {+9, +7, -7, -9, -8, +8, -1, +1};

// Squares on the board from each square in each direction, so a walk needs no edge tests.
constexpr std::array<std::array<uint8_t, 8>, 64> kRayLength = [] {
    // From e4 up-right come f5, g6 and h7, so that entry is 3. Without this limit a step of +1
    // from h4 (31) would run on to a5 (32).
    std::array<std::array<uint8_t, 8>, 64> table{};
    for (int s = 0; s < 64; ++s)
        for (int d = 0; d < 8; ++d) {
            uint8_t length = 0;
            for (int f = FileOf(s) + kFileStep[d], r = RankOf(s) + kRankStep[d]; IsOnBoard(f, r);
                 f += kFileStep[d], r += kRankStep[d])
                ++length;
            table[s][d] = length;
        }
    return table;
}();

constexpr Direction kLines[4] = {Down, Up, Left, Right};

// The search body uses the same names from both specialisations, so a member added for one colour
// is needed for the other as well.
template <bool White>
struct ReachSide;

template <>
struct ReachSide<false> {
    static constexpr PieceCode kPawn = BLACK_PAWN;
    static constexpr PieceCode kKnight = BLACK_KNIGHT;
    static constexpr uint8_t kDiagonalMask = BLACK_DIAGONAL_MASK;
    static constexpr uint8_t kOrthogonalMask = BLACK_ORTHOGONAL_MASK;
    // The left and the right pawn square lie on these diagonals of the target.
    static constexpr Direction kPawnDirections[2] = {UpLeft, UpRight};
    static constexpr Direction kDiagonals[4] = {UpRight, UpLeft, DownRight, DownLeft};

    // A black pawn that captures on the target stands one rank above it. For rank 6 that is the
    // last rank, where no black pawn can stand, and for rank 7 it is off the board.
    static bool PawnsMayReach(const TChessboard& b, int rank) { return b.blackPawnCount > 0 && rank < 6; }
    static int KnightCount(const TChessboard& b) { return b.blackKnightCount; }
    // Queens are counted here and again for the lines. A sum of 0 means that no walk of this kind
    // can find a mover, and the search skips them all.
    static int DiagonalCount(const TChessboard& b) { return b.blackBishopCount + b.blackQueenCount; }
    static int OrthogonalCount(const TChessboard& b) { return b.blackRookCount + b.blackQueenCount; }
    static int KingFile(const TChessboard& b) { return b.blackKingFile; }
    static int KingRank(const TChessboard& b) { return b.blackKingRank; }
    static bool Pinned(const TChessboard& b, Square from, Square to) { return IsBlackMovePinned(b, from, to); }
};

template <>
struct ReachSide<true> {
    static constexpr PieceCode kPawn = WHITE_PAWN;
    static constexpr PieceCode kKnight = WHITE_KNIGHT;
    static constexpr uint8_t kDiagonalMask = WHITE_DIAGONAL_MASK;
    static constexpr uint8_t kOrthogonalMask = WHITE_ORTHOGONAL_MASK;
    static constexpr Direction kPawnDirections[2] = {DownLeft, DownRight};
    // The order differs from Black's. Changing it would change which piece a Find search returns.
    static constexpr Direction kDiagonals[4] = {UpRight, DownRight, UpLeft, DownLeft};

    // The white pawn stands on rank - 1, which must be at least 1, the rank white pawns start
    // from.
    static bool PawnsMayReach(const TChessboard& b, int rank) { return b.whitePawnCount > 0 && rank > 1; }
    static int KnightCount(const TChessboard& b) { return b.whiteKnightCount; }
    static int DiagonalCount(const TChessboard& b) { return b.whiteBishopCount + b.whiteQueenCount; }
    static int OrthogonalCount(const TChessboard& b) { return b.whiteRookCount + b.whiteQueenCount; }
    static int KingFile(const TChessboard& b) { return b.whiteKingFile; }
    static int KingRank(const TChessboard& b) { return b.whiteKingRank; }
    static bool Pinned(const TChessboard& b, Square from, Square to) { return IsWhiteMovePinned(b, from, to); }
};

}  // namespace

template <bool White, uint8_t Options>
uint8_t ReachingPieces(const TChessboard& board, int file, int rank, uint8_t* out)
{
    using Side = ReachSide<White>;
    constexpr bool kFind = (Options & ReachFind) != 0;
    constexpr bool kKing = (Options & ReachWithKing) != 0;
    constexpr bool kKeepPinned = (Options & ReachKeepPinned) != 0;
    constexpr bool kXRay = (Options & ReachWithXRay) != 0;

    assert(IsOnBoard(file, rank));
    const Square target = MakeSquare(file, rank);
    uint8_t count = 0;

    // Records a candidate after its pin check; true when a Find search has its answer.
    auto offer = [&](Square from, uint8_t mark) {
        // A pinned piece is either dropped, and even a Find search then goes on, or kept with its
        // mark. Squares fill only the lower six bits, so the marks can be added without a clash: a
        // pinned piece on 28 is written as 92.
        if (Side::Pinned(board, from, target)) {
            if constexpr (!kKeepPinned)
                return false;
            mark |= ReachMarkPinned;
        }
        out[count++] = static_cast<uint8_t>(from | mark);
        return kFind;
    };

    // Walks from the target along `dir`, starting `start` squares out. A mover of the line's kind
    // is a candidate. Without x-ray the first occupied square ends the walk; with it the walk
    // passes the side's movers, and every one after the first carries the x-ray mark.
    auto walk = [&](Direction dir, int start, uint8_t mask, bool behind) {
        const int length = kRayLength[target][dir];
        const int step = kSquareStep[dir];
        // The length is tested before the square is read, so a start beyond the edge gives no step
        // at all.
        for (int i = start, s = target + start * step; i <= length; ++i, s += step) {
            const PieceCode code = board.squares[s];
            if (code == 0)
                continue;
            // Every bit of the mask has to be set. A piece that matches only part of it ends the
            // walk like any other blocker.
            if ((code & mask) != mask)
                return false;
            if (offer(static_cast<Square>(s), behind ? ReachMarkXRay : 0))
                return true;
            // Also reached when the mover was pinned and dropped: it still stands in the way of
            // whatever is behind it.
            if constexpr (!kXRay)
                return false;
            // For target e4 with a rook on e2 (12) and a queen on e1 (4), the entries are 12 and
            // then 4 + 128 = 132. A pinned mover that was dropped sets the mark for the next one
            // too.
            behind = true;
        }
        return false;
    };

    // The king, tested for nothing but standing next to the target.
    if constexpr (kKing) {
        // The king does not pass through `offer`, so it carries no mark, and a Find search ends
        // here without looking at the other pieces.
        const int kf = Side::KingFile(board), kr = Side::KingRank(board);
        if (std::abs(kf - file) <= 1 && std::abs(kr - rank) <= 1) {
            out[count++] = MakeSquare(kf, kr);
            if constexpr (kFind)
                return count;
        }
    }

    // Pawns, left then right. With x-ray the side's line pieces behind a pawn follow it;
    // the diagonal walk below stops at that pawn, so nothing is listed twice.
    if (Side::PawnsMayReach(board, rank)) {
        const bool behindPawn = kXRay && Side::DiagonalCount(board) > 0;
        for (Direction dir : Side::kPawnDirections) {
            if (kRayLength[target][dir] == 0)
                continue;  // the pawn square is off the board
            const Square pawn = static_cast<Square>(target + kSquareStep[dir]);
            if (board.squares[pawn] != Side::kPawn)
                continue;
            if (offer(pawn, 0))
                return count;
            // Starts two squares out, just past the pawn, with the x-ray mark already on. A pinned
            // pawn that was dropped still leads here, so the piece behind it can be the answer of
            // a Find search.
            if (behindPawn && walk(dir, 2, Side::kDiagonalMask, true))
                return count;
        }
    }

    // Knights. White trusts its kept knight squares while they are kept.
    if (Side::KnightCount(board) > 0) {
        if (White && board.officerSquaresKept) {
            // At most two slots are read, whatever the count; a third knight could be found only
            // by the jump table, with the flag off. The board is not consulted in this branch, so
            // a stale kept square would give a false entry.
            const int kept = Side::KnightCount(board) > 1 ? 2 : 1;
            for (int i = 0; i < kept; ++i) {
                const Square knight = board.whiteKnightSquares[i];
                if (IsKnightJump(FileOf(knight), RankOf(knight), file, rank) && offer(knight, 0))
                    return count;
            }
        } else {
            // Knight jumps work both ways: the squares a knight reaches from the target are those
            // from which it reaches the target.
            const TKnightJumps& jumps = KnightJumpTable[target];
            for (int i = 0; i < jumps.count; ++i)
                if (board.squares[jumps.squares[i]] == Side::kKnight && offer(jumps.squares[i], 0))
                    return count;
        }
    }

    // Diagonals, then lines.
    if (Side::DiagonalCount(board) > 0)
        for (Direction dir : Side::kDiagonals)
            if (walk(dir, 1, Side::kDiagonalMask, false))
                return count;
    // A queen fits both masks but stands on only one line through the target, so it is not listed
    // a second time here.
    if (Side::OrthogonalCount(board) > 0)
        for (Direction dir : kLines)
            if (walk(dir, 1, Side::kOrthogonalMask, false))
                return count;
    return count;
}

bool FindBlackPieceReachingVacated(TChessboard& board, int file, int rank, uint8_t* out, Square vacated)
{
    // The counts still include the emptied piece. That costs at most a walk that finds nothing,
    // because Black's pawns, knights and line pieces are all looked up on the squares. The answer
    // is computed before `empty` goes out of scope and the byte returns.
    ScopedEmptySquare empty(board, vacated);
    return FindBlackPieceReaching(board, file, rank, out);
}

bool FindBlackPieceOrKingReachingMarkPinnedVacated(TChessboard& board, int file, int rank, uint8_t* out, Square vacated)
{
    // The king is found by its coordinates, not by its square, so emptying the king's own square
    // would not take it out of this search.
    ScopedEmptySquare empty(board, vacated);
    return FindBlackPieceOrKingReachingMarkPinned(board, file, rank, out);
}

// The members of the family.
template uint8_t ReachingPieces<false, ReachFind>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachFind | ReachWithKing>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachFind | ReachKeepPinned>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachFind | ReachWithKing | ReachKeepPinned>(const TChessboard&, int, int,
    uint8_t*);
template uint8_t ReachingPieces<false, 0>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachWithKing>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachKeepPinned>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachWithKing | ReachKeepPinned>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachWithXRay>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachWithKing | ReachWithXRay>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachWithXRay | ReachKeepPinned>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<false, ReachWithKing | ReachWithXRay | ReachKeepPinned>(const TChessboard&, int, int,
    uint8_t*);
// The template body is visible only in this source file, so a combination used elsewhere needs its
// own line here, or the program will not link. White has a Find form with x-ray that Black lacks.
template uint8_t ReachingPieces<true, ReachFind>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachFind | ReachWithKing>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachFind | ReachKeepPinned>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachFind | ReachWithKing | ReachKeepPinned>(const TChessboard&, int, int,
    uint8_t*);
template uint8_t ReachingPieces<true, ReachFind | ReachWithKing | ReachWithXRay>(const TChessboard&, int, int,
    uint8_t*);
template uint8_t ReachingPieces<true, 0>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachWithKing>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachKeepPinned>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachWithKing | ReachKeepPinned>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachWithXRay>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachWithKing | ReachWithXRay>(const TChessboard&, int, int, uint8_t*);
template uint8_t ReachingPieces<true, ReachWithKing | ReachWithXRay | ReachKeepPinned>(const TChessboard&, int, int,
    uint8_t*);
