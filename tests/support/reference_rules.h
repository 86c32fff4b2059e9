#pragma once
// Test helper: plain reference rules for cross-checks (check codes, the derived state of a board
// and the legality of a move), by geometry alone.

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/chessboard.h"

// The check code of `king`'s side: the enemy pieces attacking it, by plain geometry.
inline uint8_t ReferenceCheckCode(const TChessboard& b, Square king, bool kingIsWhite)
{
    uint8_t code = kNoCheck;
    for (int s = 0; s < 64; ++s) {
        const PieceCode c = b.squares[s];
        if (!c || IsWhitePiece(c) == kingIsWhite || (c & KIND_MASK) == KIND_KING)
            continue;
        if (DoesPieceAttackSquare(b, king, static_cast<Square>(s)))
            code = code == kNoCheck ? static_cast<uint8_t>(s) : kDoubleCheck;
    }
    return code;
}

// Derived fields the set-up would write: check codes and the black king's edge distance.
inline void DeriveState(TChessboard& b)
{
    b.whiteKingCheck = ReferenceCheckCode(b, b.WhiteKingSquare(), true);
    b.blackKingCheck = ReferenceCheckCode(b, b.BlackKingSquare(), false);
    constexpr int edge[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    const int d = std::min(edge[b.blackKingFile], edge[b.blackKingRank]);
    b.stateFlags =
        (b.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) | (static_cast<uint32_t>(d) << SF_BLACKKINGEDGEDISTANCE_SHIFT);
}

// Plain legality of a pseudo-legal move: made on a copy of the squares (castling moves the rook and
// may not start in or pass through check), the mover's king is then not attacked.
inline bool ReferenceLegal(const TChessboard& b, const TMove& m, bool white)
{
    TChessboard copy = b;
    uint8_t* sq = copy.squares;
    const PieceCode piece = sq[m.from];
    if ((piece & KIND_MASK) == KIND_PAWN && FileOf(m.to) != FileOf(m.from) && sq[m.to] == 0)
        sq[MakeSquare(FileOf(m.to), RankOf(m.from))] = 0;
    if ((piece & KIND_MASK) == KIND_KING && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        if (IsCheckCode(ReferenceCheckCode(b, m.from, white)))
            return false;
        TChessboard mid = b;
        mid.squares[m.from] = 0;
        const Square through = static_cast<Square>((m.from + m.to) / 2);
        mid.squares[through] = piece;
        if (IsCheckCode(ReferenceCheckCode(mid, through, white)))
            return false;
        const bool kingSide = FileOf(m.to) == 6;
        sq[MakeSquare(kingSide ? 5 : 3, RankOf(m.from))] = sq[MakeSquare(kingSide ? 7 : 0, RankOf(m.from))];
        sq[MakeSquare(kingSide ? 7 : 0, RankOf(m.from))] = 0;
    }
    sq[m.to] = m.Promotion() ? static_cast<PieceCode>((white ? COLOUR_WHITE : COLOUR_BLACK) | m.Promotion()) : piece;
    sq[m.from] = 0;
    Square king = kNoSquare, other = kNoSquare;
    for (int s = 0; s < 64; ++s) {
        if (sq[s] == (white ? WHITE_KING : BLACK_KING))
            king = static_cast<Square>(s);
        if (sq[s] == (white ? BLACK_KING : WHITE_KING))
            other = static_cast<Square>(s);
    }
    if (std::abs(FileOf(king) - FileOf(other)) <= 1 && std::abs(RankOf(king) - RankOf(other)) <= 1)
        return false;
    return !IsCheckCode(ReferenceCheckCode(copy, king, white));
}
