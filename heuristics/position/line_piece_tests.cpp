#include "heuristics/position/line_piece_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/side_moves.h"

namespace {

constexpr uint8_t kReplyRefutes = 9;

bool IsWhiteLinePieceOnStraight(PieceCode code) { return code == WHITE_ROOK || code == WHITE_QUEEN; }

// Along one line through (along, across) = the square: the squares between it and the king's
// neighbour on the line are empty, and a white rook or queen stands somewhere beyond it.
// `at(along)` reads the line's square at that coordinate.
template <class At>
bool IsBackedAlongLine(int along, int kingAlong, At at)
{
    const int step = along > kingAlong ? 1 : -1;
    for (int c = kingAlong + step + step; c != along && c != along + step; c += step)
        if (at(c) != 0)
            return false;
    for (int c = along + step; c >= 0 && c < 8; c += step)
        if (IsWhiteLinePieceOnStraight(at(c)))
            return true;
    return false;
}

}  // namespace

uint8_t MaxBlackKingFlightsAfterReply(TChessboard& node)
{
    TMove moves[kMaxSideMoves];
    const int generated = GenerateAllBlackMoves(node, moves);
    const uint8_t count = FilterLegalBlackMoves(node, moves, static_cast<uint8_t>(std::min(generated, 255)));
    uint8_t most = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        const uint8_t result = MakeBlackMove(child, moves[i]);
        if (result == kMoveRefused)
            continue;
        if (result == kMoveRefuted)
            return kReplyRefutes;
        // The king lifted, so that squares behind it on a white line count as attacked.
        const Square king = child.BlackKingSquare();
        const PieceCode code = child.squares[king];
        child.squares[king] = 0;
        most = std::max(most, CountBlackKingFlights(child));
        child.squares[king] = code;
    }
    return most;
}

bool HasWhiteLinePieceBehindSquare(const TChessboard& node, int file, int rank, bool alongRank)
{
    const int kf = node.blackKingFile;
    const int kr = node.blackKingRank;
    if (std::abs(file - kf) <= 1 && rank != kr &&
        IsBackedAlongLine(rank, kr, [&](int r) { return node.squares[MakeSquare(file, r)]; }))
        return true;
    return alongRank && std::abs(rank - kr) <= 1 && file != kf &&
        IsBackedAlongLine(file, kf, [&](int f) { return node.squares[MakeSquare(f, rank)]; });
}

// stand-in: #77 answers false.
bool CanControlSquareAlongFile(const TChessboard&, int, int, Square) { return false; }
// stand-in: #77 answers false.
bool CanControlSquareAlongRank(const TChessboard&, int, int, Square) { return false; }
