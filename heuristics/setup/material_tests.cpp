/*
 * Answers questions about a chess position that combine piece counts, king squares and pawn
 * patterns, mostly as yes or no, sometimes as a small number or class. The tests do not depend on
 * one another's results, except where one calls another directly. They usually reject on the
 * node's counters first and leave board scans, attack queries and mate probes until later. Ranks
 * and files run from 0 to 7, and black pawns move towards rank 0. Code that removes a man for a
 * question puts it back before returning, but TakeOffWhiteQueen leaves that to its caller.
 */
#include "heuristics/setup/material_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/pawn_race.h"
#include "board/reach.h"
#include "board/setup.h"
#include "heuristics/ordering/king_box_counts.h"
#include "heuristics/position/black_defence.h"
#include "heuristics/position/black_mobility.h"
#include "heuristics/position/king_zone_counts.h"
#include "heuristics/setup/ffm_parameter_choice.h"
#include "search/probes/black_saving_moves.h"
#include "search/probes/compact_mate_searches.h"
#include "threads/thread_analysis_data.h"

namespace {

// Black men on the squares next to the black king.
int CountBlackMenNextToKing(const TChessboard& n)
{
    // Neighbours off the board are skipped, so the highest result is 3 in a corner, 5 elsewhere on
    // the edge and 8 inside.
    int count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = n.blackKingFile + df, r = n.blackKingRank + dr;
            if ((df || dr) && IsOnBoard(f, r) && IsBlackMan(n.squares[MakeSquare(f, r)]))
                ++count;
        }
    return count;
}

// Exactly one man stands strictly between the two aligned squares; its code, else 0.
PieceCode SoleManBetween(const TChessboard& n, int f1, int r1, int f2, int r2)
{
    // The squares must share a rank, file or diagonal, because the walk ends only when both
    // coordinates match the target. From (0,0) to (3,3) it visits (1,1) and (2,2). Two men in
    // between give 0, just like none.
    const int sf = Sign(f2 - f1), sr = Sign(r2 - r1);
    PieceCode found = 0;
    int men = 0;
    for (int f = f1 + sf, r = r1 + sr; f != f2 || r != r2; f += sf, r += sr)
        if (const PieceCode c = n.squares[MakeSquare(f, r)]; c != 0) {
            found = c;
            ++men;
        }
    return men == 1 ? found : 0;
}

// Both squares are on the same edge file or the same edge rank.
bool ShareEdgeLine(int f1, int r1, int f2, int r2)
{
    return (f1 == f2 && (f1 == 0 || f1 == 7)) || (r1 == r2 && (r1 == 0 || r1 == 7));
}

// The pawn can be pinned to its king so that a push would expose the king.
bool IsBlackPawnPinned(const TChessboard& n, int file, int rank)
{
    const int kf = n.blackKingFile, kr = n.blackKingRank;
    // A push along the king's own file keeps the pawn on that line, so the king is not exposed.
    if (file == kf)
        return false;
    if (rank != kr && std::abs(file - kf) != std::abs(rank - kr))
        return false;
    if (!IsLineOpenToBlackKing(n, file, rank))
        return false;
    // A pinning piece must stand beyond the pawn. Behind an edge pawn there is room for one only
    // if the line runs along that edge: with the king on (2,6) and the pawn on (0,4), the next
    // square would be (-1,3).
    return !IsEdgeSquare(file, rank) || (n.BlackKingEdgeDistance() == 0 && ShareEdgeLine(file, rank, kf, kr));
}

// A neighbouring black pawn is held on its square by the pin to its king.
bool IsNeighbourPawnHeld(const TChessboard& n, int file, int rank, int side)
{
    const int kf = n.blackKingFile, kr = n.blackKingRank;
    // The king's file counts here, unlike in IsBlackPawnPinned, because the move in question is a
    // diagonal capture, which leaves the file.
    if (!(file == kf || rank == kr || std::abs(file - kf) == std::abs(rank - kr)))
        return false;
    if (IsEdgeSquare(file, rank) && !(n.BlackKingEdgeDistance() == 0 && ShareEdgeLine(file, rank, kf, kr)))
        return false;
    // A pawn on the left (side -1) captures down and to the right, where file + rank stays
    // constant; one on the right captures where file - rank does. If the king is on that same
    // diagonal, the capture stays on the pin line and the pawn is not held. Example: from (3,5) to
    // (4,4) the sum stays 8, so a king on (5,3) gives false.
    if (side < 0 ? file + rank == kf + kr : file - rank == kf - kr)
        return false;
    return IsLineOpenToBlackKing(n, file, rank);
}

}  // namespace

