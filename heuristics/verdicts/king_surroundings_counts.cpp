/*
 * Scans the squares round the black king, or the lines out of a given square, and returns counts
 * and yes/no answers built from the board's attack and reach tests. The functions don't call one
 * another and share no state beyond the node. Two of them take the node non-const because they
 * empty a square for a while through a scoped object, which must stay alive as long as the tests
 * need the gap.
 */
#include "heuristics/verdicts/king_surroundings_counts.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/king_route_tests.h"
#include "board/moves.h"
#include "board/reach.h"

uint8_t CountWhitePiecesReachingKingBox(const TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    TSquareList seen;
    uint8_t found[kMaxReachEntries];
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if ((df == 0 && dr == 0) || !IsOnBoard(kf + df, kr + dr))
                continue;
            const uint8_t count = CollectWhitePiecesReaching(node, kf + df, kr + dr, found);
            // A piece that reaches two box squares turns up in two lists; the mask keeps only its
            // square, so both entries compare equal.
            for (uint8_t i = 0; i < count; ++i)
                seen.Add(found[i] & ReachSquareMask);
        }
    return seen.count;
}

uint8_t CountFreeSquaresTwoFromBlackKingViaFlight(TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const Square king = node.BlackKingSquare();
    // With the king still standing, it would shield the squares behind it from a white rook,
    // bishop or queen, and they would pass as free. It stays lifted for the ring test too.
    const ScopedEmptySquare lifted(node, king);
    auto isFree = [&](int f, int r) {
        return IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) && !IsSquareAttackedByWhite(node, f, r);
    };
    TSquareList flights;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df != 0 || dr != 0) && isFree(kf + df, kr + dr))
                flights.Add(MakeSquare(kf + df, kr + dr));
    // Two ranks above and below, then two files to the right and left.
    TSquareList ring;
    for (const int dr : {2, -2})
        for (int df = -2; df <= 2; ++df)
            if (IsOnBoard(kf + df, kr + dr))
                ring.Add(MakeSquare(kf + df, kr + dr));
    // The rank loops already took the corners, so dr stops at 1 and no square is listed twice: 10
    // + 6 = 16 at most, 5 for a king on a1.
    for (const int df : {2, -2})
        for (int dr = -1; dr <= 1; ++dr)
            if (IsOnBoard(kf + df, kr + dr))
                ring.Add(MakeSquare(kf + df, kr + dr));
    uint8_t count = 0;
    for (int i = 0; i < ring.count; ++i) {
        const Square s = ring.squares[i];
        if (!isFree(FileOf(s), RankOf(s)))
            continue;
        TSquareList common;
        ListCommonNeighbours(s, king, common);
        for (int j = 0; j < common.count; ++j)
            if (flights.Contains(common.squares[j])) {
                // One flight is enough: for a king on e4 and the square e6, any of d5, e5 and f5
                // counts e6 once.
                ++count;
                break;
            }
    }
    return count;
}

bool HasBlackPawnNextToKing(const TChessboard& node) { return CountBlackPawnsNextToKing(node) != 0; }

uint8_t CountBlackOfficersAroundKing(const TChessboard& node)
{
    if (node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount == 0)
        return 0;
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    uint8_t count = 0;
    // Clamping keeps the box on the board: a king on file 0 scans files 0 to 1.
    for (int f = std::max(kf - 1, 0); f <= std::min(kf + 1, 7); ++f)
        for (int r = std::max(kr - 1, 0); r <= std::min(kr + 1, 7); ++r)
            if (IsBlackOfficer(node.squares[MakeSquare(f, r)]))
                ++count;
    return count;
}

bool AreLineSquaresWhiteControlled(TChessboard& node, Square square)
{
    const int sf = FileOf(square), sr = RankOf(square);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            for (int f = sf + df, r = sr + dr; IsOnBoard(f, r); f += df, r += dr) {
                const PieceCode code = node.squares[MakeSquare(f, r)];
                if (IsBlackPiece(code))
                    break;
                // A square where a white pawn can capture passes at once, without asking whether
                // Black covers it.
                if (!CanWhitePawnCaptureOn(node, f, r)) {
                    if (!IsSquareAttackedByWhite(node, f, r))
                        return false;
                    // Lifted only for Black's test, so that black lines running through the square
                    // count; White's attack was tested with the piece in place.
                    const ScopedEmptySquare lifted(node, square);
                    if (IsSquareAttackedByBlack(node, f, r))
                        return false;
                }
                // A white piece ends the line only after its own square has passed.
                if (IsWhitePiece(code))
                    break;
            }
        }
    return true;
}
