#pragma once
// Test helper: squares and moves written as text. A square is "e4"; a move is "e2e4", with
// "=<kind>" for a promotion ("e7e8=12", the kind a piece code without colour), the form
// MoveTexts writes.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"

inline Square Sq(std::string_view name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

inline std::string SquareName(Square s)
{
    return {static_cast<char>('a' + FileOf(s)), static_cast<char>('1' + RankOf(s))};
}

// "e2e4" or "e7e8=12"; a move from a square to itself is the null move of its side.
inline TMove MoveFromText(std::string_view text)
{
    uint8_t flags = 0;
    if (text.size() > 5 && text[4] == '=')
        flags = static_cast<uint8_t>(std::atoi(std::string(text.substr(5)).c_str()));
    return MakeMove(Sq(text.substr(0, 2)), Sq(text.substr(2, 2)), flags);
}

// The texts of `n` moves in list order.
inline std::vector<std::string> MoveTexts(const TMove* moves, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string t = SquareName(moves[i].from) + SquareName(moves[i].to);
        if (moves[i].Promotion())
            t.append("=").append(std::to_string(moves[i].Promotion()));
        out.push_back(t);
    }
    return out;
}
