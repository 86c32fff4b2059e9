#include "solve/material_verdicts.h"

#include <cassert>

#include "board/make_move.h"
#include "board/side_moves.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

// The half-moves a mate in two needs, which the pattern probe's copy gets.
constexpr uint16_t kMateInTwoHalfMoves = 3;

uint8_t MateInOneTest(TChessboard& board) { return IsMateInOne(board) ? 1 : 0; }

// By the half-moves left: a mate in one, a mate in two on the board, or a mate in two on a copy
// with three half-moves left (the board's child slot, which the probe's own moves stay below).
uint8_t PatternProbe(TChessboard& board)
{
    const uint16_t left = board.halfMovesLeft;
    if (left == 1)
        return IsMateInOneWithoutRecord(board) ? 1 : 0;
    if (left <= kMateInTwoHalfMoves)
        return QuickMateInTwo(board) ? 1 : 0;
    assert(left < kNodeStackSize);
    TChessboard& copy = board.analysisData->ChildSlot(left);
    copy = board;
    copy.halfMovesLeft = kMateInTwoHalfMoves;
    copy.parent = board.parent;
    return QuickMateInTwo(copy) ? 1 : 0;
}

}  // namespace

uint8_t MaterialMateVerdict(TChessboard& board)
{
    const TChessboard& b = board;
    const int w = 1 + b.whiteQueenCount + b.whiteRookCount + b.whiteBishopCount + b.whiteKnightCount + b.whitePawnCount;
    const int black = b.blackQueenCount + b.blackRookCount + b.blackBishopCount + b.blackKnightCount + b.blackPawnCount;
    const int t = w + black;
    // With one White man besides the king, that man's kind.
    const bool heavyOrPawn = b.whiteQueenCount + b.whiteRookCount + b.whitePawnCount > 0;
    const bool twoKnights = b.whiteKnightCount == 2 && w == 3;

    if (w == 1)
        return kMaterialCannotMate;
    if (t == 2)
        return heavyOrPawn ? kMaterialUndecided : kMaterialCannotMate;
    if (t == 3) {
        if (twoKnights)
            return MateInOneTest(board);
        if (black == 0 || heavyOrPawn)
            return kMaterialUndecided;
        // One White knight or bishop against one Black man.
        if (b.whiteKnightCount == 1 && b.blackPawnCount == 1)
            return kMaterialUndecided;
        if (b.blackQueenCount == 1)
            return kMaterialCannotMate;
        return MateInOneTest(board);
    }
    if (t == 4) {
        if (w == 2) {
            if (heavyOrPawn)
                return kMaterialUndecided;
            if (b.blackPawnCount == 0) {
                const bool onEdge = IsEdgeLine(b.blackKingFile) || IsEdgeLine(b.blackKingRank);
                return onEdge ? MateInOneTest(board) : kMaterialCannotMate;
            }
            if (b.whiteKnightCount == 1 || b.blackQueenCount + b.blackRookCount == 0)
                return kMaterialUndecided;
            return PatternProbe(board);
        }
        if (w == 3 && twoKnights) {
            if (b.blackQueenCount == 1)
                return MateInOneTest(board);
            if (b.blackRookCount == 1)
                return PatternProbe(board);
        }
        return kMaterialUndecided;
    }
    if (twoKnights && b.blackPawnCount + b.blackBishopCount + b.blackKnightCount == 0)
        return MateInOneTest(board);
    return kMaterialUndecided;
}

bool QuickMateInTwo(TChessboard& board)
{
    // Each level makes a move into the slot below it: three half-moves must be there to spend.
    if (board.halfMovesLeft < kMateInTwoHalfMoves)
        return false;
    assert(board.halfMovesLeft < kNodeStackSize);
    TMove moves[kMaxSideMoves];
    const int n = GenerateAllWhiteMoves(board, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard& child = NextNodeSlot(board);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        TMove replies[kMaxSideMoves];
        const int m = GenerateAllBlackMoves(child, replies);
        bool holds = true;
        int made = 0;
        for (int j = 0; j < m && holds; ++j) {
            TChessboard& grandchild = NextNodeSlot(child);
            const uint8_t answer = MakeBlackMove(grandchild, replies[j]);
            if (answer == kMoveRefused)
                continue;
            ++made;
            holds = answer == kMoveMade && IsMateInOneWithoutRecord(grandchild);
        }
        if (!holds)
            continue;
        // No reply at all: mate, or stalemate, which wins nothing.
        if (made > 0 || IsCheckCode(child.blackKingCheck))
            return true;
    }
    return false;
}
