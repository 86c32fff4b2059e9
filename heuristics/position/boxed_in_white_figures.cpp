/*
 * Decides whether white figures have a way out of their own camp, by two measures. The looser one
 * asks whether a figure is boxed in and, for a knight, follows each jump to see whether the
 * landing square or the white piece on it offers anything. The stricter one looks for walls of
 * stuck white pawns. The counting functions scan the board and apply one measure to each square.
 * The bishop test shifts the bishop on the node itself and puts it back, so the node must not be
 * read by others meanwhile.
 */
#include "heuristics/position/boxed_in_white_figures.h"

#include "board/attacks.h"
#include "board/boxed_in_figures.h"
#include "board/king_flights.h"
#include "board/position_tests.h"
#include "board/reach.h"

namespace {

// The white pawn on (file, rank) can advance or take a black piece without leaving its pin line.
bool CanWhitePawnMove(const TChessboard& node, int file, int rank)
{
    // A pawn of either colour directly ahead blocks the advance; a figure standing there does not
    // count as a block.
    if (rank < 7 && (CodeAt(node, file, rank + 1) & KIND_MASK) != KIND_PAWN)
        return true;
    for (int tf : {file - 1, file + 1})
        if (rank < 7 && tf >= 0 && tf < 8 && IsBlackPiece(CodeAt(node, tf, rank + 1)) &&
            !IsWhiteMovePinned(node, MakeSquare(file, rank), MakeSquare(tf, rank + 1)))
            return true;
    return false;
}

// The knight's jump to (file, rank) leads somewhere.
bool IsKnightJumpWayOut(TChessboard& node, int file, int rank)
{
    const Square square = MakeSquare(file, rank);
    const PieceCode c = node.squares[square];
    // A jump square held by a white piece becomes usable once that piece leaves, so the question
    // passes to the occupant and whether it can move.
    if (c == WHITE_PAWN)
        return CanWhitePawnMove(node, file, rank);
    if (c == WHITE_KING)
        return WhiteKingHasFlight(node);
    if (IsWhitePiece(c))
        return !IsWhitePieceWalledIn(node, square);
    // Taking a black officer counts as a way out even when the square is guarded, and so does a
    // square Black does not attack.
    if (IsBlackOfficer(c) || !IsSquareAttackedByBlack(node, file, rank))
        return true;
    if (IsSquareGuardedByBlackPawn(node, file, rank))
        return false;
    // The knight itself is one of the white pieces reaching the square.
    uint8_t white[kMaxReachEntries];
    // A count of 1 is the knight alone, which would just be lost on the attacked square. From 2
    // on, another white piece backs it.
    return CollectWhitePiecesAndKingReaching(node, file, rank, white) > 1;
}

// One open inner neighbour is enough to call the bishop free. With the bishop on g2, f3 must hold
// a stuck pawn, h1 is a corner, and the edge squares h3 and f1 are followed one step on, to g4 and
// e2.
bool IsBishopBlockedByOwnPawns(TChessboard& node, Square square, int depth)
{
    const int bf = FileOf(square), br = RankOf(square);
    for (int df : {-1, +1})
        for (int dr : {-1, +1}) {
            const int nf = bf + df, nr = br + dr;
            if (!IsOnBoard(nf, nr) || IsStuckWhitePawn(node, nf, nr))
                continue;
            const bool fileEdge = IsEdgeLine(nf), rankEdge = IsEdgeLine(nr);
            if (!fileEdge && !rankEdge)
                return false;
            // From a corner the bishop can only return along the diagonal it came by, so nothing
            // is gained there.
            if (fileEdge && rankEdge)
                continue;  // a corner
            // One step on, away from the edge: back to the bishop's line on the edge's axis.
            const int mf = fileEdge ? bf : nf + df, mr = rankEdge ? br : nr + dr;
            if (IsStuckWhitePawn(node, mf, mr))
                continue;
            if (!IsEdgeLine(mf) && !IsEdgeLine(mr))
                return false;
            // The walk along the edge always ends one step on; the bound only guards it.
            if (depth >= 8)
                continue;
            ScopedPieceMove step;
            step.Make(node, square, MakeSquare(nf, nr));
            // The answer is kept in a variable so that the bishop is back on its square before
            // this level returns or tries the next diagonal.
            const bool blockedThere = IsBishopBlockedByOwnPawns(node, MakeSquare(nf, nr), depth + 1);
            step.Undo();
            if (!blockedThere)
                return false;
        }
    return true;
}

}  // namespace

// The general box test settles the matter for any figure; a knight that passes it must still show
// one jump that leads somewhere.
bool IsWhiteFigureBoxedInOrKnightStuck(TChessboard& node, Square square)
{
    if (IsWhitePieceBoxedIn(node, square))
        return true;
    if (node.squares[square] != WHITE_KNIGHT)
        return false;
    const TKnightJumps& jumps = KnightJumpTable[square];
    for (int i = 0; i < jumps.count; ++i)
        if (IsKnightJumpWayOut(node, FileOf(jumps.squares[i]), RankOf(jumps.squares[i])))
            return false;
    return true;
}

uint8_t CountBoxedInWhiteFigures(TChessboard& node)
{
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s)
        if (IsWhiteOfficer(node.squares[s]) && IsWhiteFigureBoxedInOrKnightStuck(node, static_cast<Square>(s)))
            ++count;
    return count;
}

bool IsWhiteBishopBlockedByOwnPawns(TChessboard& node, Square square)
{
    return IsBishopBlockedByOwnPawns(node, square, 0);
}

// Queens fall to the default case and are not counted here, unlike in CountBoxedInWhiteFigures.
uint8_t CountWhiteFiguresBlockedByOwnPawns(TChessboard& node)
{
    uint8_t count = 0;
    for (int s = 0; s < 64; ++s) {
        const Square square = static_cast<Square>(s);
        bool blocked = false;
        switch (node.squares[s]) {
        case WHITE_BISHOP: blocked = IsWhiteBishopBlockedByOwnPawns(node, square); break;
        case WHITE_ROOK: blocked = IsWhiteRookBlockedByOwnPawns(node, square); break;
        case WHITE_KNIGHT: {
            const TKnightJumps& jumps = KnightJumpTable[square];
            // Starts as blocked and stops at the first jump square without a stuck pawn. A knight
            // on a1 is blocked when both b3 and c2 hold one.
            blocked = true;
            for (int i = 0; i < jumps.count && blocked; ++i)
                blocked = IsStuckWhitePawn(node, FileOf(jumps.squares[i]), RankOf(jumps.squares[i]));
            break;
        }
        default: break;
        }
        count += blocked ? 1 : 0;
    }
    return count;
}

// With a black pawn on e2 and a white officer on e1, a guarding black pawn on d3 or f3 makes the
// answer true. The pawn's captures to the side are not considered.
bool IsSupportedBlackPawnBlockedOnSecondRank(const TChessboard& node)
{
    for (int file = 0; file < 8; ++file)
        if (IsBlackPawnCode(CodeAt(node, file, 1)) && IsWhiteOfficer(CodeAt(node, file, 0)) &&
            IsSquareGuardedByBlackPawn(node, file, 1))
            return true;
    return false;
}