// Alignment alone decides; men standing between the piece and the king are not looked at.
bool IsBlackKingOnWhiteDiagonal(const TChessboard& node)
{
    auto onDiagonal = [&](Square s) {
        const int df = std::abs(FileOf(s) - node.blackKingFile), dr = std::abs(RankOf(s) - node.blackKingRank);
        return s < 64 && df == dr && df != 0;
    };
    // The recorded squares are used only while this flag says they are kept up; otherwise the
    // whole board is scanned.
    if (node.officerSquaresKept) {
        if (node.whiteQueenCount > 0 && onDiagonal(node.whiteQueenSquare))
            return true;
        for (int i = 0; i < node.whiteBishopCount && i < 2; ++i)
            if (onDiagonal(node.whiteBishopSquares[i]))
                return true;
        return false;
    }
    for (int s = 0; s < 64; ++s)
        if ((node.squares[s] == WHITE_QUEEN || node.squares[s] == WHITE_BISHOP) && onDiagonal(static_cast<Square>(s)))
            return true;
    return false;
}

// The square only gates the answer: White must attack it and Black must not. The promotion race is
// then judged for the node as a whole, not for this square.
bool HasUnstoppableWhitePawn(const TChessboard& node, Square square)
{
    if (BlackOfficers(node) > 1 || WhiteOfficers(node) == 0 || node.whitePawnCount == 0)
        return false;
    const int file = FileOf(square), rank = RankOf(square);
    if (!IsSquareAttackedByWhite(node, file, rank) || IsSquareAttackedByBlack(node, file, rank))
        return false;
    return AnyWhitePawnPromotesInTime(node);
}

// Only the board square and the queen counter change, so the caller must restore both from the
// returned square. kNoSquare means nothing was changed. With several queens only the first one
// found is taken off.
uint8_t TakeOffWhiteQueen(TChessboard& node)
{
    if (node.whiteQueenCount == 0)
        return kNoSquare;
    const uint8_t square = FirstSquareOf(node, WHITE_QUEEN);
    if (square == kNoSquare)
        return kNoSquare;
    --node.whiteQueenCount;
    node.squares[square] = 0;
    return square;
}

uint8_t CountWhiteAttackedNeighbours(const TChessboard& node, int file, int rank)
{
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && IsOnBoard(file + df, rank + dr) && IsSquareAttackedByWhite(node, file + df, rank + dr))
                ++count;
    return count;
}

bool IsPinningBlackFigure(const TChessboard& node, Square square)
{
    const PieceCode code = node.squares[square];
    const int f = FileOf(square), r = RankOf(square);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // Only men that cannot move along the pinning line count: a rook or knight on a diagonal, a
    // bishop or knight on a rank or file. A queen or pawn in between gives false.
    if (IsWhiteDiagonalPiece(code) && std::abs(f - kf) == std::abs(r - kr) && f != kf) {
        const PieceCode between = SoleManBetween(node, f, r, kf, kr);
        if (between == BLACK_ROOK || between == BLACK_KNIGHT)
            return true;
    }
    if (IsWhiteOrthogonalPiece(code) && (f == kf) != (r == kr)) {
        const PieceCode between = SoleManBetween(node, f, r, kf, kr);
        if (between == BLACK_BISHOP || between == BLACK_KNIGHT)
            return true;
    }
    return false;
}

