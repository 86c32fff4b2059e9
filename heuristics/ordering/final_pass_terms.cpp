#include "heuristics/ordering/final_pass_terms.h"

#include "board/attacks.h"

bool IsWhiteLinePieceAimedAtBlackKing(const TChessboard& node, Square square)
{
    const PieceCode code = node.squares[square];
    if (code != WHITE_ROOK && code != WHITE_BISHOP && code != WHITE_QUEEN)
        return false;
    // A line piece attacks the king's square exactly when it stands on one of the king's lines
    // of its kind with nothing between.
    return DoesPieceAttackSquare(node, node.BlackKingSquare(), square);
}
