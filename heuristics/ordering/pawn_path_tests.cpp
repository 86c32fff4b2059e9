/*
 * Answers questions about pawn ways by walking squares rank by rank and asking the board helpers
 * who attacks or reaches them. A square index is rank times 8 plus file, so 8 less is one rank
 * down, and white pawns climb towards rank 7. Where a piece would hide a line behind it, a scoped
 * object takes it off the board until its block ends, which is why those functions need a
 * changeable node. The test of the last move walks the parent's board, and returns to the current
 * one only for a pawn that moved itself.
 */
#include "heuristics/ordering/pawn_path_tests.h"

#include <algorithm>

#include "board/attack_moves.h"
#include "board/attacks.h"
#include "board/reach.h"
#include "heuristics/ordering/board_test_helpers.h"

using ordering_tests::ScopedLiftedPiece;

uint8_t IsFileEmptyBelow(const TChessboard& node, Square square)
{
    for (int r = 0; r < RankOf(square); ++r)
        if (node.squares[MakeSquare(FileOf(square), r)] != 0)
            return 0;
    return 1;
}

uint8_t IsFileBelowAttackedByWhite(TChessboard& node, Square square)
{
    // With the square emptied, a white rook or queen above it on the file also counts as attacking
    // the squares below.
    ScopedEmptySquare lifted(node, square);
    for (int r = 0; r < RankOf(square); ++r)
        if (IsSquareAttackedByWhiteScan(node, FileOf(square), r))
            return 1;
    return 0;
}

uint8_t IsPromotionSquareContested(TChessboard& node, Square square)
{
    // The last-rank test must come first: it keeps square - 8 on the board.
    if (square < 56 || node.squares[square] != 0 || node.squares[square - 8] != WHITE_PAWN)
        return 0;
    const Square pawn = static_cast<Square>(square - 8);
    uint8_t found[1];
    bool guarded;
    {
        // Lifting the pawn lets a rook behind it on the file count as a guard. The inner block
        // ends this lift before the same square is emptied again below.
        ScopedLiftedPiece lifted(node, pawn);
        guarded = FindWhitePieceReaching(node, FileOf(square), RankOf(square), found);
    }
    if (guarded)
        return 0;
    // Once more without the counts: the pawn only stops standing in the way.
    ScopedEmptySquare emptied(node, pawn);
    uint8_t entries[kMaxReachEntries];
    return CollectBlackPiecesAndKingReachingWithXRayMarkPinned(node, FileOf(square), RankOf(square), entries) == 1 ? 1
                                                                                                                   : 0;
}

void AppendListedAndPassedBlackPawns(const TChessboard& node, const TSquareList& source, TSquareList& target)
{
    for (int i = 0; i < source.count; ++i)
        if (IsBlackPawnCode(node.squares[source.squares[i]]))
            target.Add(source.squares[i]);
    for (Square s = 0; s < 64; ++s) {
        if (!IsBlackPawnCode(node.squares[s]) || source.Contains(s))
            continue;
        bool stopped = false;
        // The file range is clipped at the board edge, and only lower ranks count. For a black
        // pawn on d5, a white pawn on e4 stops it, but one on e5 does not.
        for (int f = std::max(FileOf(s) - 1, 0); f <= std::min(FileOf(s) + 1, 7) && !stopped; ++f)
            for (int r = 0; r < RankOf(s) && !stopped; ++r)
                stopped = node.squares[MakeSquare(f, r)] == WHITE_PAWN;
        if (!stopped)
            target.Add(s);
    }
}