bool IsSweepingWhiteRookPosition(TChessboard& node)
{
    // A long task, and no white pawn that can still move.
    if (node.taskHalfMoves < 14 || (node.whitePawnCount > 0 && CountMobileWhitePawns(node) != 0))
        return false;
    // One free white line piece at most, and that a rook with its way down open.
    if (node.whiteRookCount == 0)
        return false;
    const bool loneRook =
        node.whiteRookCount == 1 && node.whiteQueenCount + node.whiteBishopCount + node.whiteKnightCount == 0;
    // A lone rook skips this block, so neither its way down nor its landing square is tested.
    if (!loneRook) {
        int freePieces = 0;
        Square last = kNoSquare;
        for (int s = 0; s < 64; ++s) {
            const PieceCode c = node.squares[s];
            // Line pieces that pin a black figure are tied to that job and do not count as free.
            // If all of them pin, freePieces stays 0 and the test goes on.
            if ((c == WHITE_BISHOP || c == WHITE_ROOK || c == WHITE_QUEEN) &&
                !IsPinningBlackFigure(node, static_cast<Square>(s))) {
                ++freePieces;
                last = static_cast<Square>(s);
            }
        }
        if (freePieces > 1)
            return false;
        if (freePieces == 1) {
            if (node.squares[last] != WHITE_ROOK)
                return false;
            const int file = FileOf(last);
            // This stops above rank 0; the landing square is instead tested for black attack
            // below.
            for (int r = RankOf(last) - 1; r > 0; --r)
                if (node.squares[MakeSquare(file, r)] != 0)
                    return false;
            if (RankOf(last) > 0 && IsSquareAttackedByBlack(node, file, 0))
                return false;
        }
    }
    // Black pawns to sweep, and the first rank clear but for the rook.
    if (node.blackPawnCount == 0)
        return false;
    if (node.blackKingRank != 0) {
        const uint8_t rook = FirstSquareOf(node, WHITE_ROOK);
        // On the first rank the square number equals the file, so f serves as both. A rook higher
        // up matches no f, and then all eight squares must be empty.
        for (int f = 0; f < 8; ++f)
            if (f != rook && node.squares[f] != 0)
                return false;
    }
    // Black has hardly a safe move left.
    return CountBlackPiecesWithSafeMove(node) < 2;
}

bool IsRookSweepUnfinished(TChessboard& node)
{
    if (node.whiteRookCount == 0)
        return false;
    const uint8_t rook = FirstSquareOf(node, WHITE_ROOK);
    if (rook == kNoSquare)
        return false;
    // The sweep counts as finished only with the rook and the black king both on the first rank
    // and the king without a flight.
    if (RankOf(rook) > 0 || node.blackKingRank > 0 || BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank))
        return true;
    // Pawns on the rook's file or the king's file do not matter. With the rook on file 0 and the
    // king on file 4, a pawn on file 2 still leaves work to do.
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnCode(node.squares[s]) && FileOf(s) != FileOf(rook) && FileOf(s) != node.blackKingFile)
            return true;
    return false;
}

bool IsSameColourBishopsVsRookPawns(const TChessboard& node)
{
    if (BlackOfficers(node) != 0 ||
        node.whiteQueenCount + node.whiteRookCount + node.whiteKnightCount + node.whitePawnCount != 0)
        return false;
    int bishopColour = -1, pawnFile = -1;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (c == WHITE_BISHOP) {
            // The parity of file + rank gives the square's colour, so bishops on (2,0) and (5,0)
            // differ and end the test.
            const int colour = (FileOf(s) + RankOf(s)) & 1;
            if (bishopColour >= 0 && colour != bishopColour)
                return false;
            bishopColour = colour;
        } else if (IsBlackPawnCode(c)) {
            if (pawnFile >= 0 && FileOf(s) != pawnFile)
                return false;
            pawnFile = FileOf(s);
        }
    }
    // Without a black pawn pawnFile is still -1, which gives false.
    return pawnFile == 0 || pawnFile == 7;
}

int8_t ComputeKeepKingNearCornerLimit(const TChessboard& node)
{
    if (!IsSameColourBishopsVsRookPawns(node))
        return 0;
    const int s = EdgeDistance(node.blackKingFile) + EdgeDistance(node.blackKingRank);
    // The sum is 0 in a corner and grows towards the centre. A sum of 2 gives 3, 3 also gives 3,
    // and 4 gives 5. An applicable limit is thus at least 1, and 0 is left to mean that the
    // pattern is absent.
    return static_cast<int8_t>(s == 3 ? 3 : s + 1);
}

