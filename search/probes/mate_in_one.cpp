/*
 * Answers whether White mates at once, through the candidate scan for a whole position or a mate
 * test for one given move, and can leave the mating move in the thread's recorded move. For a
 * threat, Black's turn is skipped in a child node and the same scan runs there for White.
 */
#include "search/probes/mate_in_one.h"

#include <cassert>

#include "board/make_move.h"
#include "board/mate_tests.h"
#include "search/probes/mate_scan.h"
#include "threads/thread_analysis_data.h"

bool IsMateInOne(TChessboard& board)
{
    // TooManyFlights, the scan's early exit, counts as no mate just like NotFound.
    return ScanMateCandidates<MateScanTest::Mate, false>(board) == MateScanResult::Found;
}

bool IsMateInOneRecordingMove(TChessboard& board)
{
    return ScanMateCandidates<MateScanTest::Mate, true>(board) == MateScanResult::Found;
}

namespace {

using MoveTest = bool (*)(TChessboard&, int, int, int, int);

bool Recording(MoveTest test, TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!test(board, fromFile, fromRank, toFile, toRank))
        return false;
    board.analysisData->m_RecordedMove = MakeMove(MakeSquare(fromFile, fromRank), MakeSquare(toFile, toRank));
    return true;
}

template <bool Record>
bool PassAndTest(TChessboard& board)
{
    // One half-move goes to the pass and one to the mate: with 2 left the pass node has 1, the
    // least the scan accepts.
    assert(!board.IsWhiteToMove() && board.halfMovesLeft >= 2);
    // No pass out of check; a test of the unchanged copy would mean nothing.
    if (IsCheckCode(board.blackKingCheck))
        return false;
    TChessboard& pass = NextNodeSlot(board);
    const Square king = board.BlackKingSquare();
    pass.halfMovesLeft = static_cast<uint16_t>(board.halfMovesLeft - 1);
    // From and to agree, so the scan's double-step test (from = to + 16) fails and no en passant
    // is tried on the strength of an older move.
    pass.lastMove = MakeMove(king, king);
    // The pass node's own repetition-horizon entry.
    board.analysisData->m_ausPlyValue[board.halfMovesLeft] = 0;
    // A check code left in the copy would make the scan try only check evasions.
    pass.whiteKingCheck = kNoCheck;
    return Record ? IsMateInOneRecordingMove(pass) : IsMateInOne(pass);
}

}  // namespace

bool IsWhiteMateMoveAtRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return Recording(IsWhiteMateMoveAt, board, fromFile, fromRank, toFile, toRank);
}

bool IsWhiteRookMateMoveRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return Recording(IsWhiteRookMateMove, board, fromFile, fromRank, toFile, toRank);
}

bool IsWhiteBishopMateMoveRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return Recording(IsWhiteBishopMateMove, board, fromFile, fromRank, toFile, toRank);
}

bool IsWhiteKnightMateMoveRecordingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank)
{
    return Recording(IsWhiteKnightMateMove, board, fromFile, fromRank, toFile, toRank);
}

bool PassAndTestMateInOne(TChessboard& board) { return PassAndTest<false>(board); }

bool PassAndTestMateInOneRecordingMove(TChessboard& board) { return PassAndTest<true>(board); }
