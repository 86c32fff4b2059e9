#include "heuristics/position/one_colour_play.h"

#include <algorithm>
#include <cstdlib>

#include "board/attackers.h"
#include "board/movegen.h"

namespace {

constexpr uint8_t kSquareBits = 0x3F;
constexpr int kAttackerRoom = 32;
constexpr int kPieceMovesRoom = 32;  // a queen's 27
// A piece with this many moves counts as mobile.
constexpr int kFewestMobileMoves = 5;

int Sign(int x) { return (x > 0) - (x < 0); }

// The knight on `knight` is the only white piece attacking (file, rank).
bool IsSoleGuard(const TChessboard& node, Square knight, int file, int rank)
{
    uint8_t entries[kAttackerRoom];
    return ListWhiteAttackers(node, file, rank, entries) == 1 && (entries[0] & kSquareBits) == knight;
}

// One knight near the black king guards one of its guard squares alone.
bool GuardsAlone(const TChessboard& node, Square knight)
{
    const int nf = FileOf(knight), nr = RankOf(knight);
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const int df = std::abs(kf - nf), dr = std::abs(kr - nr);
    const int distance = std::max(df, dr);
    if (distance > 3 || (df == 3 && dr == 3))
        return false;
    const int u = Sign(kr - nr), v = Sign(kf - nf);
    int tries[2][2];
    int count = 0;
    if (nf == kf) {
        tries[count][0] = nf - 1, tries[count++][1] = nr + 2 * u;
        tries[count][0] = nf + 1, tries[count++][1] = nr + 2 * u;
    } else if (nr == kr) {
        tries[count][0] = nf + 2 * v, tries[count++][1] = nr - 1;
        tries[count][0] = nf + 2 * v, tries[count++][1] = nr + 1;
    } else {
        const int a[2] = {nf + v, nr + 2 * u}, b[2] = {nf + 2 * v, nr + u};
        if (distance != 3 || dr == 3)
            tries[count][0] = a[0], tries[count++][1] = a[1];
        if (distance != 3 || df == 3)
            tries[count][0] = b[0], tries[count++][1] = b[1];
    }
    for (int t = 0; t < count; ++t)
        if (IsOnBoard(tries[t][0], tries[t][1]) && IsSoleGuard(node, knight, tries[t][0], tries[t][1]))
            return true;
    return false;
}

}  // namespace

bool AreWhiteKnightsSoleGuardsNearBlackKing(const TChessboard& node)
{
    Square knights[64];
    int n = 0;
    if (node.officerSquaresKept) {
        for (int k = 0; k < node.whiteKnightCount && k < 2; ++k)
            knights[n++] = node.whiteKnightSquares[k];
    } else {
        for (int s = 0; s < 64; ++s)
            if (node.squares[s] == WHITE_KNIGHT)
                knights[n++] = static_cast<Square>(s);
    }
    for (int k = 0; k < n; ++k)
        if (!GuardsAlone(node, knights[k]))
            return false;
    return true;
}

bool HasNoBlackPawnsOrBlackPieceMobile(const TChessboard& node, Square square)
{
    if (node.blackPawnCount == 0)
        return true;
    TMove moves[kPieceMovesRoom];
    return GenerateBlackPieceMoves(node, square, moves) >= kFewestMobileMoves;
}

// stand-in: #74 the one-colour tests are not built yet. Each refuses, so no line is switched to
// one-colour play and no black bishop is taken off the board.
bool IsBishopSquareHarmlessForOneColourPlay(const TChessboard& /*node*/, Square /*square*/) { return false; }
bool ArePawnsFixedForOneColourPlay(const TChessboard& /*node*/, uint8_t /*colour*/) { return false; }
bool AreKnightTargetSquaresCovered(const TChessboard& /*node*/) { return false; }

bool TraceSeparatedBlackBishop(TChessboard& /*node*/, int /*file*/, int /*rank*/, uint8_t& /*flag*/, uint8_t /*mode*/,
    TSquareList& /*targets*/, TSquareList64& /*path*/)
{
    return false;
}
