#pragma once
// Random positions for cross-checks against plain reference rules. Fixed seeds keep runs equal.

#include <cstdlib>
#include <memory>
#include <random>

#include "support/reference_rules.h"
#include "support/test_position.h"

// A random line: a root position, sometimes followed by the opponent's double step so that
// en passant is possible. The node to test is `line->last`; its side to move is `whiteToMove`.
// Returns null when the draw gave no usable position (kings adjacent, side not to move in check).
inline std::unique_ptr<TestPosition> RandomLine(std::mt19937& rng, bool whiteToMove, int maxMen = 12)
{
    const Square wk = static_cast<Square>(rng() % 64), bk = static_cast<Square>(rng() % 64);
    if (std::abs(FileOf(wk) - FileOf(bk)) <= 1 && std::abs(RankOf(wk) - RankOf(bk)) <= 1)
        return nullptr;
    const uint16_t halfMoves = whiteToMove ? 9 : 8;
    auto line = std::make_unique<TestPosition>(PositionText(),
        PositionOptions{.derive = Derive::None, .halfMoves = static_cast<uint16_t>(halfMoves + 1)});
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
        if (!r.squares[7])
            PutPiece(r, 7, WHITE_ROOK);
        if (!r.squares[0])
            PutPiece(r, 0, WHITE_ROOK);
    }
    if (rng() % 3 == 0 && r.squares[60] == BLACK_KING) {
        if (!r.squares[63])
            PutPiece(r, 63, BLACK_ROOK);
        if (!r.squares[56])
            PutPiece(r, 56, BLACK_ROOK);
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
            TChessboard& child = line->PlayByHand(SquareName(from).c_str(), SquareName(to).c_str());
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
