/*
 * Rates how well Black holds the squares of a line. One entry point counts the poorly guarded
 * squares of a ray; the other scans the rank and the file through a square separately and joins
 * both verdicts in one byte. Each scan first looks for men that spoil the line and returns 0 on
 * the first, then looks for a white rook or queen on it, and only then adds bits for that piece
 * being attacked and for its way to the king. The rank uses bits 1, 4, 16 and 64, the file 2, 8,
 * 32 and 128, so the two never collide.
 */
#include "heuristics/ordering/line_assessment.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/ordering/board_test_helpers.h"
#include "heuristics/ordering/king_line_tests.h"

using ordering_tests::AreAligned;

uint8_t CountWeakSquaresOnRay(const TChessboard& node, int file, int rank, int fileStep, int rankStep)
{
    uint8_t count = 0;
    uint8_t entries[kMaxReachEntries];
    uint8_t guard[1];
    // The walk starts one step beyond the given square and passes over occupied squares up to the
    // border. The steps must not both be 0, or it would never leave the board.
    for (int f = file + fileStep, r = rank + rankStep; IsOnBoard(f, r); f += fileStep, r += rankStep) {
        const uint8_t n = CollectBlackPiecesReachingMarkPinned(node, f, r, entries);
        // A square no black piece reaches stays weak. Otherwise one guard that is not a pawn, or a
        // pawn that another black piece reaches, is enough to make it firm.
        bool weak = true;
        for (int i = 0; i < n && weak; ++i) {
            const Square s = entries[i] & ReachSquareMask;
            weak = IsBlackPawnCode(node.squares[s]) &&
                !FindBlackPieceReachingMarkPinned(node, FileOf(s), RankOf(s), guard);
        }
        if (weak)
            ++count;
    }
    return count;
}

