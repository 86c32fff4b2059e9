#include "heuristics/verdicts/pawn_race_checks.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/directions.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "heuristics/position/capture_exchange_tests.h"
#include "heuristics/position/pawn_mobility_counts.h"
#include "heuristics/position/reply_mate_tests.h"
#include "search/probes/mate_in_one.h"

namespace {

constexpr uint8_t kNoKingRoute = 255;

int CountBlackPieces(const TChessboard& node)
{
    return node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount +
        node.blackPawnCount;
}

// A black pawn on (file, rank), not pinned against its king, that can take on a square below it.
bool IsFreeBlackPawn(const TChessboard& node, int file, int rank)
{
    if (!IsOnBoard(file, rank) || node.squares[MakeSquare(file, rank)] != BLACK_PAWN)
        return false;
    const int df = file - node.blackKingFile, dr = rank - node.blackKingRank;
    const bool aligned = df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
    return !aligned || !IsLineOpenToBlackKing(node, file, rank);
}

// A free black pawn on either side above (file, rank) protects it.
bool IsGuardedByBlackPawn(const TChessboard& node, int file, int rank)
{
    return IsFreeBlackPawn(node, file - 1, rank + 1) || IsFreeBlackPawn(node, file + 1, rank + 1);
}

// A mate in one, or a check after which every black reply is mated soon, with the king
// short of flights.
bool HasMatingAttack(TChessboard& node)
{
    if (IsMateInOne(node))
        return true;
    if (node.halfMovesLeft <= 1)
        return false;
    uint8_t flights;
    {
        const ScopedEmptySquare lifted(node, node.BlackKingSquare());
        flights = CountBlackKingFlights(node);
    }
    if (flights >= 2)
        return false;
    TMove checks[kMaxMoves];
    const uint8_t count = GenerateWhiteCheckingMoves(node, checks);
    for (int i = 0; i < count; ++i) {
        TChessboard& child = NextNodeSlot(node);
        if (MakeWhiteMove(child, checks[i]) != kMoveRefused && AreAllBlackRepliesMatedSoon(child))
            return true;
    }
    return false;
}

// A white officer can go beside the pawn, and White then has a mating attack.
bool OfficerTestThenMate(TChessboard& node, int f, int r)
{
    const bool officer = (f > 0 && CanWhiteOfficerTakeOnSquare(node, f - 1, r)) ||
        (f < 7 && CanWhiteOfficerTakeOnSquare(node, f + 1, r));
    return officer && HasMatingAttack(node);
}

}  // namespace

uint8_t CountKingStepsThroughMask(const TChessboard&, int fromFile, int fromRank, int toFile, int toRank,
    const uint8_t* mask)
{
    assert(IsOnBoard(fromFile, fromRank) && IsOnBoard(toFile, toRank));
    const Square from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    if (from == to)
        return 0;
    // Breadth-first over the open squares; a square's distance is set when it is queued.
    uint8_t distance[64];
    std::fill(distance, distance + 64, kNoKingRoute);
    Square queue[64];
    int head = 0, tail = 0;
    distance[from] = 0;
    queue[tail++] = from;
    while (head < tail) {
        const Square s = queue[head++];
        for (const auto& step : kKingSteps) {
            const int f = FileOf(s) + step[0], r = RankOf(s) + step[1];
            if (!IsOnBoard(f, r))
                continue;
            const Square t = MakeSquare(f, r);
            if (mask[t] != 1 || distance[t] != kNoKingRoute)
                continue;
            distance[t] = static_cast<uint8_t>(distance[s] + 1);
            if (t == to)
                return distance[t];
            queue[tail++] = t;
        }
    }
    return kNoKingRoute;
}

bool CanWhiteHandleBlackPawnPush(TChessboard& node)
{
    // A straight push of a black pawn.
    const TMove& last = node.lastMove;
    if (node.squares[last.to] != BLACK_PAWN || FileOf(last.from) != FileOf(last.to))
        return false;
    const int f = FileOf(last.to), r = RankOf(last.to);
    // The pawn's path down to the first rank.
    for (int d = r; d >= 0; --d) {
        if (d >= 1 && (IsWhitePawnOn(node, f - 1, d - 1) || IsWhitePawnOn(node, f + 1, d - 1))) {
            if (!IsGuardedByBlackPawn(node, f, d))
                return true;
            return OfficerTestThenMate(node, f, r);
        }
        if (d < r) {
            const PieceCode c = node.squares[MakeSquare(f, d)];
            if (c == BLACK_PAWN || (IsWhitePiece(c) && !IsGuardedByBlackPawn(node, f, d)))
                return true;
        }
    }
    // The white king in time, over squares no black piece other than the king attacks.
    const Square promotion = MakeSquare(f, 0);
    if (KingDistance(node.WhiteKingSquare(), promotion) <= r + 1) {
        uint8_t mask[64];
        for (int s = 0; s < 64; ++s) {
            const PieceCode c = node.squares[s];
            if (IsWhitePiece(c) && c != WHITE_KING)
                mask[s] = 0;
            else if (s == node.BlackKingSquare())
                mask[s] = 1;
            else
                mask[s] = IsSquareAttackedByBlackExceptKing(node, FileOf(s), RankOf(s)) ? 0 : 1;
        }
        if (CountKingStepsThroughMask(node, node.whiteKingFile, node.whiteKingRank, f, 0, mask) <= r + 1)
            return true;
    }
    // An officer beside the pawn and a mating attack.
    return OfficerTestThenMate(node, f, r);
}

bool CanPromoteAgainstBareKingSoon(TChessboard& node)
{
    // A pawn and two officers.
    const int officers = node.whiteQueenCount + node.whiteRookCount + node.whiteBishopCount + node.whiteKnightCount;
    if (node.whitePawnCount == 0 || officers < 2)
        return false;
    // A bare king already.
    const int blackPieces = CountBlackPieces(node);
    if (blackPieces == 0)
        return CanPromoteAgainstBareKing(node);
    if (blackPieces > 1)
        return false;
    // One black piece left: a capture of it that leaves the race won.
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(node.squares[s]))
            continue;
        TMove captures[kMaxMoves];
        const uint8_t count = GenerateWhitePieceCaptures(node, static_cast<Square>(s), captures);
        for (int i = 0; i < count; ++i) {
            TChessboard& child = NextNodeSlot(node);
            if (MakeWhiteMove(child, captures[i]) != kMoveRefused && CanPromoteAgainstBareKing(child))
                return true;
        }
    }
    return false;
}
