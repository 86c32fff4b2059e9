/*
 * Measures the black king's surroundings and the freedom of a black rook or queen from one node,
 * with no state kept between calls. White's pieces round the king are counted by one box scan run
 * at two radii, and the rook and queen counts share one scan of neighbouring squares. That
 * neighbour scan lifts the piece off the board while it runs, so it needs a mutable node; the box
 * scan, the pawn count and the line test only read.
 */
#include "heuristics/setup/ffm_choice_neighbours.h"

#include <cstdlib>

#include "board/attacks.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Leaves out only the pawn kind, so the white king is counted when it stands in the box.
uint8_t CountWhitePiecesInBox(const TChessboard& node, int radius)
{
    int count = 0;
    for (int f = node.blackKingFile - radius; f <= node.blackKingFile + radius; ++f)
        for (int r = node.blackKingRank - radius; r <= node.blackKingRank + radius; ++r) {
            // Squares off the board read as code 0, which is no white piece, so the box may
            // overhang the edge.
            const PieceCode code = IsOnBoard(f, r) ? node.squares[MakeSquare(f, r)] : 0;
            if (IsWhitePiece(code) && (code & KIND_MASK) != KIND_PAWN)
                ++count;
        }
    return static_cast<uint8_t>(count);
}

uint8_t CountFreeDirections(TChessboard& node, Square square, bool diagonals)
{
    // The piece must be off its square, or it would shield the squares behind it: with a black
    // rook on d5 and a white rook on d1, d6 counts as attacked only once d5 is empty.
    const ScopedEmptySquare lifted(node, square);
    uint8_t count = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            // A rook skips the four diagonal steps and can reach a count of 4, a queen 8.
            if ((df == 0 && dr == 0) || (!diagonals && df != 0 && dr != 0))
                continue;
            const int f = FileOf(square) + df, r = RankOf(square) + dr;
            // A neighbour holding a white man is free too when White does not attack that square,
            // since the piece could take there.
            if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhiteScan(node, f, r))
                ++count;
        }
    return count;
}

}  // namespace

namespace stand_in {

uint8_t CollectBlackPiecesReachingKingBox(const TChessboard&, TSquareList& list) { return list.count; }

void ListPinnedWhiteFigures(const TChessboard&, TSquareList&) {}

int8_t SumBlockedFiguresAttackingSquare(const TChessboard&, Square) { return 0; }

uint8_t CountFreeBlackRookDirections(TChessboard& node, Square square)
{
    return CountFreeDirections(node, square, false);
}

uint8_t CountFreeBlackQueenDirections(TChessboard& node, Square square)
{
    return CountFreeDirections(node, square, true);
}

uint8_t CountWhiteFiguresBlockedByOwnPawns(const TChessboard&) { return 0; }

uint8_t CollectWhiteGuardsOfBlackKingZone(const TChessboard&) { return 0; }

uint8_t CollectWhiteGuardsOfBlackKingZoneNoPawns(const TChessboard&) { return 0; }

uint8_t CountWhitePiecesNextToBlackKing(const TChessboard& node) { return CountWhitePiecesInBox(node, 1); }

uint8_t CountWhitePiecesWithinThreeOfBlackKing(const TChessboard& node) { return CountWhitePiecesInBox(node, 3); }

uint8_t CountBlackPawnsOnSecondRank(const TChessboard& node)
{
    uint8_t count = 0;
    // Squares run rank by rank from a1, so 0 to 15 are the first two ranks.
    for (int s = 0; s < 16; ++s)
        if (IsBlackPawnCode(node.squares[s]))
            ++count;
    return count;
}

bool HasWhiteMoveToUnattackedSquare(TChessboard&) { return false; }

uint8_t DoesRookLineReachBlackKingZone(const TChessboard& node, Square square)
{
    const int x = FileOf(square), y = RankOf(square), kf = node.blackKingFile, kr = node.blackKingRank;
    if (std::abs(x - kf) <= 1) {
        // Leaving here also keeps the step of the file walk below from being zero.
        if (y == kr)
            return 2;
        // Along the file: the first square within a rank of the king's is not tested for a man.
        for (int r = y + Sign(kr - y); r >= 0 && r < 8; r += Sign(kr - y)) {
            // With the king on e8 and a rook on d1, the walk passes d2 to d6 and answers 1 at d7;
            // a man on d4 would end it first.
            if (std::abs(r - kr) <= 1)
                return 1;
            if (node.squares[MakeSquare(x, r)] != 0)
                break;
        }
    }
    if (std::abs(y - kr) <= 1) {
        if (x == kf)
            return 2;
        // With the king on e8 and a rook on a7, the walk answers 1 at d7, while a man on b7 makes
        // it 0.
        for (int f = x + Sign(kf - x); f >= 0 && f < 8; f += Sign(kf - x)) {
            if (std::abs(f - kf) <= 1)
                return 1;
            if (node.squares[MakeSquare(f, y)] != 0)
                return 0;
        }
    }
    return 0;
}

bool HasBlackUnanswerableCheck(TChessboard&) { return false; }

bool CanQueenReachGuardedSquareNextToBlackKing(TChessboard&, Square) { return false; }

bool HasWhiteQueenSafeCheck(TChessboard&) { return false; }

}  // namespace stand_in
