#include "board/blockade_regions.h"

#include <algorithm>
#include <cstdlib>

#include "board/reach.h"
#include "heuristics/pin_lines.h"

namespace {

// The target lies on the line through the piece and its own king, so the pin allows the move.
bool CanPinnedPieceMoveTo(const TChessboard& board, Square square, Square target)
{
    const bool white = IsWhitePiece(board.squares[square]);
    const int kf = white ? board.whiteKingFile : board.blackKingFile;
    const int kr = white ? board.whiteKingRank : board.blackKingRank;
    const int df = FileOf(square) - kf, dr = RankOf(square) - kr;
    if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) || (df == 0 && dr == 0))
        return false;
    return (FileOf(target) - kf) * dr == (RankOf(target) - kr) * df;
}

}  // namespace

uint8_t FindCheapestCapturer(const TChessboard& board, uint8_t count, const uint8_t* entries, Square target)
{
    uint8_t best = 255;
    uint8_t bestValue = 255;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = entries[i];
        if (entry & ReachMarkXRay)
            continue;
        const Square square = entry & ReachSquareMask;
        if ((entry & ReachMarkPinned) && !CanPinnedPieceMoveTo(board, square, target))
            continue;
        const uint8_t value = PieceValue(board.squares[square]);
        if (value < bestValue) {
            bestValue = value;
            best = entry;
        }
    }
    return best;
}

bool IsSquareHeldByBlack(const TChessboard& board, int file, int rank, int ownFile, int ownRank, const TSquareList& accounted)
{
    // 1-2. White's cheapest unlisted, unmarked capturer.
    uint8_t capturers[64];
    const uint8_t count = CollectWhiteCapturers(board, file, rank, capturers);
    uint8_t cheapest = 255;
    for (int i = 0; i < count; ++i) {
        const uint8_t entry = capturers[i];
        if (entry >= 64 || accounted.Contains(entry))
            continue;
        if (cheapest == 255 || PieceValue(board.squares[entry]) < PieceValue(board.squares[cheapest]))
            cheapest = entry;
    }
    if (cheapest == 255)
        return true;
    // 3. A pawn capture holds unless it is the only one and the black king stands next to the square.
    if (board.squares[cheapest] == WHITE_PAWN &&
        (count > 1 || std::max(std::abs(file - board.blackKingFile), std::abs(rank - board.blackKingRank)) != 1))
        return false;
    // 4. Black's defenders.
    uint8_t defenders[kMaxReachEntries + 1];
    const uint8_t defenderCount = CollectBlackPiecesAndKingReachingWithXRayMarkPinned(board, file, rank, defenders);
    if (defenderCount == 0)
        return false;
    return defenderCount >= 2 || (defenders[0] & ReachSquareMask) != MakeSquare(ownFile, ownRank);
}

bool FloodLinesFromSquare(const TChessboard& board, int file, int rank, TSquareList& region, const TSquareList& accounted)
{
    const int own0 = IsSquareHeldByBlack(board, file, rank, file, rank, accounted) ? 1 : 0;
    TSquareList64 queue;
    queue.Add(MakeSquare(file, rank));
    bool fileWalked[8] = {}, rankWalked[8] = {};
    int filesFound = -1, ranksFound = -1;  // the one file (rank) a walk added squares on
    for (int i = 0; i < queue.count; ++i) {
        const int qf = FileOf(queue.squares[i]), qr = RankOf(queue.squares[i]);
        for (const bool fileWalk : {true, false}) {
            bool& walked = fileWalk ? fileWalked[qf] : rankWalked[qr];
            if (walked)
                continue;
            walked = true;
            int added = 0;
            for (const int step : {-1, 1}) {
                for (int f = qf + (fileWalk ? 0 : step), r = qr + (fileWalk ? step : 0); IsOnBoard(f, r);
                     f += fileWalk ? 0 : step, r += fileWalk ? step : 0) {
                    const Square t = MakeSquare(f, r);
                    if (!IsBlackPiece(board.squares[t]) && IsSquareHeldByBlack(board, f, r, file, rank, accounted)) {
                        region.Add(t);
                        queue.Add(t);
                        int& found = fileWalk ? filesFound : ranksFound;
                        const int value = fileWalk ? f : r;
                        if (found >= 0 && found != value)
                            return false;
                        found = value;
                        if (own0 + ++added > 2)
                            return false;
                    }
                    if (board.squares[t] != 0)
                        break;
                }
            }
        }
    }
    return true;
}
