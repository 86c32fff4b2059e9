#include "globreg/position_type_key.h"

#include "board/chessboard.h"
#include "board/position_tests.h"
#include "board/single_queen_preparation.h"
#include "globreg/custom_type.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/single_queen_mate.h"
#include "problems/chess_problem.h"
#include "threads/thread_analysis_data.h"

namespace {

// The position without its White queen, for the blocking tests (the board itself stays as it is).
TChessboard WithoutWhiteQueen(const TChessboard& board)
{
    TChessboard lifted = board;
    for (int s = 0; s < 64; ++s) {
        if (lifted.squares[s] == WHITE_QUEEN) {
            TLiftedPiece record;
            LiftPieceScoped(record, lifted, static_cast<Square>(s));
            break;
        }
    }
    return lifted;
}

// The single-queen tests a position of more than five men must pass.
bool PassesSingleQueenTests(const TChessboard& board)
{
    if (board.halfMovesLeft != board.taskHalfMoves)
        return false;
    const int blackOfficers =
        board.blackQueenCount + board.blackRookCount + board.blackBishopCount + board.blackKnightCount;
    if (board.halfMovesLeft <= 7 || blackOfficers < 2 || board.whiteQueenCount != 1)
        return false;
    {
        TChessboard lifted = WithoutWhiteQueen(board);
        TSquareList work{};
        if (AreAllBlackPiecesBlocked(lifted, work) && AreWhitePiecesBlockedByBlackPawns(lifted))
            return true;
    }
    TChessboard lifted = WithoutWhiteQueen(board);
    return AreAllBlackPiecesBlockedPawnsMayAdvance(lifted) && AreWhitePiecesBlockedByBlackPawns(lifted);
}

}  // namespace

uint64_t PositionTypeKey(const TChessboard& board, TCustomTypeLists& lists)
{
    // Five men or fewer take the plain key.
    const int men = board.whiteQueenCount + board.whiteRookCount + board.whiteBishopCount + board.whiteKnightCount +
        board.whitePawnCount + board.blackQueenCount + board.blackRookCount + board.blackBishopCount +
        board.blackKnightCount + board.blackPawnCount;
    if (men <= 5)
        return PieceCountKey(board);
    // Without the single-queen pattern the plain key.
    const bool analysisUnderHeuristic =
        board.problem && board.problem->m_bWhiteAnalysis && (board.heuristics & SH_SINGLEQUEENMATE) != 0;
    const bool recognised = board.analysisData && board.analysisData->m_ucSingleQueenMateState <= 1;
    if (!analysisUnderHeuristic && !recognised && !PassesSingleQueenTests(board))
        return 0;
    // The custom key of the pattern's fixed and second squares.
    BuildSingleQueenMateLists(board, lists.fixed, lists.fixedCount, lists.second, lists.secondCount);
    return CustomTypeKey(board, SquareMask(lists.fixed, lists.fixedCount), SquareMask(lists.second, lists.secondCount));
}
