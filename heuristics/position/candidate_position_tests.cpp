#include "heuristics/position/candidate_position_tests.h"

#include "heuristics/heuristic_flags.h"

bool IsBlackFigureBlocked(TChessboard& node, Square square, uint8_t kingCounts, uint8_t deep)
{
    const int file = FileOf(square), rank = RankOf(square);
    TSquareList visited, whiteList;
    uint8_t counter = 0;
    switch (node.squares[square]) {
    case BLACK_BISHOP:
        return IsBlackBishopBlocked(node, file, rank, counter, whiteList, kingCounts != 0, false, deep != 0, true);
    case BLACK_ROOK: return IsBlackRookBlocked(node, file, rank, counter, whiteList, kingCounts != 0, deep != 0);
    case BLACK_QUEEN: return IsBlackQueenBlocked(node, file, rank, visited, whiteList, kingCounts != 0, deep != 0);
    case BLACK_KNIGHT: return IsBlackKnightBlocked(node, file, rank, kingCounts != 0);
    default: return false;
    }
}
// stand-in: #82 see the header.
uint8_t CountHeavyPiecesOnBlackKingLines(const TChessboard&) { return 0; }
bool HasKingBandHeuristic(const TChessboard& node, bool surrounded)
{
    uint32_t band = SH_DONTLETKINGOUTOFBAND | SH_DONTLETKINGOUTOFBAND_TWO;
    if (surrounded)
        band |= SH_ASSERTBLACKKINGSURROUNDED;
    return (node.heuristics & band) != 0;
}
