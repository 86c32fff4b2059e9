#include "heuristics/ordering/split_pawn_files.h"

#include "board/moves.h"

namespace {

// No black pawn on file g below rank t or without a white pawn right under it, and no white pawn
// on (g, 1) or (g, 2).
bool IsNeighbourFileQuiet(const TChessboard& node, int g, int t)
{
    for (int i = 0; i <= 6; ++i)
        if (IsBlackPawnOn(node, g, i) && (i < t || !IsWhitePawnOn(node, g, i - 1)))
            return false;
    return !IsWhitePawnOn(node, g, 1) && !IsWhitePawnOn(node, g, 2);
}

bool AreNeighbourFilesQuiet(const TChessboard& node, int file, int t)
{
    if (file > 0 && !IsNeighbourFileQuiet(node, file - 1, t))
        return false;
    return file == 7 || IsNeighbourFileQuiet(node, file + 1, t);
}

// The pawn's file holds a black pawn pair on ranks 1 to 5, adjacent or one empty square apart.
bool HasDoubledPair(const TChessboard& node, int x)
{
    int m = 1;
    while (m <= 4) {
        if (IsBlackPawnOn(node, x, m)) {
            if (IsBlackPawnOn(node, x, m + 1) ||
                (node.squares[MakeSquare(x, m + 1)] == 0 && IsBlackPawnOn(node, x, m + 2)))
                return true;
            m += 1;
        } else {
            m += 2;
        }
    }
    return false;
}

}  // namespace

bool FindSplitBlackPawnFiles(const TChessboard& node, uint8_t* files)
{
    // Kept officer squares, three black pawns, a rook on the first rank.
    if (!node.officerSquaresKept || node.blackPawnCount < 3 || node.whiteRookCount == 0 ||
        node.whiteRookSquares[0] >= 8)
        return false;
    // The black pawns.
    TSquareListN<48> pawns;
    for (int s = 8; s < 56; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            pawns.Add(static_cast<uint8_t>(s));
    // Two pawns, the first on the second rank.
    if (pawns.count < 2 || pawns.squares[0] >= 16)
        return false;
    const Square first = pawns.squares[0], second = pawns.squares[1];
    // The rook below the first pawn.
    if (node.whiteRookSquares[0] == first - 8) {
        if (second >= 16)
            return false;
    } else {
        if (second >= 24)
            return false;
        const int f = FileOf(second), r = RankOf(second);
        if (IsWhitePawnOn(node, f, r - 1) || (f > 0 && IsWhitePawnOn(node, f - 1, r - 1)) ||
            (f < 7 && IsWhitePawnOn(node, f + 1, r - 1)))
            return false;
    }
    // The black king above the white one.
    if (node.blackKingRank <= node.whiteKingRank)
        return false;
    // The file of the doubled pair.
    int a = -1;
    for (int i = 0; i < pawns.count && pawns.squares[i] <= 15; ++i)
        if (HasDoubledPair(node, FileOf(pawns.squares[i]))) {
            a = FileOf(pawns.squares[i]);
            break;
        }
    if (a < 0)
        return false;
    // The pair's file and its neighbours quiet.
    if (!IsBlackPawnOn(node, a, 2) && !IsBlackPawnOn(node, a, 3))
        return false;
    if (!AreNeighbourFilesQuiet(node, a, 5))
        return false;
    // The further pawn.
    int b = -1, rankOfB = 0;
    for (int i = 0; i < pawns.count; ++i) {
        const Square s = pawns.squares[i];
        if (FileOf(s) != a && !IsWhitePawnOn(node, FileOf(s), RankOf(s) - 1)) {
            b = FileOf(s);
            rankOfB = RankOf(s);
            break;
        }
    }
    if (b < 0)
        return false;
    // The further pawn's neighbours quiet.
    if (!AreNeighbourFilesQuiet(node, b, rankOfB + 2))
        return false;
    if (files) {
        files[0] = static_cast<uint8_t>(a);
        files[1] = static_cast<uint8_t>(b);
    }
    return true;
}
