/*
 * Prepares a task's board and refuses it by exception when the king of the side not to move is
 * attacked. The position is set up first, then the check test chosen by the parity of the
 * half-moves runs, and only then is the problem touched: its progress counters go to zero and its
 * material counts are filled from the board.
 */
#include "heuristics/setup/task_start_position.h"

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/setup.h"
#include "heuristics/setup/setup_tests.h"
#include "problems/chess_problem.h"

namespace {

constexpr const char* kBlackKingInCheck = "Black king cannot be checked in the mate task starting postition.";
constexpr const char* kWhiteKingInCheck = "White king cannot be checked in the mate-defence task starting postition.";

}  // namespace

void CheckTaskStartPosition(TChessboard& board, int32_t halfMoves, bool clearState)
{
    board.halfMovesLeft = static_cast<uint16_t>(halfMoves);
    board.taskHalfMoves = static_cast<uint16_t>(halfMoves);
    SetUpPosition(board, clearState);
    // With 3 half-moves White begins, so the black king is tested; with 4 Black begins and the
    // white king is tested.
    if (halfMoves & 1) {
        if (IsSquareAttackedByWhite(board, board.blackKingFile, board.blackKingRank))
            throw ChessException(kBlackKingInCheck);
    } else if (IsSquareAttackedByBlack(board, board.whiteKingFile, board.whiteKingRank)) {
        throw ChessException(kWhiteKingInCheck);
    }

    TChessProblem* problem = board.problem;
    // A board without a problem is set up and checked all the same, but nothing is recorded.
    if (!problem)
        return;
    problem->m_fProgressPercent.exchange(0.0f);
    problem->m_ullPositionCount.exchange(0);
    problem->m_ullNodeCount.exchange(0);
    problem->m_ullOrderingCalls.exchange(0);
    problem->m_ullCandidateEvaluations.exchange(0);

    // The bytes wrap as 8-bit counts.
    CountPiecesAndPawns(board, problem->m_byAllPieces, problem->m_byAllPawns, problem->m_byWhitePieces,
        problem->m_byWhitePawns);
    // Black's counts are derived by subtraction, so they must follow the count above and precede
    // the sums of men below. Kings are included: 7 pieces with 4 white ones leave 3 black.
    problem->m_byBlackPieces = static_cast<uint8_t>(problem->m_byAllPieces - problem->m_byWhitePieces);
    problem->m_byBlackPawns = static_cast<uint8_t>(problem->m_byAllPawns - problem->m_byWhitePawns);
    problem->m_byAllMen = static_cast<uint8_t>(problem->m_byAllPieces + problem->m_byAllPawns);
    problem->m_byWhiteMen = static_cast<uint8_t>(problem->m_byWhitePieces + problem->m_byWhitePawns);
    problem->m_byBlackMen = static_cast<uint8_t>(problem->m_byBlackPieces + problem->m_byBlackPawns);
    // Receives the number of black queens, not a sum of men.
    problem->m_byMenCount = board.blackQueenCount;
}
