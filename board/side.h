/*
 * Lets a routine be written once with a `White` template parameter and take its piece codes,
 * ranks, board fields and calls from SideTraits<White>. The constants are fixed at compile time;
 * the functions pick the white or the black field or routine of the board passed in. The struct
 * holds no state, and the enemy's view is reached through the Enemy members.
 */
#pragma once
// Side traits: the codes, ranks, masks and tests of one colour, for routines written once and
// compiled per side.

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/movegen.h"

template <bool White>
struct SideTraits {
    static constexpr uint8_t kOwn = White ? COLOUR_WHITE : COLOUR_BLACK;
    static constexpr uint8_t kEnemy = White ? COLOUR_BLACK : COLOUR_WHITE;
    static constexpr int kForward = White ? 1 : -1;
    static constexpr int kHome = White ? 0 : 7;
    static constexpr int kLastRank = White ? 7 : 0;
    // Ranks are indexes from 0, so a white pawn promotes from 6 (the seventh rank) and a black one
    // from 1. The forward step added to it gives kLastRank: 6 + 1 = 7, 1 - 1 = 0.
    static constexpr int kPromoteFrom = White ? 6 : 1;
    static constexpr int kDoubleFrom = White ? 1 : 6;
    static constexpr int kEnPassantRank = White ? 4 : 3;
    static constexpr PieceCode kKing = White ? WHITE_KING : BLACK_KING;
    static constexpr PieceCode kPawn = White ? WHITE_PAWN : BLACK_PAWN;
    static constexpr PieceCode kBishop = White ? WHITE_BISHOP : BLACK_BISHOP;
    static constexpr PieceCode kRook = White ? WHITE_ROOK : BLACK_ROOK;
    static constexpr PieceCode kQueen = White ? WHITE_QUEEN : BLACK_QUEEN;
    static constexpr PieceCode kKnight = White ? WHITE_KNIGHT : BLACK_KNIGHT;
    // For White this is the plain BLACK_PAWN; an exact comparison with it skips BLACK_PAWN_FIXED.
    static constexpr PieceCode kEnemyPawn = White ? BLACK_PAWN : WHITE_PAWN;
    // Each mask holds the colour bit as well as the line bit, so test (c & mask) == mask. A mere
    // non-zero test would accept every man of that colour.
    static constexpr uint8_t kOrthogonalMask = White ? WHITE_ORTHOGONAL_MASK : BLACK_ORTHOGONAL_MASK;
    static constexpr uint8_t kDiagonalMask = White ? WHITE_DIAGONAL_MASK : BLACK_DIAGONAL_MASK;
    static constexpr uint8_t kEnemyOrthogonalMask = White ? BLACK_ORTHOGONAL_MASK : WHITE_ORTHOGONAL_MASK;
    static constexpr uint8_t kEnemyDiagonalMask = White ? BLACK_DIAGONAL_MASK : WHITE_DIAGONAL_MASK;

    static int KingFile(const TChessboard& b) { return White ? b.whiteKingFile : b.blackKingFile; }
    static int KingRank(const TChessboard& b) { return White ? b.whiteKingRank : b.blackKingRank; }
    static int EnemyKingFile(const TChessboard& b) { return White ? b.blackKingFile : b.whiteKingFile; }
    static int EnemyKingRank(const TChessboard& b) { return White ? b.blackKingRank : b.whiteKingRank; }
    // A check code, not a flag: 0 means a checker on a1, so test it with IsCheckCode.
    static uint8_t KingCheck(const TChessboard& b) { return White ? b.whiteKingCheck : b.blackKingCheck; }
    static int OrthogonalMovers(const TChessboard& b)
    {
        // A queen counts here and again in DiagonalMovers, so the sum of the two is not a number
        // of pieces.
        return White ? b.whiteRookCount + b.whiteQueenCount : b.blackRookCount + b.blackQueenCount;
    }
    static int DiagonalMovers(const TChessboard& b)
    {
        return White ? b.whiteBishopCount + b.whiteQueenCount : b.blackBishopCount + b.blackQueenCount;
    }
    static bool MovePinned(const TChessboard& b, Square from, Square to)
    {
        return White ? IsWhiteMovePinned(b, from, to) : IsBlackMovePinned(b, from, to);
    }
    // The enemy attacks the square, this side's king standing where it stands.
    static bool EnemyAttacks(const TChessboard& b, int f, int r)
    {
        return White ? IsSquareAttackedByBlack(b, f, r) : IsSquareAttackedByWhite(b, f, r);
    }
    static uint8_t Generate(const TChessboard& b, Square s, TMove* out)
    {
        return White ? GenerateWhitePieceMoves(b, s, out) : GenerateBlackPieceMoves(b, s, out);
    }
};
