#include "heuristics/position/line_piece_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/reach.h"

// stand-in: #73 the reply walk is not built yet; a refuting reply is assumed, so no caller reads
// the king as hemmed in.
uint8_t MaxBlackKingFlightsAfterReply(TChessboard&) { return 9; }

// stand-in: #73 the line walk is not built yet; no backing piece is found.
bool HasWhiteLinePieceBehindSquare(const TChessboard&, int, int, bool) { return false; }

namespace {

// Every square strictly between a and b (aligned, or equal) is empty.
bool IsOpenBetween(const TChessboard& node, Square a, Square b)
{
    return a == b || IsPathBetweenEmpty(node, FileOf(a), RankOf(a), FileOf(b), RankOf(b));
}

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
    if (IsOpenBetween(node, piece, straight) && IsOpenBetween(node, straight, target) &&
        !IsWhitePiece(node.squares[straight]) && !IsWhiteMovePinned(node, piece, straight) &&
        !FindBlackPieceReaching(node, FileOf(straight), RankOf(straight), reach))
        return true;
    const int d = std::abs(tLine - pLine);
    bool answer = false;
    for (const int landing : {pAlong + d, pAlong - d}) {
        if (landing < 0 || landing > 7)
            continue;
        const Square l = At<AlongFile>(tLine, landing);
        answer = IsOpenBetween(node, piece, l) && IsOpenBetween(node, l, target) && !IsWhitePiece(node.squares[l]) &&
            !FindBlackPieceOrKingReaching(node, FileOf(l), RankOf(l), reach);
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