bool IsBlackKingCaughtNextToEdge(TChessboard& node)
{
    if (node.whiteQueenCount == 0 || WhiteOfficers(node) < 4 || node.BlackKingEdgeDistance() != 1)
        return false;
    // With the king lifted, white lines run on through its square, so a step straight back along a
    // checking line is not mistaken for a flight.
    ScopedEmptySquare lift(node, node.BlackKingSquare());
    return CountBlackKingFlights(node) <= 2;
}

uint8_t ClassifyReductionToGlobRegPos(const TChessboard& node)
{
    const bool loneQueen = node.whitePawnCount == 0 && node.whiteQueenCount == 1 &&
        node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount == 0;
    // One bishop is enough cover, but knights count only as a pair and only with at least 51
    // half-moves left.
    const bool blackCover = node.blackBishopCount > 0 || (node.blackKnightCount >= 2 && node.halfMovesLeft >= 51);
    return node.blackPawnCount > 0 && loneQueen && node.blackRookCount > 0 && node.BlackKingEdgeDistance() == 0 &&
            blackCover
        ? 1
        : 0;
}

bool IsWhiteAttackForceSmall(const TChessboard& node)
{
    const int minor = node.whiteBishopCount + node.whiteKnightCount;
    const int officers = node.whiteQueenCount + node.whiteRookCount + minor;
    const bool noPawns = node.whitePawnCount == 0 && node.blackPawnCount == 0;
    if (officers <= 1)
        return true;
    if (officers == 2 && (node.whiteBishopCount == 2 || noPawns))
        return true;
    const bool noHeavy = node.whiteQueenCount == 0 && node.whiteRookCount == 0;
    if (noHeavy && BlackOfficers(node) >= 3 && CountBlackPiecesWithinTwoOfBlackKing(node) <= 3 &&
        CountWhitePawnsInKingBox(node) <= 2)
        return true;
    // Pawnless positions with two officers or fewer have already returned, so this accepts exactly
    // three minor pieces, against a Black without bishops and knights.
    return noPawns && node.blackBishopCount + node.blackKnightCount == 0 && noHeavy && minor <= 3;
}

int16_t GetWhiteOfficerMaterial(const TChessboard& node)
{
    // Pawns are left out: queen, rook and knight give 9 + 5 + 3 = 17. The black counterpart uses
    // the same weights, so the two values can be compared.
    return static_cast<int16_t>(
        9 * node.whiteQueenCount + 5 * node.whiteRookCount + 3 * node.whiteBishopCount + 3 * node.whiteKnightCount);
}

int16_t GetBlackOfficerMaterial(const TChessboard& node)
{
    return static_cast<int16_t>(
        9 * node.blackQueenCount + 5 * node.blackRookCount + 3 * node.blackBishopCount + 3 * node.blackKnightCount);
}

