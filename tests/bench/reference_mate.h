/*
 * Positions are plain values: playing a move makes a new one, so the search takes nothing back. A
 * position, read from text or filled in by the caller, goes through the move generator, which
 * tries each candidate on a copy and keeps those that leave the mover's king unattacked. Two
 * mutually recursive functions then alternate: White needs one move that works, Black must fail
 * with every reply. The depth counts White's moves and drops by one with each of them.
 */
#pragma once
// Test helper: the rules of chess and an exhaustive direct-mate search written from scratch,
// sharing nothing with the engine but the square numbering (a1 = 0, h8 = 63). Positions are
// read from the four FEN position fields.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace reference {

struct Position {
    std::array<char, 64> board{};  // '.' empty, KQRBNP White, kqrbnp Black
    bool whiteToMove = true;
    bool castle[4] = {};  // K Q k q
    int enPassant = -1;   // the square a pawn may capture onto
};

// Castling is stored as the king's move of two squares and an en-passant capture as a plain pawn
// move; Play recognises both from the squares.
struct Move {
    int from, to;
    // Lower case for both colours; Play raises the letter for White.
    char promotion;  // 0, or q r b n
};

inline bool IsWhite(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsBlack(char c) { return c >= 'a' && c <= 'z'; }
inline bool Own(char c, bool white) { return white ? IsWhite(c) : IsBlack(c); }
inline bool Enemy(char c, bool white) { return white ? IsBlack(c) : IsWhite(c); }
inline int File(int s) { return s % 8; }
inline int Rank(int s) { return s / 8; }
// File and rank are tested apart, so a step off the h-file is not taken for a square on the next
// rank's a-file.
inline bool On(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// Reads "<placement> <side> <castling> <ep>"; false on any malformed field.
inline bool FromFen(const std::string& text, Position& p)
{
    // Fields after the fourth, such as move counters, are left unread.
    std::istringstream in(text);
    std::string placement, side, castling, ep;
    if (!(in >> placement >> side >> castling >> ep))
        return false;
    p.board.fill('.');
    // FEN lists the eighth rank first and each rank from the a-file.
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else if (std::string("KQRBNPkqrbnp").find(c) != std::string::npos && On(file, rank)) {
            p.board[rank * 8 + file++] = c;
        } else {
            return false;
        }
    }
    p.whiteToMove = side == "w";
    for (int i = 0; i < 4; ++i)
        p.castle[i] = castling.find("KQkq"[i]) != std::string::npos;
    // For example "e3" gives 4 + 8 * 2 = 20.
    p.enPassant = ep == "-" ? -1 : (ep[0] - 'a') + 8 * (ep[1] - '1');
    return true;
}

// Whether a piece of the colour `byWhite` attacks square s.
inline bool Attacked(const Position& p, int s, bool byWhite)
{
    const int f = File(s), r = Rank(s);
    // Off the board this gives '\0', which equals no piece letter, so the pawn, knight and king
    // tests below need no bounds check.
    auto at = [&](int ff, int rr) { return On(ff, rr) ? p.board[rr * 8 + ff] : '\0'; };
    auto is = [&](char c, char whitePiece) {
        return c == (byWhite ? whitePiece : static_cast<char>(std::tolower(whitePiece)));
    };
    // The attacking pawn is looked for backwards: a white pawn captures upwards, so e4 (28) is
    // attacked from d3 (19) and f3 (21), one rank below.
    const int pawnRank = byWhite ? r - 1 : r + 1;
    if (is(at(f - 1, pawnRank), 'P') || is(at(f + 1, pawnRank), 'P'))
        return true;
    static const int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& d : kKnight)
        if (is(at(f + d[0], r + d[1]), 'N'))
            return true;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
            if ((df || dr) && is(at(f + df, r + dr), 'K'))
                return true;
    static const int kLines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 8; ++i) {
        // The first four directions are straight and the last four diagonal; a queen counts on
        // both.
        const char slider = i < 4 ? 'R' : 'B';
        for (int ff = f + kLines[i][0], rr = r + kLines[i][1]; On(ff, rr); ff += kLines[i][0], rr += kLines[i][1]) {
            const char c = p.board[rr * 8 + ff];
            if (c == '.')
                continue;
            if (is(c, slider) || is(c, 'Q'))
                return true;
            // The first man met blocks the line, whichever colour it has.
            break;
        }
    }
    return false;
}

