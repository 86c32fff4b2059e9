#include "heuristics/position/promotion_tests.h"

#include <cstdlib>

#include "board/pawn_race.h"
#include "heuristics/ordering/white_pawn_tests.h"
#include "heuristics/position/single_queen_mate.h"

namespace {

// The fewest half-moves and black officers the single-queen pattern asks for.
constexpr uint16_t kMinPatternHalfMoves = 8;
constexpr int kMinPatternBlackOfficers = 2;

// A white pawn that the lone black king cannot catch, with no black man ahead of it on its file
// or the files beside it.
bool CanWhitePawnOutrunBareKing(const TChessboard& node)
{
    if (BlackOfficers(node) != 0)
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
    // No white pawn.
    if (node.whitePawnCount == 0)
        return false;
    // The seventh- and sixth-rank promotions with White to move, Black's replies otherwise.
    if (CanWhitePromoteSafely(node))
        return true;
    // The run against a bare king.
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

bool IsSingleQueenMatePositionWithPromotion(TChessboard& node, uint8_t variant)
{
    // Enough half-moves and black officers.
    const int blackOfficers =
        node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    if (node.halfMovesLeft < kMinPatternHalfMoves || blackOfficers < kMinPatternBlackOfficers)
        return false;
    // A queen on the board: the pattern with the queen lifted.
    if (node.whiteQueenCount == 1)
        return IsSingleQueenMatePosition(node, variant);
    // A queen still to come, or a lone pawn without officers; two queens never fit.
    const bool promotes = node.whiteQueenCount == 0 && node.IsWhiteToMove() && CanWhitePromoteSafely(node);
    const int whiteOfficers =
        node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    if (!promotes && !(whiteOfficers == 0 && node.whitePawnCount == 1))
        return false;
    // No queen to lift: the blocking tests on a copy, so the node stays as it was.
    TChessboard copy = node;
    TSquareList work{};
    const bool blackBlocked =
        variant != 0 ? AreAllBlackPiecesBlockedPawnsMayAdvance(copy) : AreAllBlackPiecesBlocked(copy, work);
    return blackBlocked && AreWhitePiecesBlockedByBlackPawns(copy);
}

bool CanBlackPawnReachOrAttackSquare(const TChessboard& node, int file, int rank, Square pawn)
{
    // The walk down answers the pawn's own square too; standing on the rank is no reach here.
    return RankOf(pawn) > rank && CanBlackPawnReach(node, file, rank, pawn);
}

bool CanBlackKnightStopWhitePawn(TChessboard& node, Square knight, int file, int rank)
{
    // The first jump follows the rules of the knight's race; there is no square to come back to.
    return knight != MakeSquare(file, rank) && CanBlackKnightCatchPawn(node, knight, file, rank, kNoSquare);
}