bool MatesInTwoWithoutBlackRunner(TChessboard& node)
{
    if (node.halfMovesLeft <= 13)
        return false;
    int first = -1, next = -1;
    // The scan rises rank by rank, so first is the black pawn nearest promotion and next the one
    // after it. If next is not on rank 1, no later pawn is either.
    for (int s = 0; s < 64 && next < 0; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            (first < 0 ? first : next) = s;
    if (first < 0 || RankOf(first) != 1 ||
        KingDistance(FileOf(first), RankOf(first), node.blackKingFile, node.blackKingRank) <= 2 ||
        (next >= 0 && RankOf(next) == 1))
        return false;
    // The probe runs on the node itself; the whole record is put back afterwards.
    const TChessboard saved = node;
    // From here to the restore there must be no early return, or the caller would keep a board
    // without the pawn.
    node.squares[first] = 0;
    bool mates = false;
    // Lifting the pawn can open a line to the black king, and a position with Black in check is
    // not probed.
    if (TrySetUpPosition(node, false) && node.blackKingCheck == kNoCheck)
        mates = FindMateInTwo(node) != 0;
    node = saved;
    return mates;
}

bool AreBlackPawnAdvancesCoveredByBishops(TChessboard& node)
{
    if (node.halfMovesLeft <= 15 || node.whiteBishopCount == 0 || node.blackPawnCount < 3 ||
        HasBlackNonKingLegalMove(node))
        return false;
    int counted = 0;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]))
            continue;
        const int f = FileOf(s), r = RankOf(s);
        if (r == 0)
            continue;
        // A blocked or pinned pawn skips the push checks and is not counted, but the capture test
        // below still applies to it.
        if (node.squares[MakeSquare(f, r - 1)] == 0 && !IsBlackPawnPinned(node, f, r)) {
            // Neighbouring pawns must stay where they are.
            if (r <= 6)
                for (int side : {-1, +1}) {
                    const int nf = f + side;
                    // A neighbour on the same rank guards the push square diagonally and could
                    // recapture there, so it must be held by a pin.
                    if (nf >= 0 && nf < 8 && IsBlackPawnCode(node.squares[MakeSquare(nf, r)]) &&
                        !IsNeighbourPawnHeld(node, nf, r, side))
                        return false;
                }
            if (IsSquareDefendedByBlackWithoutPiece(node, f, r - 1, static_cast<Square>(s)))
                return false;
            uint8_t reaching[kMaxReachEntries];
            const uint8_t count = CollectWhitePiecesReaching(node, f, r - 1, reaching);
            bool bishop = false;
            // Entries carry more than the square, so they are masked before indexing the board.
            // One bishop among the reaching pieces is enough.
            for (int i = 0; i < count; ++i)
                bishop = bishop || node.squares[reaching[i] & ReachSquareMask] == WHITE_BISHOP;
            if (!bishop)
                return false;
            ++counted;
        }
        for (int side : {-1, +1})
            if (f + side >= 0 && f + side < 8 && IsWhitePiece(node.squares[MakeSquare(f + side, r - 1)]))
                return false;
    }
    return counted > 2;
}

