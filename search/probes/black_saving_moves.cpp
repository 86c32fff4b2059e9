#include "search/probes/black_saving_moves.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/reach.h"
#include "board/side_moves.h"
#include "heuristics/heuristic_flags.h"
#include "heuristics/position/last_moved_piece.h"
#include "search/probes/black_reply_walk.h"
#include "search/probes/mate_in_one.h"
#include "search/probes/safe_checks.h"
#include "threads/thread_analysis_data.h"

namespace {

enum class SavingCount : uint8_t {
    PiecesWithSafeMove,    // king and officers; a move that neither allows mate nor loses the piece
    OfficersWithSafeMove,  // officers, the blocked-figure rule; the same move test
    OfficersEscapingMate,  // officers; a legal move that allows no mate in one
};

// The last move was White's pass and White was in check before it.
bool IsPassOutOfCheck(const TChessboard& node)
{
    return node.lastMove.from == node.lastMove.to && node.parent && IsCheckCode(node.parent->whiteKingCheck);
}

// The square of the piece that gave check before White's pass; kNoSquare when the last move was
// no pass, White was not in check or was in double check.
Square CheckerBeforePass(const TChessboard& node)
{
    if (!IsPassOutOfCheck(node))
        return kNoSquare;
    const uint8_t check = node.parent->whiteKingCheck;
    return check < 64 ? static_cast<Square>(check) : kNoSquare;
}

bool HasSavingMove(TChessboard& node, Square square)
{
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(node, square, moves);
    for (uint8_t i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, moves[i], false);
        if (result == kMoveRefused)
            continue;
        if (result != kMoveMade || (!IsMateInOne(child) && !CanLastMovedPieceBeWon(child)))
            return true;
    }
    return false;
}

// The officer has a legal move; unless `untried`, one that refutes at once or allows no mate in
// one.
bool HasEscapingMove(TChessboard& node, Square square, bool untried)
{
    if (!untried)
        return BlackPieceAvoidsMateInOne(node, square, false);
    TMove moves[kMaxMoves];
    const uint8_t count = GenerateBlackPieceMoves(node, square, moves);
    return FilterLegalBlackMoves(node, moves, count) > 0;
}

// Under SH_DONTLETFIGUREUNBLOCK an officer on a blocked-figure square is looked at only when its
// entry lies within the thread's blocked-figure count and its root square is on the second list.
bool IsOfficerConsidered(const TChessboard& node, Square square)
{
    if (!(node.heuristics & SH_DONTLETFIGUREUNBLOCK))
        return true;
    const TThreadAnalysisData& data = *node.analysisData;
    for (int i = 0; i < 8; ++i) {
        if (node.blockedFigures[i] != square)
            continue;
        if (i >= data.m_ucTrackedFigureCount)
            return false;
        const uint8_t root = data.m_aucTrackedFigureSquares[i];
        const int listed = data.m_ucListedFigureCount < 16 ? data.m_ucListedFigureCount : 16;
        for (int k = 0; k < listed; ++k)
            if (data.m_aucListedFigureSquares[k] == root)
                return true;
        return false;
    }
    return true;
}

constexpr uint8_t kNoCountCap = 255;
constexpr uint8_t kEscapingCountCap = 127;

// The answer when no black move can be tried: every candidate counts. The count of pieces
// answers its cap, king or not, as it always has.
template <SavingCount Count>
uint8_t CountWithoutMoves(const TChessboard& node, uint8_t cap)
{
    if (Count == SavingCount::PiecesWithSafeMove)
        return cap;
    uint8_t count = 0;
    for (int s = 0; s < 64 && count < cap; ++s)
        count += IsBlackOfficer(node.squares[s]);
    return count;
}

// White to move passes first. With too few half-moves for a black move and White's mate in one
// Black is not short of moves.
template <SavingCount Count>
uint8_t CountSavingPieces(TChessboard& node, uint8_t cap)
{
    if (node.IsWhiteToMove()) {
        if (node.halfMovesLeft < 3)
            return CountWithoutMoves<Count>(node, cap);
        return CountSavingPieces<Count>(MakePassChild(node), cap);
    }
    if (node.halfMovesLeft < 2)
        return CountWithoutMoves<Count>(node, cap);
    const Square checker = CheckerBeforePass(node);
    const bool untried = Count == SavingCount::OfficersEscapingMate && IsPassOutOfCheck(node);
    uint8_t count = 0;
    for (int s = 0; s < 64 && count < cap; ++s) {
        const PieceCode c = node.squares[s];
        const Square square = static_cast<Square>(s);
        if (!IsBlackOfficer(c) && (Count != SavingCount::PiecesWithSafeMove || c != BLACK_KING))
            continue;
        if (Count == SavingCount::OfficersWithSafeMove && !IsOfficerConsidered(node, square))
            continue;
        bool saves;
        if (square == checker)
            saves = true;
        else if constexpr (Count == SavingCount::OfficersEscapingMate)
            saves = HasEscapingMove(node, square, untried);
        else
            saves = HasSavingMove(node, square);
        count += saves;
    }
    return count;
}

// A reply by the defended piece itself to `to`, made on `child`: does it keep the piece?
bool KeepsMovedPiece(TChessboard& child, Square to)
{
    const int file = FileOf(to), rank = RankOf(to);
    uint8_t found[kMaxReachEntries];
    const uint8_t check = child.whiteKingCheck;
    if (!IsCheckCode(check) || check == to) {
        const int takers = CollectWhitePiecesReaching(child, file, rank, found);
        const int king = IsNextTo(file, rank, child.whiteKingFile, child.whiteKingRank) ? 1 : 0;
        if (takers + king == 0)
            return false;
        if (CollectBlackPiecesReaching(child, file, rank, found) != 0)
            return true;
        return IsNextTo(file, rank, child.blackKingFile, child.blackKingRank) && takers + king <= 1;
    }
    // A check uncovered by another piece.
    if (!IsNextTo(file, rank, child.whiteKingFile, child.whiteKingRank))
        return false;
    const Square king = child.WhiteKingSquare();
    child.squares[king] = 0;
    const bool attacked = IsSquareAttackedByBlack(child, file, rank);
    child.squares[king] = WHITE_KING;
    return !attacked;
}

}  // namespace

uint8_t CountBlackPiecesWithSafeMove(TChessboard& node)
{
    return CountSavingPieces<SavingCount::PiecesWithSafeMove>(node, kSafeMovePieceCap);
}

uint8_t CountBlackOfficersWithSafeMove(TChessboard& node)
{
    return CountSavingPieces<SavingCount::OfficersWithSafeMove>(node, kNoCountCap);
}

uint8_t CountBlackOfficersEscapingMateInOne(TChessboard& node)
{
    return CountSavingPieces<SavingCount::OfficersEscapingMate>(node, kEscapingCountCap);
}

uint8_t HasBlackOfficerEscapingMateInOne(TChessboard& node)
{
    return CountSavingPieces<SavingCount::OfficersEscapingMate>(node, 1);
}

bool CanBlackDefendPiece(TChessboard& node, Square square)
{
    if (node.IsWhiteToMove() || node.halfMovesLeft < 1)
        return false;
    // A reply that refutes at once defends too.
    bool replied = false, defended = false;
    const ReplyWalk walk = WalkBlackReplies(node, replied, [&](TChessboard& child, const TMove& move) {
        uint8_t found = 0;
        defended = move.from == square ? KeepsMovedPiece(child, move.to)
                                       : FindBlackPieceOrKingReaching(child, FileOf(square), RankOf(square), &found);
        return !defended;
    });
    return walk == ReplyWalk::Refuted || defended;
}
