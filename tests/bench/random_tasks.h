#pragma once
// Test helper: random direct-mate tasks with White to move, drawn with a fixed seed, sometimes
// with castling rights (given or withheld) and an en-passant capture.

#include <random>
#include <string>

#include "bench/reference_mate.h"

namespace reference {

// The four FEN position fields.
inline std::string ToFen(const Position& p)
{
    std::string s;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            const char c = p.board[r * 8 + f];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty)
                s += static_cast<char>('0' + empty);
            empty = 0;
            s += c;
        }
        if (empty)
            s += static_cast<char>('0' + empty);
        if (r)
            s += '/';
    }
    std::string castling;
    for (int i = 0; i < 4; ++i)
        if (p.castle[i])
            castling += "KQkq"[i];
    s += std::string(p.whiteToMove ? " w " : " b ") + (castling.empty() ? "-" : castling) + " ";
    if (p.enPassant < 0)
        s += "-";
    else
        s += std::string{static_cast<char>('a' + File(p.enPassant)), static_cast<char>('1' + Rank(p.enPassant))};
    return s;
}

// A position of at most `maxMen` men with White to move, or false when the draw gave none that
// a direct-mate task allows (kings adjacent, pawn on an end rank, Black in check, an en-passant
// field without a legal double step before it).
inline bool DrawTask(std::mt19937& rng, int maxMen, Position& p)
{
    p = Position{};
    p.board.fill('.');
    int men = 2;
    auto put = [&](int square, char piece) {
        if (p.board[square] != '.' || men >= maxMen)
            return false;
        p.board[square] = piece;
        ++men;
        return true;
    };
    const bool whiteHome = rng() % 4 == 0, blackHome = rng() % 6 == 0;
    const int wk = whiteHome ? 4 : static_cast<int>(rng() % 64);
    // Mates come more often with the black king on an edge.
    static const int kEdges[4][2] = {{0, 8}, {56, 1}, {0, 1}, {7, 8}};  // first square, step
    const int* edge = kEdges[rng() % 4];
    const int bk = blackHome ? 60
        : rng() % 3          ? edge[0] + edge[1] * static_cast<int>(rng() % 8)
                             : static_cast<int>(rng() % 64);
    if (wk == bk || (std::abs(File(wk) - File(bk)) <= 1 && std::abs(Rank(wk) - Rank(bk)) <= 1))
        return false;
    p.board[wk] = 'K';
    p.board[bk] = 'k';
    // Rooks at home; each right they allow is given three times in four.
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? whiteHome : blackHome))
            continue;
        const int corners[2] = {side == 0 ? 7 : 63, side == 0 ? 0 : 56};
        for (int wing = 0; wing < 2; ++wing)
            if (rng() % 2 == 0 && put(corners[wing], side == 0 ? 'R' : 'r'))
                p.castle[side * 2 + wing] = rng() % 4 != 0;
    }
    // Black's last move was a double step beside a white pawn.
    if (rng() % 5 == 0) {
        const int file = static_cast<int>(rng() % 8);
        const int to = 32 + file, beside = file == 0 ? 33 : file == 7 ? 38 : to + (rng() % 2 ? 1 : -1);
        if (p.board[to + 8] != '.' || p.board[to + 16] != '.' || !put(to, 'p') || !put(beside, 'P'))
            return false;
        p.enPassant = to + 8;
    }
    static const char kPieces[] = "QQQRRRBNPPqrbnpp";
    for (int tries = 0, limit = static_cast<int>(rng() % 9); tries < limit && men < maxMen; ++tries) {
        const int square = static_cast<int>(rng() % 64);
        const char piece = kPieces[rng() % (sizeof kPieces - 1)];
        if ((piece == 'P' || piece == 'p') && (Rank(square) == 0 || Rank(square) == 7))
            continue;
        // The squares the double step crossed stay empty.
        if (p.enPassant >= 0 && (square == p.enPassant || square == p.enPassant + 8))
            continue;
        put(square, piece);
    }
    if (p.enPassant >= 0) {
        // White may not have stood in check while Black moved.
        Position before = p;
        before.board[p.enPassant - 8] = '.';
        before.board[p.enPassant + 8] = 'p';
        if (InCheck(before, true))
            return false;
    }
    return !InCheck(p, false);
}

}  // namespace reference
