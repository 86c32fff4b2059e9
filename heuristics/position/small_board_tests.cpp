#include "heuristics/position/small_board_tests.h"

#include "board/chessboard.h"

uint8_t CollectWhitePiecesWithSafeCheck(TChessboard&, TSquareList& list) { return list.count; }

// stand-in: #78 the plain scan.
uint8_t FindNextBlackOfficer(const TChessboard& node, uint8_t after)
{
    for (int s = after == kNoSquare ? 0 : after + 1; s < 64; ++s)
        if (IsBlackOfficer(node.squares[s]))
            return static_cast<uint8_t>(s);
    return kNoSquare;
}
