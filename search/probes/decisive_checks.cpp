/*
 * Tries one white move in the next node slot and decides whether it is a check strong enough to
 * accept. The per-move functions build a move from squares and choose one of three acceptance
 * levels; the template IsCheckAccepted does the work for them all. Its tests run from cheap to
 * costly: legality and check, then mate, then, above the mate-only level, the depth left, whether
 * the checker can be taken, and a mate in one after the black replies.
 */
#include "search/probes/decisive_checks.h"

#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "heuristics/position/reply_mate_tests.h"
#include "threads/thread_analysis_data.h"

namespace {

constexpr Square kE1 = 4;

}  // namespace

bool CanBlackCaptureOn(const TChessboard& board, int file, int rank)
{
    // The king is tested apart from the other men because a white guard on the square stops him
    // but not them.
    if (std::abs(board.blackKingFile - file) <= 1 && std::abs(board.blackKingRank - rank) <= 1 &&
        !IsSquareAttackedByWhite(board, file, rank))
        return true;
    uint8_t entry;
    return FindBlackPieceReaching(board, file, rank, &entry);
}

template <CheckAcceptance Acceptance>
bool IsCheckAccepted(TChessboard& board, TMove move)
{
    assert(board.IsWhiteToMove() && board.halfMovesLeft >= 1);
    TChessboard& child = NextNodeSlot(board);
    // The refusal test comes first: the child's check code counts only once the move has been
    // made.
    if (MakeWhiteMove(child, move) == kMoveRefused || !IsCheckCode(child.blackKingCheck))
        return false;
    if (!BlackHasLegalMove(child))
        return true;
    if constexpr (Acceptance == CheckAcceptance::MateOnly) {
        return false;
    } else {
        // With 1 half-move left the check itself uses it up, so no reply and no later mate would
        // fit.
        if (board.halfMovesLeft <= 1)
            return false;
        if constexpr (Acceptance == CheckAcceptance::Decisive) {
            const uint8_t checker = child.blackKingCheck;
            // A double check names no single square, so it must be ruled out before FileOf and
            // RankOf read the code as one.
            if (checker != kDoubleCheck && CanBlackCaptureOn(child, FileOf(checker), RankOf(checker)))
                return false;
        }
        return EveryBlackReplyAllowsMateInOne(child);
    }
}

// The template body is visible only here, so other source files link against these three
// instances.
template bool IsCheckAccepted<CheckAcceptance::MateOnly>(TChessboard&, TMove);
template bool IsCheckAccepted<CheckAcceptance::Forcing>(TChessboard&, TMove);
template bool IsCheckAccepted<CheckAcceptance::Decisive>(TChessboard&, TMove);

bool IsDecisiveCheck(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsCheckAccepted<CheckAcceptance::Decisive>(board,
        MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
}

bool IsDecisiveCheckStoreMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    const TMove move = MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
    if (!IsCheckAccepted<CheckAcceptance::Decisive>(board, move))
        return false;
    // Written only after acceptance. IsCheckAccepted took its own copy, so this is the move as
    // built above.
    board.analysisData->m_RecordedMove = move;
    return true;
}

bool IsDecisiveCheckByEnPassant(TChessboard& board, Square from, Square to)
{
    return IsCheckAccepted<CheckAcceptance::Decisive>(board, MakeMove(from, to));
}

bool IsDecisiveCheckByPromotion(TChessboard& board, Square from, Square to, uint8_t promotion)
{
    return IsCheckAccepted<CheckAcceptance::Decisive>(board, MakeMove(from, to, promotion));
}

bool IsDecisiveCheckByCastling(TChessboard& board, Square to)
{
    // Castling is passed as the king's move alone, for example from e1 (4) to g1.
    return IsCheckAccepted<CheckAcceptance::Decisive>(board, MakeMove(kE1, to));
}

bool IsMatingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return IsCheckAccepted<CheckAcceptance::MateOnly>(board,
        MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank)));
}

bool IsCheckMatingOrForcing(TChessboard& board, Square from, Square to, uint8_t promotion)
{
    return IsCheckAccepted<CheckAcceptance::Forcing>(board, MakeMove(from, to, promotion));
}

bool IsCheckMatingOrForcingByEnPassant(TChessboard& board, Square from, Square to)
{
    return IsCheckAccepted<CheckAcceptance::Forcing>(board, MakeMove(from, to));
}

bool IsCheckMatingOrForcingByCastling(TChessboard& board, Square to)
{
    return IsCheckAccepted<CheckAcceptance::Forcing>(board, MakeMove(kE1, to));
}
