#include "board/blockade_regions.h"
#include "board/attackers.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/boxed_in_figures.h"
#include "board/held_squares.h"
#include "board/pin_lines.h"
#include "board/reach.h"

bool IsSquareHeldByBlack(const TChessboard& board, int file, int rank, int ownFile, int ownRank,
    const TSquareList& accounted)
{
    // White's cheapest unlisted, unmarked capturer.
    uint8_t capturers[64];
    const uint8_t count = CollectWhiteCapturers(board, file, rank, capturers);
    uint8_t cheapest = 255;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = capturers[i];
        if (entry >= 64 || accounted.Contains(entry))
            continue;
        if (cheapest == 255 || PieceValue(board.squares[entry]) < PieceValue(board.squares[cheapest]))
            cheapest = entry;
    }
    if (cheapest == 255)
        return true;
    // A pawn capture holds unless it is the only one and the black king stands next to the square.
    if (board.squares[cheapest] == WHITE_PAWN &&
        (count > 1 || KingDistance(file, rank, board.blackKingFile, board.blackKingRank) != 1))
        return false;
    // Black's defenders.
    uint8_t defenders[kMaxReachEntries + 1];
    const uint8_t defenderCount = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(board, file, rank, defenders);
    if (defenderCount == 0)
        return false;
    return defenderCount >= 2 || (defenders[0] & ReachSquareMask) != MakeSquare(ownFile, ownRank);
}

bool FloodLinesFromSquare(const TChessboard& board, int file, int rank, TSquareList& region,
    const TSquareList& accounted)
{
    const int own0 = IsSquareHeldByBlack(board, file, rank, file, rank, accounted) ? 1 : 0;
    TSquareList64 queue;
    queue.Add(MakeSquare(file, rank));
    bool fileWalked[8] = {}, rankWalked[8] = {};
    int filesFound = -1, ranksFound = -1;  // the one file (rank) a walk added squares on
    for (int i = 0; i < queue.count; ++i) {
        const int qf = FileOf(queue.squares[i]), qr = RankOf(queue.squares[i]);
        for (const bool fileWalk : {true, false}) {
            bool& walked = fileWalk ? fileWalked[qf] : rankWalked[qr];
            if (walked)
                continue;
            walked = true;
            int added = 0;
            for (const int step : {-1, 1}) {
                for (int f = qf + (fileWalk ? 0 : step), r = qr + (fileWalk ? step : 0); IsOnBoard(f, r);
                     f += fileWalk ? 0 : step, r += fileWalk ? step : 0) {
                    const Square t = MakeSquare(f, r);
                    if (!IsBlackPiece(board.squares[t]) && IsSquareHeldByBlack(board, f, r, file, rank, accounted)) {
                        region.Add(t);
                        queue.Add(t);
                        int& found = fileWalk ? filesFound : ranksFound;
                        const int value = fileWalk ? f : r;
                        if (found >= 0 && found != value)
                            return false;
                        found = value;
                        if (own0 + ++added > 2)
                            return false;
                    }
                    if (board.squares[t] != 0)
                        break;
                }
            }
        }
    }
    return true;
}

bool AreSquareLinesOpenToWhite(const TChessboard& board, int file, int rank, int centreFile, int centreRank,
    uint8_t& scratch, TSquareList& list)
{
    static constexpr int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const Square centre = MakeSquare(centreFile, centreRank);
    for (const auto& step : kSteps) {
        for (int f = file + step[0], r = rank + step[1]; IsOnBoard(f, r); f += step[0], r += step[1]) {
            const Square t = MakeSquare(f, r);
            const PieceCode c = board.squares[t];
            if (IsBlackPiece(c))
                break;
            if (c == 0 && KingDistance(f, r, centreFile, centreRank) <= 1)
                continue;
            if (IsWhiteOrthogonalPiece(c))
                return true;
            if (IsSquareHeldAgainstWhiteCapture(board, t, centre, scratch, list))
                return true;
            if (c != 0)
                break;
        }
    }
    return false;
}

bool ExtendRegionFromSquare(TChessboard& board, int file, int rank, TSquareList& region, const TSquareList& held,
    TSquareList& whiteOut, const TSquareList& excluded)
{
    // Add the square; an open line to White ends the region.
    region.Add(MakeSquare(file, rank));
    uint8_t scratch = 0;
    if (AreSquareLinesOpenToWhite(board, file, rank, file, rank, scratch, whiteOut))
        return false;
    // The neighbours, down, up, left, right.
    static constexpr int kSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : kSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r))
            continue;
        const PieceCode c = board.squares[MakeSquare(f, r)];
        if (IsWhitePiece(c)) {
            if (IsSquareHeldAgainstWhite(board, f, r, held, whiteOut, excluded))
                return false;
        } else if (c == 0 && IsSquareHeldByBlack(board, f, r, file, rank, held)) {
            region.Add(MakeSquare(f, r));
            if (AreSquareLinesOpenToWhite(board, f, r, file, rank, scratch, whiteOut))
                return false;
        }
    }
    return true;
}

