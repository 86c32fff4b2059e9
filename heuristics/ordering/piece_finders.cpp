/*
 * Finds one piece's square from the node's move history, its kept piece squares or the board
 * itself.
 */
#include "heuristics/ordering/piece_finders.h"

uint8_t FindLastMovedBlackOfficer(const TChessboard& node)
{
    const TChessboard* visited = &node;
    // Each step goes back two plies, so the walk stays on one side's moves. The newest officer
    // move decides: if that piece no longer stands where it landed, the answer is kNoSquare and
    // older moves are not tried.
    for (int i = 0; i < 9 && visited && visited->halfMovesLeft < node.taskHalfMoves; ++i) {
        const Square to = visited->lastMove.to;
        const PieceCode code = to < 64 ? visited->squares[to] : 0;
        if (IsBlackOfficer(code))
            return node.squares[to] == code ? to : kNoSquare;
        visited = visited->parent ? visited->parent->parent : nullptr;
    }
    return kNoSquare;
}

uint8_t FindWhiteBishopSquare(const TChessboard& node)
{
    if (node.whiteBishopCount == 0)
        return kNoSquare;
    if (node.officerSquaresKept)
        return node.whiteBishopSquares[0];
    return FirstSquareOf(node, WHITE_BISHOP);
}

uint8_t FindFirstBlackOfficerSquare(const TChessboard& node)
{
    // The queen is the fallback without a count test, so a Black without officers also ends in a
    // search for a queen.
    const PieceCode code = node.blackBishopCount ? BLACK_BISHOP
        : node.blackKnightCount                  ? BLACK_KNIGHT
        : node.blackRookCount                    ? BLACK_ROOK
                                                 : BLACK_QUEEN;
    return FirstSquareOf(node, code);
}

uint8_t FindFirstWhiteOfficer(const TChessboard& node)
{
    for (Square s = 0; s < 64; ++s)
        if (IsWhiteOfficer(node.squares[s]))
            return s;
    return kNoSquare;
}