inline int KingSquare(const Position& p, bool white)
{
    for (int s = 0; s < 64; ++s)
        if (p.board[s] == (white ? 'K' : 'k'))
            return s;
    return -1;
}

// Both kings must be on the board for the answer to mean anything, since KingSquare's result is
// used unchecked.
inline bool InCheck(const Position& p, bool white) { return Attacked(p, KingSquare(p, white), !white); }

// Takes the move as given, without testing that it is legal; LegalMoves relies on this to try out
// its candidates.
inline Position Play(const Position& p, const Move& m)
{
    Position n = p;
    const char piece = p.board[m.from];
    const bool white = IsWhite(piece);
    const char kind = static_cast<char>(std::toupper(piece));
    n.board[m.to] = m.promotion ? (white ? static_cast<char>(std::toupper(m.promotion)) : m.promotion) : piece;
    n.board[m.from] = '.';
    // The captured pawn stands behind the target square: White capturing onto e6 (44) clears e5
    // (36).
    if (kind == 'P' && m.to == p.enPassant)
        n.board[m.to + (white ? -8 : 8)] = '.';
    // An ordinary king step changes the square number by 1, 7, 8 or 9, so a difference of 2 is
    // castling and the rook has to move too.
    if (kind == 'K' && std::abs(m.to - m.from) == 2) {
        const bool kingSide = m.to > m.from;
        const int rookFrom = kingSide ? m.from + 3 : m.from - 4, rookTo = kingSide ? m.from + 1 : m.from - 1;
        n.board[rookTo] = n.board[rookFrom];
        n.board[rookFrom] = '.';
    }
    // The field lasts for one reply only. After e2-e4 it is (12 + 28) / 2 = 20, which is e3.
    n.enPassant = kind == 'P' && std::abs(m.to - m.from) == 16 ? (m.to + m.from) / 2 : -1;
    static const int kHome[4][2] = {{4, 7}, {4, 0}, {60, 63}, {60, 56}};
    // A right ends when its king or rook leaves home and also when something lands there, as in a
    // capture of the rook: a rook going from h1 (7) to h8 (63) ends both K and k.
    for (int i = 0; i < 4; ++i)
        for (int square : kHome[i])
            if (m.from == square || m.to == square)
                n.castle[i] = false;
    n.whiteToMove = !p.whiteToMove;
    return n;
}

// A move list without allocation: the searches below make many of them.
struct MoveList {
    // Entries from count onwards are uninitialised, so reading goes through begin and end.
    Move moves[256];
    int count = 0;
    void push_back(const Move& m) { moves[count++] = m; }
    const Move* begin() const { return moves; }
    const Move* end() const { return moves + count; }
    bool empty() const { return count == 0; }
};

