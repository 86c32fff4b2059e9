/*
 * Estimates the black king's flights on a box of nine flags, one for each square of the 3x3 block
 * round the king. The flags start true on board squares without a black man, and each kind of
 * white piece then clears what it attacks. What is left is counted, and the cell numbers alone
 * yield the two shape flags. The board is only read, and a white queen clears nothing.
 */
#include "heuristics/setup/king_flight_estimate.h"

#include <cstdlib>

namespace {

// Box cells are numbered (dx + 1) * 3 + (dy + 1); cell 4 is the king's own square.
constexpr int CellOf(int dx, int dy) { return (dx + 1) * 3 + (dy + 1); }

// Clears the cells a line piece on `from` reaches along the steps, each ray stopping at the
// first occupied square (that square included).
void ClearLineCells(const TChessboard& board, bool (&cell)[9], Square from, const int (*steps)[2], int stepCount)
{
    const int bf = board.blackKingFile, br = board.blackKingRank;
    for (int d = 0; d < stepCount; ++d) {
        for (int f = FileOf(from) + steps[d][0], r = RankOf(from) + steps[d][1]; IsOnBoard(f, r);
             f += steps[d][0], r += steps[d][1]) {
            // The cell is cleared before the stop test, so a white man next to the king counts as
            // protected when the ray ends on it. The king stops rays too: with the king on e5 and
            // a rook on e1, e4 is cleared while e6 stays open.
            if (std::abs(f - bf) <= 1 && std::abs(r - br) <= 1)
                cell[CellOf(f - bf, r - br)] = false;
            if (board.squares[MakeSquare(f, r)] != 0)
                break;
        }
    }
}

}  // namespace

uint8_t EstimateBlackKingFlights(const TChessboard& board, uint8_t& onOneDiagonal, uint8_t& inOneRank)
{
    static constexpr int kRookSteps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    static constexpr int kBishopSteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const int bf = board.blackKingFile, br = board.blackKingRank;
    bool cell[9];
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int f = bf + dx, r = br + dy;
            // Off the board counts as taken, so that no square off it is read later.
            cell[CellOf(dx, dy)] =
                IsOnBoard(f, r) && ((dx == 0 && dy == 0) || !IsBlackPiece(board.squares[MakeSquare(f, r)]));
        }
    }
    // Targets outside the box are dropped here, so callers may pass squares off the board.
    auto clearAt = [&](int f, int r) {
        if (std::abs(f - bf) <= 1 && std::abs(r - br) <= 1 && (f != bf || r != br))
            cell[CellOf(f - bf, r - br)] = false;
    };
    for (int i = 0; i < board.whiteRookCount && i < 2; ++i)
        ClearLineCells(board, cell, board.whiteRookSquares[i], kRookSteps, 4);
    for (int i = 0; i < board.whiteBishopCount && i < 2; ++i)
        ClearLineCells(board, cell, board.whiteBishopSquares[i], kBishopSteps, 4);
    const int wf = board.whiteKingFile, wr = board.whiteKingRank;
    if (std::abs(wf - bf) <= 2 && std::abs(wr - br) <= 2)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                clearAt(wf + dx, wr + dy);
    static constexpr int kJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int i = 0; i < board.whiteKnightCount && i < 2; ++i) {
        const Square s = board.whiteKnightSquares[i];
        for (const auto& j : kJumps)
            clearAt(FileOf(s) + j[0], RankOf(s) + j[1]);
    }
    // Only pawns up to two ranks below the king can reach a cell.
    for (int r = br - 2; r <= br; ++r) {
        for (int f = bf - 2; f <= bf + 2; ++f) {
            if (IsOnBoard(f, r) && board.squares[MakeSquare(f, r)] == WHITE_PAWN) {
                clearAt(f - 1, r + 1);
                clearAt(f + 1, r + 1);
            }
        }
    }

    // The king's own cell started true and must go before the count, which then covers neighbours
    // only.
    cell[4] = false;
    int first = -1, second = -1;
    uint8_t count = 0;
    for (int i = 0; i < 9; ++i) {
        if (!cell[i])
            continue;
        if (count == 0)
            first = i;
        else if (count == 1)
            second = i;
        ++count;
    }
    if (count == 2) {
        // A gap of 4 or 8 between surviving cells is always diagonal. A gap of 2 is so only across
        // files: cells 1 and 3 qualify, while 0 and 2 share a file.
        const int gap = second - first;
        onOneDiagonal = gap == 4 || gap == 8 || (gap == 2 && first / 3 != second / 3);
    } else if (count == 3) {
        uint8_t sameRank = 1;
        int dy = -2;
        for (int i = 0; i < 9; ++i) {
            if (!cell[i])
                continue;
            // The remainder by 3 is the cell's rank, and -2 marks that none is stored yet. Cells
            // 2, 5 and 8 all give 2, the rank above; the king's own rank has only two neighbours
            // and cannot supply three.
            if (dy == -2)
                dy = i % 3;
            else if (i % 3 != dy)
                sameRank = 0;
        }
        inOneRank = sameRank;
    }
    return count;
}