uint8_t DidLastMoveClearWhitePawnPath(const TChessboard& node)
{
    if (!node.parent || node.lastMove.to >= 64)
        return 0;
    const TChessboard& before = *node.parent;
    const Square moved = node.lastMove.to;
    auto isBlackPawnAt = [](const TChessboard& board, int f, int r) {
        return f >= 0 && f < 8 && IsBlackPawnCode(board.squares[MakeSquare(f, r)]);
    };
    for (Square pawn = 0; pawn < 64; ++pawn) {
        if (node.squares[pawn] != WHITE_PAWN)
            continue;
        // The walk uses the parent's board, so the pawn that moved has to start from where it
        // stood there.
        const Square start = pawn == moved ? node.lastMove.from : pawn;
        const int f = FileOf(start);
        bool helped = false, givenUp = false;
        // An obstacle on the move's target square counts as removed by the move; one anywhere else
        // ends the search for this pawn.
        auto require = [&](Square s) {
            if (s == moved)
                helped = true;
            else
                givenUp = true;
        };
        for (int r = RankOf(start) + 1; r <= 7 && !givenUp; ++r) {
            const Square t = MakeSquare(f, r);
            if (IsBlackPiece(before.squares[t]) || before.squares[t] == WHITE_PAWN)
                require(t);
            for (int side = -1; side <= 1; side += 2)
                if (isBlackPawnAt(before, f + side, r))
                    require(MakeSquare(f + side, r));
            uint8_t entries[kMaxReachEntries];
            // The guards are counted on the parent's board. The first entry is read only when the
            // count is one, and its masked bits give the guard's square.
            const uint8_t guards = CollectBlackPiecesAndKingReaching(before, f, r, entries);
            if (guards > 1)
                givenUp = true;
            else if (guards == 1)
                require(entries[0] & ReachSquareMask);
        }
        // A way that had no obstacle at all is rejected too, because then the move cleared
        // nothing.
        if (givenUp || !helped)
            continue;
        if (pawn != moved)
            return 1;
        // A capture changes the pawn's file, so the walk above says nothing about its new way.
        // After e4xd5 takes a pawn that stood beside e5, the squares d6, d7 and d8 are tested here
        // on the current board.
        bool free = true;
        for (int r = RankOf(moved) + 1; r <= 7 && free; ++r) {
            const int mf = FileOf(moved);
            const PieceCode code = node.squares[MakeSquare(mf, r)];
            free = !IsBlackPiece(code) && code != WHITE_PAWN && !isBlackPawnAt(node, mf - 1, r) &&
                !isBlackPawnAt(node, mf + 1, r) && !IsSquareAttackedByBlack(node, mf, r);
        }
        if (free)
            return 1;
    }
    return 0;
}

bool CanWhitePawnPromoteAfterKingMove(TChessboard& node)
{
    if (node.whiteKingRank < 6)
        return false;
    const int wf = node.whiteKingFile;
    for (int f = wf - 1; f <= wf + 1; f += 2) {
        if (f < 0 || f > 7 || node.squares[MakeSquare(f, 6)] != WHITE_PAWN)
            continue;
        const Square promotion = MakeSquare(f, 7);
        const PieceCode top = node.squares[promotion];
        if (IsWhitePiece(top) || (f > 0 && IsBlackPiece(node.squares[MakeSquare(f - 1, 7)])) ||
            (f < 7 && IsBlackPiece(node.squares[MakeSquare(f + 1, 7)])))
            continue;
        // Without a parent there is no earlier king square to compare, so this exclusion is
        // skipped.
        if (node.parent && KingDistance(node.parent->WhiteKingSquare(), promotion) <= 1)
            continue;
        if (IsBlackPiece(top)) {
            if (IsSquareAttackedByBlack(node, f, 7))
                continue;
            if (!CanBlackAttackSquareNextMove(node, f, 7))
                return true;
            continue;
        }
        uint8_t entries[kMaxReachEntries];
        // The count must be tested before the entry is read below; zero reachers rule the pawn out
        // just as two do.
        if (CollectBlackPiecesAndKingReachingWithXRay(node, f, 7, entries) != 1)
            continue;
        TMove moves[kMaxMoves];
        if (CollectBlackMovesAttackingSquare(node, f, 7, moves, entries[0] & ReachSquareMask) == 0)
            return true;
    }
    return false;
}
