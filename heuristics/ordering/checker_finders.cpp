/*
 * Names the square of a piece checking a king. A scan outward from the king looks for pawns, then
 * sliders, then knights, and stops at the first hit, so a double check yields just one of its two
 * checkers. The getters start from the node's check code and scan only when a double check has no
 * parent node.
 */
#include "heuristics/ordering/checker_finders.h"

#include <cassert>

#include "board/attacks.h"
#include "heuristics/ordering/board_test_helpers.h"

using ordering_tests::FirstPieceOnRay;

namespace {

// The checker finders: pawns, rays, then knights in the knight-offset table's order.
template <bool OfWhiteKing>
uint8_t FindChecker(const TChessboard& node)
{
    const int f = OfWhiteKing ? node.whiteKingFile : node.blackKingFile;
    const int r = OfWhiteKing ? node.whiteKingRank : node.blackKingRank;
    const PieceCode pawn = OfWhiteKing ? BLACK_PAWN : WHITE_PAWN;
    // Pawns check from the side they advance from: a white king on e4 is checked from d5 or f5, a
    // black king on e5 from d4 or f4.
    const int pr = OfWhiteKing ? r + 1 : r - 1;
    // Beyond these ranks the checking pawn would stand on its own first rank or off the board.
    if (OfWhiteKing ? r < 6 : r > 1) {
        if (f > 0 && node.squares[MakeSquare(f - 1, pr)] == pawn)
            return MakeSquare(f - 1, pr);
        if (f < 7 && node.squares[MakeSquare(f + 1, pr)] == pawn)
            return MakeSquare(f + 1, pr);
    }
    const uint8_t diagonal = OfWhiteKing ? BLACK_DIAGONAL_MASK : WHITE_DIAGONAL_MASK;
    const uint8_t orthogonal = OfWhiteKing ? BLACK_ORTHOGONAL_MASK : WHITE_ORTHOGONAL_MASK;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            Square at = kNoSquare;
            const PieceCode c = FirstPieceOnRay(node, f, r, df, dr, &at);
            const uint8_t mask = (df != 0 && dr != 0) ? diagonal : orthogonal;
            // Every bit of the mask must be set; a partial overlap is no checker.
            if (c != 0 && (c & mask) == mask)
                return at;
        }
    const PieceCode knight = OfWhiteKing ? BLACK_KNIGHT : WHITE_KNIGHT;
    const TKnightJumps& jumps = KnightJumpTable[MakeSquare(f, r)];
    for (int i = 0; i < jumps.count; ++i)
        if (node.squares[jumps.squares[i]] == knight)
            return jumps.squares[i];
    return kNoSquare;
}

}  // namespace

uint8_t FindCheckerOfBlackKing(const TChessboard& node) { return FindChecker<false>(node); }

uint8_t FindCheckerOfWhiteKing(const TChessboard& node) { return FindChecker<true>(node); }

uint8_t GetCheckerOfBlackKing(const TChessboard& node)
{
    // Without a check this hands back the code itself, so callers must test it before using it as
    // a square.
    if (node.blackKingCheck != kDoubleCheck)
        return node.blackKingCheck;
    return node.parent ? node.lastMove.to : FindCheckerOfBlackKing(node);
}

PieceCode GetCheckerOfWhiteKing(const TChessboard& node, uint8_t& file, uint8_t& rank)
{
    assert(IsCheckCode(node.whiteKingCheck));
    Square s = node.whiteKingCheck;
    // The double-check code is no square and must be replaced before the file, rank and board
    // look-up.
    if (s == kDoubleCheck)
        s = node.parent ? node.lastMove.to : FindCheckerOfWhiteKing(node);
    file = FileOf(s);
    rank = RankOf(s);
    return node.squares[s];
}
