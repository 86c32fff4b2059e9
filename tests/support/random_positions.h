#pragma once
// Random positions for cross-checks against plain reference rules. Fixed seeds keep runs equal.

#include <cstdlib>
#include <memory>
#include <random>

#include "board/attacks.h"
#include "support/line_builder.h"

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
    b.stateFlags = (b.stateFlags & ~SF_BLACKKINGEDGEDISTANCE) | (static_cast<uint32_t>(d) << SF_BLACKKINGEDGEDISTANCE_SHIFT);
}

// A board with the pieces put down and the derived state set, kept officer squares as chosen.
inline TChessboard DerivedBoard(std::initializer_list<std::string_view> pieces, bool keepOfficers = true)
{
    TChessboard b(false);
    b.officerSquaresKept = keepOfficers;
    PlacePieces(b, pieces);
    DeriveState(b);
    return b;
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

// A random line: a root position, sometimes followed by the opponent's double step so that
// en passant is possible. The node to test is `line->last`; its side to move is `whiteToMove`.
// Returns null when the draw gave no usable position (kings adjacent, side not to move in check).
inline std::unique_ptr<TestLine> RandomLine(std::mt19937& rng, bool whiteToMove, int maxMen = 12)
{
    const Square wk = static_cast<Square>(rng() % 64), bk = static_cast<Square>(rng() % 64);
    if (std::abs(FileOf(wk) - FileOf(bk)) <= 1 && std::abs(RankOf(wk) - RankOf(bk)) <= 1)
        return nullptr;
    const uint16_t halfMoves = whiteToMove ? 9 : 8;
    auto line = std::make_unique<TestLine>(std::initializer_list<std::string_view>{}, static_cast<uint16_t>(halfMoves + 1));
    TChessboard& r = *line->root;
    PutPiece(r, wk, WHITE_KING);
    PutPiece(r, bk, BLACK_KING);
    static const char* kLetters = "QRBNPPqrbnpp";
    const int men = 1 + static_cast<int>(rng() % maxMen);
    for (int i = 0; i < men; ++i) {
        const Square s = static_cast<Square>(rng() % 64);
        const char letter = kLetters[rng() % 12];
        if (r.squares[s] || ((letter == 'P' || letter == 'p') && (RankOf(s) == 0 || RankOf(s) == 7)))
            continue;
        PutPiece(r, s, PieceCodeOfLetter[static_cast<uint8_t>(letter)]);
    }
    if (rng() % 3 == 0 && r.squares[4] == WHITE_KING) {
        if (!r.squares[7]) PutPiece(r, 7, WHITE_ROOK);
        if (!r.squares[0]) PutPiece(r, 0, WHITE_ROOK);
    }
    if (rng() % 3 == 0 && r.squares[60] == BLACK_KING) {
        if (!r.squares[63]) PutPiece(r, 63, BLACK_ROOK);
        if (!r.squares[56]) PutPiece(r, 56, BLACK_ROOK);
    }
    // The opponent's last move: a double step beside a pawn of the side to move, when one fits.
    const int fromRank = whiteToMove ? 6 : 1, toRank = whiteToMove ? 4 : 3;
    const PieceCode opponentPawn = whiteToMove ? BLACK_PAWN : WHITE_PAWN;
    const PieceCode ownPawn = whiteToMove ? WHITE_PAWN : BLACK_PAWN;
    bool doubleStep = false;
    if (rng() % 3 == 0) {
        const Square s = MakeSquare(static_cast<int>(rng() % 8), toRank);
        if (!r.squares[s])
            PutPiece(r, s, ownPawn);
    }
    for (int f = static_cast<int>(rng() % 8), tries = 0; tries < 8 && rng() % 4 != 0; ++tries, f = (f + 1) % 8) {
        const Square from = MakeSquare(f, fromRank), to = MakeSquare(f, toRank);
        const Square over = MakeSquare(f, (fromRank + toRank) / 2);
        const bool besidePawn = (f > 0 && r.squares[MakeSquare(f - 1, toRank)] == ownPawn) ||
            (f < 7 && r.squares[MakeSquare(f + 1, toRank)] == ownPawn);
        if (besidePawn && !r.squares[from] && !r.squares[over] && !r.squares[to]) {
            PutPiece(r, from, opponentPawn);
            r.halfMovesLeft = r.taskHalfMoves = static_cast<uint16_t>(halfMoves + 1);
            DeriveState(r);
            if (IsCheckCode(whiteToMove ? r.whiteKingCheck : r.blackKingCheck))
                return nullptr;  // the opponent moved while the side to move was in check
            TChessboard& child = line->Play(SquareName(from).c_str(), SquareName(to).c_str());
            DeriveState(child);
            doubleStep = true;
            break;
        }
    }
    if (!doubleStep) {
        r.halfMovesLeft = r.taskHalfMoves = halfMoves;
        DeriveState(r);
    }
    const TChessboard& node = *line->last;
    if (IsCheckCode(whiteToMove ? node.blackKingCheck : node.whiteKingCheck))
        return nullptr;  // the side not to move may not stand in check
    return line;
}
