#include "heuristics/position/promotion_answers.h"

#include <cstdlib>

#include "board/attacks.h"
#include "heuristics/position/line_walks.h"

uint8_t ListWhiteAnswersToBlackPromotion(TChessboard&, int, int, int, int, TMove*) { return 0; }

bool GivesPromotionOrDiscoveredCheck(TChessboard& node, const TMove& move)
{
    const Square king = node.BlackKingSquare();
    const uint8_t kind = move.Promotion();
    if (kind != KIND_KNIGHT && kind != KIND_BISHOP && kind != KIND_ROOK && kind != KIND_QUEEN)
        return IsWhiteLineBehindSquare(node, move.from, king);
    if (kind == KIND_KNIGHT)
        return std::abs(FileOf(move.to) - FileOf(king)) * std::abs(RankOf(move.to) - RankOf(king)) == 2;
    // The pawn leaves its square, which may lie between the new piece and the king.
    const ScopedEmptySquare lifted(node, move.from);
    int fs = 0, rs = 0;
    return LineStepBetween(move.to, king, fs, rs) && IsLineClearBetween(node, move.to, king) &&
        IsWhiteLinePieceFor(static_cast<PieceCode>(COLOUR_WHITE | kind), fs, rs);
}
