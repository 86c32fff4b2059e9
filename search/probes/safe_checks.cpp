#include "search/probes/safe_checks.h"

#include "board/attacks.h"
#include "board/check_analyses.h"
#include "board/checks.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/repetition.h"
#include "board/side_moves.h"
#include "search/probes/forcing_searches.h"
#include "search/probes/mate_in_one.h"
#include "threads/thread_analysis_data.h"

namespace {

enum class CheckSource : uint8_t { AllChecks, NoRepetition, HandedMoves };

template <CheckSource Source>
bool HasSafeCheck(TChessboard& node)
{
    if (!node.IsWhiteToMove()) {
        // A pass is possible only out of check and with a white move still to come.
        if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2)
            return false;
        TChessboard& passed = MakePassChild(node);
        return HasSafeCheck < Source == CheckSource::NoRepetition ? CheckSource::AllChecks : Source > (passed);
    }
    if (node.halfMovesLeft < 1)
        return false;
    TMove checks[kMaxMoves];
    uint8_t count = 0;
    const TMove* moves = checks;
    if constexpr (Source == CheckSource::HandedMoves) {
        count = node.analysisData->m_ucHandedMoveCount;
        moves = node.analysisData->m_pHandedMoves;
        if (!moves)
            return false;
    } else {
        count = GenerateWhiteCheckingMoves(node, checks);
    }
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (Source == CheckSource::HandedMoves && !IsCheckCode(child.blackKingCheck))
            continue;
        if (Source == CheckSource::NoRepetition && RepeatsEarlierPosition(child))
            continue;
        if (IsCheckingPieceSafe(child, move.to))
            return true;
    }
    return false;
}

// The given black move made on a child with the own-king tests left out; its answer is not
// looked at. Null when no half-move is left for it and White's move after it.
TChessboard* AfterBlackMove(TChessboard& node, TMove move)
{
    if (node.IsWhiteToMove() || node.halfMovesLeft < 2)
        return nullptr;
    TChessboard& child = NextNodeSlot(node);
    MakeBlackMove(child, move, true);
    return &child;
}

}  // namespace

TChessboard& MakePassChild(TChessboard& node)
{
    TChessboard& child = NextNodeSlot(node);
    const bool white = node.IsWhiteToMove();
    const Square king = white ? node.WhiteKingSquare() : node.BlackKingSquare();
    child.lastMove = MakeMove(king, king);
    --child.halfMovesLeft;
    child.analysisData->m_ausPlyValue[child.halfMovesLeft + 1] = 0;
    (white ? child.blackKingCheck : child.whiteKingCheck) = kNoCheck;
    return child;
}

bool HasWhiteSafeCheck(TChessboard& node) { return HasSafeCheck<CheckSource::AllChecks>(node); }
bool HasWhiteSafeCheckNoRepetition(TChessboard& node) { return HasSafeCheck<CheckSource::NoRepetition>(node); }
bool HasWhiteSafeCheckAmongHandedMoves(TChessboard& node) { return HasSafeCheck<CheckSource::HandedMoves>(node); }

bool HasWhiteSafeCaptureWithThreat(TChessboard& node)
{
    if (!node.IsWhiteToMove() || node.halfMovesLeft < 1)
        return false;
    TMove moves[kMaxSideMoves];
    const int count = GenerateAllWhiteMoves(node, moves);
    for (int i = 0; i < count; ++i) {
        if (!IsBlackOfficer(node.squares[moves[i].to]))
            continue;
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, moves[i]) == kMoveRefused || !IsCheckingPieceSafe(child, moves[i].to))
            continue;
        // A checking capture, or one after which a black pass allows a mate in one (the pass
        // and the mate need two more half-moves).
        if (IsCheckCode(child.blackKingCheck) || (child.halfMovesLeft >= 2 && PassAndTestMateInOne(child)))
            return true;
    }
    return false;
}

bool HasWhitePieceSafeCheckAfterBlackMove(TChessboard& node, Square square, TMove move)
{
    TChessboard* child = AfterBlackMove(node, move);
    return child && IsWhitePiece(child->squares[square]) && HasWhitePieceSafeCheck(*child, square);
}

bool CanWhiteKeepCheckingAfterBlackMove(TChessboard& node, TMove move)
{
    constexpr uint16_t kCheckingHalfMoves = 3;
    TChessboard* child = AfterBlackMove(node, move);
    return child && CanWhiteKeepCheckingSafely(*child, kCheckingHalfMoves);
}
