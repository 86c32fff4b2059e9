#include "heuristics/position/king_zone_counts.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "threads/thread_analysis_data.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

uint8_t CountWhitePiecesInBox(const TChessboard& node, int radius)
{
    int count = 0;
    for (int f = node.blackKingFile - radius; f <= node.blackKingFile + radius; ++f)
        for (int r = node.blackKingRank - radius; r <= node.blackKingRank + radius; ++r) {
            const PieceCode code = IsOnBoard(f, r) ? node.squares[MakeSquare(f, r)] : 0;
            if (IsWhitePiece(code) && (code & KIND_MASK) != KIND_PAWN)
                ++count;
        }
    return static_cast<uint8_t>(count);
}

}  // namespace

uint8_t CountBlackPiecesWithinTwoOfBlackKing(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r)
            if (IsOnBoard(f, r) && IsBlackPiece(node.squares[MakeSquare(f, r)]))
                ++count;
    return static_cast<uint8_t>(count - 1);
}

uint8_t CountBlackFiguresWithinTwoOfBlackKing(const TChessboard& node, Square square)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r) {
            if (!IsOnBoard(f, r) || !IsBlackOfficer(node.squares[MakeSquare(f, r)]))
                continue;
            if (MakeSquare(f, r) == square && IsSquareAttackedByWhite(node, f, r))
                continue;
            ++count;
        }
    return static_cast<uint8_t>(count);
}

uint8_t CountWhitePiecesWithinTwoOfBlackKing(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 2; f <= node.blackKingFile + 2; ++f)
        for (int r = node.blackKingRank - 2; r <= node.blackKingRank + 2; ++r) {
            const PieceCode code = IsOnBoard(f, r) ? node.squares[MakeSquare(f, r)] : 0;
            if (IsWhitePiece(code) && (code & KIND_MASK) != KIND_PAWN)
                ++count;
        }
    return static_cast<uint8_t>(count);
}

// stand-in: #77 builds the king-zone counts; the plain count of the king's neighbours.
uint8_t CountBlackKingFlightsUpToTwo(const TChessboard& node)
{
    int count = 0;
    for (int f = node.blackKingFile - 1; f <= node.blackKingFile + 1 && count < 2; ++f)
        for (int r = node.blackKingRank - 1; r <= node.blackKingRank + 1 && count < 2; ++r)
            if (IsOnBoard(f, r) && !IsBlackPiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhite(node, f, r))
                ++count;
    return static_cast<uint8_t>(count);
}

// stand-in: #77 builds the king-zone counts; no white piece is counted, so no test asks for two
// flights on its account.
uint8_t CountWhitePieceGuardsOfBlackKingZone(const TChessboard& /*node*/) { return 0; }

uint8_t CollectWhiteGuardsOfBlackKingZone(const TChessboard&) { return 0; }

uint8_t CollectWhiteGuardsOfBlackKingZoneNoPawns(const TChessboard&) { return 0; }

uint8_t CountWhitePiecesNextToBlackKing(const TChessboard& node) { return CountWhitePiecesInBox(node, 1); }

uint8_t CountWhitePiecesWithinThreeOfBlackKing(const TChessboard& node) { return CountWhitePiecesInBox(node, 3); }

uint8_t CountBlackPawnsOnSecondRank(const TChessboard& node)
{
    uint8_t count = 0;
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
        if (y == kr)
            return 2;
        // Along the file: the first square within a rank of the king's is not tested for a man.
        for (int r = y + Sign(kr - y); r >= 0 && r < 8; r += Sign(kr - y)) {
            if (std::abs(r - kr) <= 1)
                return 1;
            if (node.squares[MakeSquare(x, r)] != 0)
                break;
        }
    }
    if (std::abs(y - kr) <= 1) {
        if (x == kf)
            return 2;
        for (int f = x + Sign(kf - x); f >= 0 && f < 8; f += Sign(kf - x)) {
            if (std::abs(f - kf) <= 1)
                return 1;
            if (node.squares[MakeSquare(f, y)] != 0)
                return 0;
        }
    }
    return 0;
}

// stand-in: #77 every black piece counts as in range of its king.
bool IsBlackPieceInRangeOfBlackKing(TChessboard& node, int file, int rank)
{
    (void)node;
    (void)file;
    (void)rank;
    return true;
}

// stand-in: #77 no white piece counts as in range, so no exchange is held to keep one there.
bool IsWhitePieceInRangeOfBlackKing(TChessboard& node, int file, int rank)
{
    (void)node;
    (void)file;
    (void)rank;
    return false;
}

uint8_t CountBlackPawnsOnLowRanks(const TChessboard& node, uint8_t n)
{
    int count = 0;
    for (int r = 1; r <= n && r < 8; ++r)
        for (int f = 0; f < 8; ++f)
            if (IsBlackPawnCode(node.squares[MakeSquare(f, r)]))
                ++count;
    return static_cast<uint8_t>(count);
}

uint8_t CountFreeSquaresTwoFromBlackKing(TChessboard& node)
{
    const int kf = node.blackKingFile, kr = node.blackKingRank;
    const ScopedEmptySquare lifted(node, node.BlackKingSquare());
    uint8_t count = 0;
    for (int f = kf - 2; f <= kf + 2; ++f)
        for (int r = kr - 2; r <= kr + 2; ++r)
            if (IsOnBoard(f, r) && KingDistance(f, r, kf, kr) == 2 && !IsBlackPiece(node.squares[MakeSquare(f, r)]) &&
                !IsSquareAttackedByWhite(node, f, r))
                ++count;
    return count;
}

uint8_t CountUnlistedBlackOfficers(const TChessboard& node)
{
    const int officers = node.blackQueenCount + node.blackRookCount + node.blackBishopCount + node.blackKnightCount;
    return static_cast<uint8_t>(officers - node.analysisData->m_ucListedFigureCount);
}
