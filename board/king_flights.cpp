#include "board/king_flights.h"

#include <cassert>

#include "board/attacks.h"

namespace {

// Neighbour orders. They decide only how early a boolean or a more-than-n test stops.
enum FlightOrder { ByFiles, Ring, ByRows };
constexpr int8_t kNeighbours[3][8][2] = {
    // file offset -1..+1 outside, rank offset -1..+1 inside
    {{-1, -1}, {-1, 0}, {-1, +1}, {0, -1}, {0, +1}, {+1, -1}, {+1, 0}, {+1, +1}},
    {{-1, -1}, {-1, 0}, {-1, +1}, {0, +1}, {+1, +1}, {+1, 0}, {+1, -1}, {0, -1}},
    // the three below, the three above, the two beside
    {{0, -1}, {-1, -1}, {+1, -1}, {0, +1}, {-1, +1}, {+1, +1}, {-1, 0}, {+1, 0}},
};

constexpr int kNoLimit = 8;

// Counts the flights of a king of the side standing on (file, rank) and stops as soon as the
// count exceeds `limit`, or (below kNoLimit) as soon as the neighbours left cannot take it past
// `limit`: a bounded count only tells whether it exceeds the bound. With OneEdgeFlight only the
// first flight on the board's edge counts.
template <bool White, FlightOrder Order, bool OneEdgeFlight>
uint8_t CountFlights(const TChessboard& board, int file, int rank, int limit)
{
    assert(IsOnBoard(file, rank));
    constexpr uint8_t kOwnColour = White ? COLOUR_WHITE : COLOUR_BLACK;
    uint8_t count = 0;
    bool edgeCounted = false;
    for (int i = 0; i < 8; ++i) {
        if (limit < kNoLimit && count + (8 - i) <= limit)
            break;
        const int f = file + kNeighbours[Order][i][0], r = rank + kNeighbours[Order][i][1];
        if (!IsOnBoard(f, r) || (board.squares[MakeSquare(f, r)] & kOwnColour))
            continue;
        if constexpr (OneEdgeFlight) {
            if (edgeCounted && IsEdgeSquare(f, r))
                continue;
        }
        if (White ? IsSquareAttackedByBlack(board, f, r) : IsSquareAttackedByWhite(board, f, r))
            continue;
        if (OneEdgeFlight && IsEdgeSquare(f, r))
            edgeCounted = true;
        if (++count > limit)
            break;
    }
    return count;
}

}  // namespace

uint8_t CountBlackKingFlights(const TChessboard& board)
{
    return CountFlights<false, ByFiles, false>(board, board.blackKingFile, board.blackKingRank, kNoLimit);
}

uint8_t LiftedBlackKingFlights(TChessboard& board)
{
    const ScopedEmptySquare lifted(board, board.BlackKingSquare());
    return CountBlackKingFlights(board);
}

uint8_t CountWhiteKingFlights(const TChessboard& board)
{
    return CountFlights<true, Ring, false>(board, board.whiteKingFile, board.whiteKingRank, kNoLimit);
}

bool WhiteKingHasFlight(const TChessboard& board)
{
    return CountFlights<true, Ring, false>(board, board.whiteKingFile, board.whiteKingRank, 0) > 0;
}

bool WhiteKingHasFlightExact(TChessboard& board)
{
    ScopedEmptySquare lifted(board, board.WhiteKingSquare());
    return CountFlights<true, Ring, false>(board, board.whiteKingFile, board.whiteKingRank, 0) > 0;
}

bool WhiteKingHasFlightExactInRows(TChessboard& board)
{
    ScopedEmptySquare lifted(board, board.WhiteKingSquare());
    return CountFlights<true, ByRows, false>(board, board.whiteKingFile, board.whiteKingRank, 0) > 0;
}

bool BlackKingHasFlight(TChessboard& board, int file, int rank)
{
    ScopedEmptySquare lifted(board, MakeSquare(file, rank));
    return CountFlights<false, ByFiles, false>(board, file, rank, 0) > 0;
}

uint8_t CountBlackKingFlightsAt(TChessboard& board, int file, int rank)
{
    ScopedEmptySquare lifted(board, board.BlackKingSquare());
    return CountFlights<false, ByFiles, false>(board, file, rank, kNoLimit);
}

bool BlackKingHasMoreFlightsThan(TChessboard& board, uint8_t n)
{
    ScopedEmptySquare lifted(board, board.BlackKingSquare());
    return CountFlights<false, ByFiles, false>(board, board.blackKingFile, board.blackKingRank, n) > n;
}

bool BlackKingHasMoreInnerFlightsThan(TChessboard& board, uint8_t n)
{
    ScopedEmptySquare lifted(board, board.BlackKingSquare());
    return CountFlights<false, ByFiles, true>(board, board.blackKingFile, board.blackKingRank, n) > n;
}

bool BlackKingHasCentreFlight(TChessboard& board)
{
    const int kf = board.blackKingFile, kr = board.blackKingRank;
    // Lifting once for all neighbours answers as lifting around each attack test.
    ScopedEmptySquare lifted(board, board.BlackKingSquare());
    for (int df = -1; df <= 1; ++df) {
        const int f = kf + df;
        if (f < 2 || f > 5)
            continue;  // the whole file lies outside c..f
        for (int dr = -1; dr <= 1; ++dr) {
            const int r = kr + dr;
            if ((df == 0 && dr == 0) || r < 2 || r > 5)
                continue;
            if (!IsSquareAttackedByWhiteScan(board, f, r))
                return true;
        }
    }
    return false;
}
