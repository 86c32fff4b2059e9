/*
 * Answers material, mobility and king-safety questions about one position by scanning its squares
 * and asking the board helpers for attacks, reach and legal moves. Most tests stop at the first
 * man that settles them. The wrong-bishop test relies on the white piece count, king included,
 * that the material count delivers. The diagonal walk works on a bare square array and calls
 * itself, sharing one path buffer and two result lists across its calls.
 */
#include "heuristics/setup/setup_tests.h"

#include <cassert>
#include <cstdlib>
#include <initializer_list>

#include "board/attacks.h"
#include "board/check_analyses.h"
#include "board/evasions.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/movegen.h"
#include "board/pawn_ending_tests.h"
#include "board/reach.h"
#include "heuristics/position/black_mobility.h"

namespace {

bool IsWhiteOn(const TChessboard& node, int file, int rank)
{
    return IsOnBoard(file, rank) && IsWhitePiece(node.squares[MakeSquare(file, rank)]);
}

// A white piece stands diagonally below the black pawn on (file, rank).
bool HasCaptureBelow(const TChessboard& node, int file, int rank)
{
    return IsWhiteOn(node, file - 1, rank - 1) || IsWhiteOn(node, file + 1, rank - 1);
}

}  // namespace

void CountPiecesAndPawns(const TChessboard& node, uint8_t& pieces, uint8_t& pawns, uint8_t& whitePieces,
    uint8_t& whitePawns)
{
    // King, bishop and two pawns against king and pawn give pieces 3, pawns 3, whitePieces 2 and
    // whitePawns 2; Black's share is the difference.
    pieces = pawns = whitePieces = whitePawns = 0;
    for (PieceCode code : node.squares) {
        if (code == 0)
            continue;
        const bool pawn = (code & KIND_MASK) == KIND_PAWN;
        ++(pawn ? pawns : pieces);
        if (IsWhitePiece(code))
            ++(pawn ? whitePawns : whitePieces);
    }
}

void UpdateWrongBishopFlag(TChessboard& node, uint8_t whitePieces)
{
    // Cleared before the tests, so that each early return leaves the flag off.
    node.stateFlags &= ~SF_WRONGROOKPAWN;
    if (whitePieces != 2 || node.whiteBishopCount != 1 || node.whitePawnCount == 0 || !AreWhitePawnsOnOneRookFile(node))
        return;
    // The kept bishop square is only a first guess: the loop below scans the board when it is
    // kNoSquare or no longer holds a white bishop.
    Square bishop = node.officerSquaresKept ? node.whiteBishopSquares[0] : kNoSquare;
    for (Square s = 0; s < 64 && (bishop >= 64 || node.squares[bishop] != WHITE_BISHOP); ++s)
        if (node.squares[s] == WHITE_BISHOP)
            bishop = s;
    Square pawn = 0;
    while (pawn < 64 && node.squares[pawn] != WHITE_PAWN)
        ++pawn;
    if (bishop >= 64 || pawn >= 64)
        return;
    // a8 is light, h8 dark: the bishop of the other colour does not cover the promotion square.
    const int needed = FileOf(pawn) == 0 ? kDarkSquare : kLightSquare;
    if (SquareColour(bishop) == needed)
        node.stateFlags |= SF_WRONGROOKPAWN;
}

uint8_t ListLegalBlackMoves(TChessboard& node, TMove (&moves)[kMaxSideMoves])
{
    if (IsCheckCode(node.blackKingCheck))
        return FilterLegalBlackMoves(node, moves, GenerateBlackCheckEvasions(node, moves));
    // Piece by piece, so that no filter call sees more than one piece's moves.
    int count = 0;
    // A piece is generated only while kMaxMoves / 8 entries are still free; after that the
    // remaining pieces are left out. Each piece's moves are filtered where they were written and
    // count grows by the kept ones alone, so the next piece overwrites the rejected rest.
    for (int s = 0; s < 64 && count + kMaxMoves / 8 <= kMaxSideMoves; ++s)
        if (IsBlackPiece(node.squares[s]))
            count += FilterLegalBlackMoves(node, moves + count,
                GenerateBlackPieceMoves(node, static_cast<Square>(s), moves + count));
    return static_cast<uint8_t>(count < 255 ? count : 255);
}

bool HasMobileBlackPawn(const TChessboard& node)
{
    if (node.blackPawnCount == 0)
        return false;
    // Ranks count from 0, so the scan ends at rank 1 and the square below a pawn is on the board.
    for (int file = 0; file < 8; ++file)
        for (int rank = 6; rank >= 1; --rank)
            if (node.squares[MakeSquare(file, rank)] == BLACK_PAWN &&
                (node.squares[MakeSquare(file, rank - 1)] == 0 || HasCaptureBelow(node, file, rank)))
                return true;
    return false;
}

