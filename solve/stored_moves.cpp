#include "solve/stored_moves.h"

#include <cstdlib>

#include "problems/problem_texts.h"

namespace {

constexpr uint8_t kNoKind = 0;

// The piece kind the text names; kNoKind when the text names none that can be checked.
uint8_t KindOfText(const std::string& text)
{
    if (text.empty())
        return kNoKind;
    switch (text.front()) {
    case 'K': return KIND_KING;
    case 'Q': return KIND_QUEEN;
    case 'R': return KIND_ROOK;
    case 'B': return KIND_BISHOP;
    case 'N': return KIND_KNIGHT;
    case '0':
    case 'O': return KIND_KING;
    default: break;
    }
    return text.front() >= 'a' && text.front() <= 'h' ? KIND_PAWN : kNoKind;
}

// A piece on `from` pinned against the king on `king` may only move along the line through both.
bool KeepsPinLine(const TChessboard& board, Square king, Square from, Square to, bool white)
{
    const int df = FileOf(from) - FileOf(king);
    const int dr = RankOf(from) - RankOf(king);
    const bool straight = df == 0 || dr == 0;
    if (!straight && std::abs(df) != std::abs(dr))
        return true;
    const int stepFile = Sign(df);
    const int stepRank = Sign(dr);
    // The squares between the king and the piece are empty.
    int file = FileOf(king) + stepFile;
    int rank = RankOf(king) + stepRank;
    for (; file != FileOf(from) || rank != RankOf(from); file += stepFile, rank += stepRank) {
        if (board.squares[MakeSquare(file, rank)] != 0)
            return true;
    }
    // The first piece beyond it is an enemy slider along this line.
    const uint8_t lineKind = straight ? KIND_ROOK : KIND_BISHOP;
    for (file += stepFile, rank += stepRank; file >= 0 && file < 8 && rank >= 0 && rank < 8;
         file += stepFile, rank += stepRank) {
        const PieceCode piece = board.squares[MakeSquare(file, rank)];
        if (piece == 0)
            continue;
        const bool enemy = white ? IsBlackPiece(piece) : IsWhitePiece(piece);
        if (!enemy || (piece & lineKind) != lineKind || (piece & KIND_KNIGHT) != 0)
            return true;
        // Pinned: the target lies on the same line through the king.
        const int tf = FileOf(to) - FileOf(king);
        const int tr = RankOf(to) - RankOf(king);
        return tf * dr == tr * df;
    }
    return true;
}

}  // namespace

bool IsStoredMovePlayable(const TChessboard& board, const TVariantMove& move)
{
    const Square from = move.move.from;
    const Square to = move.move.to;
    if (from > 63 || to > 63)
        return false;
    const PieceCode piece = board.squares[from];
    const bool white = board.IsWhiteToMove();
    if (piece == 0 || (white ? !IsWhitePiece(piece) : !IsBlackPiece(piece)))
        return false;
    const uint8_t kind = piece & KIND_MASK;
    const uint8_t named = KindOfText(move.text);
    if (named != kNoKind && named != kind)
        return false;
    if (kind == KIND_KING)
        return true;
    const Square king = white ? board.WhiteKingSquare() : board.BlackKingSquare();
    const uint8_t kingFile = white ? board.whiteKingFile : board.blackKingFile;
    if (kingFile > 7)
        return true;
    return KeepsPinLine(board, king, from, to, white);
}
