#include "heuristics/position/promotion_tests.h"

#include <cstdlib>

#include "heuristics/ordering/pawn_material_tests.h"

namespace {

bool HasBlackFigure(const TChessboard& node)
{
    return node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount != 0;
}

// A white pawn that the lone black king cannot catch, with no black man ahead of it on its file
// or the files beside it.
bool CanWhitePawnOutrunBareKing(const TChessboard& node)
{
    if (HasBlackFigure(node))
        return false;
    for (Square s = 0; s < 64; ++s) {
        if (node.squares[s] != WHITE_PAWN)
            continue;
        const int f = FileOf(s), r = RankOf(s);
        if (node.blackKingRank >= r && std::abs(node.blackKingFile - f) <= 7 - r)
            continue;
        bool clear = true;
        for (int file = f - 1; file <= f + 1 && clear; ++file)
            for (int rank = r + 1; rank <= 7 && clear; ++rank)
                clear = !IsOnBoard(file, rank) || !IsBlackPiece(node.squares[MakeSquare(file, rank)]);
        if (clear)
            return true;
    }
    return false;
}

}  // namespace

bool WillWhitePawnPromote(TChessboard& node)
{
    // 1.
    if (node.whitePawnCount == 0)
        return false;
    // 2.-4. The seventh- and sixth-rank promotions with White to move, Black's replies otherwise.
    if (CanWhitePromoteSafely(node))
        return true;
    // 5. The run against a bare king.
    return CanWhitePawnOutrunBareKing(node);
}

uint8_t FindMostAdvancedWhitePawn(const TChessboard& node)
{
    if (node.whitePawnCount == 0)
        return kNoSquare;
    for (int s = 63; s >= 0; --s)
        if (node.squares[s] == WHITE_PAWN)
            return static_cast<uint8_t>(s);
    return kNoSquare;
}

