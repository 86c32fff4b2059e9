/*
 * Answers whether a white piece is stuck behind its own men, by looking at first steps only,
 * without playing a move. IsWhitePieceConfined tests knight, rook, bishop and queen and returns at
 * the first open step. IsSquareAttackedByBoxedInWhiteFigure runs that test over the listed
 * attackers of a square; the pawn search reads the board directly.
 */
#include "board/boxed_in_figures.h"

#include "board/attackers.h"
#include "board/attacks.h"
#include "board/reach.h"

namespace {

// An empty square or a black man does not block, since the piece could step or capture there.
bool IsBlocker(const TChessboard& node, int file, int rank, bool kingBlocks)
{
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    return IsWhitePiece(c) && (kingBlocks || c != WHITE_KING);
}

}  // namespace

bool IsWhitePieceConfined(TChessboard& node, Square square, bool kingBlocks)
{
    const PieceCode piece = node.squares[square];
    const int f = FileOf(square), r = RankOf(square);
    // Knight.
    if ((piece & KIND_MASK) == KIND_KNIGHT) {
        const TKnightJumps& jumps = KnightJumpTable[square];
        for (int i = 0; i < jumps.count; ++i)
            if (!IsBlocker(node, FileOf(jumps.squares[i]), RankOf(jumps.squares[i]), kingBlocks))
                return false;
        return true;
    }
    // Rook or queen: beside, below (or above on the first rank) and above.
    if (piece & KIND_ROOK) {
        for (const int df : {-1, 1})
            if (IsOnBoard(f + df, r) && !IsBlocker(node, f + df, r, kingBlocks))
                return false;
        // On the first rank there is no square below, so the one above is asked alone; on the last
        // rank `r < 7` keeps the lookup above on the board.
        if (r == 0) {
            if (!IsBlocker(node, f, 1, kingBlocks))
                return false;
        } else if (!IsBlocker(node, f, r - 1, kingBlocks) || (r < 7 && !IsBlocker(node, f, r + 1, kingBlocks))) {
            return false;
        }
        if (!(piece & KIND_BISHOP))
            return true;
    }
    // Bishop or queen: the diagonal neighbours, down-left, up-left, down-right, up-right.
    if (piece & KIND_BISHOP) {
        for (const int df : {-1, 1})
            for (const int dr : {-1, 1}) {
                const int nf = f + df, nr = r + dr;
                if (!IsOnBoard(nf, nr) || IsBlocker(node, nf, nr, kingBlocks))
                    continue;
                // An edge square next to the black king that White would leave uncovered: the
                // piece would hang there.
                const bool edge = nf == 0 || nf == 7 || nr == 0 || nr == 7;
                const bool nearKing = KingDistance(nf, nr, node.blackKingFile, node.blackKingRank) <= 1;
                if (!edge || !nearKing)
                    return false;
                // The piece itself attacks this neighbour, so it is lifted before the scan; left
                // in place it would count as its own guard.
                const ScopedEmptySquare lifted(node, square);
                if (IsSquareAttackedByWhiteScan(node, nf, nr))
                    return false;
            }
    }
    // Every first step is blocked.
    return true;
}

bool IsSquareAttackedByBoxedInWhiteFigure(TChessboard& node, int file, int rank)
{
    uint8_t entries[kMaxReachEntries];
    const uint8_t count = ListWhiteAttackers(node, file, rank, entries);
    for (uint8_t i = 0; i < count; ++i) {
        if (entries[i] >= 64)
            continue;
        const PieceCode c = node.squares[entries[i]];
        // IsWhitePieceConfined answers true for king and pawn, so without this skip such an
        // attacker would count as boxed in.
        if (c == WHITE_KING || c == WHITE_PAWN)
            continue;
        if (IsWhitePieceBoxedIn(node, entries[i]))
            return true;
    }
    return false;
}

Square FindUnlistedWhitePawnAttacker(const TChessboard& node, int file, int rank, const TSquareList& listed)
{
    if (rank == 0)
        return kNoSquare;
    for (const int f : {file - 1, file + 1}) {
        if (f < 0 || f > 7)
            continue;
        // White pawns capture upward, so for e4 (4, 3) the candidates are d3 and f3; on an edge
        // file one of them is off the board and skipped.
        const Square s = MakeSquare(f, rank - 1);
        if (node.squares[s] == WHITE_PAWN && !listed.Contains(s))
            return s;
    }
    return kNoSquare;
}
