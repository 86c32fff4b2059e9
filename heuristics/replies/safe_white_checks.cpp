/*
 * Counts, filters and grades White's checks and captures by whether the moving piece can be taken
 * or the move is legal. The counting and the queen search generate their own checks, while the
 * filter and the capture grading read the move list handed over in the thread's analysis data.
 * Checks are tried by making them in the next node slot, which every attempt overwrites, so
 * nothing from one child may be kept for the next. The count and the filter also accept a node
 * with Black to move: they pass first and then run on the resulting child.
 */
#include "heuristics/replies/safe_white_checks.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/chessboard.h"
#include "board/king_route_tests.h"
#include "board/legal_filters.h"
#include "board/line_helpers.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "heuristics/replies/reply_stages.h"
#include "search/probes/forcing_searches.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

uint8_t CountSafeWhiteChecks(TChessboard& node)
{
    if (!node.IsWhiteToMove()) {
        // A pass out of check would leave the copy as it is and run for ever.
        assert(!IsCheckCode(node.blackKingCheck));
        // The assert disappears when NDEBUG is defined, so the test is repeated here. Two half
        // moves are needed, one for the pass and one for the check.
        if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2)
            return 0;
        return CountSafeWhiteChecks(MakePassChild(node));
    }
    if (node.halfMovesLeft < 1)
        return 0;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    uint8_t safe = 0;
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        // The move is made from a copy, so the generated entry still supplies the target square
        // for the safety test. That test runs only if the move was not refused, since otherwise
        // the child holds no valid position.
        TMove made = checks[i];
        if (MakeWhiteMove(child, made) != kMoveRefused && IsCheckingPieceSafe(child, checks[i].to))
            ++safe;
    }
    return safe;
}

uint8_t FilterSafeCheckingMoves(TChessboard& node, TMove* out)
{
    if (!node.IsWhiteToMove()) {
        // A pass out of check would leave the copy as it is and run for ever.
        assert(!IsCheckCode(node.blackKingCheck));
        if (IsCheckCode(node.blackKingCheck) || node.halfMovesLeft < 2)
            return 0;
        return FilterSafeCheckingMoves(MakePassChild(node), out);
    }
    if (node.halfMovesLeft < 1)
        return 0;
    const TThreadAnalysisData& data = *node.analysisData;
    const TMove* moves = data.m_pHandedMoves;
    // Without a handed list the count is 0, so the loop is skipped and the null pointer is never
    // read.
    const uint8_t count = moves ? data.m_ucHandedMoveCount : 0;
    uint8_t kept = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const TMove entry = moves[i];
        assert(node.halfMovesLeft >= 1 && node.halfMovesLeft < kNodeStackSize);
        TChessboard& child = NextNodeSlot(node);
        TMove made = entry;
        // Handed moves need not be checks, so the check is read from the child after the move is
        // made. The refusal test must come first.
        if (MakeWhiteMove(child, made) == kMoveRefused || !IsCheckCode(child.blackKingCheck) ||
            !IsCheckingPieceSafe(child, entry.to))
            continue;
        out[kept++] = entry;  // never ahead of the entry being read
    }
    return kept;
}

uint8_t GradeBestSafeCapture(TChessboard& node, uint8_t extra)
{
    const TThreadAnalysisData& data = *node.analysisData;
    const TMove* moves = data.m_pHandedMoves;
    const uint8_t count = moves ? data.m_ucHandedMoveCount : 0;
    // True only when neither side has a queen or rook.
    const bool noHeavy = node.whiteQueenCount + node.blackQueenCount + node.whiteRookCount + node.blackRookCount == 0;
    uint8_t best = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const TMove& m = moves[i];
        const PieceCode target = node.squares[m.to];
        if (!IsBlackPiece(target))
            continue;
        if (node.squares[m.from] == WHITE_KING) {
            bool attacked = false;
            {
                // With the king lifted, a black line piece also attacks squares behind him, so he
                // cannot seem safe by moving away along its line. The inner block puts him back
                // before the next move is examined.
                const ScopedEmptySquare lifted(node, m.from);
                attacked = IsSquareAttackedByBlack(node, FileOf(m.to), RankOf(m.to));
            }
            if (attacked)
                continue;
        } else if (IsWhiteMovePinned(node, m.from, m.to)) {
            continue;
        }
        int grade = PieceWeight(target);
        // A capture of weight 2 is raised to 3 when no queens or rooks remain and the caller
        // passes no extra. Other weights stay as they are, and 0 means that no capture qualified.
        if (grade == 2 && noHeavy && extra == 0)
            grade = 3;
        best = std::max(best, static_cast<uint8_t>(grade));
    }
    return best;
}

