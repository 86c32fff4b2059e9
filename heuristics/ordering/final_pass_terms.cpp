#include "heuristics/ordering/final_pass_terms.h"

#include <algorithm>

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

void ApplyNoMoveMateLengthTerms(uint16_t length, int8_t& coarse, int8_t& fine)
{
    // Signed and clamped: unsigned arithmetic would wrap from length 58 on.
    const int r = std::clamp(20 + (2240 - 80 * (length / 2)) / 7, 0, 255);
    if (r > 128) {
        coarse = static_cast<int8_t>(coarse - 32);
        // Saturates instead of wrapping, which would raise the key of the shortest mates.
        fine = static_cast<int8_t>(std::max(-128, fine + 128 - r));
    } else {
        coarse = static_cast<int8_t>(coarse - (r - r % 16) / 4);
        fine = static_cast<int8_t>(fine - r % 16);
    }
}
