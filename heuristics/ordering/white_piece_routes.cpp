/*
 * Answers static questions about where pieces, mostly White's rooks, bishops and knights, could
 * go: whether one gets to a square, a file or the neighbourhood of the black king. The answers
 * come from board geometry, occupied squares and Black's attacks on a const node, and no move is
 * played. Most routines rest on the same open-line helper, and the file scan below a target puts
 * the rook and bishop reach tests to each square in turn. The only state carried from call to call
 * is the rook record that the caller hands to the two rook drop searches.
 */
#include "heuristics/ordering/white_piece_routes.h"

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
#include "heuristics/ordering/board_test_helpers.h"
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

using ordering_tests::InCheck;
using ordering_tests::IsLineBetweenEmpty;

// Scans the rectangle spanned by a and b file by file, each file from its lowest rank up, and
// returns the first square Black does not attack. The two corner squares a and b are never
// returned, and occupied squares are not skipped, so a caller that needs an empty square must test
// for it.
uint8_t FindUnattackedSquareInBox(const TChessboard& node, Square a, Square b)
{
    // Equal coordinates widen to one line on each side, clipped at the edge.
    const auto span = [](int u, int v, int& low, int& high) {
        low = std::min(u, v);
        high = std::max(u, v);
        // Without the widening, two squares on one line would leave only the squares of that line.
        // Two squares on rank 3 give ranks 2 to 4, while two on rank 7 give 6 to 7 because the
        // upper side is clipped.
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

namespace {

// The squares strictly between a and b on their common line are empty (also when there are
// none).
bool IsOpenBetween(const TChessboard& node, Square a, Square b)
{
    // The distance test comes first so that identical or neighbouring squares, which have nothing
    // between them, pass without a line scan. The end squares themselves are not examined here.
    return KingDistance(a, b) <= 1 || IsLineBetweenEmpty(node, a, b);
}

// The line from a to b is open or its single obstruction can go.
bool CanLineBeCleared(const TChessboard& node, Square a, Square b)
{
    return a == b || CanLineBetweenSquaresBeCleared(node, FileOf(a), RankOf(a), FileOf(b), RankOf(b));
}

// The corner square lets the rook go from `from` to `to` in two straight moves.
bool IsSafeCorner(const TChessboard& node, Square from, Square corner, Square to)
{
    return IsOpenBetween(node, from, corner) && IsOpenBetween(node, corner, to) &&
        !IsSquareAttackedByBlack(node, FileOf(corner), RankOf(corner));
}

}  // namespace

// Mode 1 accepts only a direct route: the rook already stands on the target or shares a line with
// it that is open or can be cleared. Any other mode also tries the two corners of the rectangle
// between rook and target, where both legs must already be open and Black must not attack the
// corner. Attacks on the target are not part of the direct test.
bool CanWhiteRookReachSquare(const TChessboard& node, Square rook, int file, int rank, int mode)
{
    const Square target = MakeSquare(file, rank);
    if (rook == target || (IsSameFileOrRank(rook, target) && CanLineBeCleared(node, rook, target)))
        return true;
    if (mode == 1)
        return false;
    // This corner keeps the rook's file and takes the target's rank. With equal ranks it would be
    // the rook's own square, hence the guard; the second corner below is guarded in the same way
    // for files.
    if (RankOf(rook) != rank && IsSafeCorner(node, rook, MakeSquare(FileOf(rook), rank), target))
        return true;
    return FileOf(rook) != file && IsSafeCorner(node, rook, MakeSquare(file, RankOf(rook)), target);
}

// Uses the same modes as the rook test: 1 for a direct diagonal, anything else for one stop on the
// way. The stop is found by walking the four diagonals outward from the bishop, since two
// diagonals may cross at squares that are awkward to compute near the edge.
bool CanWhiteBishopReachSquare(const TChessboard& node, Square bishop, int file, int rank, int mode)
{
    const Square target = MakeSquare(file, rank);
    if (bishop == target || (IsSameDiagonal(bishop, target) && CanLineBeCleared(node, bishop, target)))
        return true;
    if (mode == 1)
        return false;
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1})
            for (int f = FileOf(bishop) + df, r = RankOf(bishop) + dr; IsOnBoard(f, r); f += df, r += dr) {
                const Square w = MakeSquare(f, r);
                const PieceCode code = node.squares[w];
                // A white piece ends the walk before its square is tried, but a black piece ends
                // it only after, so capturing on the way counts as a stop. An attacked stop does
                // not end the walk, because a later square on the same diagonal may still serve.
                if (IsWhitePiece(code))
                    break;
                if (w != target && IsSameDiagonal(w, target) && IsOpenBetween(node, w, target) &&
                    !IsSquareAttackedByBlack(node, f, r))
                    return true;
                if (code != 0)
                    break;
            }
    return false;
}

