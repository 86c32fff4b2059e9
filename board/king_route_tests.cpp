/*
 * Lists the squares through which a king can pass between two squares two steps apart, and builds
 * two tests on that list: whether a king can leave a walked route early to reach a square, and
 * whether White covers every pass square. The list is right only for pairs at distance 2; the
 * route test checks this itself, the cover test relies on its caller.
 */
#include "board/king_route_tests.h"

#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"

void ListCommonNeighbours(Square a, Square b, TSquareList& list)
{
    assert(KingDistance(a, b) == 2);
    list.count = 0;
    const int fa = FileOf(a), ra = RankOf(a), fb = FileOf(b), rb = RankOf(b);
    auto add = [&](int f, int r) {
        if (IsOnBoard(f, r))
            list.Add(MakeSquare(f, r));
    };
    // At distance 2 one difference is 2 and the other 0 to 2, so the last branch means the same
    // file. For (2, 2) and (4, 3), mf is 3 and the squares are (3, 2) and (3, 3).
    const int df = std::abs(fa - fb), dr = std::abs(ra - rb);
    const int mf = (fa + fb) / 2, mr = (ra + rb) / 2;
    if (df == 2 && dr == 2) {
        add(mf, mr);
    } else if (df == 2 && dr == 1) {
        add(mf, ra);
        add(mf, rb);
    } else if (df == 2) {
        add(mf, ra + 1);
        add(mf, ra);
        add(mf, ra - 1);
    } else if (df == 1) {
        add(fa, mr);
        add(fb, mr);
    } else {
        add(fa - 1, mr);
        add(fa, mr);
        add(fa + 1, mr);
    }
}

template <bool White>
bool CanKingReachFromSquares(const TChessboard& board, const uint8_t* squares, uint8_t count, Square square,
    uint8_t* attackCache)
{
    constexpr uint8_t kUnknown = 255;
    for (int i = 0; i < count; ++i) {
        const int d = KingDistance(squares[i], square);
        if (d <= 1)
            return true;
        if (d != 2 || i == count - 1)
            continue;
        TSquareList common;
        ListCommonNeighbours(squares[i], square, common);
        for (int k = 0; k < common.count; ++k) {
            const Square c = common.squares[k];
            const PieceCode code = board.squares[c];
            const bool own = White ? IsWhitePiece(code) : IsBlackPiece(code);
            bool attacked = false;
            // An entry records neither the attacker nor the position, so one cache must serve one
            // colour and one position only.
            if (attackCache && attackCache[c] != kUnknown) {
                attacked = attackCache[c] != 0;
            } else {
                attacked = White ? IsSquareAttackedByBlack(board, FileOf(c), RankOf(c))
                                 : IsSquareAttackedByWhite(board, FileOf(c), RankOf(c));
                if (attackCache)
                    attackCache[c] = attacked ? 1 : 0;
            }
            // An enemy piece on the square does not stop the king, which can capture it.
            if (!own && !attacked)
                return true;
        }
    }
    return false;
}

// The template body is only in this source file, so both versions are instantiated here for other
// files to link.
template bool CanKingReachFromSquares<true>(const TChessboard&, const uint8_t*, uint8_t, Square, uint8_t*);
template bool CanKingReachFromSquares<false>(const TChessboard&, const uint8_t*, uint8_t, Square, uint8_t*);

bool IsKingPassCoveredByWhite(const TChessboard& node, int file1, int rank1, int file2, int rank2)
{
    TSquareList common;
    ListCommonNeighbours(MakeSquare(file1, rank1), MakeSquare(file2, rank2), common);
    uint8_t found = 0;
    for (int i = 0; i < common.count; ++i) {
        const Square s = common.squares[i];
        if (!FindWhitePieceOrKingReachingMarkPinned(node, FileOf(s), RankOf(s), &found))
            return false;
    }
    return true;
}
