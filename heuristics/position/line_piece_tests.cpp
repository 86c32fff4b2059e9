#include "heuristics/position/line_piece_tests.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/king_flights.h"
#include "board/legal_filters.h"
#include "board/make_move.h"
#include "board/reach.h"
#include "board/side_moves.h"

namespace {

constexpr uint8_t kReplyRefutes = 9;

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
        if (IsWhiteOrthogonalPiece(at(c)))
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

namespace {

// With AlongFile the line is the target's file: `line` is a file and `along` a rank; else the
// other way round.
template <bool AlongFile>
Square At(int line, int along)
{
    return AlongFile ? MakeSquare(line, along) : MakeSquare(along, line);
}

template <bool AlongFile>
bool CanControlSquareAlongLine(const TChessboard& node, int file, int rank, Square piece)
{
    const Square target = MakeSquare(file, rank);
    const int tLine = AlongFile ? file : rank, tAlong = AlongFile ? rank : file;
    const int pLine = AlongFile ? FileOf(piece) : RankOf(piece), pAlong = AlongFile ? RankOf(piece) : FileOf(piece);
    uint8_t reach[kMaxReachEntries];
    if (pLine == tLine) {
        // Already on the line: only a single piece between can be cleared by one move.
        const int step = pAlong > tAlong ? 1 : -1;
        Square between = kNoSquare;
        for (int a = tAlong + step; a != pAlong; a += step) {
            const Square s = At<AlongFile>(tLine, a);
            if (node.squares[s] == 0)
                continue;
            if (between != kNoSquare)
                return false;
            between = s;
        }
        if (between == kNoSquare)
            return false;
        if (IsWhitePiece(node.squares[between]))
            return true;
        return !IsWhiteMovePinned(node, piece, between) &&
            !FindBlackPieceReaching(node, FileOf(between), RankOf(between), reach);
    }
    const Square straight = At<AlongFile>(tLine, pAlong);
    if (IsPathBetweenEmpty(node, piece, straight) && IsPathBetweenEmpty(node, straight, target) &&
        !IsWhitePiece(node.squares[straight]) && !IsWhiteMovePinned(node, piece, straight) &&
        !FindBlackPieceReaching(node, FileOf(straight), RankOf(straight), reach))
        return true;
    const int d = std::abs(tLine - pLine);
    bool answer = false;
    for (const int landing : {pAlong + d, pAlong - d}) {
        if (landing < 0 || landing > 7)
            continue;
        const Square l = At<AlongFile>(tLine, landing);
        answer = IsPathBetweenEmpty(node, piece, l) && IsPathBetweenEmpty(node, l, target) &&
            !IsWhitePiece(node.squares[l]) && !FindBlackPieceOrKingReaching(node, FileOf(l), RankOf(l), reach);
        if (answer)
            return true;
    }
    return answer;
}

}  // namespace

bool CanControlSquareAlongFile(const TChessboard& node, int file, int rank, Square queen)
{
    return CanControlSquareAlongLine<true>(node, file, rank, queen);
}

bool CanControlSquareAlongRank(const TChessboard& node, int file, int rank, Square queen)
{
    return CanControlSquareAlongLine<false>(node, file, rank, queen);
}
