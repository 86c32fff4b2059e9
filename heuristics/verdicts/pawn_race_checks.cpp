#include "heuristics/verdicts/pawn_race_checks.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "heuristics/position/pawn_mobility_counts.h"

namespace {

int CountBlackPieces(const TChessboard& node)
{
    return node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount +
        node.blackPawnCount;
}

}  // namespace

bool CanPromoteAgainstBareKingSoon(TChessboard& node)
{
    // 1. A pawn and two officers.
    const int officers = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    if (node.whitePawnCount == 0 || officers < 2)
        return false;
    // 2. A bare king already.
    const int blackPieces = CountBlackPieces(node);
    if (blackPieces == 0)
        return CanPromoteAgainstBareKing(node);
    if (blackPieces > 1)
        return false;
    // 3. One black piece left: a capture of it that leaves the race won.
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        TMove captures[kMaxMoves];
        const uint8_t count = GenerateWhitePieceCaptures(node, static_cast<Square>(s), captures);
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, captures[i]) != kMoveRefused && CanPromoteAgainstBareKing(child))
                return true;
        }
    }
    return false;
}

// stand-in: #67 answers false.
bool CanWhiteHandleBlackPawnPush(TChessboard&) { return false; }