int8_t IsLoneQueenPawnWallPattern(TChessboard& node)
{
    if (node.whiteQueenCount != 1 || node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount != 0)
        return 0;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    // Three black pawns around a king one line from the edge, fourth rank or higher.
    int pawns = 0;
    for (int f = kf - 1; f <= kf + 1; ++f)
        for (int r = kr - 1; r <= kr + 1; ++r)
            if (IsOnBoard(f, r) && IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                ++pawns;
    // The rank limit also keeps kr - 2 on the board for the file test that follows.
    if (pawns != 3 || node.BlackKingEdgeDistance() != 1 || node.whitePawnCount == 0 || kr < 3)
        return 0;
    // White pawn, black pawn and king on one file, nothing beside the black pawn.
    if (node.squares[MakeSquare(kf, kr - 2)] != WHITE_PAWN || !IsBlackPawnCode(node.squares[MakeSquare(kf, kr - 1)]))
        return 0;
    for (int f : {kf - 1, kf + 1})
        if (IsOnBoard(f, kr - 1) && node.squares[MakeSquare(f, kr - 1)] != 0)
            return 0;
    // The white king on the first rank behind a black pawn that Black guards.
    const int wf = node.whiteKingFile;
    if (node.whiteKingRank != 0 || !IsBlackPawnCode(node.squares[MakeSquare(wf, 1)]) ||
        !IsSquareAttackedByBlack(node, wf, 1))
        return 0;
    // No black figure can move and no white pawn gets through.
    if (HasBlackFigureLegalMove(node) != 0 || AnyWhitePawnPromotesInTime(node))
        return 0;
    // Both nonzero values mean the pattern holds; -1 marks the king on its lowest permitted rank.
    // There, for example, the king is on (1,3), the black pawn on (1,2) and the white pawn on
    // (1,1).
    return kr == 3 ? -1 : 1;
}

bool IsInnerCornerSquareFree(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    if (node.BlackKingEdgeDistance() != 0 || std::max(EdgeDistance(kf), EdgeDistance(kr)) > 2)
        return false;
    // Picks the square diagonally inside the nearest corner: a king on (2,7) gives (1,6).
    const int f = kf <= 3 ? 1 : 6;
    const int r = kr <= 3 ? 1 : 6;
    return node.squares[MakeSquare(f, r)] == 0 && !IsSquareAttackedByWhite(node, f, r);
}

bool IsBlackKingShelteredByOwnPieces(const TChessboard& node, uint8_t unused)
{
    (void)unused;
    if (BlackOfficers(node) + node.blackPawnCount <= 8)
        return false;
    int occupied = 0, occupiedNear = 0, blackMen = 0, guardsNear = 0, outerMen = 0;
    int above = 0, below = 0, left = 0, right = 0;
    for (int df = -2; df <= 2; ++df)
        for (int dr = -2; dr <= 2; ++dr) {
            const int f = node.blackKingFile + df, r = node.blackKingRank + dr;
            if ((df == 0 && dr == 0) || !IsOnBoard(f, r))
                continue;
            const PieceCode c = node.squares[MakeSquare(f, r)];
            if (c == 0)
                continue;
            const bool near = std::abs(df) <= 1 && std::abs(dr) <= 1;
            ++occupied;
            if (near)
                ++occupiedNear;
            if (!IsBlackMan(c))
                continue;
            ++blackMen;
            bool guard = true;
            if (near) {
                uint8_t attackers[kMaxReachEntries], defenders[kMaxReachEntries];
                const uint8_t white = ListWhiteAttackers(node, f, r, attackers);
                // A man next to the king is a guard if at most one white piece attacks it or the
                // defenders are at least as many as the attackers. Two attackers against one
                // defender disqualify it, and it then adds to no side.
                guard =
                    white <= 1 || CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, f, r, defenders) >= white;
                if (guard)
                    ++guardsNear;
            } else {
                ++outerMen;
            }
            if (!guard)
                continue;
            // A man off both axes counts for two sides: df 1 and dr 2 add to right and above.
            above += dr > 0;
            below += dr < 0;
            left += df < 0;
            right += df > 0;
        }
    const int sides = (above > 0) + (below > 0) + (left > 0) + (right > 0);
    if (guardsNear > 1 && outerMen > 1 && sides >= 3)
        return true;
    // The second way to qualify is plain crowding. White men count in occupied and occupiedNear,
    // and guards play no part.
    return occupied > 6 && blackMen > 2 && occupiedNear > 1;
}

uint8_t CountTrackedFiguresOfKind(const TChessboard& node, PieceCode code)
{
    // The node must have its analysisData set, since it is dereferenced at once.
    const TThreadAnalysisData& data = *node.analysisData;
    if (data.m_ucTrackedFigureCount == 0)
        return 0;
    // Both lists share one counter. At most eight entries are read, and values of 64 or more are
    // skipped because they name no board square.
    const uint8_t* list = data.m_bFigureUnblockEff ? node.blockedFigures : data.m_aucTrackedFigureSquares;
    const int count = std::min<int>(data.m_ucTrackedFigureCount, 8);
    uint8_t found = 0;
    for (int i = 0; i < count; ++i)
        if (list[i] < 64 && node.squares[list[i]] == code)
            ++found;
    return found;
}

bool CountBlackKingNeighbourMen(const TChessboard& node)
{
    // Despite the name, the result is a yes or no: true when few black men stand next to the king.
    const int b = CountBlackMenNextToKing(node);
    // The corner must be tested first because its edge distance is also 0; the edge rule would let
    // one neighbour pass.
    if (IsBlackKingInCorner(node))
        return b == 0;
    return node.BlackKingEdgeDistance() == 0 ? b < 2 : b < 4;
}

bool IsBlackKingWalledIn(const TChessboard& node)
{
    const int b = CountBlackMenNextToKing(node);
    if (IsBlackKingInCorner(node))
        return b == 3;
    // True only when every neighbouring square on the board holds a black man.
    return b == (node.BlackKingEdgeDistance() == 0 ? 5 : 8);
}