namespace {

// The squares strictly between a and b, which share a line, are empty.
bool InnerSquaresEmpty(const TChessboard& board, Square a, Square b)
{
    return IsPathOpenWithSquareVacated(board, FileOf(a), RankOf(a), FileOf(a), RankOf(a), FileOf(b), RankOf(b));
}

}  // namespace

// Succeeds in one of two ways: the queen checks on the target square itself and survives there, or
// she checks from a square with open lines to both the king and the target, and the king is too
// far away to interfere.
bool HasSafeQueenCheckControllingSquare(TChessboard& node, int file, int rank)
{
    if (node.whiteQueenCount != 1 || node.halfMovesLeft < 1)
        return false;
    // Without kept squares the queen is searched for and her square is stored in the node, so this
    // call can change the node. With exactly one queen the first hit is the right one.
    if (!node.officerSquaresKept) {
        node.whiteQueenSquare = kNoSquare;
        for (Square s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_QUEEN) {
                node.whiteQueenSquare = s;
                break;
            }
    }
    const Square queen = node.whiteQueenSquare;
    TMove checks[kMaxMoves];
    // The inner call fills the array and returns its length before the filter reduces the same
    // array to the legal moves.
    const uint8_t count = FilterLegalWhiteMoves(node, checks, GenerateWhiteCheckingMoves(node, checks));
    const Square target = MakeSquare(file, rank);
    const Square king = node.BlackKingSquare();
    uint8_t found = 0;
    for (uint8_t i = 0; i < count; ++i) {
        const Square d = checks[i].to;
        if (checks[i].from != queen)
            continue;
        if (d == target) {
            // The first queen check onto the square decides.
            TChessboard& child = NextNodeSlot(node);
            TMove made = checks[i];
            if (MakeWhiteMove(child, made) == kMoveRefused || FindBlackPieceReaching(child, file, rank, &found))
                return false;
            // Next to the king the queen needs a white piece behind her, or the king simply takes
            // her; at a greater distance no support is needed.
            return KingDistance(king, target) > 1 || FindWhitePieceOrKingReachingMarkPinned(child, file, rank, &found);
        }
        if (d == king || !IsSameLine(d, king) || target == d || !IsSameLine(target, d) ||
            !InnerSquaresEmpty(node, target, d) || !InnerSquaresEmpty(node, king, d) ||
            IsWhiteMovePinned(node, queen, d))
            continue;
        TChessboard& child = NextNodeSlot(node);
        TMove made = checks[i];
        const int df = FileOf(d), dr = RankOf(d);
        if (MakeWhiteMove(child, made) == kMoveRefused || FindBlackPieceReaching(child, df, dr, &found))
            continue;
        if (KingDistance(king, d) <= 1 && !FindWhitePieceOrKingReachingMarkPinned(child, df, dr, &found))
            continue;
        // From three or more steps the king cannot get next to the target in one move. At two
        // steps the pass test on the child must hold, and at one or none this check fails and the
        // loop tries the next.
        const int distance = KingDistance(king, target);
        if (distance > 2 || (distance == 2 && IsKingPassCoveredByWhite(child, file, rank, FileOf(king), RankOf(king))))
            return true;
    }
    return false;
}
