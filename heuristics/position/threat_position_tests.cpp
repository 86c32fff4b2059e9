#include "heuristics/position/threat_position_tests.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/checks.h"
#include "board/evasions.h"
#include "board/legal_filters.h"
#include "board/movegen.h"
#include "board/reach.h"

bool CanBlackTakeOnSquare(const TChessboard& node, Square square)
{
    const int file = FileOf(square), rank = RankOf(square);
    uint8_t found = 0;
    if (FindBlackPieceReaching(node, file, rank, &found))
        return true;
    return std::abs(file - node.blackKingFile) <= 1 && std::abs(rank - node.blackKingRank) <= 1 &&
        !IsSquareAttackedByWhite(node, file, rank);
}

// stand-in: #64 the king's step judged with the king lifted, other pieces by the reach rule.
bool CanWhiteReachSquare(TChessboard& node, int file, int rank)
{
    uint8_t found = 0;
    if (FindWhitePieceReaching(node, file, rank, &found))
        return true;
    if (std::abs(file - node.whiteKingFile) > 1 || std::abs(rank - node.whiteKingRank) > 1)
        return false;
    ScopedEmptySquare lifted(node, node.WhiteKingSquare());
    return !IsSquareAttackedByBlack(node, file, rank);
}

// stand-in: #64 nothing found; the promotion-guard test replaces it.
bool IsSoleGuardAgainstBlackPromotion(TChessboard&, Square) { return false; }

uint8_t CountBlackLegalMoves(TChessboard& node, uint8_t limit)
{
    TMove moves[kMaxMoves];
    if (IsCheckCode(node.blackKingCheck)) {
        const uint8_t count = GenerateBlackCheckEvasions(node, moves);
        const uint8_t legal = FilterLegalBlackMoves(node, moves, count);
        return legal < limit ? legal : limit;
    }
    uint8_t total = 0;
    for (int s = 0; s < 64 && total < limit; ++s) {
        if (!IsBlackPiece(node.squares[s]))
            continue;
        const uint8_t count = GenerateBlackPieceMoves(node, static_cast<Square>(s), moves);
        const int sum = total + FilterLegalBlackMoves(node, moves, count);
        total = static_cast<uint8_t>(sum < limit ? sum : limit);
    }
    return total;
}

// stand-in: #64 an exact count of the legal moves.
bool HasSingleBlackLegalMove(TChessboard& node) { return CountBlackLegalMoves(node, 2) == 1; }

// stand-in: #71 the attack pattern of the piece against every white officer.
bool DoesBlackPieceAttackWhiteFigure(const TChessboard& node, Square square)
{
    if (!IsBlackPiece(node.squares[square]))
        return false;
    for (int s = 0; s < 64; ++s) {
        const PieceCode code = node.squares[s];
        const uint8_t kind = code & KIND_MASK;
        if (IsWhitePiece(code) && kind != KIND_KING && kind != KIND_PAWN &&
            DoesPieceAttackSquare(node, static_cast<Square>(s), square))
            return true;
    }
    return false;
}

// stand-in: #63 nothing found; the white promotion tests replace it.
bool CanWhitePawnPromoteAgainstChecker(TChessboard&, Square) { return false; }

// stand-in: #63 nothing found; the white promotion tests replace it.
bool CanWhitePawnPushToPromotion(TChessboard&, Square) { return false; }

// stand-in: #67 nothing found; the last-moved piece capture tests replace it.
bool IsLastMovedWhitePieceEnPrise(TChessboard&) { return false; }

bool IsBlackBishopDiagonallyAdjacent(const TChessboard& node, int file, int rank)
{
    for (int df = -1; df <= 1; df += 2)
        for (int dr = -1; dr <= 1; dr += 2)
            if (IsOnBoard(file + df, rank + dr) && node.squares[MakeSquare(file + df, rank + dr)] == BLACK_BISHOP)
                return true;
    return false;
}

bool HasBlackUnanswerableCheck(TChessboard&) { return false; }

// stand-in: #71 builds the flight count after a move; no flight is found.
uint8_t CountBlackKingFlightsAfterMove(TChessboard&, const TMove&) { return 0; }