bool HasMobileBlackPawnDefendedByFigure(const TChessboard& node)
{
    // Starting at square 8 keeps s - 8, the square below the pawn, inside the array.
    for (Square s = 8; s < 64; ++s) {
        if (node.squares[s] != BLACK_PAWN)
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        uint8_t defenders[kMaxReachEntries];
        const uint8_t count = CollectBlackPiecesReaching(node, file, rank, defenders);
        bool figure = false;
        // Reach entries carry more than the square, so the mask comes before the lookup. One
        // defender that is not a pawn is enough.
        for (uint8_t i = 0; i < count; ++i)
            figure = figure || node.squares[defenders[i] & ReachSquareMask] != BLACK_PAWN;
        const PieceCode below = node.squares[s - 8];
        if (figure && (below == 0 || below == BLACK_KING || HasCaptureBelow(node, file, rank)))
            return true;
    }
    return false;
}

bool IsBlackPawnSupportedByKing(const TChessboard& node)
{
    // Ranks are 0-based: 4 is the fifth rank.
    if (node.blackKingRank >= 4)
        return false;
    for (Square s = 0; s < 24; ++s) {
        if (node.squares[s] != BLACK_PAWN)
            continue;
        const int file = FileOf(s), rank = RankOf(s);
        const int distance = KingDistance(file, rank, node.blackKingFile, node.blackKingRank);
        if (distance <= 1)
            return true;
        // With the king on d3, a pawn on f2 is two files away and on rank index 1; it counts when
        // Black defends it or White does not attack it.
        if (distance == 2 && rank == 1 &&
            (IsSquareAttackedByBlack(node, file, rank) || !IsSquareAttackedByWhite(node, file, rank)))
            return true;
    }
    return false;
}

bool IsOnlyBlackLinePieceMobile(TChessboard& node)
{
    TSquareList64 mobile;
    if (CountMobileBlackPieces(node, &mobile) != 1 || mobile.count != 1 || mobile.squares[0] >= 64)
        return false;
    const PieceCode piece = node.squares[mobile.squares[0]];
    return (piece == BLACK_ROOK || piece == BLACK_QUEEN) &&
        !BlackKingHasFlight(node, node.blackKingFile, node.blackKingRank);
}

bool HasWhiteQueenSafeCheck(TChessboard& node)
{
    const bool blackToMove = !node.IsWhiteToMove();
    for (Square s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_QUEEN)
            continue;
        // With Black to move, blackKingCheck names the checking square, so that queen is passed
        // over; in a double check no queen is asked.
        if (blackToMove && (node.blackKingCheck == s || node.blackKingCheck == kDoubleCheck))
            continue;
        if (HasSafeCheckFrom(node, s))
            return true;
    }
    return false;
}

bool IsStrictlyInsideRectangle(int x, int y, int x1, int y1, int x2, int y2)
{
    // The corners may come in either order. Equal bounds leave nothing between them: x1 = x2 = 3
    // gives false for every x.
    const auto between = [](int v, int a, int b) { return a < b ? a < v && v < b : b < v && v < a; };
    return between(x, x1, x2) && between(y, y1, y2);
}

// Depth-first walk in which each call handles one square and tries its four diagonals. A false
// from any branch ends the whole walk, and both lists then keep what was gathered so far. The
// start square itself is not tested for being empty, so that is up to the caller.
bool CollectBlockedBlackPawnsOnDiagonalWalk(const uint8_t* squares, int file, int rank,
    uint8_t (&path)[kDiagonalWalkLength], int depth, TSquareList& pawns, TSquareList64& visited)
{
    assert(depth >= 0 && depth < kDiagonalWalkLength);
    // Squares off the board read as empty, so the edge never blocks the walk.
    const auto at = [&](int f, int r) -> PieceCode { return IsOnBoard(f, r) ? squares[MakeSquare(f, r)] : 0; };
    // Note the square on the path.
    const Square here = MakeSquare(file, rank);
    path[depth] = here;
    visited.Add(here);
    // Walk the diagonals.
    for (const int df : {-1, +1})
        for (const int dr : {-1, +1}) {
            const int f = file + df, r = rank + dr;
            if (!IsOnBoard(f, r))
                continue;
            const Square next = MakeSquare(f, r);
            bool onPath = false;
            // Only the current line of squares is compared, which stops the walk from circling. A
            // sibling branch overwrites the deeper entries, so a square can be walked again by
            // another route.
            for (int i = 0; i <= depth; ++i)
                onPath = onPath || path[i] == next;
            if (onPath)
                continue;
            const PieceCode code = squares[next];
            if (code == 0) {
                // The straight neighbours have the other colour, which a diagonal walk never
                // enters, so a man standing there has to be noticed here.
                if (at(f - 1, r) || at(f + 1, r) || at(f, r - 1) || at(f, r + 1))
                    return false;
                // A square of one colour not on the path yet: the walk never outgrows the path.
                if (depth + 1 >= kDiagonalWalkLength ||
                    !CollectBlockedBlackPawnsOnDiagonalWalk(squares, f, r, path, depth + 1, pawns, visited))
                    return false;
            } else if (code == BLACK_PAWN && at(f, r - 1) == WHITE_PAWN) {
                // A white man diagonally below would give the blocked pawn a capture and so a way
                // off its file.
                if (IsWhitePiece(at(f - 1, r - 1)) || IsWhitePiece(at(f + 1, r - 1)) || IsBlackPiece(at(f - 1, r)) ||
                    IsBlackPiece(at(f + 1, r)))
                    return false;
                pawns.Add(next);
            } else {
                return false;
            }
        }
    // Done.
    return true;
}
