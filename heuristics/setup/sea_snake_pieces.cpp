/*
 * Answers two board questions for the chain classification. The pawn test only reads the board and
 * reports through its two lists; the king step changes the node, and its squares and king
 * coordinates stay changed when it succeeds.
 */
#include "heuristics/setup/sea_snake_pieces.h"

#include "board/attacks.h"
#include "board/directions.h"

bool IsBlackPawnPathHeld(const TChessboard& node, int file, int rank, TSquareList& held, TSquareList& walked)
{
    for (int r = rank - 1; r >= 0; --r) {
        // A white man beside the path at this rank could be taken by the pawn from the rank above,
        // so this test comes before the stopper on the file counts.
        for (const int df : {-1, +1}) {
            const int f = file + df;
            if (IsOnBoard(f, r) && IsWhitePiece(node.squares[MakeSquare(f, r)]))
                return false;
        }
        const Square s = MakeSquare(file, r);
        const PieceCode on = node.squares[s];
        if (IsWhitePiece(on)) {
            if (on == WHITE_PAWN)
                held.Add(s);
            return true;
        }
        if (on != 0)
            return false;
        walked.Add(s);
    }
    return false;
}

bool StepWhiteKingOutOfCheck(TChessboard& node, int file, int rank)
{
    const Square from = MakeSquare(file, rank);
    const PieceCode king = node.squares[from];
    // With the king lifted, a line piece's attack runs on through the old square, so a step back
    // along the checking line is refused.
    node.squares[from] = 0;
    for (const auto& step : kKingSteps) {
        const int f = file + step[0], r = rank + step[1];
        if (!IsOnBoard(f, r) || node.squares[MakeSquare(f, r)] != 0 || IsSquareAttackedByBlack(node, f, r))
            continue;
        node.squares[MakeSquare(f, r)] = king;
        node.whiteKingFile = static_cast<uint8_t>(f);
        node.whiteKingRank = static_cast<uint8_t>(r);
        return true;
    }
    node.squares[from] = king;
    return false;
}