// Looks for a white officer that can get to the target or to a square below it on the same file.
// The target itself must be within one move, while the lower squares may take a longer route.
bool CanWhiteOfficerReachFileBelow(const TChessboard& node, Square target)
{
    if (node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount == 0)
        return false;
    const int tf = FileOf(target), tr = RankOf(target);
    for (Square p = 0; p < 64; ++p) {
        const PieceCode code = node.squares[p];
        if (!IsWhiteOfficer(code))
            continue;
        // j is the number of ranks below the target, and j + 1 is passed on as the mode. For a
        // target on rank 3 the ranks 3, 2, 1, 0 are tried with modes 1, 2, 3, 4, so just the
        // target is held to the direct route.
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
                // The square must be free of black attacks even if the queen already stands on it.
                // Her line is checked only for the target; below it an unattacked square is
                // enough, wherever she stands.
                if (!IsSquareAttackedByBlack(node, tf, tr - j) &&
                    (j >= 1 || p == target || (IsSameLine(p, target) && CanLineBeCleared(node, p, target))))
                    return true;
                break;
            default:  // knight
                if (p == s || IsKnightJump(p, s))
                    return true;
                // Below the target the knight may take two jumps, through a square that holds no
                // white piece and that Black does not attack. The final square is not tested for
                // either.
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

// The zone is the black king's square widened by three files and ranks and clipped to the board.
// The piece reaches it when it is inside, one step away, or has an empty diagonal run toward it.
// Only the position of the piece is used, so its colour and kind do not matter.
bool CanBishopReachKingZone(const TChessboard& node, Square square, Square blackKing)
{
    const int x = FileOf(square), y = RankOf(square);
    const int lf = std::max(FileOf(blackKing) - 3, 0), hf = std::min(FileOf(blackKing) + 3, 7);
    const int lr = std::max(RankOf(blackKing) - 3, 0), hr = std::min(RankOf(blackKing) + 3, 7);
    const auto gap = [](int v, int low, int high) { return v < low ? low - v : (v > high ? v - high : 0); };
    // The larger of the file and rank gaps is the number of king steps to the zone. With the king
    // on file 6, rank 6 the zone covers 3 to 7 both ways; from file 0, rank 0 both gaps are 3, so
    // run is 3 and two empty squares up and right are required.
    const int run = std::max(gap(x, lf, hf), gap(y, lr, hr));
    if (run <= 1)
        return true;
    enum Direction { UpRight, DownRight, UpLeft, DownLeft };
    // A run of run - 1 empty squares toward the corner, tried only when the corner lies near the
    // run's diagonal.
    const auto tryRun = [&](Direction direction, int cornerFile, int cornerRank) {
        // Compares the file distance with the rank distance to the corner; equal distances put the
        // corner exactly on a diagonal through the piece, and a difference above 3 rejects the
        // direction.
        if (std::abs(std::abs(x - cornerFile) - std::abs(y - cornerRank)) > 3)
            return false;
        switch (direction) {
        case UpRight: return IsDiagonalEmptyUpRight(node.squares, x, y, run - 1);
        case DownRight: return IsDiagonalEmptyDownRight(node.squares, x, y, run - 1);
        case UpLeft: return IsDiagonalEmptyUpLeft(node.squares, x, y, run - 1);
        default: return IsDiagonalEmptyDownLeft(node.squares, x, y, run - 1);
        }
    };
    // Even when clipped at the edge the zone is at least four files wide, so the left and right
    // bands tested here and below cannot overlap, and their order does not affect the result.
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
    // The file now lies inside the zone, so a run above 1 can come only from the rank. The piece
    // is therefore clearly above the zone or clearly below it, and the last return handles the
    // case below.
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
    // The colour decides whose pieces block and which pin test applies. Anything but a white
    // bishop is treated as black.
    const bool white = node.squares[square] == WHITE_BISHOP;
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1}) {
            const int f = FileOf(square) + df, r = RankOf(square) + dr;
            if (!IsOnBoard(f, r))
                continue;
            // A step beside the black king succeeds at once, before the box, the occupant or a pin
            // is looked at. The order matters: moved further down, this test would lose king-side
            // squares outside the box.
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
    // The box from 2 to 5 is the sixteen central squares, accepted as an alternative to a step
    // beside the king.
    return HasDiagonalStepInto(node, square, true, 2, 5);
}

bool HasOpenInnerDiagonalStep(const TChessboard& node, Square square)
{
    // The box from 1 to 6 leaves out just the edge squares, and the king's position plays no part.
    return HasDiagonalStepInto(node, square, false, 1, 6);
}

namespace {

// The rook drop on one axis: `byRank` looks for an edge rank, otherwise for an edge file. A
// square's line is its rank (file) and its place along the line its file (rank).
uint8_t FindRookDropBesideBlackKing(const TChessboard& node, uint8_t& rookRecord, bool byRank)
{
    // These three helpers let one body serve both axes: line and along split a square into its two
    // coordinates, and at puts them back together in the right order.
    const auto line = [byRank](Square s) { return byRank ? RankOf(s) : FileOf(s); };
    const auto along = [byRank](Square s) { return byRank ? FileOf(s) : RankOf(s); };
    const auto at = [byRank](int lineIndex, int place) {
        return byRank ? MakeSquare(place, lineIndex) : MakeSquare(lineIndex, place);
    };
    const Square king = node.BlackKingSquare();
    // Bishops take precedence over knights, and only the first piece found of the chosen kind is
    // compared with the king's line. If it shares that line, the line is returned before any rook
    // is considered.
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
        // A rook already on an edge line next to the king's line, or on the same one, needs no
        // drop. This comes before the record test, so such a rook is reported again on later
        // calls.
        if (line(rook) == 0 || line(rook) == 7)
            return line(rook);
        // The rook recorded by an earlier drop is passed over, so a second call with the same
        // record can find a different rook.
        if (rook == rookRecord)
            continue;
        // Only a king within one line of an edge gives a drop. By rank, with the king on file 2,
        // rank 6 and a rook on file 7, rank 5, the edge is 7 and the drop is file 7, rank 7; file
        // 7 must be open from the rook to it, and rank 7 open between files 2 and 7.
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
    // The result is a rank or file index, not a square; kNoSquare marks failure, and the record is
    // then unchanged.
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
    // The count is tested before slot 0 is read, as the slot means nothing when White has no such
    // piece. Callers rely on kNoSquare for that case.
    if (node.officerSquaresKept) {
        if ((bishop ? node.whiteBishopCount : node.whiteKnightCount) == 0)
            return kNoSquare;
        return bishop ? node.whiteBishopSquares[0] : node.whiteKnightSquares[0];
    }
    return FirstSquareOf(node, code);
}

// (file, rank) is an empty square reached from the bishop over empty diagonal squares.
bool IsOpenDiagonalLanding(const TChessboard& node, Square bishop, int file, int rank)
{
    // The board test must stay first, because callers pass computed coordinates that may be
    // negative or above 7 and would index outside the squares.
    return IsOnBoard(file, rank) && node.squares[MakeSquare(file, rank)] == 0 &&
        IsOpenBetween(node, bishop, MakeSquare(file, rank));
}

}  // namespace

// Returns 0 to 2: one point for reaching the file and one for reaching the rank. Only the first
// bishop is judged, and a knight counts only when there is no bishop.
uint8_t CountMinorPieceReachOfLines(const TChessboard& node, int file, int rank)
{
    const Square bishop = FindFirstWhiteMinor(node, WHITE_BISHOP);
    if (bishop != kNoSquare) {
        const int bf = FileOf(bishop), br = RankOf(bishop);
        const int df = std::abs(file - bf), dr = std::abs(rank - br);
        // A bishop crosses the file where its rank has changed by the file distance. From file 2,
        // rank 0 toward file 5, rank 4, the file is met at rank 3 (rank -3 is off the board) and
        // the rank at file 6 (file -2 is off), so two open landings score 2.
        const uint8_t fileReach = bf == file || IsOpenDiagonalLanding(node, bishop, file, br - df) ||
            IsOpenDiagonalLanding(node, bishop, file, br + df);
        const bool rankReach = br == rank || IsOpenDiagonalLanding(node, bishop, bf - dr, rank) ||
            IsOpenDiagonalLanding(node, bishop, bf + dr, rank);
        return static_cast<uint8_t>(fileReach + (rankReach ? 1 : 0));
    }
    const Square knight = FindFirstWhiteMinor(node, WHITE_KNIGHT);
    if (knight == kNoSquare)
        return 0;
    // For the knight each point needs a distance of at most two on that axis; blockers and actual
    // jumps are ignored.
    return static_cast<uint8_t>(
        (std::abs(FileOf(knight) - file) < 3 ? 1 : 0) + (std::abs(RankOf(knight) - rank) <= 2 ? 1 : 0));
}

// No test is known for this term: it never holds.
bool TestTwoRooksAgainstMinorPiece(const TChessboard&) { return false; }

bool IsTwoRooksVsMinorPieceNet(const TChessboard& node)
{
    return !InCheck(node.whiteKingCheck) && !InCheck(node.blackKingCheck) && node.BlackKingEdgeDistance() == 0 &&
        EdgeDistance(node.blackKingFile) <= 1 && EdgeDistance(node.blackKingRank) <= 1 && node.whiteRookCount == 2 &&
        node.whiteQueenCount == 0 && node.whiteBishopCount + node.whiteKnightCount == 1 &&
        node.blackBishopCount + node.blackKnightCount == 1 && node.blackRookCount + node.blackQueenCount == 0 &&
        TestTwoRooksAgainstMinorPiece(node);
}

// One generated bishop move must end within two king steps of the black king. Whether Black
// attacks the landing square is not considered.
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

// Holds when Black has a pawn, neither side has a rook or queen, and each white pawn has an
// occupied square directly ahead. Pawn captures and the moves of kings and minor pieces are not
// examined, and a White side without pawns passes.
bool IsWhiteArmyLockedByPawns(const TChessboard& node)
{
    if (node.blackPawnCount == 0 ||
        node.whiteRookCount + node.whiteQueenCount + node.blackRookCount + node.blackQueenCount != 0)
        return false;
    // Squares 8 to 55 are the ranks a pawn can stand on, and they keep sq + 8 on the board.
    for (int sq = 8; sq < 56; ++sq)
        if (node.squares[sq] == WHITE_PAWN && node.squares[sq + 8] == 0)
            return false;
    return true;
}