namespace {

// The white pawn on the side square `side` cannot hold the file: it is pinned for its capture
// towards (file, rank + 1), already accounted for, or a black pawn above it on its file meets no
// white man first (scanning up from the first rank past empty squares, the white king and black
// pawns below it).
bool DoesSidePawnFail(const TChessboard& board, Square side, int file, int rank, const TSquareList& accounted)
{
    if (IsWhiteMovePinned(board, side, MakeSquare(file, rank + 1)) || accounted.Contains(side))
        return true;
    const int sideFile = FileOf(side), sideRank = RankOf(side);
    for (int r = 0; r < 8; ++r) {
        if (r == sideRank)
            continue;
        const PieceCode c = board.squares[MakeSquare(sideFile, r)];
        if (c == 0 || c == WHITE_KING || (c == BLACK_PAWN && r < sideRank))
            continue;
        return c == BLACK_PAWN;
    }
    return false;
}

bool HasBlackPawnOnFileAbove(const TChessboard& board, int file, int rank)
{
    for (int r = rank + 1; r <= 6; ++r)
        if (board.squares[MakeSquare(file, r)] == BLACK_PAWN)
            return true;
    return false;
}

// The black man on `square` is pinned to the black king along a line that does not pass `side`.
bool IsPinnedAwayFrom(const TChessboard& board, Square square, Square side)
{
    if (!IsBlackPiece(board.squares[square]) || board.squares[square] == BLACK_KING)
        return false;
    const int df = FileOf(square) - board.blackKingFile, dr = RankOf(square) - board.blackKingRank;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)))
        return false;
    const int sf = FileOf(side) - board.blackKingFile, sr = RankOf(side) - board.blackKingRank;
    if (sf * dr == sr * df)
        return false;
    return IsLineOpenToBlackKing(board, FileOf(square), RankOf(square));
}

enum class SideAnswer : uint8_t { True, False, NextStep };

// The start of the walk for the side square at (file + dir, rank); `right` selects the
// differences of the right-hand side.
SideAnswer JudgeSideSquare(TChessboard& board, int file, int rank, int startRank, int dir, const TSquareList& accounted,
    TSquareList& holding)
{
    const bool right = dir > 0;
    const int sideFile = file + dir;
    const Square side = MakeSquare(sideFile, rank);
    const PieceCode c = board.squares[side];
    if (c == WHITE_PAWN) {
        // Another pawn below holds this one.
        const Square below = FindUnlistedWhitePawnAttacker(board, sideFile, rank, holding);
        if (below != kNoSquare) {
            holding.Add(below);
            return SideAnswer::NextStep;
        }
        // Nothing can dislodge the pawn.
        if (!HasBlackPawnOnFileAbove(board, sideFile, rank) && !accounted.Contains(side) &&
            !IsSquareAttackedByBlack(board, file, rank + 1)) {
            holding.Add(side);
            return SideAnswer::True;
        }
        // A side square needs a boxed-in white figure or a pawn block below.
        TSquareList fresh;
        const bool supported = IsSquareAttackedByBoxedInWhiteFigure(board, sideFile, rank) ||
            FindWhitePawnBlockBelow(board, sideFile, rank, accounted, fresh);
        if (!supported) {
            if (!DoesSidePawnFail(board, side, file, rank, accounted)) {
                holding.Add(side);
                return SideAnswer::True;
            }
            if (right)
                return SideAnswer::False;
            const int far = file + 1;
            if (far > 7 || board.squares[MakeSquare(far, rank)] != WHITE_PAWN)
                return SideAnswer::False;
        }
        // A pawn chain on the side file that Black cannot break.
        const bool chained = (rank > 0 && board.squares[MakeSquare(sideFile, rank - 1)] == WHITE_PAWN) ||
            (rank < 7 && board.squares[MakeSquare(sideFile, rank + 1)] == WHITE_PAWN);
        if (chained && !IsSquareAttackedByBlack(board, sideFile, rank))
            return SideAnswer::True;
        return SideAnswer::NextStep;
    }
    // A white officer beside the file: the walk fails unless the start square's man is pinned
    // along another line.
    if (IsWhitePiece(c) && c != WHITE_KING && !IsPinnedAwayFrom(board, MakeSquare(file, startRank), side))
        return SideAnswer::False;
    return SideAnswer::NextStep;
}

}  // namespace

bool FindWhitePawnBlockBelow(TChessboard& board, int file, int rank, const TSquareList& accounted, TSquareList& holding)
{
    for (int b = rank - 1; b >= 0; --b) {
        // The side squares, left then right.
        for (const int dir : {-1, 1}) {
            if (file + dir < 0 || file + dir > 7)
                continue;
            const SideAnswer answer = JudgeSideSquare(board, file, b, rank, dir, accounted, holding);
            if (answer != SideAnswer::NextStep)
                return answer == SideAnswer::True;
        }
        // The file square itself.
        const Square s = MakeSquare(file, b);
        const PieceCode c = board.squares[s];
        if (c == 0 || c == WHITE_KING)
            continue;
        if (c == WHITE_PAWN)
            holding.Add(s);
        return true;
    }
    return false;
}
