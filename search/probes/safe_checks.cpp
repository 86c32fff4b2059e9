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

// White's safe checks from the given source: the first one (`out` null: 0 or 1) or all of them,
// written to `out`.
template <CheckSource Source>
uint8_t FindSafeChecks(TChessboard& node, TMove* out)
{
    if (!node.IsWhiteToMove()) {
        // A pass is possible only out of check and with a white move still to come.
        if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2)
            return 0;
        TChessboard& passed = MakePassChild(node);
        return FindSafeChecks < Source == CheckSource::NoRepetition ? CheckSource::AllChecks : Source > (passed, out);
    }
    if (node.halfMovesLeft < 1)
        return 0;
    TMove checks[kMaxMoves];
    uint8_t count = 0;
    const TMove* moves = checks;
    if constexpr (Source == CheckSource::HandedMoves) {
        count = node.analysisData->m_ucHandedMoveCount;
        moves = node.analysisData->m_pHandedMoves;
        if (!moves)
            return 0;
    } else {
        count = GenerateWhiteCheckingMoves(node, checks);
    }
    uint8_t found = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TMove move = moves[i];
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, move) == kMoveRefused)
            continue;
        if (Source == CheckSource::HandedMoves && !IsCheckCode(child.blackKingCheck))
            continue;
        if (Source == CheckSource::NoRepetition && RepeatsEarlierPosition(child))
            continue;
        // Also for a discovered check the moved piece's square is the one judged.
        if (!IsCheckingPieceSafe(child, move.to))
            continue;
        if (!out)
            return 1;
        out[found++] = moves[i];
    }
    return found;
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

bool HasWhiteSafeCheck(TChessboard& node) { return FindSafeChecks<CheckSource::AllChecks>(node, nullptr) != 0; }
bool HasWhiteSafeCheckNoRepetition(TChessboard& node)
{
    return FindSafeChecks<CheckSource::NoRepetition>(node, nullptr) != 0;
}
bool HasWhiteSafeCheckAmongHandedMoves(TChessboard& node)
{
    return FindSafeChecks<CheckSource::HandedMoves>(node, nullptr) != 0;
}
uint8_t CollectWhiteSafeChecks(TChessboard& node, TMove* out)
{
    return FindSafeChecks<CheckSource::AllChecks>(node, out);
}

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
