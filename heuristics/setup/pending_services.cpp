#include "heuristics/setup/pending_services.h"

#include "board/attacks.h"
#include "board/checks.h"
#include "board/movegen.h"
#include "board/reach.h"

// stand-in: #48 builds the promotion-square test; this body follows its one-line summary.
bool IsPromotionSquareContested(TChessboard& node, Square square)
{
    if (RankOf(square) != 7 || node.squares[square] != 0 || node.squares[square - 8] != WHITE_PAWN)
        return false;
    const ScopedEmptySquare lifted(node, static_cast<Square>(square - 8));
    uint8_t entry[kMaxReachEntries];
    return !IsSquareAttackedByWhite(node, FileOf(square), RankOf(square)) &&
        FindBlackPieceOrKingReaching(node, FileOf(square), RankOf(square), entry);
}

// stand-in: #75 builds the boxed-in figure count; this body counts the bishops, rooks and knights
// without a generated move that have a white pawn on a square next to them.
uint8_t CountWhiteFiguresBlockedByOwnPawns(const TChessboard& node)
{
    uint8_t blocked = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (c != WHITE_BISHOP && c != WHITE_ROOK && c != WHITE_KNIGHT)
            continue;
        TMove moves[32];
        if (GenerateWhitePieceMoves(node, static_cast<Square>(s), moves) != 0)
            continue;
        bool pawnNext = false;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = FileOf(s) + df, r = RankOf(s) + dr;
                pawnNext = pawnNext || (IsOnBoard(f, r) && node.squares[MakeSquare(f, r)] == WHITE_PAWN);
            }
        if (pawnNext)
            ++blocked;
    }
    return blocked;
}

// stand-in: #55 builds the fast checking-move test; this body asks the checking-move generator,
// which does not judge legality, so a true answer may be wrong and a false one is certain.
bool BlackHasCheckingMoveFast(TChessboard& node)
{
    TMove moves[kMaxMoves];
    return GenerateBlackCheckingMoves(node, moves) != 0;
}
