// The sections that forbid Black's line pieces to run along the problem's key file or key
// diagonal. The move itself is the offence: captures, checks and material are not looked at.

#include "heuristics/position/reply_line_utilities.h"
#include "heuristics/verdicts/move_verdicts.h"
#include "heuristics/verdicts/verdict_sections.h"
#include "problems/chess_problem.h"

int8_t VerdictKeyLine(TVerdictCall& call)
{
    const TChessboard& node = call.node;
    if (!node.problem)
        return kSectionPasses;
    // A file outside 0-7 matches no file.
    const uint8_t file = node.problem->m_byKeyLineFile;
    const Square from = node.lastMove.from, to = node.lastMove.to;
    if (FileOf(from) == file && FileOf(to) == file && (node.squares[to] & KIND_ROOK))
        return kVerdictHopeless;
    return kSectionPasses;
}

int8_t VerdictKeyDiagonal(TVerdictCall& call)
{
    const TChessboard& node = call.node;
    if (!node.problem)
        return kSectionPasses;
    // Two squares, one a byte; -1 (none) holds no square and matches nothing.
    const auto diagonal = static_cast<uint16_t>(node.problem->m_shKeyDiagonal);
    if (IsMoveOnDiagonalWithSquare(node, node.lastMove.from, diagonal) &&
        IsMoveOnDiagonalWithSquare(node, node.lastMove.to, diagonal) && (node.squares[node.lastMove.to] & KIND_BISHOP))
        return kVerdictHopeless;
    return kSectionPasses;
}