namespace {

// H stands next to the black king, or can get there along its file (when within one file of the
// king) or its rank (when within one rank) over empty squares.
bool CanHeavyPieceApproachKing(const TChessboard& node, Square h)
{
    const int hf = FileOf(h), hr = RankOf(h), bf = node.blackKingFile, br = node.blackKingRank;
    if (std::abs(hf - bf) <= 1 && std::abs(hr - br) <= 1)
        return true;
    const bool alongFile = std::abs(hf - bf) <= 1;
    if (!alongFile && std::abs(hr - br) > 1)
        return false;
    const int sf = alongFile ? 0 : Sign(bf - hf), sr = alongFile ? Sign(br - hr) : 0;
    for (int f = hf + sf, r = hr + sr; IsOnBoard(f, r); f += sf, r += sr) {
        // Nearness is tested before occupancy, so a man on the arrival square does not block. With
        // the king on g8 and a rook on f2 the walk succeeds at f7, unless something stands on f3
        // to f6.
        if (alongFile ? std::abs(r - br) <= 1 : std::abs(f - bf) <= 1)
            return true;
        if (node.squares[MakeSquare(f, r)] != 0)
            return false;
    }
    return false;
}

bool IsHeavyPiece(PieceCode c) { return IsWhiteOrthogonalPiece(c); }

// A black rook or queen on (f, r) counts as pinned for the line scans: Black is in check, or it
// stands on a line with its king (not the line being scanned) that a white line piece holds open.
bool IsBlackLinePieceHeld(const TChessboard& node, int f, int r, bool scanningRank)
{
    if (IsCheckCode(node.blackKingCheck))
        return true;
    const Square s = MakeSquare(f, r);
    if (!AreAligned(s, node.BlackKingSquare()))
        return false;
    // A piece pinned along the scanned line can still move on that line, so sharing it with the
    // king does not count as being held.
    if (scanningRank ? r == node.blackKingRank : f == node.blackKingFile)
        return false;
    return IsLineOpenToBlackKing(node, f, r);
}

bool IsAttackableWithEmptied(TChessboard& node, Square emptied, int f, int r)
{
    ScopedEmptySquare cleared(node, emptied);
    return IsSquareAttackedByWhiteScan(node, f, r);
}

// The heavy piece at the line's end when the scan found none: the low end first.
Square HeavyPieceAtEnd(const TChessboard& node, Square low, Square high, bool lowAllowed, bool highAllowed)
{
    if (lowAllowed && IsHeavyPiece(node.squares[low]))
        return low;
    if (highAllowed && IsHeavyPiece(node.squares[high]))
        return high;
    return kNoSquare;
}

uint8_t AssessRank(TChessboard& node, int file, int rank)
{
    const Square s = MakeSquare(file, rank);
    bool passed = false;
    Square h = kNoSquare;
    // Only files 1 to 6 are scanned; a man on an end square never spoils the rank, and the ends
    // are consulted later just for a heavy piece.
    for (int i = 1; i <= 6; ++i) {
        if (i == file)
            continue;
        const Square q = MakeSquare(i, rank);
        const PieceCode c = node.squares[q];
        if (IsBlackPiece(c)) {
            if (passed)
                return 0;
            // One black man is tolerated on the rank. An unheld rook or queen must be attackable
            // by White, and so must another man that only the king could guard; a held rook or
            // queen, or an unguarded man away from the king, passes without that test.
            bool attackTest;
            if (IsBlackOrthogonalPiece(c))
                attackTest = !IsBlackLinePieceHeld(node, i, rank, true);
            else if (IsSquareAttackedByBlackExceptKing(node, i, rank))
                return 0;
            else
                attackTest = KingDistance(q, node.BlackKingSquare()) <= 1;
            if (attackTest && !IsAttackableWithEmptied(node, s, i, rank))
                return 0;
            passed = true;
        } else if (IsWhitePiece(c)) {
            if (!IsHeavyPiece(c))
                return 0;
            h = q;
        }
    }
    if (h == kNoSquare)
        h = HeavyPieceAtEnd(node, MakeSquare(0, rank), MakeSquare(7, rank), file != 0, file != 7);
    if (h == kNoSquare)
        return 1;
    // 5 is the rank's pass bit 1 plus 4 for a heavy piece found; without one the answer above is
    // just 1.
    uint8_t bits = 5;
    if (AreOnlyRookMoversBetween(node, file, rank, FileOf(h), RankOf(h))) {
        if (IsSquareAttackedByBlack(node, FileOf(h), RankOf(h)))
            bits += 16;
        if (CanHeavyPieceApproachKing(node, h))
            bits += 64;
    }
    return bits;
}

uint8_t AssessFile(TChessboard& node, int file, int rank)
{
    const Square s = MakeSquare(file, rank);
    bool singleDefence = false;
    Square h = kNoSquare;
    uint8_t entries[kMaxReachEntries];
    for (int j = 1; j <= 6; ++j) {
        if (j == rank)
            continue;
        const Square q = MakeSquare(file, j);
        const PieceCode c = node.squares[q];
        if (IsBlackPiece(c)) {
            if (singleDefence)
                return 0;
            if (IsBlackOrthogonalPiece(c) && !IsBlackLinePieceHeld(node, file, j, false) &&
                !IsAttackableWithEmptied(node, s, file, j))
                return 0;
            const uint8_t n = CollectBlackPiecesAndKingReachingWithXRay(node, file, j, entries);
            if (n >= 2)
                return 0;
            // Unlike on the rank, several black men may pass here as long as none is defended;
            // after one with a single defender, the next black man ends the scan with 0.
            singleDefence = n == 1;
        } else if (IsWhitePiece(c)) {
            if (!IsHeavyPiece(c))
                return 0;
            h = q;
        }
    }
    if (h == kNoSquare)
        h = HeavyPieceAtEnd(node, MakeSquare(file, 0), MakeSquare(file, 7), rank != 0, rank != 7);
    // A single defence is accepted only when a heavy piece is on the file. With a once-defended
    // pawn on e5 and no other man on the file, the result is 0; adding a white rook on e1 makes it
    // at least 10.
    if (h == kNoSquare)
        return singleDefence ? 0 : 2;
    uint8_t bits = 10;
    if (AreOnlyRookMoversBetween(node, file, rank, FileOf(h), RankOf(h))) {
        if (IsSquareAttackedByBlack(node, FileOf(h), RankOf(h)))
            bits += 32;
        if (CanHeavyPieceApproachKing(node, h))
            bits += 128;
    }
    return bits;
}

}  // namespace

uint8_t AssessLinesThroughSquare(TChessboard& node, int file, int rank)
{
    // A rank verdict of 5 and a file verdict of 2 give 7, from which both can still be read; a
    // failed line leaves its four bits clear.
    return static_cast<uint8_t>(AssessRank(node, file, rank) | AssessFile(node, file, rank));
}