// Candidates follow the movement rules first; pins, checks and the king's own steps into attack
// are all settled by the filter at the end.
inline MoveList LegalMoves(const Position& p)
{
    const bool white = p.whiteToMove;
    MoveList pseudo;
    auto add = [&](int from, int to) {
        if (!Own(p.board[to], white))
            pseudo.push_back({from, to, 0});
    };
    for (int s = 0; s < 64; ++s) {
        const char c = p.board[s];
        if (!Own(c, white))
            continue;
        const int f = File(s), r = Rank(s);
        switch (std::toupper(c)) {
        case 'P': {
            const int dir = white ? 1 : -1, last = white ? 7 : 0, start = white ? 1 : 6;
            auto pawnTo = [&](int to) {
                if (Rank(to) == last)
                    for (char q : {'q', 'r', 'b', 'n'})
                        pseudo.push_back({s, to, q});
                else
                    pseudo.push_back({s, to, 0});
            };
            // Pawns must not stand on an end rank, where this index could leave the board.
            const int ahead = s + 8 * dir;
            if (p.board[ahead] == '.') {
                pawnTo(ahead);
                if (r == start && p.board[ahead + 8 * dir] == '.')
                    pseudo.push_back({s, ahead + 8 * dir, 0});
            }
            for (int df : {-1, 1})
                if (On(f + df, r + dir)) {
                    const int to = (r + dir) * 8 + f + df;
                    // The en-passant square is empty, so the enemy test alone would miss that
                    // capture.
                    if (Enemy(p.board[to], white) || to == p.enPassant)
                        pawnTo(to);
                }
            break;
        }
        case 'N': {
            static const int kKnight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
            for (const auto& d : kKnight)
                if (On(f + d[0], r + d[1]))
                    add(s, (r + d[1]) * 8 + f + d[0]);
            break;
        }
        case 'K': {
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr)
                    if ((df || dr) && On(f + df, r + dr))
                        add(s, (r + dr) * 8 + f + df);
            const int home = white ? 4 : 60;
            const int right = white ? 0 : 2;
            // Here the king may not castle out of check or across an attacked square; the final
            // filter rejects an attacked landing square. On the queen side the b-file square must
            // be empty but may be attacked.
            if (s == home && !Attacked(p, s, !white)) {
                if (p.castle[right] && p.board[s + 3] == (white ? 'R' : 'r') && p.board[s + 1] == '.' &&
                    p.board[s + 2] == '.' && !Attacked(p, s + 1, !white))
                    pseudo.push_back({s, s + 2, 0});
                if (p.castle[right + 1] && p.board[s - 4] == (white ? 'R' : 'r') && p.board[s - 1] == '.' &&
                    p.board[s - 2] == '.' && p.board[s - 3] == '.' && !Attacked(p, s - 1, !white))
                    pseudo.push_back({s, s - 2, 0});
            }
            break;
        }
        default: {
            static const int kLines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
            const char kind = static_cast<char>(std::toupper(c));
            // Bishops use directions 4 to 7, rooks 0 to 3, queens all eight.
            for (int i = kind == 'B' ? 4 : 0; i < (kind == 'R' ? 4 : 8); ++i)
                for (int ff = f + kLines[i][0], rr = r + kLines[i][1]; On(ff, rr);
                     ff += kLines[i][0], rr += kLines[i][1]) {
                    const int to = rr * 8 + ff;
                    if (Own(p.board[to], white))
                        break;
                    pseudo.push_back({s, to, 0});
                    if (p.board[to] != '.')
                        break;
                }
        }
        }
    }
    MoveList legal;
    // Play has passed the turn, so the mover's colour is given by `white`, not read from the new
    // position.
    for (const Move& m : pseudo)
        if (!InCheck(Play(p, m), white))
            legal.push_back(m);
    return legal;
}

// Declared ahead because WhiteMates and BlackLoses call each other.
bool BlackLoses(const Position& p, int whiteMoves);

// White to move mates within `moves` moves.
inline bool WhiteMates(const Position& p, int moves)
{
    // `moves` must be at least 1: BlackLoses stops the recursion at exactly 0, and a negative
    // count would step past it.
    for (const Move& m : LegalMoves(p))
        if (BlackLoses(Play(p, m), moves - 1))
            return true;
    return false;
}

// Black to move is mated now, or within `whiteMoves` further White moves whatever it plays.
inline bool BlackLoses(const Position& p, int whiteMoves)
{
    // Without White moves left only mate on the board counts. The check is tested first, which
    // spares generating moves when there is none.
    if (whiteMoves == 0)
        return InCheck(p, false) && LegalMoves(p).empty();
    const MoveList replies = LegalMoves(p);
    // No reply without check is stalemate, which is no loss; a mate with moves still in hand
    // counts as within the limit.
    if (replies.empty())
        return InCheck(p, false);
    for (const Move& m : replies)
        if (!WhiteMates(Play(p, m), whiteMoves))
            return false;
    return true;
}

inline std::string Text(const Move& m)
{
    std::string t = {static_cast<char>('a' + File(m.from)), static_cast<char>('1' + Rank(m.from)),
        static_cast<char>('a' + File(m.to)), static_cast<char>('1' + Rank(m.to))};
    if (m.promotion)
        t += m.promotion;
    return t;
}

// Every first move after which White mates within `moves` moves, as sorted texts.
inline std::vector<std::string> Keys(const Position& p, int moves)
{
    // Unlike WhiteMates this does not stop at the first success. Promotions to different pieces
    // are separate keys, such as "e7e8q" and "e7e8r".
    std::vector<std::string> keys;
    for (const Move& m : LegalMoves(p))
        if (BlackLoses(Play(p, m), moves - 1))
            keys.push_back(Text(m));
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace reference
