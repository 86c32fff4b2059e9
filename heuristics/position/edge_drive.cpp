#include "heuristics/position/edge_drive.h"

#include <cassert>

#include "board/make_move.h"
#include "board/mobility.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/safe_capturer.h"
#include "board/side_moves.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/threat_position_tests.h"
#include "search/probes/mate_in_one.h"

namespace {

bool IsBlackFigure(PieceCode code)
{
    const uint8_t kind = code & KIND_MASK;
    return IsBlackPiece(code) &&
        (kind == KIND_BISHOP || kind == KIND_ROOK || kind == KIND_QUEEN || kind == KIND_KNIGHT);
}

// The move won a black figure and the white queen stands where Black cannot take it, or where
// it is guarded or out of the black king's reach.
bool IsFigureWonWithSafeQueen(const TChessboard& child)
{
    const Square q = WhiteQueenSquare(child);
    if (q == kNoSquare)
        return false;
    uint8_t entry = 0;
    if (FindBlackPieceReaching(child, FileOf(q), RankOf(q), &entry))
        return false;
    return KingDistance(q, child.BlackKingSquare()) > 1 ||
        FindWhitePieceOrKingReachingMarkPinned(child, FileOf(q), RankOf(q), &entry);
}

// With a queen White wins: no black figure can move, or the first that can is taken safely.
bool QueenRule(TChessboard& node)
{
    if (node.whiteQueenCount == 0)
        return false;
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackFigure(node.squares[s]) || !CanBlackPieceMove(node, FileOf(s), RankOf(s)))
            continue;
        return FindSafeWhiteCapturer(node, FileOf(s), RankOf(s), nullptr);
    }
    return true;
}

// The last White move: a mate, a safe promotion, or the queen rule.
bool IsAnsweredOnLastMove(TChessboard& child)
{
    if (child.halfMovesLeft == 0)
        return false;
    return IsMateInOne(child) || CanWhitePromoteSafely(child) || QueenRule(child);
}

}  // namespace

bool CanWhiteDriveBlackKingToEdge(TChessboard& node, uint8_t depth, bool nearKings)
{
    TMove moves[kMaxSideMoves];
    if (!node.IsWhiteToMove()) {
        // Every king step inward is answered.
        if (HasBlackUnanswerableCheck(node))
            return false;
        const int count = GenerateBlackPieceMoves(node, node.BlackKingSquare(), moves);
        for (int i = 0; i < count; ++i) {
            if (IsEdgeSquare(moves[i].to))
                continue;
            if (node.halfMovesLeft == 0)
                return false;
            TChessboard& child = NextNodeSlot(node);
            const uint8_t result = MakeBlackMove(child, moves[i]);
            if (result == kMoveRefused)
                continue;
            if (result == kMoveRefuted || !CanWhiteDriveBlackKingToEdge(child, depth, nearKings))
                return false;
        }
        return true;
    }
    // Already on the edge.
    if (node.BlackKingEdgeDistance() == 0 && (!nearKings || KingsDistance(node) == 2))
        return true;
    // A capture with a safe queen, or a check whose replies are all answered.
    if (node.halfMovesLeft == 0)
        return false;
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        const bool figureTaken = IsBlackFigure(node.squares[moves[i].to]);
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused)
            continue;
        if (figureTaken && child.whiteQueenCount > 0 && IsFigureWonWithSafeQueen(child))
            return true;
        if (IsCheckCode(child.blackKingCheck) && CanWhiteDriveBlackKingToEdgeAfterReplies(child, depth, nearKings))
            return true;
    }
    return false;
}

bool CanWhiteDriveBlackKingToEdgeAfterReplies(TChessboard& node, uint8_t depth, bool nearKings)
{
    assert(!node.IsWhiteToMove());
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllBlackMoves(node, moves);
    bool made = false;
    for (int i = 0; i < count; ++i) {
        if (node.halfMovesLeft == 0)
            return false;
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, moves[i]);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted)
            return false;
        made = true;
        if (child.BlackKingEdgeDistance() == 0 && (!nearKings || KingsDistance(child) <= 2))
            continue;
        const bool answered =
            depth > 1 ? CanWhiteDriveBlackKingToEdge(child, depth - 1, nearKings) : IsAnsweredOnLastMove(child);
        if (!answered)
            return false;
    }
    return made || IsCheckCode(node.blackKingCheck);
}
