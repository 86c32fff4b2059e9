/*
 * Finds squares where the white queen alone could mate the black king, and lists the men that
 * stand fixed on the board. For each square MateCode looks at which neighbours are open to the
 * king and answers from which side the queen must check; IsSingleQueenMateSquare turns that code
 * into queen squares and asks whether Black can reach them. FindSingleQueenMateSquares runs this
 * over the board, sorts the hits and packs them into one word, which IsMateSquareFarFromWhiteKing
 * unpacks.
 */
#include "board/single_queen_preparation.h"

#include <algorithm>

#include "board/attackers.h"
#include "board/pin_lines.h"
#include "board/reach.h"

namespace {

// On the board, no black piece but the black king, and attacked by nothing or by the white
// queen alone.
bool IsOpen(const TChessboard& node, int file, int rank)
{
    if (!IsOnBoard(file, rank))
        return false;
    const PieceCode c = node.squares[MakeSquare(file, rank)];
    if (IsBlackPiece(c) && c != BLACK_KING)
        return false;
    uint8_t attackers[kMaxReachEntries];
    const uint8_t count = ListWhiteAttackers(node, file, rank, attackers);
    // An attack by the queen does not close a square, since the mate pattern places her elsewhere.
    // The count is tested first, so attackers[0] is read only when it was filled.
    return count == 0 || (count == 1 && attackers[0] == node.whiteQueenSquare);
}

bool AllClosed(const TChessboard& node, const int (&squares)[4][2])
{
    // Squares off the board are not open and so count as closed, which lets edge squares qualify
    // with fewer real barriers.
    for (const auto& s : squares)
        if (IsOpen(node, s[0], s[1]))
            return false;
    return true;
}

uint8_t Centrality(uint8_t s)
{
    return static_cast<uint8_t>(std::min(EdgeDistance(FileOf(s)), EdgeDistance(RankOf(s))));
}

// The mate code of T = (x, y): h (-1, +1) or 2 along the rank, 8v (-8, +8) or 16 along the
// file; 0 when none.
int MateCode(const TChessboard& node, int x, int y)
{
    // For T = a4, h = -1 fails off the board. h = +1 needs b4 open and a5 and a3 closed; with b5
    // open and b3 closed the code is +1, and a queen on c4 covers b4 and b5. With b5 and b3 both
    // closed the code is 2: either side will do.
    for (int h : {-1, +1}) {
        const int closed[4][2] = {{x, y + 1}, {x, y - 1}, {x - h, y + 1}, {x - h, y - 1}};
        if (!IsOpen(node, x + h, y) || !AllClosed(node, closed))
            continue;
        const bool a = IsOpen(node, x + h, y + 1), b = IsOpen(node, x + h, y - 1);
        if (a != b)
            return h;
        if (!a)
            return 2;
    }
    for (int v : {-1, +1}) {
        const int closed[4][2] = {{x - 1, y - v}, {x + 1, y - v}, {x - 1, y}, {x + 1, y}};
        if (!IsOpen(node, x, y + v) || !AllClosed(node, closed))
            continue;
        const bool a = IsOpen(node, x - 1, y + v), b = IsOpen(node, x + 1, y + v);
        if (a != b)
            return 8 * v;
        if (!a)
            return 16;
    }
    return 0;
}

bool NoBlackPieceReaches(const TChessboard& node, int file, int rank)
{
    uint8_t found[1];
    return !FindBlackPieceReachingMarkPinned(node, file, rank, found);
}

}  // namespace

void BuildSingleQueenMateLists(const TChessboard& node, uint8_t* frame, uint8_t& frameCount, uint8_t* weak,
    uint8_t& weakCount)
{
    frameCount = weakCount = 0;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = node.squares[s];
        if (c == 0 || c == WHITE_QUEEN || c == BLACK_KING)
            continue;
        // The kind mask drops the extra bit of BLACK_PAWN_FIXED, so both black pawn codes go on to
        // the test below.
        if (IsWhitePiece(c) || (c & KIND_MASK) != KIND_PAWN) {
            frame[frameCount++] = static_cast<uint8_t>(s);
            continue;
        }
        // A black pawn counts as fixed on the first two ranks, or above listed squares down to
        // the second rank.
        const int file = FileOf(s), rank = RankOf(s);
        bool fixed = true;
        // The scan rises from a1, so the squares below are already decided. A black pawn on c4
        // needs c3 and c2 listed; one on c2 skips the loop and stays fixed.
        for (int r = rank - 1; r >= 1 && fixed; --r)
            fixed = IsSquareListed(frame, frameCount, MakeSquare(file, r));
        if (!fixed)
            continue;
        frame[frameCount++] = static_cast<uint8_t>(s);
        if (!IsSquareDefendedByBlackChain(node, file, rank))
            weak[weakCount++] = static_cast<uint8_t>(s);
    }
}

bool IsSingleQueenMateSquare(const TChessboard& node, int file, int rank)
{
    if (!IsOpen(node, file, rank))
        return false;
    const int code = MateCode(node, file, rank);
    int queens[2][2];
    int count = 0;
    auto add = [&](int f, int r) {
        if (IsOnBoard(f, r)) {
            queens[count][0] = f;
            queens[count][1] = r;
            ++count;
        }
    };
    switch (code) {
    case -1:
    case +1: add(file + 2 * code, rank); break;
    // A code of +8 or -8 divided by 4 gives the queen's two-rank offset, +2 or -2.
    case -8:
    case +8: add(file, rank + code / 4); break;
    case 2:
        add(file - 2, rank);
        add(file + 2, rank);
        break;
    case 16:
        add(file, rank + 2);
        add(file, rank - 2);
        break;
    default: return false;
    }
    // One reachable-by-nobody queen square is enough; squares off the board were never added.
    for (int i = 0; i < count; ++i)
        if (NoBlackPieceReaches(node, queens[i][0], queens[i][1]))
            return true;
    return false;
}

uint32_t FindSingleQueenMateSquares(const TChessboard& node)
{
    uint8_t found[64];
    int count = 0;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank)
            if (IsSingleQueenMateSquare(node, file, rank))
                found[count++] = MakeSquare(file, rank);
    // Equal squares keep the scan order.
    std::stable_sort(found, found + count,
        [](uint8_t p, uint8_t q) { return CompareMateSquaresByCentrality(p, q) < 0; });
    uint32_t packed = kNoMateSquares;
    // Squares 27 and 28 alone give 0xFF1B1C. A fourth square pushes the starting 255 out of the
    // 32-bit word, so a full word has no end mark.
    for (int i = 0; i < count && i < kMaxMateSquares; ++i)
        packed = (packed << 8) + found[i];
    return packed;
}

int CompareMateSquaresByCentrality(uint8_t p, uint8_t q)
{
    // Two corners give 1 in either order, so the sort's `< 0` test treats them as equal.
    if (IsCorner(p))
        return 1;
    if (IsCorner(q))
        return -1;
    return Centrality(q) - Centrality(p);
}

bool IsMateSquareFarFromWhiteKing(const TChessboard& node, uint32_t packed)
{
    for (int i = 0; i < kMaxMateSquares; ++i) {
        const uint32_t s = (packed >> (8 * i)) & 0xFF;
        // Bytes are read from the low end, last square first; 255 ends a word of fewer than four
        // squares.
        if (s == 255)
            return false;
        const int d = KingDistance(FileOf(static_cast<Square>(s)), RankOf(static_cast<Square>(s)), node.whiteKingFile,
            node.whiteKingRank);
        if (d > 2)
            return true;
    }
    return false;
}
